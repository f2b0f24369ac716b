// The mask target's main(), for a body that defines maskAt(uv): the mask at a
// point of the frame. Off the grid each texel is the frame's point under it.
// On the grid, texel (i, j) stands for the frame point uGrid.xy + (i + 0.5,
// j + 0.5) * uGrid.zw and holds what a look would read there from the
// whole-frame mask (uFull texels, 8 bits each) with a linear filter, so a
// look gets the same value from either to within a rounding step. uFade
// scales the whole mask (the first network mask easing in).
uniform vec4 uGrid;
uniform vec2 uFull;
uniform float uOnGrid;
uniform float uFade;
float fullTexel( vec2 t ) { return floor( maskAt( ( t + 0.5 ) / uFull ) * 255.0 + 0.5 ) / 255.0; }
void main()
{
	if ( uOnGrid < 0.5 )
	{
		fragColor = vec4( maskAt( vUV ) * uFade );
		return;
	}
	vec2 p = clamp( uGrid.xy + gl_FragCoord.xy * uGrid.zw, 0.0, 1.0 ) * uFull - 0.5;
	vec2 b = floor( p ), f = p - b;
	vec2 lo = clamp( b, vec2( 0.0 ), uFull - 1.0 ), hi = clamp( b + 1.0, vec2( 0.0 ), uFull - 1.0 );
	float bottom = mix( fullTexel( lo ), fullTexel( vec2( hi.x, lo.y ) ), f.x );
	float top = mix( fullTexel( vec2( lo.x, hi.y ) ), fullTexel( hi ), f.x );
	fragColor = vec4( mix( bottom, top, f.y ) * uFade );
}
