/*
 * Covers shader text assembly and the life of a Program: build compiles and links, uniform looks
 * names up through a cache, and the setters write through those locations. A build, good or bad,
 * starts from an empty cache, since locations belong to one linked program. Setters need the
 * program in use, so the test calls glUseProgram first. Tests that check messages empty the log
 * beforehand.
 */
#include "render/program.h"
#include "render/shader_texts.h"
#include "render/triangle.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/log_capture.h"

#include <gtest/gtest.h>

namespace {

// Reads both vUV and uA, so the linker keeps uA and it has a real location.
const char kUvBody[] =
    "\nin vec2 vUV;\nout vec4 fragColor;\nuniform float uA;\nvoid main() { fragColor = vec4( vUV, uA, 1.0 ); }\n";

// Fragment sources are the texts joined without separators: each starts and
// ends with a line feed, so no line of one runs into the next.
TEST(ShaderTexts, SourcesJoinTheTextsInOrder) {
    for (const char* text : {fx::kShaderLibrary, fx::kPassPreamble, fx::kPassMain, fx::kCopyBody}) {
        const std::string s = text;
        EXPECT_EQ(s.front(), '\n') << s;
        EXPECT_EQ(s.back(), '\n') << s;
    }
    const std::string version = "#version 410 core\n";
    // The version line must lead, because GLSL allows only comments and blank space before it. The
    // body sits between preamble and main, so it can use the uniforms and main can call its
    // effect.
    EXPECT_EQ(fx::passFragmentSource("<body>"),
              version + fx::kShaderLibrary + fx::kPassPreamble + "<body>" + fx::kPassMain);
    // No shared main is appended here, so such a stage has to bring its own.
    EXPECT_EQ(fx::lookStageFragmentSource("<body>"), version + fx::kShaderLibrary + fx::kPassPreamble + "<body>");
    EXPECT_EQ(fx::stageFragmentSource("<body>"), version + fx::kShaderLibrary + "<body>");
}

TEST(Program, EveryLibraryFunctionCompiles) {
    ASSERT_GL_CONTEXT();
    fx::test::takeLog();
    // A body that calls every helper and reads every uniform, so none is dropped before it is checked.
    const char* body =
        "\nvec4 effect( vec2 uv )\n{\n"
        "\tfloat v = fxHash12( uv ) + fxHash22( uv ).x + fxHash11( uv.x ) + fxNoise( uv * 8.0 );\n"
        "\tv += fxLuma( fxUnpremul( srcPM( uv ) ) ) + fxStripe( uv.x, 0.1, 0.5 ) + autoLevel( uP[ 0 ], uPLum );\n"
        "\tv += srcA( uv ) + srcRGB( uv ).r + person( uv ) + scanV( uv * uRes, uP[ 1 ] ) + uBox.x + uHead.z;\n"
        "\tv += uFace.y + uHasFace + uHasPerson + uBeat + uFrame + uFLum.y;\n"
        "\treturn vec4( v * uTime + uPerson );\n}\n";
    fx::Program p;
    EXPECT_TRUE(p.build(fx::kFullscreenVertexShader, fx::passFragmentSource(body).c_str(), "all"));
    EXPECT_TRUE(p.build(fx::kFullscreenVertexShader, fx::stageFragmentSource(fx::kCopyBody).c_str(), "copy"));
    // A successful build must log nothing, for the full pass as well as for the copy stage.
    EXPECT_EQ(fx::test::takeLog(), std::vector<std::string>{});
    p.release();
}

TEST(Program, UniformCacheAsksGlOncePerBuild) {
    ASSERT_GL_CONTEXT();
    fx::Program never;
    // With no program built the answer is -1, and even that answer is stored.
    EXPECT_EQ(never.uniform("uA"), -1);
    EXPECT_EQ(never.uniformCache.size(), 1u);

    fx::Program p;
    const std::string fs = fx::stageFragmentSource(kUvBody);
    ASSERT_TRUE(p.build(fx::kFullscreenVertexShader, fs.c_str(), "uv"));
    const GLuint first = p.id;
    EXPECT_GE(p.uniform("uA"), 0);
    EXPECT_EQ(p.uniform("uMissing"), -1);
    EXPECT_EQ(p.uniform("uMissing"), -1);
    // uA was asked first and so holds slot 0; the two lookups of uMissing share one entry, which
    // makes two in all.
    EXPECT_EQ(p.uniform("uA"), p.uniformCache[0].second);
    EXPECT_EQ(p.uniformCache.size(), 2u);
    // A name that extends a cached one is its own entry.
    EXPECT_EQ(p.uniform("uAx"), -1);
    EXPECT_EQ(p.uniformCache.size(), 3u);

    ASSERT_TRUE(p.build(fx::kFullscreenVertexShader, fs.c_str(), "uv"));
    EXPECT_NE(p.id, 0u);
    // GL may reuse a freed name. The old name may therefore still be a program only when it is the
    // new one.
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
    // Each uniform feeds the output colour, so none is optimised away before the setters look for
    // it.
    ASSERT_TRUE(p.build(fx::kFullscreenVertexShader, fs.c_str(), "typed"));
    glUseProgram(p.id);
    const float four[4] = {0.5f, 0.25f, 0.125f, 2.f};
    const float three[3] = {7.f, 8.f, 9.f};
    // The argument types pick the overload: an int reaches an integer uniform, a float a float
    // one. GL raises an error when the call and the uniform's type do not match.
    p.set("uI", 3);
    p.set("uF", 1.5f);
    p.set("uV2", 1.f, 2.f);
    p.set("uV3", 3.f, 4.f, 5.f);
    p.set("uV4", 6.f, 7.f, 8.f, 9.f);
    // Without a count the pointer stands for one vec4; with a count, as next, it fills that many
    // floats of an array.
    p.set("uArr4", four);
    p.set("uArr[0]", three, 3);
    // Stores unit 3 in the sampler and leaves that unit active, which the next check relies on.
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

    // Copies into room for the largest type here, a vec4, then keeps the first n values.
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
    // The last of the three values proves that the whole array was written and not just element 0.
    EXPECT_EQ(floats("uArr[2]", 1), std::vector<float>({9.f}));
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    p.release();
}

TEST(Program, FailuresLogExactMessages) {
    ASSERT_GL_CONTEXT();
    const std::string good = fx::stageFragmentSource(kUvBody);
    const std::string badFs = fx::passFragmentSource("\nvec4 effect( vec2 uv ) { return nonsense; }\n");
    // This compiles, but a stage without main cannot link, so it reaches the link message.
    const std::string noMain = fx::stageFragmentSource("\nout vec4 fragColor;\nvoid helper() {}\n");
    const char* badVs = "#version 410 core\nvoid main() { gl_Position = undefinedThing; }\n";
    struct Case {
        const char* what;
        const char* vs;
        const char* fs;
        // Expected messages in order. With both stages broken each is reported, vertex first, and
        // no link message follows.
        std::vector<std::string> prefixes;
    } cases[] = {
        {"fragment", fx::kFullscreenVertexShader, badFs.c_str(), {"shader 'Broken' (fs) failed: "}},
        {"both", badVs, badFs.c_str(), {"shader 'Broken' (vs) failed: ", "shader 'Broken' (fs) failed: "}},
        {"link", fx::kFullscreenVertexShader, noMain.c_str(), {"program 'Broken' link failed: "}},
    };
    for (const Case& c : cases) {
        fx::Program p;
        // A good build and one lookup come first, so the failing build has an old program and a
        // cached name to clear.
        ASSERT_TRUE(p.build(fx::kFullscreenVertexShader, good.c_str(), "uv"));
        p.uniform("uA");
        fx::test::takeLog();
        EXPECT_FALSE(p.build(c.vs, c.fs, "Broken")) << c.what;
        EXPECT_EQ(p.id, 0u) << c.what;
        EXPECT_TRUE(p.uniformCache.empty()) << c.what;
        // Asked only after the emptiness check, because the lookup itself adds an entry.
        EXPECT_EQ(p.uniform("uA"), -1) << c.what;
        const auto log = fx::test::takeLog();
        ASSERT_EQ(log.size(), c.prefixes.size()) << c.what;
        for (size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].rfind(c.prefixes[i], 0), 0u) << log[i];
            // The wording after the prefix belongs to the driver, so the test asks only that there
            // is some.
            EXPECT_GT(log[i].size(), c.prefixes[i].size()) << "no compiler text: " << log[i];
        }
    }
}

}  // namespace
