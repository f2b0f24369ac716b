#include "render/shader_texts.h"

namespace fx {

namespace {

const char kVersionLine[] = "#version 410 core\n";

}  // namespace

// clang-format off
const char kShaderLibrary[] =
    "\n"
    "float fxHash12( vec2 p ) { vec3 p3 = fract( vec3( p.xyx ) * 0.1031 ); p3 += dot( p3, p3.yzx + 33.33 ); return fract( ( p3.x + p3.y ) * p3.z ); }\n"
    "float fxLuma( vec3 c ) { return dot( c, vec3( 0.2126, 0.7152, 0.0722 ) ); }\n";

const char kPassPreamble[] =
    "\n"
    "in vec2 vUV;\n"
    "layout( location = 0 ) out vec4 fragColor;\n"
    "uniform sampler2D uIn;\n"
    "uniform sampler2D uMask;\n"
    "uniform vec2 uMax;\n"
    "uniform vec2 uRes;\n"
    "uniform float uTime;\n"
    "uniform float uMix;\n"
    "uniform float uP[ 32 ];\n"
    "uniform float uPerson; // 1 = the mask separates a person, 0 = whole frame\n"
    "uniform vec3 uPLum; // person luma 10% / 50% / 90%\n"
    "float autoLevel( float l, vec3 r ) { return clamp( ( l - r.x ) / max( r.z - r.x, 0.08 ), 0.0, 1.0 ); }\n"
    "vec4 srcPM( vec2 uv ) { return texture( uIn, clamp( uv, vec2( 0.0 ), vec2( 1.0 ) ) * uMax ); }\n"
    "vec3 srcRGB( vec2 uv ) { vec4 c = srcPM( uv ); return c.a > 0.0001 ? c.rgb / c.a : vec3( 0.0 ); }\n"
    "float srcA( vec2 uv ) { return srcPM( uv ).a; }\n"
    "float person( vec2 uv ) { return texture( uMask, clamp( uv, vec2( 0.0 ), vec2( 1.0 ) ) ).r; }\n";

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
