
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uIn;
uniform vec2 uMax;
uniform vec4 uRoi;
uniform vec2 uStep;
void main()
{
	vec2 p = uRoi.xy + vUV * uRoi.zw;
	vec4 acc = vec4( 0.0 );
	for ( int j = 0; j < 4; ++j )
		for ( int i = 0; i < 4; ++i )
		{
			vec2 q = clamp( p + ( vec2( i, j ) - 1.5 ) * 0.25 * uStep, 0.0, 1.0 );
			acc += texture( uIn, q * uMax );
		}
	acc /= 16.0;
	vec3 rgb = acc.a > 0.002 ? acc.rgb / acc.a : vec3( 0.0 );
	fragColor = vec4( clamp( rgb, 0.0, 1.0 ), acc.a );
}
