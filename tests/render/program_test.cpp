#include "render/program.h"
#include "render/shader_texts.h"
#include "render/triangle.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/log_capture.h"

#include <gtest/gtest.h>

namespace {

const char kUvBody[] =
    "\nin vec2 vUV;\nout vec4 fragColor;\nuniform float uA;\nvoid main() { fragColor = vec4( vUV, uA, 1.0 ); }\n";

TEST(ShaderTexts, ExactTexts) {
    EXPECT_STREQ(fx::kFullscreenVertexShader,
                 "#version 410 core\nout vec2 vUV;\nvoid main()\n{\n"
                 "\tvec2 p = vec2( ( gl_VertexID << 1 ) & 2, gl_VertexID & 2 );\n"
                 "\tvUV = p;\n\tgl_Position = vec4( p * 2.0 - 1.0, 0.0, 1.0 );\n}\n");
    EXPECT_STREQ(fx::kPassMain,
                 "\nvoid main()\n{\n\tvec4 o = effect( vUV );\n\tvec4 s = srcPM( vUV );\n"
                 "\tfragColor = mix( s, clamp( o, 0.0, 1.0 ), clamp( uMix, 0.0, 1.0 ) );\n}\n");
    EXPECT_EQ(std::string(fx::kPassMain).size(), 136u);
    EXPECT_STREQ(fx::kCopyBody,
                 "\nin vec2 vUV;\nout vec4 fragColor;\nuniform sampler2D uIn;\nuniform vec2 uMax;\n"
                 "void main() { fragColor = texture( uIn, clamp( vUV, vec2( 0.0 ), vec2( 1.0 ) ) * uMax ); }\n");
    EXPECT_STREQ(fx::kShaderLibrary,
                 "\n"
                 "float fxHash12( vec2 p ) { vec3 p3 = fract( vec3( p.xyx ) * 0.1031 ); p3 += dot( p3, p3.yzx + 33.33 );"
                 " return fract( ( p3.x + p3.y ) * p3.z ); }\n"
                 "vec2 fxHash22( vec2 p ) { vec3 p3 = fract( vec3( p.xyx ) * vec3( 0.1031, 0.1030, 0.0973 ) );"
                 " p3 += dot( p3, p3.yzx + 33.33 ); return fract( ( p3.xx + p3.yz ) * p3.zy ); }\n"
                 "float fxHash11( float p ) { p = fract( p * 0.1031 ); p *= p + 33.33; p *= p + p; return fract( p ); }\n"
                 "float fxNoise( vec2 p )\n{\n"
                 "\tvec2 i = floor( p ), f = fract( p );\n"
                 "\tvec2 u = f * f * ( 3.0 - 2.0 * f );\n"
                 "\treturn mix( mix( fxHash12( i ), fxHash12( i + vec2( 1, 0 ) ), u.x ),"
                 " mix( fxHash12( i + vec2( 0, 1 ) ), fxHash12( i + vec2( 1, 1 ) ), u.x ), u.y );\n}\n"
                 "float fxLuma( vec3 c ) { return dot( c, vec3( 0.2126, 0.7152, 0.0722 ) ); }\n"
                 "vec3 fxUnpremul( vec4 c ) { return c.a > 0.0001 ? c.rgb / c.a : vec3( 0.0 ); }\n"
                 "float fxStripe( float coord, float period, float duty ) { return step( fract( coord / period ), duty ); }\n");
    EXPECT_STREQ(fx::kPassPreamble,
                 "\nin vec2 vUV;\nlayout( location = 0 ) out vec4 fragColor;\n"
                 "uniform sampler2D uIn;\nuniform sampler2D uMask;\nuniform vec2 uMax;\nuniform vec2 uRes;\n"
                 "uniform float uTime;\nuniform float uMix;\nuniform float uP[ 32 ];\n"
                 "uniform vec4 uBox; // person box x0 y0 x1 y1 (uv, y up)\n"
                 "uniform vec3 uHead; // head centre x, y, radius (radius in units of the height)\n"
                 "uniform vec4 uFace; // face box (uv)\n"
                 "uniform float uHasFace;\nuniform float uHasPerson;\n"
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
                 "float scanV( vec2 px, float amount )\n{\n"
                 "\tfloat per = max( 2.0, uRes.y / 640.0 );\n"
                 "\tfloat s = 0.5 + 0.5 * cos( 6.2831853 * floor( px.x ) / per );\n"
                 "\treturn 1.0 - amount * 0.22 * s;\n}\n");
    // Pieces join without separators: each starts and ends with a line feed.
    for (const char* text : {fx::kShaderLibrary, fx::kPassPreamble, fx::kPassMain, fx::kCopyBody}) {
        const std::string s = text;
        EXPECT_EQ(s.front(), '\n');
        EXPECT_EQ(s.back(), '\n');
    }
}

TEST(ShaderTexts, AssemblyOrder) {
    const std::string pass = fx::passFragmentSource("<body>");
    EXPECT_EQ(pass.compare(0, 18, "#version 410 core\n"), 0);
    EXPECT_EQ(pass, std::string("#version 410 core\n") + fx::kShaderLibrary + fx::kPassPreamble +
                        "<body>" + fx::kPassMain);
    EXPECT_EQ(pass.substr(pass.size() - 8), " ) );\n}\n");
    EXPECT_EQ(fx::stageFragmentSource("<body>"),
              std::string("#version 410 core\n") + fx::kShaderLibrary + "<body>");
}

TEST(Program, EveryLibraryFunctionCompiles) {
    ASSERT_GL_CONTEXT();
    fx::test::takeLog();
    // A body that calls every helper, so none is dropped before it is checked.
    const char* body =
        "\nvec4 effect( vec2 uv )\n{\n"
        "\tfloat v = fxHash12( uv ) + fxHash22( uv ).x + fxHash11( uv.x ) + fxNoise( uv * 4.0 );\n"
        "\tv += fxLuma( fxUnpremul( vec4( 0.5 ) ) ) + fxStripe( uv.x, 0.1, 0.5 ) + autoLevel( v, uPLum );\n"
        "\tv += srcA( uv ) + srcRGB( uv ).r + person( uv ) + scanV( uv * uRes, uP[ 0 ] );\n"
        "\treturn vec4( v * uTime + uBox.x + uHead.x + uFace.x + uHasFace + uHasPerson + uPerson"
        " + uBeat + uFrame + uFLum.x );\n}\n";
    fx::Program p;
    EXPECT_TRUE(p.build(fx::kFullscreenVertexShader, fx::passFragmentSource(body).c_str(), "all"));
    EXPECT_TRUE(p.build(fx::kFullscreenVertexShader, fx::stageFragmentSource(fx::kCopyBody).c_str(), "copy"));
    EXPECT_EQ(fx::test::takeLog(), std::vector<std::string>{});
    p.release();
}

TEST(Program, UniformCacheAsksGlOncePerBuild) {
    ASSERT_GL_CONTEXT();
    fx::Program never;
    EXPECT_EQ(never.uniform("uA"), -1);
    EXPECT_EQ(never.uniformCache.size(), 1u);

    fx::Program p;
    const std::string fs = fx::stageFragmentSource(kUvBody);
    ASSERT_TRUE(p.build(fx::kFullscreenVertexShader, fs.c_str(), "uv"));
    const GLuint first = p.id;
    EXPECT_GE(p.uniform("uA"), 0);
    EXPECT_EQ(p.uniform("uMissing"), -1);
    EXPECT_EQ(p.uniform("uMissing"), -1);
    EXPECT_EQ(p.uniform("uA"), p.uniformCache[0].second);
    EXPECT_EQ(p.uniformCache.size(), 2u);
    // A name that extends a cached one is its own entry.
    EXPECT_EQ(p.uniform("uAx"), -1);
    EXPECT_EQ(p.uniformCache.size(), 3u);

    ASSERT_TRUE(p.build(fx::kFullscreenVertexShader, fs.c_str(), "uv"));
    EXPECT_NE(p.id, 0u);
    EXPECT_FALSE(glIsProgram(first) && first != p.id);
    EXPECT_TRUE(p.uniformCache.empty());
    p.release();
    EXPECT_EQ(p.id, 0u);
    EXPECT_TRUE(p.uniformCache.empty());
}

// Each typed setter reaches its uniform with the matching GL call; names the
// shader does not use cost nothing and raise no GL error.
TEST(Program, TypedSettersReachTheirUniforms) {
    ASSERT_GL_CONTEXT();
    const std::string fs = fx::stageFragmentSource(
        "\nout vec4 fragColor;\nuniform sampler2D uTex;\nuniform int uI;\nuniform float uF;\n"
        "uniform vec2 uV2;\nuniform vec3 uV3;\nuniform vec4 uV4;\nuniform vec4 uArr4;\nuniform float uArr[ 3 ];\n"
        "void main() { fragColor = texture( uTex, vec2( 0.5 ) ) * float( uI ) + vec4( uF ) + uV2.xyxy + uV3.xyzx"
        " + uV4 + uArr4 + vec4( uArr[ 0 ] + uArr[ 1 ] + uArr[ 2 ] ); }\n");
    fx::Program p;
    ASSERT_TRUE(p.build(fx::kFullscreenVertexShader, fs.c_str(), "typed"));
    glUseProgram(p.id);
    const float four[4] = {0.5f, 0.25f, 0.125f, 2.f};
    const float three[3] = {7.f, 8.f, 9.f};
    p.set("uI", 3);
    p.set("uF", 1.5f);
    p.set("uV2", 1.f, 2.f);
    p.set("uV3", 3.f, 4.f, 5.f);
    p.set("uV4", 6.f, 7.f, 8.f, 9.f);
    p.set("uArr4", four);
    p.set("uArr[0]", three, 3);
    p.setTexture("uTex", 3, 0);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE3);
    p.set("uMissing", 1.f);
    p.set("uMissing", 1);
    p.setTexture("uMissingTex", 5, 0);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE3) << "a missing sampler must not touch the texture units";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    auto floats = [&](const char* name, int n) {
        float v[4] = {};
        glGetUniformfv(p.id, p.uniform(name), v);
        return std::vector<float>(v, v + n);
    };
    auto integer = [&](const char* name) {
        GLint v = -1;
        glGetUniformiv(p.id, p.uniform(name), &v);
        return v;
    };
    EXPECT_EQ(integer("uI"), 3);
    EXPECT_EQ(integer("uTex"), 3);
    EXPECT_EQ(floats("uF", 1), std::vector<float>({1.5f}));
    EXPECT_EQ(floats("uV2", 2), std::vector<float>({1.f, 2.f}));
    EXPECT_EQ(floats("uV3", 3), std::vector<float>({3.f, 4.f, 5.f}));
    EXPECT_EQ(floats("uV4", 4), std::vector<float>({6.f, 7.f, 8.f, 9.f}));
    EXPECT_EQ(floats("uArr4", 4), std::vector<float>({0.5f, 0.25f, 0.125f, 2.f}));
    EXPECT_EQ(floats("uArr[2]", 1), std::vector<float>({9.f}));
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    p.release();
}

TEST(Program, FailuresLogExactMessages) {
    ASSERT_GL_CONTEXT();
    const std::string good = fx::stageFragmentSource(kUvBody);
    const std::string badFs = fx::passFragmentSource("\nvec4 effect( vec2 uv ) { return nonsense; }\n");
    const std::string noMain = fx::stageFragmentSource("\nout vec4 fragColor;\nvoid helper() {}\n");
    const char* badVs = "#version 410 core\nvoid main() { gl_Position = undefinedThing; }\n";
    struct Case {
        const char* what;
        const char* vs;
        const char* fs;
        std::vector<std::string> prefixes;
    } cases[] = {
        {"fragment", fx::kFullscreenVertexShader, badFs.c_str(), {"shader 'Broken' (fs) failed: "}},
        {"both", badVs, badFs.c_str(), {"shader 'Broken' (vs) failed: ", "shader 'Broken' (fs) failed: "}},
        {"link", fx::kFullscreenVertexShader, noMain.c_str(), {"program 'Broken' link failed: "}},
    };
    for (const Case& c : cases) {
        fx::Program p;
        ASSERT_TRUE(p.build(fx::kFullscreenVertexShader, good.c_str(), "uv"));
        p.uniform("uA");
        fx::test::takeLog();
        EXPECT_FALSE(p.build(c.vs, c.fs, "Broken")) << c.what;
        EXPECT_EQ(p.id, 0u) << c.what;
        EXPECT_TRUE(p.uniformCache.empty()) << c.what;
        EXPECT_EQ(p.uniform("uA"), -1) << c.what;
        const auto log = fx::test::takeLog();
        ASSERT_EQ(log.size(), c.prefixes.size()) << c.what;
        for (size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].rfind(c.prefixes[i], 0), 0u) << log[i];
            EXPECT_GT(log[i].size(), c.prefixes[i].size()) << "no compiler text: " << log[i];
        }
    }
}

}  // namespace
