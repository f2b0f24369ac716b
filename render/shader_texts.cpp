#include "render/shader_texts.h"

namespace fx {

namespace {

const char kVersionLine[] = "#version 410 core\n";

}  // namespace

// clang-format off
const char kShaderLibrary[] =
    "\n"
    "float fxHash12( vec2 p ) { vec3 p3 = fract( vec3( p.xyx ) * 0.1031 ); p3 += dot( p3, p3.yzx + 33.33 ); return fract( ( p3.x + p3.y ) * p3.z ); }\n"
    "vec2 fxHash22( vec2 p ) { vec3 p3 = fract( vec3( p.xyx ) * vec3( 0.1031, 0.1030, 0.0973 ) ); p3 += dot( p3, p3.yzx + 33.33 ); return fract( ( p3.xx + p3.yz ) * p3.zy ); }\n"
    "float fxHash11( float p ) { p = fract( p * 0.1031 ); p *= p + 33.33; p *= p + p; return fract( p ); }\n"
    "float fxNoise( vec2 p )\n"
    "{\n"
    "\tvec2 i = floor( p ), f = fract( p );\n"
    "\tvec2 u = f * f * ( 3.0 - 2.0 * f );\n"
    "\treturn mix( mix( fxHash12( i ), fxHash12( i + vec2( 1, 0 ) ), u.x ), mix( fxHash12( i + vec2( 0, 1 ) ), fxHash12( i + vec2( 1, 1 ) ), u.x ), u.y );\n"
    "}\n"
    "float fxLuma( vec3 c ) { return dot( c, vec3( 0.2126, 0.7152, 0.0722 ) ); }\n"
    "vec3 fxUnpremul( vec4 c ) { return c.a > 0.0001 ? c.rgb / c.a : vec3( 0.0 ); }\n"
    "float fxStripe( float coord, float period, float duty ) { return step( fract( coord / period ), duty ); }\n";

const char kPassPreamble[] =
    "\n"
    "in vec2 vUV;\n"
    "out vec4 fragColor;\n"
    "uniform sampler2D uIn;\n"
    "uniform sampler2D uMask;\n"
    "uniform vec2 uMax;\n"
    "uniform vec2 uRes;\n"
    "uniform float uTime;\n"
    "uniform float uMix;\n"
    "uniform float uP[ 32 ];\n"
    "uniform vec4 uBox; // person box x0 y0 x1 y1 (uv, y up)\n"
    "uniform vec3 uHead; // head centre x, y, radius (radius in units of the height)\n"
    "uniform vec4 uFace; // face box (uv)\n"
    "uniform float uHasFace;\n"
    "uniform float uHasPerson;\n"
    "uniform float uPerson; // 1 = the mask separates a person, 0 = whole frame\n"
    "uniform float uBeat; // bar phase 0..1\n"
    "uniform float uFrame;\n"
    "uniform vec3 uPLum; // person luma 10% / 50% / 90%\n"
    "uniform vec3 uFLum; // frame luma 10% / 50% / 90%\n"
    "float autoLevel( float l, vec3 r ) { return clamp( ( l - r.x ) / max( r.z - r.x, 0.08 ), 0.0, 1.0 ); }\n"
    "vec4 srcPM( vec2 uv ) { return texture( uIn, clamp( uv, vec2( 0.0 ), vec2( 1.0 ) ) * uMax ); }\n"
    "vec3 srcRGB( vec2 uv ) { vec4 c = srcPM( uv ); return c.a > 0.0001 ? c.rgb / c.a : vec3( 0.0 ); }\n"
    "float srcA( vec2 uv ) { return srcPM( uv ).a; }\n"
    "float person( vec2 uv ) { return texture( uMask, clamp( uv, vec2( 0.0 ), vec2( 1.0 ) ) ).r; }\n"
    "float scanV( vec2 px, float amount )\n"
    "{\n"
    "\tfloat per = max( 2.0, uRes.y / 640.0 );\n"
    "\tfloat s = 0.5 + 0.5 * cos( 6.2831853 * floor( px.x ) / per );\n"
    "\treturn 1.0 - amount * 0.22 * s;\n"
    "}\n";

const char kPassMain[] =
    "\n"
    "void main()\n"
    "{\n"
    "\tvec4 o = effect( vUV );\n"
    "\tvec4 s = srcPM( vUV );\n"
    "\tfragColor = mix( s, clamp( o, 0.0, 1.0 ), clamp( uMix, 0.0, 1.0 ) );\n"
    "}\n";

const char kCopyBody[] =
    "\n"
    "in vec2 vUV;\n"
    "out vec4 fragColor;\n"
    "uniform sampler2D uIn;\n"
    "uniform vec2 uMax;\n"
    "void main() { fragColor = texture( uIn, clamp( vUV, vec2( 0.0 ), vec2( 1.0 ) ) * uMax ); }\n";
// clang-format on

std::string stageFragmentSource(const char* body) {
    std::string source = kVersionLine;
    source += kShaderLibrary;
    source += body;
    return source;
}

std::string lookStageFragmentSource(const std::string& body) {
    std::string source = kVersionLine;
    source += kShaderLibrary;
    source += kPassPreamble;
    source += body;
    return source;
}

std::string passFragmentSource(const std::string& body) {
    std::string source = kVersionLine;
    source += kShaderLibrary;
    source += kPassPreamble;
    source += body;
    source += kPassMain;
    return source;
}

}  // namespace fx
