// The picture at the centre of every mask cell the refinement reads, cells
// -2 .. size + 1 each way (texel (x, y) is cell (x - 2, y - 2)): sampled once
// here instead of once for each of the 16 taps of every refined texel.

out vec4 fragColor;
uniform sampler2D uIn;
uniform vec2 uMax;
uniform vec2 uMaskSize;
void main()
{
	vec2 cell = floor( gl_FragCoord.xy ) - 2.0;
	vec2 c = ( cell + 0.5 ) / uMaskSize;
	fragColor = vec4( texture( uIn, clamp( c, 0.0, 1.0 ) * uMax ).rgb, 1.0 );
}
