// How hosts we cannot run here call a plugin, replayed through the built
// module: metadata read with no GL context, time sent before every frame,
// re-instantiation on a size change, instances chained on one context, and
// option values sent as element values or as 0..1 fractions.
#include "tests/host_rows.h"
#include "tests/plugin_gl/module_fixture.h"

#include "host/picture_io.h"
#include "host/pixel_ops.h"

#include <EGL/egl.h>

#include <memory>
#include <utility>

namespace {

using namespace fx::test;

// The sample at w x h, so that cells and colours vary across the frame.
std::vector<uint8_t> sample(int w, int h) {
    int sw = 0, sh = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(fx::readPicture(std::string(ORBFX_SOURCE_DIR) + "/samples/astronaut.png", sw, sh, px));
    return fx::stretchPicture(px, sw, sh, w, h);
}

// Equal pictures; otherwise how many bytes differ and the first of them.
::testing::AssertionResult samePicture(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
    size_t differing = 0, first = 0;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) ++differing, first = i;
    if (!differing) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " bytes differ, the first at byte " << first << " ("
                                         << int(a[first]) << " vs " << int(b[first]) << ")";
}

using Values = std::vector<std::pair<FFUInt32, float>>;

// Look values away from the defaults; "Whole Frame" keeps the person analysis,
// and with it the worker's timing, out of the picture.
const Values kLookValues = {{fx::test::HostColumns, 0.2f},
                            {fx::test::HostColours, 2.f},
                            {fx::test::HostSeparated, 1.f},
                            {fx::test::HostScanlines, 0.3f},
                            {fx::test::HostPerson, 3.f}};

std::unique_ptr<fx::HostedInstance> instantiate(int w, int h, const Values& values) {
    auto instance = std::make_unique<fx::HostedInstance>(teletextModule());
    std::string error;
    EXPECT_TRUE(instance->instantiate(w, h, error)) << error;
    for (auto [index, value] : values) EXPECT_TRUE(instance->setParameter(index, value));
    return instance;
}

std::vector<uint8_t> drawSample(fx::HostedInstance& instance) {
    const std::vector<uint8_t> picture = sample(instance.width(), instance.height());
    EXPECT_TRUE(instance.setInput(instance.width(), instance.height(), picture.data()));
    EXPECT_TRUE(instance.processFrame());
    EXPECT_EQ(instance.stateDifferences(), std::vector<std::string>{});
    return instance.readOutput();
}

// Hosts scan their plugin folders at start-up, before they have a context.
TEST(HostCallPatterns, EverythingProbedWithoutAContextThenDrawn) {
    ASSERT_GL_CONTEXT();
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext context = eglGetCurrentContext();
    ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    const fx::FfglModule& module = teletextModule();
    const size_t logged = moduleLog().size();
    const fx::HostPluginInfo info = module.describe();
    EXPECT_EQ(info.params.size(), size_t(fx::test::kHostRowCount));
    for (FFUInt32 code : {1u, 3u, 11u, 12u, 14u, 33u, 42u, 99u}) module.call(code, 0u);
    for (FFUInt32 cap = 0; cap < 20; ++cap) module.call(FF_GET_PLUGIN_CAPS, cap);
    for (FFUInt32 i = 0; i < info.params.size() + 2; ++i) {
        module.call(FF_GET_PARAMETER_USAGE, i);
        module.call(FF_GET_PARAM_VISIBILITY, i);
        EXPECT_EQ(module.call(FF_GET_PARAMETER_DISPLAY, i).PointerValue, nullptr);  // no instance yet
    }
    const FFGLViewportStruct viewport = {0, 0, 32, 24};
    EXPECT_EQ(module.call(FF_INSTANTIATE_GL, &viewport).UIntValue, FF_FAIL);
    ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context));

    // The one line for the refused instantiation, then nothing more.
    ASSERT_EQ(moduleLog().size(), logged + 1);
    EXPECT_NE(moduleLog().back().find("no OpenGL context is current"), std::string::npos) << moduleLog().back();
    auto instance = instantiate(64, 48, kLookValues);
    const std::vector<uint8_t> out = drawSample(*instance);
    EXPECT_TRUE(samePicture(out, drawSample(*instantiate(64, 48, kLookValues))));
    EXPECT_EQ(moduleLog().size(), logged + 1) << moduleLog().back();
}

// Some hosts send their clock before every frame: from 0, stuck, jumping back or far ahead.
TEST(HostCallPatterns, SetTimeBeforeEveryFrameLeavesTheStillLookAlone) {
    ASSERT_GL_CONTEXT();
    auto timed = instantiate(64, 48, kLookValues);
    const std::vector<uint8_t> untimed = drawSample(*instantiate(64, 48, kLookValues));
    for (double t : {0.0, 0.0, 1.0 / 60, 2.0 / 60, 1.0, 0.5, -3.0, 86400.0, 1e9}) {
        timed->setTime(t);
        EXPECT_TRUE(samePicture(drawSample(*timed), untimed)) << "time " << t;
    }
}

// On a composition size change a host may throw the instance away and make a
// new one at the new size, then send every value again.
TEST(HostCallPatterns, ReinstantiatedOnASizeChangeWithEveryValueSetAgain) {
    ASSERT_GL_CONTEXT();
    auto instance = instantiate(96, 64, kLookValues);
    drawSample(*instance);
    std::vector<float> values;
    for (FFUInt32 i = 0; i <= fx::test::HostEdgeSoft; ++i) values.push_back(instance->parameter(i));
    instance->deinstantiate();

    std::string error;
    ASSERT_TRUE(instance->instantiate(160, 90, error)) << error;
    for (FFUInt32 i = 0; i < values.size(); ++i) ASSERT_TRUE(instance->setParameter(i, values[i]));
    for (FFUInt32 i = 0; i < values.size(); ++i) EXPECT_EQ(instance->parameter(i), values[i]) << i;
    EXPECT_TRUE(samePicture(drawSample(*instance), drawSample(*instantiate(160, 90, kLookValues))));
}

// The output texture of one instance is the input of the next, on one context.
TEST(HostCallPatterns, TwoInstancesChained) {
    ASSERT_GL_CONTEXT();
    const int w = 80, h = 60;
    auto first = instantiate(w, h, kLookValues);
    auto second = instantiate(w, h, {{fx::test::HostColours, 1.f}, {fx::test::HostPerson, 3.f}});
    const std::vector<uint8_t> firstOut = drawSample(*first);

    GLint colour = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, first->outputFramebuffer());
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &colour);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ASSERT_NE(colour, 0);
    // The plugin samples with the texture's own filter, as hosts set it: a
    // texture left at the mipmap default without mipmaps reads as black.
    glBindTexture(GL_TEXTURE_2D, GLuint(colour));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    FFGLTextureStruct texture = {w, h, w, h, FFUInt32(colour)};
    FFGLTextureStruct* inputs[1] = {&texture};
    ProcessOpenGLStruct record = {1, inputs, second->outputFramebuffer()};
    ASSERT_TRUE(second->processRecord(&record));
    EXPECT_EQ(second->stateDifferences(), std::vector<std::string>{});
    const std::vector<uint8_t> chained = second->readOutput();

    // The same as handing the second instance a copy of the first one's picture
    // (opaque, so premultiplied and straight agree), and the first is untouched.
    ASSERT_TRUE(second->setInput(w, h, firstOut.data()));
    ASSERT_TRUE(second->processFrame());
    EXPECT_TRUE(samePicture(chained, second->readOutput()));
    EXPECT_TRUE(samePicture(first->readOutput(), firstOut));
}

// FFGL 2 hosts send an option's element value (0..5 for "Colours"); others send
// a 0..1 fraction. A value between elements draws the nearest element, halves
// going up; values beyond the last element draw the last.
TEST(HostCallPatterns, OptionValuesBetweenElementsDrawTheNearest) {
    ASSERT_GL_CONTEXT();
    auto instance = instantiate(64, 48, kLookValues);
    std::vector<std::vector<uint8_t>> elements;
    for (int e = 0; e <= 5; ++e) {
        ASSERT_TRUE(instance->setParameter(fx::test::HostColours, float(e)));
        elements.push_back(drawSample(*instance));
        for (int other = 0; other < e; ++other) EXPECT_FALSE(samePicture(elements[other], elements[e])) << e;
    }
    const std::pair<float, int> cases[] = {{0.2f, 0}, {0.49f, 0}, {0.5f, 1}, {0.8f, 1}, {1.f, 1},
                                           {2.5f, 3}, {4.49f, 4}, {4.6f, 5}, {7.f, 5},  {-1.f, 0}};
    for (auto [value, element] : cases) {
        ASSERT_TRUE(instance->setParameter(fx::test::HostColours, value));
        EXPECT_TRUE(samePicture(drawSample(*instance), elements[element])) << value;
    }
}

}  // namespace
