
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uMask;
uniform sampler2D uGuide;
uniform sampler2D uIn;
uniform vec2 uMax;
uniform vec2 uMaskSize;
uniform float uSoft;
float maskAt( vec2 uv )
{
	vec3 g = texture( uIn, uv * uMax ).rgb;
	vec2 mp = uv * uMaskSize - 0.5;
	vec2 base = floor( mp );
	ivec2 last = ivec2( uMaskSize ) - 1;
	float acc = 0.0;
	float wsum = 0.0;
	for ( int j = -1; j <= 2; ++j )
		for ( int i = -1; i <= 2; ++i )
		{
			vec2 cell = base + vec2( i, j );
			float m = texelFetch( uMask, clamp( ivec2( cell ), ivec2( 0 ), last ), 0 ).r;
			vec3 gc = texelFetch( uGuide, ivec2( cell ) + 2, 0 ).rgb;
			vec2 d = cell - mp;
			float ws = exp( -dot( d, d ) * 0.78 );
			float wr = exp( -dot( g - gc, g - gc ) * 40.0 );
			float w = ws * ( wr + 0.02 );
			acc += m * w;
			wsum += w;
		}
	float m = acc / max( wsum, 1e-5 );
	float s = 0.03 + 0.45 * uSoft;
	return smoothstep( 0.5 - s, 0.5 + s, m );
}
#include "subject_mask_main.glsl"
