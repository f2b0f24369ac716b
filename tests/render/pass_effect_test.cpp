/*
 * Runs PassEffect through a probe look and reads back what its shader received. The fixture owns a
 * 48x1 float target, one-texel input and mask textures, and a FrameInfo that points at them and at
 * its own subject and parameters. Tests change that frame, call initGL, render into the target as
 * the host framebuffer, then read single columns. Every test ends with deInitGL while the context
 * is still current.
 */
#include "render/fbo.h"
#include "render/pass_effect.h"
#include "render/shader_texts.h"
#include "render/subject_info.h"
#include "render/texture.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

// A look whose pixels report what it was given; one column per probe.
const char kProbeBody[] =
    "\nvec4 effect( vec2 uv )\n{\n"
    "\tint c = int( uv.x * 48.0 );\n"
    "\tif ( c < 32 ) return vec4( uP[ c ], 0.0, 0.0, 1.0 );\n"
    "\tif ( c == 32 ) return uBox;\n"
    "\tif ( c == 33 ) return vec4( uHead, uHasFace );\n"
    "\tif ( c == 34 ) return uFace;\n"
    "\tif ( c == 35 ) return vec4( uHasPerson, uPerson, uBeat, uFrame / 100000.0 );\n"
    "\tif ( c == 36 ) return vec4( uPLum, uTime / 10.0 );\n"
    "\tif ( c == 37 ) return vec4( uFLum, uMix );\n"
    "\tif ( c == 38 ) return vec4( uRes / 100.0, uMax );\n"
    "\tif ( c == 39 ) return vec4( person( uv ), srcPM( uv ).rgb );\n"
    "\treturn vec4( 0.0 );\n}\n";

// Asks for 8 parameters, opens the protected program to the tests and counts how often each hook
// runs.
class ProbeLook : public fx::PassEffect {
public:
    explicit ProbeLook(const char* body) : PassEffect("Test Look", 8, body) {}
    const fx::Program& built() const { return program; }
    int lookUniformCalls = 0;
    int preRenderCalls = 0;

protected:
    void preRender(const fx::FrameInfo&) override { ++preRenderCalls; }
    void setLookUniforms(const fx::FrameInfo&, fx::Program& p) override {
        // The glUniform calls write to the program in use, so the hook may set values only if its
        // own program is already current.
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(GLuint(current), p.id);
        ++lookUniformCalls;
    }
};

struct PassFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_GL_CONTEXT();
        fx::test::takeLog();
        // 48 columns match the probe shader's uv.x * 48, so each pixel centre falls into one probe
        // number. Nearest filtering keeps neighbours apart.
        ASSERT_TRUE(target.create(48, 1, GL_RGBA32F, fx::Filter::Nearest, fx::Wrap::Clamp));
        const uint8_t grey[4] = {64, 128, 192, 255};
        ASSERT_TRUE(input.allocate(1, 1, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Clamp, grey));
        const uint8_t half = 128;
        ASSERT_TRUE(mask.allocate(1, 1, GL_R8, fx::Filter::Nearest, fx::Wrap::Clamp, &half));
        // Values run 0.05, 0.10 up to 0.55. There are eleven, three more than the look takes, so
        // any that leak through would show.
        for (int i = 0; i < 11; ++i) params[i] = 0.05f * float(i + 1);
        f.width = 48;
        f.height = 1;
        f.inputTexture = input.id;
        f.maskTexture = mask.id;
        f.subject = &subject;
        f.hostFbo = target.fbo;
        f.params = params;
        f.paramCount = 11;
    }
    void TearDown() override {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        target.release();
        input.release();
        mask.release();
    }
    // RGBA of output column c.
    std::vector<float> column(int c) {
        // Binds again, since a test may have another framebuffer bound. Column 2 is then floats 8
        // to 11 of the row.
        target.bind(0);
        const std::vector<float> px = fx::test::readRgba32f(48, 1);
        return {px.begin() + c * 4, px.begin() + c * 4 + 4};
    }

    fx::Fbo target;
    fx::Texture input, mask;
    fx::SubjectInfo subject;
    float params[11] = {};
    fx::FrameInfo f;
};

void expectNear(const std::vector<float>& got, std::vector<float> want, const char* what) {
    // A fatal failure in a helper ends the helper only, which is enough to keep the loop inside
    // both vectors.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << "[" << i << "]";
}

TEST_F(PassFixture, EveryFrameFieldReachesItsUniform) {
    ProbeLook look(kProbeBody);
    ASSERT_TRUE(look.initGL());
    subject.hasPerson = true;
    subject.hasFace = true;
    subject.face[0] = 0.11f, subject.face[1] = 0.12f, subject.face[2] = 0.13f, subject.face[3] = 0.14f;
    subject.personLuma[0] = 0.2f;
    subject.frameLuma[2] = 0.8f;
    f.time = 3.5;
    // The shader must see 3: the counter is taken modulo 100000 on its way to uFrame.
    f.frame = 100003;
    f.barPhase = 0.25f;
    f.personActive = true;
    f.uvMax[0] = 0.5f, f.uvMax[1] = 0.75f;
    // Full mix shows the effect alone, with none of the input blended in.
    f.mix = 1.f;
    f.height = 1;
    look.render(f);

    // Only the look's 8 values reach uP, never the plugin's own rows after them.
    for (int i = 0; i < 32; ++i) EXPECT_FLOAT_EQ(column(i)[0], i < 8 ? params[i] : 0.f) << "uP[" << i << "]";
    // The box and head were not assigned above, so these are SubjectInfo's initial values.
    expectNear(column(32), {0.3f, 0.1f, 0.7f, 0.9f}, "uBox");
    expectNear(column(33), {0.5f, 0.8f, 0.06f, 1.f}, "uHead, uHasFace");
    expectNear(column(34), {0.11f, 0.12f, 0.13f, 0.14f}, "uFace");
    expectNear(column(35), {1.f, 1.f, 0.25f, 3.f / 100000.f}, "uHasPerson, uPerson, uBeat, uFrame");
    // Only the first luma was set; the other two are initial values. Time 3.5 is divided by 10 in
    // the shader.
    expectNear(column(36), {0.2f, 0.45f, 0.9f, 0.35f}, "uPLum, uTime");
    expectNear(column(37), {0.1f, 0.45f, 0.8f, 1.f}, "uFLum, uMix");
    expectNear(column(38), {0.48f, 0.01f, 0.5f, 0.75f}, "uRes, uMax");
    // The mask texel 128 comes first, then the input's colour, which is unchanged by
    // premultiplying because its alpha is 255.
    expectNear(column(39), {128 / 255.f, 64 / 255.f, 128 / 255.f, 192 / 255.f}, "mask, input");
    EXPECT_EQ(look.preRenderCalls, 1);
    EXPECT_EQ(look.lookUniformCalls, 1);
    look.deInitGL();
}

// A module whose rows end before the look's last ones: what it lacks reads 0.
TEST_F(PassFixture, ValuesPastTheFramesOwnReadZero) {
    ProbeLook look(kProbeBody);
    ASSERT_TRUE(look.initGL());
    // params still holds eleven values, so uP[5] to uP[7] read 0 only if the count is respected.
    f.paramCount = 5;
    look.render(f);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(column(i)[0], i < 5 ? params[i] : 0.f) << "uP[" << i << "]";
    look.deInitGL();
}

// A uniform the preamble declares and no frame sets would read 0 in every look.
TEST_F(PassFixture, EveryPreambleUniformIsSetEachFrame) {
    ProbeLook look(kProbeBody);
    ASSERT_TRUE(look.initGL());
    look.render(f);
    // The cache also keeps names GL does not know, so a uniform counts as set even if the linker
    // dropped it.
    const auto& asked = look.built().uniformCache;
    std::istringstream lines(fx::kPassPreamble);
    int declared = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword, type, name;
        if (!(words >> keyword >> type >> name) || keyword != "uniform") continue;
        name = name.substr(0, name.find_first_of("[;"));
        ++declared;
        const bool set = std::any_of(asked.begin(), asked.end(), [&](const auto& entry) {
            // An array may be set through an element, so uP is also satisfied by an entry such as
            // uP[0].
            return entry.first == name || entry.first.rfind(name + "[", 0) == 0;
        });
        EXPECT_TRUE(set) << name << " is declared in the preamble but never set";
    }
    // Without a single parsed line the loop would pass while checking nothing.
    EXPECT_GT(declared, 0) << "no uniform declarations found in the preamble";
    look.deInitGL();
}

TEST_F(PassFixture, MixCrossfadesWithTheClampedEffect) {
    ProbeLook look("\nvec4 effect( vec2 uv ) { return vec4( 2.0, -1.0, 0.5, 1.0 ); }\n");
    ASSERT_TRUE(look.initGL());
    const std::vector<float> source = {64 / 255.f, 128 / 255.f, 192 / 255.f, 1.f};
    // The effect is clamped before the blend. At mix 0.5 red is (0.251 + 1) / 2, about 0.625;
    // unclamped it would be about 1.125. Mix itself is held to 0 to 1, so -1 acts as 0 and 3 as 1.
    struct Case {
        float mix;
        std::vector<float> want;
    } cases[] = {
        {0.f, source},
        {-1.f, source},
        {1.f, {1.f, 0.f, 0.5f, 1.f}},
        {3.f, {1.f, 0.f, 0.5f, 1.f}},
        {0.5f, {(source[0] + 1.f) / 2, source[1] / 2, (source[2] + 0.5f) / 2, 1.f}},
    };
    for (const Case& c : cases) {
        f.mix = c.mix;
        look.render(f);
        expectNear(column(17), c.want, ("mix " + std::to_string(c.mix)).c_str());
    }
    look.deInitGL();
}

TEST_F(PassFixture, RenderReplacesPixelsWithBlendingOff) {
    ProbeLook look("\nvec4 effect( vec2 uv ) { return vec4( 0.25 ); }\n");
    ASSERT_TRUE(look.initGL());
    target.bind(0);
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Additive blending over 0.5 would give 0.75 instead of 0.25, and the 1x1 viewport would leave
    // column 47 untouched unless render sets its own.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glViewport(0, 0, 1, 1);
    look.render(f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 48);
    expectNear(column(47), {0.25f, 0.25f, 0.25f, 0.25f}, "replaced");
    // Render switches blending off but the factors set here would stay in the shared context.
    glBlendFunc(GL_ONE, GL_ZERO);
    look.deInitGL();
}

TEST_F(PassFixture, BrokenBodyFailsInitWithTheLookName) {
    ProbeLook look("\nvec4 effect( vec2 uv ) { return undefinedColour; }\n");
    EXPECT_FALSE(look.initGL());
    const auto log = fx::test::takeLog();
    // SetUp emptied the log, so this single message comes from the failed init.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("shader 'Test Look' (fs) failed: ", 0), 0u) << log[0];
    look.deInitGL();
}

TEST_F(PassFixture, InitAgainAfterDeInitRebuilds) {
    ProbeLook look(kProbeBody);
    ASSERT_TRUE(look.initGL());
    // A second init without deInit, and a double deInit below, must both be harmless; the error
    // check at the end covers the whole sequence.
    ASSERT_TRUE(look.initGL());
    look.deInitGL();
    look.deInitGL();
    ASSERT_TRUE(look.initGL());
    f.mix = 1.f;
    look.render(f);
    EXPECT_FLOAT_EQ(column(2)[0], params[2]);
    look.deInitGL();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
