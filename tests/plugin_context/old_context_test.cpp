// On a context older than 4.1 the plugin says in one line what it got and what
// it needs, before any shader is built, and instantiation fails cleanly.
#include "host/ffgl_module.h"

#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gLog;

// A surfaceless OpenGL 3.3 core context, made current. Mesa offers only 3.3
// when MESA_GL_VERSION_OVERRIDE says so before its first context.
bool makeCurrent33(std::string& error) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay
                             ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                             : EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) {
        error = "no surfaceless EGL display";
        return false;
    }
    const EGLint attribs[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = "no OpenGL 3.3 core context";
        return false;
    }
    return true;
}

TEST(OldContext, OneLineNamesTheVersionAndWhatIsNeeded) {
    ASSERT_EQ(setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 1), 0);
    std::string error;
    ASSERT_TRUE(makeCurrent33(error)) << error;
    fx::FfglModule module;
    ASSERT_TRUE(module.load(
        ORBFX_MODULE_PATH, [](const char* line) { gLog.emplace_back(line); }, error))
        << error;

    const FFGLViewportStruct viewport = {0, 0, 64, 48};
    EXPECT_EQ(module.call(FF_INSTANTIATE_GL, &viewport).UIntValue, FF_FAIL);
    ASSERT_EQ(gLog.size(), 1u) << "no shader or program message may follow";
    std::printf("logged: %s\n", gLog[0].c_str());
    EXPECT_EQ(gLog[0].find("Orb FX Teletext: the host's OpenGL context is OpenGL 3.3 "), 0u) << gLog[0];
    EXPECT_NE(gLog[0].find("needs an OpenGL 4.1 core context"), std::string::npos) << gLog[0];
    EXPECT_EQ(gLog[0].find('\n'), std::string::npos);
}

}  // namespace
