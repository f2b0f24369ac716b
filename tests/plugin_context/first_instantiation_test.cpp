// A host that instantiates before its GL context is current (as some do while
// they build their window) gets a failure and a reason, and the plugin works
// once a 4.1 context is current: the failed GL set-up is not remembered.
#include "host/ffgl_module.h"
#include "host/hosted_instance.h"
#include "tests/render/gl_test_context.h"

#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gLog;

TEST(FirstInstantiation, WithoutAContextFailsWithAReasonThenWorksOnA41Context) {
    ASSERT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT) << "this program must be the first to touch GL";
    fx::FfglModule module;
    std::string error;
    ASSERT_TRUE(module.load(
        ORBFX_MODULE_PATH, [](const char* line) { gLog.emplace_back(line); }, error))
        << error;

    const FFGLViewportStruct viewport = {0, 0, 64, 48};
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(module.call(FF_INSTANTIATE_GL, &viewport).UIntValue, FF_FAIL);
    ASSERT_EQ(gLog.size(), 2u);
    for (const std::string& line : gLog) {
        EXPECT_EQ(line.find("Orb FX Teletext: cannot load OpenGL: no OpenGL context is current"), 0u) << line;
        std::printf("logged: %s\n", line.c_str());
    }

    // De-initialise and initialise as a host does when it rescans its plugins.
    EXPECT_EQ(module.call(FF_DEINITIALISE, 0u).UIntValue, FF_SUCCESS);
    EXPECT_EQ(module.call(FF_INITIALISE_V2, 0u).UIntValue, FF_SUCCESS);

    ASSERT_GL_CONTEXT();
    gLog.clear();
    fx::HostedInstance instance(module);
    ASSERT_TRUE(instance.instantiate(64, 48, error)) << error;
    const std::vector<uint8_t> grey(64 * 48 * 4, 128);
    ASSERT_TRUE(instance.setInput(64, 48, grey.data()));
    EXPECT_TRUE(instance.processFrame());
    EXPECT_EQ(gLog, std::vector<std::string>{});
}

}  // namespace
