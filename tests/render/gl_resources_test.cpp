/*
 * Exercises the thin GL wrappers on a live context: textures, pixel alignment, framebuffers, the
 * fullscreen triangle and the state reset. Each test makes the shared context current, performs an
 * operation and compares the wrapper's own fields with what GL queries or pixel reads report. The
 * context outlives the single test, so bindings, pixel-store values and objects are put back or
 * released at the end of a test; a leftover would be seen by the next one.
 */
#include "render/fbo.h"
#include "render/gl_state.h"
#include "render/pixel_alignment.h"
#include "render/program.h"
#include "render/shader_texts.h"
#include "render/texture.h"
#include "render/triangle.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/log_capture.h"

#include <gtest/gtest.h>

namespace {

// Reads one property of mip level 0 through the binding of the active unit. It leaves 0 bound
// there, so a caller cannot count on an earlier 2D binding.
GLint textureLevelInt(GLuint id, GLenum what) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

TEST(Texture, SizesBelowOneBecomeOneTexel) {
    ASSERT_GL_CONTEXT();
    // Each side is raised to 1 on its own: 0x5 becomes 1x5, -3x0 becomes 1x1 and 4x-1 becomes 4x1.
    // The fields must hold the raised size, the one GL was given, and not the requested one.
    for (auto [w, h] : {std::pair{0, 5}, std::pair{-3, 0}, std::pair{4, -1}}) {
        fx::Texture t;
        ASSERT_TRUE(t.allocate(w, h, GL_R8, fx::Filter::Linear, fx::Wrap::Clamp));
        EXPECT_EQ(t.width, std::max(w, 1));
        EXPECT_EQ(t.height, std::max(h, 1));
        EXPECT_EQ(textureLevelInt(t.id, GL_TEXTURE_WIDTH), t.width);
        EXPECT_EQ(textureLevelInt(t.id, GL_TEXTURE_HEIGHT), t.height);
        t.release();
    }
}

TEST(Texture, UploadsTightRowsAndReleasesTwiceSafely) {
    ASSERT_GL_CONTEXT();
    // 3-byte rows would be misread with the default unpack alignment of 4.
    const uint8_t mask[6] = {10, 20, 30, 40, 50, 60};
    fx::Texture r8;
    // With alignment 4 the second row would be read from offset 4 instead of 3, so its first texel
    // would be 50 and not 40.
    ASSERT_TRUE(r8.allocate(3, 2, GL_R8, fx::Filter::Nearest, fx::Wrap::Clamp, mask));
    const uint8_t rgba[8] = {1, 2, 3, 4, 250, 251, 252, 253};
    fx::Texture rgba8;
    ASSERT_TRUE(rgba8.allocate(2, 1, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Repeat, rgba));
    EXPECT_EQ(rgba8.internalFormat, uint32_t(GL_RGBA8));

    GLint unpack = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    // 4 is GL's initial value, so the tight alignment must have lasted for the upload only.
    EXPECT_EQ(unpack, 4);

    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r8.id, 0);
    std::vector<uint8_t> got = fx::test::readRgba8(3, 2);
    // A one-channel attachment reads back as red with green and blue 0 and alpha full, so the mask
    // values sit in every fourth byte.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i * 4], mask[i]) << i;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rgba8.id, 0);
    got = fx::test::readRgba8(2, 1);
    EXPECT_EQ(got, std::vector<uint8_t>(rgba, rgba + 8));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);

    r8.release();
    // The second call meets an already empty texture and must leave it empty, with every field at
    // zero.
    r8.release();
    EXPECT_EQ(r8.id, 0u);
    EXPECT_EQ(r8.width, 0);
    EXPECT_EQ(r8.height, 0);
    EXPECT_EQ(r8.internalFormat, 0u);
    rgba8.release();
}

// Two texels in the pixel format and type each internal format uploads from;
// a wrong pairing reads the data as something else.
// A host may keep its own alignment: every transfer of ours puts it back.
TEST(PixelAlignment, SetsTheValueForItsScopeAndPutsTheHostsBack) {
    ASSERT_GL_CONTEXT();
    auto integer = [](GLenum what) {
        GLint v = -1;
        glGetIntegerv(what, &v);
        return v;
    };
    for (GLenum which : {GL_PACK_ALIGNMENT, GL_UNPACK_ALIGNMENT}) {
        // 8 differs both from the 1 set in the scope and from GL's default of 4, so a guard that
        // put back a fixed 4 would be caught.
        glPixelStorei(which, 8);
        {
            // The guard acts through its lifetime: the inner braces end it before the next check,
            // which must find 8 again.
            const fx::PixelAlignment tight(which, 1);
            EXPECT_EQ(integer(which), 1) << std::hex << which;
        }
        EXPECT_EQ(integer(which), 8) << std::hex << which;
    }
    const uint8_t odd[3] = {1, 2, 3};
    fx::Texture t;
    // The same rule seen through a real upload: a 3-byte row needs tight packing while the host's
    // alignment is 8.
    EXPECT_TRUE(t.allocate(3, 1, GL_R8, fx::Filter::Nearest, fx::Wrap::Clamp, odd));
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 8);
    t.release();
    // Other tests expect the default of 4 in this shared context.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Each case uploads two texels and reads them back as RGBA floats. Channels the format lacks come
// back as 0, or 1 for alpha, so R8 with byte 51 gives 0.2, 0, 0, 1.
TEST(Texture, UploadsInTheFormatOfItsInternalFormatUnlessOverridden) {
    ASSERT_GL_CONTEXT();
    // Multiples of 51 make exact fifths of 255: 51 reads as 0.2, 102 as 0.4 and 204 as 0.8.
    const uint8_t bytes[8] = {51, 102, 153, 204, 0, 255, 102, 51};
    // 0.25, 0.5, 0.75, 1, 0.125, 1.5, 2, 0
    const uint16_t halves[8] = {0x3400, 0x3800, 0x3A00, 0x3C00, 0x3000, 0x3E00, 0x4000, 0x0000};
    const float floats[8] = {0.75f, 0.5f, 0.25f, 0.125f, 1.f, 2.f, 3.f, 4.f};
    struct Case {
        const char* what;
        GLenum internalFormat;
        const void* data;
        // Zero leaves the choice to the internal format. With GL_BGRA the bytes 51, 102, 153, 204
        // are taken as blue, green, red, alpha, so red reads 0.6 and blue 0.2.
        GLenum formatOverride, typeOverride;
        std::vector<float> want;  // both texels, RGBA as read back
    } cases[] = {
        {"R8", GL_R8, bytes, 0, 0, {0.2f, 0, 0, 1, 0.4f, 0, 0, 1}},
        {"RG8", GL_RG8, bytes, 0, 0, {0.2f, 0.4f, 0, 1, 0.6f, 0.8f, 0, 1}},
        {"R16F", GL_R16F, halves, 0, 0, {0.25f, 0, 0, 1, 0.5f, 0, 0, 1}},
        {"R32F", GL_R32F, floats, 0, 0, {0.75f, 0, 0, 1, 0.5f, 0, 0, 1}},
        {"RG16F", GL_RG16F, halves, 0, 0, {0.25f, 0.5f, 0, 1, 0.75f, 1, 0, 1}},
        {"RGBA16F", GL_RGBA16F, halves, 0, 0, {0.25f, 0.5f, 0.75f, 1, 0.125f, 1.5f, 2, 0}},
        {"RGBA8", GL_RGBA8, bytes, 0, 0, {0.2f, 0.4f, 0.6f, 0.8f, 0, 1, 0.4f, 0.2f}},
        {"format override", GL_RGBA8, bytes, GL_BGRA, 0, {0.6f, 0.4f, 0.2f, 0.8f, 0.4f, 1, 0, 0.2f}},
        {"type override", GL_RGBA16F, floats, 0, GL_FLOAT, {0.75f, 0.5f, 0.25f, 0.125f, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        fx::Texture t;
        EXPECT_TRUE(t.allocate(2, 1, c.internalFormat, fx::Filter::Nearest, fx::Wrap::Clamp, c.data, c.formatOverride,
                               c.typeOverride))
            << c.what;
        EXPECT_EQ(t.internalFormat, uint32_t(c.internalFormat)) << c.what;
        std::vector<float> got(8);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, got.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // One 8-bit step is about 0.004, so this tolerance absorbs rounding but not a byte that is
        // off by one.
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-3f) << c.what << " value " << i;
        t.release();
    }
}

TEST(Fbo, NewTargetIsTransparentBlackAndRestoresBinding) {
    ASSERT_GL_CONTEXT();
    fx::Fbo outer, target;
    ASSERT_TRUE(outer.create(2, 2, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp));
    outer.bind(0);
    // White stays the clear colour while the second target is created. A create that cleared with
    // the colour in force would give 255 in each byte instead of 0.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(target.create(5, 3, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Creating a target has to bind its framebuffer for a while; the one bound before must be back
    // afterwards.
    EXPECT_EQ(GLuint(bound), outer.fbo);
    target.bind(0);
    EXPECT_EQ(fx::test::readRgba8(5, 3), std::vector<uint8_t>(5 * 3 * 4, 0));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.release();
    outer.release();
}

TEST(Fbo, EnsureRebuildsOnlyForSizeOrFormat) {
    ASSERT_GL_CONTEXT();
    fx::Fbo t;
    // Sizes below one are raised here just as in Texture, so 0x-2 gives a 1x1 target.
    ASSERT_TRUE(t.ensure(0, -2, GL_R8, fx::Filter::Linear, fx::Wrap::Clamp));
    EXPECT_EQ(t.colour.width, 1);
    EXPECT_EQ(t.colour.height, 1);
    ASSERT_TRUE(t.ensure(8, 4, GL_R8, fx::Filter::Linear, fx::Wrap::Clamp));
    const GLuint fbo = t.fbo, tex = t.colour.id;
    // Filter and wrap are not compared.
    ASSERT_TRUE(t.ensure(8, 4, GL_R8, fx::Filter::Nearest, fx::Wrap::Repeat));
    // Unchanged names show that nothing was rebuilt, which also means the new filter and wrap are
    // no reason to rebuild.
    EXPECT_EQ(t.fbo, fbo);
    EXPECT_EQ(t.colour.id, tex);
    // Same size, other format: this must rebuild. The names are not compared, since GL may hand
    // out a freed name again; the format is checked instead.
    ASSERT_TRUE(t.ensure(8, 4, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp));
    EXPECT_EQ(t.colour.internalFormat, uint32_t(GL_RGBA8));
    EXPECT_EQ(textureLevelInt(t.colour.id, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    t.release();
    t.release();
    EXPECT_EQ(t.fbo, 0u);
    EXPECT_EQ(t.colour.id, 0u);
}

TEST(Fbo, EmptyTargetBindsFallback) {
    ASSERT_GL_CONTEXT();
    fx::Fbo host, empty;
    ASSERT_TRUE(host.create(1, 1, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp));
    // The argument is what gets bound when the target has no framebuffer of its own. Elsewhere the
    // tests pass 0, because their targets exist.
    empty.bind(host.fbo);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), host.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    host.release();
}

TEST(Fbo, IncompleteTargetIsLoggedAndLeftEmpty) {
    ASSERT_GL_CONTEXT();
    // Drops earlier messages and installs the capture, so the count below covers this one
    // creation.
    fx::test::takeLog();
    fx::Fbo t;
    // Shared-exponent colour can be sampled but not rendered to.
    EXPECT_FALSE(t.create(6, 2, GL_RGB9_E5, fx::Filter::Linear, fx::Wrap::Clamp));
    // A failed create must not keep half of the pair: both the framebuffer and its texture are
    // gone.
    EXPECT_EQ(t.fbo, 0u);
    EXPECT_EQ(t.colour.id, 0u);
    const auto log = fx::test::takeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "fbo incomplete 0x8cdd (6x2 fmt 0x8c3d)");  // GL_FRAMEBUFFER_UNSUPPORTED
}

TEST(Triangle, CoversTheViewportWithUvFromLowerLeft) {
    ASSERT_GL_CONTEXT();
    uint32_t vao = 0;
    // Deleting the name 0 must do nothing, so callers need not check whether the triangle was ever
    // made.
    fx::deleteTriangle(vao);
    ASSERT_TRUE(fx::ensureTriangle(vao));
    const uint32_t made = vao;
    // With a name already present the call must keep it and not make a second vertex array.
    ASSERT_TRUE(fx::ensureTriangle(vao));
    EXPECT_EQ(vao, made);

    fx::Program p;
    const std::string fs = fx::stageFragmentSource(
        "\nin vec2 vUV;\nout vec4 fragColor;\nvoid main() { fragColor = vec4( vUV, 0.0, 1.0 ); }\n");
    ASSERT_TRUE(p.build(fx::kFullscreenVertexShader, fs.c_str(), "uv"));
    fx::Fbo t;
    // A float target holds the coordinates without 8-bit rounding, which the tight comparison
    // below needs.
    ASSERT_TRUE(t.create(4, 2, GL_RGBA32F, fx::Filter::Nearest, fx::Wrap::Clamp));
    t.bind(0);
    glViewport(0, 0, 4, 2);
    glUseProgram(p.id);
    fx::drawTriangle(vao);
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    const std::vector<float> px = fx::test::readRgba32f(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // Coordinates are sampled at pixel centres: x = 0 gives 0.125, x = 3 gives 0.875 and
            // the bottom row gives 0.25. Row 0 of the read is the bottom one, which ties v = 0 to
            // the lower edge.
            EXPECT_FLOAT_EQ(px[(y * 4 + x) * 4 + 0], (x + 0.5f) / 4) << x << "," << y;
            EXPECT_FLOAT_EQ(px[(y * 4 + x) * 4 + 1], (y + 0.5f) / 2) << x << "," << y;
        }
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    t.release();
    p.release();
    fx::deleteTriangle(vao);
    EXPECT_EQ(vao, 0u);
}

TEST(GlState, ResetRestoresHostDefaults) {
    ASSERT_GL_CONTEXT();
    fx::Texture tex;
    ASSERT_TRUE(tex.allocate(1, 1, GL_R8, fx::Filter::Linear, fx::Wrap::Clamp));
    GLuint buffers[3], vao = 0;
    glGenBuffers(3, buffers);
    glGenVertexArrays(1, &vao);
    fx::Program p;
    ASSERT_TRUE(p.build(fx::kFullscreenVertexShader, fx::stageFragmentSource(fx::kCopyBody).c_str(), "copy"));

    // From here each setting is moved off its default, so a value the reset skips cannot pass by
    // chance.
    glUseProgram(p.id);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers[1]);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffers[2]);
    for (int unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, tex.id);
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_MAX);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE);

    fx::resetGlState();

    auto integer = [](GLenum what) {
        GLint v = -1;
        glGetIntegerv(what, &v);
        return v;
    };
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_PIXEL_PACK_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
    for (int unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0) << unit;
    }
    // The loop above moved the active unit itself, so its reset needs a second call, made from a
    // unit other than 0.
    glActiveTexture(GL_TEXTURE5);
    fx::resetGlState();
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);
    EXPECT_EQ(integer(GL_BLEND_EQUATION_ALPHA), GL_FUNC_ADD);
    // Source ONE and destination ZERO are GL's initial factors: the new colour simply replaces the
    // old.
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    glDeleteBuffers(3, buffers);
    glDeleteVertexArrays(1, &vao);
    tex.release();
    p.release();
}

}  // namespace
