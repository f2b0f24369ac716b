#include "analysis/subject_shaders.h"

namespace fx {

const char kSubjectDownBody[] = R"(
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
)";

// clang-format off
// The mask target's main(), for a body that defines maskAt(uv): the mask at a
// point of the frame. Off the grid each texel is the frame's point under it.
// On the grid, texel (i, j) stands for the frame point uGrid.xy + (i + 0.5,
// j + 0.5) * uGrid.zw and holds what a look would read there from the
// whole-frame mask (uFull texels, 8 bits each) with a linear filter, so a
// look gets the same value from either to within a rounding step. uFade
// scales the whole mask (the first network mask easing in).
#define SUBJECT_MASK_MAIN                                                               \
    "uniform vec4 uGrid;\n"                                                              \
    "uniform vec2 uFull;\n"                                                              \
    "uniform float uOnGrid;\n"                                                           \
    "uniform float uFade;\n"                                                             \
    "float fullTexel( vec2 t ) { return floor( maskAt( ( t + 0.5 ) / uFull ) * 255.0 + 0.5 ) / 255.0; }\n" \
    "void main()\n"                                                                      \
    "{\n"                                                                                \
    "\tif ( uOnGrid < 0.5 )\n"                                                           \
    "\t{\n"                                                                              \
    "\t\tfragColor = vec4( maskAt( vUV ) * uFade );\n"                                            \
    "\t\treturn;\n"                                                                      \
    "\t}\n"                                                                              \
    "\tvec2 p = clamp( uGrid.xy + gl_FragCoord.xy * uGrid.zw, 0.0, 1.0 ) * uFull - 0.5;\n" \
    "\tvec2 b = floor( p ), f = p - b;\n"                                                 \
    "\tvec2 lo = clamp( b, vec2( 0.0 ), uFull - 1.0 ), hi = clamp( b + 1.0, vec2( 0.0 ), uFull - 1.0 );\n" \
    "\tfloat bottom = mix( fullTexel( lo ), fullTexel( vec2( hi.x, lo.y ) ), f.x );\n"    \
    "\tfloat top = mix( fullTexel( vec2( lo.x, hi.y ) ), fullTexel( hi ), f.x );\n"       \
    "\tfragColor = vec4( mix( bottom, top, f.y ) * uFade );\n"                                   \
    "}\n"
// clang-format on

// The picture at the centre of every mask cell the refinement reads, cells
// -2 .. size + 1 each way (texel (x, y) is cell (x - 2, y - 2)): sampled once
// here instead of once for each of the 16 taps of every refined texel.
const char kSubjectGuideBody[] = R"(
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
)";

const char kSubjectRefineBody[] = R"(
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
)" SUBJECT_MASK_MAIN;

const char kSubjectAlphaBody[] = R"(
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uIn;
uniform vec2 uMax;
float maskAt( vec2 uv ) { return texture( uIn, uv * uMax ).a; }
)" SUBJECT_MASK_MAIN;

}  // namespace fx
