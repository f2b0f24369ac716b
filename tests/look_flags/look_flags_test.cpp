// A look without bit 0 gets no person analysis, whatever bit 1 says: only
// "Mix" follows its rows, and frames never reach the analyser.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstring>

#include "host/gl_state_check.h"
#include "looks/teletext.h"
#include "plugin/fx_plugin.h"
#include "render/fbo.h"
#include "render/texture.h"
#include "tests/render/gl_test_context.h"

extern "C" FFMixed plugMain(FFUInt32 code, FFMixed input, void* instance);

struct FxPluginTestAccess {
    static fx::Subject& subject(FxPlugin& p) { return p.subject; }
};

namespace {

FFMixed arg(FFUInt32 v) {
    FFMixed m;
    m.PointerValue = nullptr;
    m.UIntValue = v;
    return m;
}

TEST(LookFlags, OnlyMixFollowsTheLooksRows) {
    const FFUInt32 rows = FFUInt32(fx::kTeletextFirstRowCount);
    EXPECT_EQ(plugMain(FF_GET_NUM_PARAMETERS, arg(0), nullptr).UIntValue, rows + 1);
    const char* mix = static_cast<const char*>(plugMain(FF_GET_PARAMETER_NAME, arg(rows), nullptr).PointerValue);
    ASSERT_NE(mix, nullptr);
    EXPECT_STREQ(mix, "Mix");
    EXPECT_EQ(plugMain(FF_GET_PARAMETER_NAME, arg(rows + 1), nullptr).PointerValue, nullptr);
}

TEST(LookFlags, FramesNeverReachTheAnalyser) {
    ASSERT_GL_CONTEXT();
    fx::Fbo host;
    fx::Texture input;
    ASSERT_TRUE(host.create(32, 18, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Clamp));
    const std::vector<uint8_t> grey(32 * 18 * 4, 128);
    ASSERT_TRUE(input.allocate(32, 18, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, grey.data()));
    FFGLTextureStruct texture = {32, 18, 32, 18, input.id};
    FFGLTextureStruct* inputs[1] = {&texture};
    ProcessOpenGLStruct record = {1, inputs, host.fbo};
    {
        FxPlugin plugin;
        const FFGLViewportStruct viewport = {0, 0, 32, 18};
        ASSERT_EQ(plugin.InitGL(&viewport), FF_SUCCESS);
        plugin.SetFloatParameter(6, 1.f);  // Person Bias: the look would want the person
        for (int i = 0; i < 5; ++i) {
            host.bind(0);
            ASSERT_EQ(plugin.ProcessOpenGL(&record), FF_SUCCESS);
            EXPECT_TRUE(fx::defaultGlStateDifferences(host.fbo).empty());
            glFinish();
        }
        EXPECT_FALSE(FxPluginTestAccess::subject(plugin).workerRunning());
        EXPECT_EQ(FxPluginTestAccess::subject(plugin).readbacksInFlight(), 0);
        EXPECT_FALSE(FxPluginTestAccess::subject(plugin).info().hasPerson);
        plugin.DeInitGL();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    host.release();
    input.release();
}

}  // namespace
