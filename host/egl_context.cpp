#include "host/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace fx {

namespace {

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::char_traits<char>::length(name);
    for (const char* p = list; *p;) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end && *end != ' ') ++end;
        if (size_t(end - p) == n && std::char_traits<char>::compare(p, name, n) == 0) return true;
        p = end;
    }
    return false;
}

}  // namespace

bool GlContext::fail(const char* what) {
    char text[160];
    std::snprintf(text, sizeof text, "%s (EGL error 0x%x)", what, unsigned(eglGetError()));
    lastError = text;
    release();
    return false;
}

bool GlContext::create() {
    release();
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return fail("EGL_MESA_platform_surfaceless is not available");
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("eglGetPlatformDisplayEXT is missing");

    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) return fail("no surfaceless EGL display");
    if (!eglInitialize(dpy, nullptr, nullptr)) return fail("eglInitialize failed");
    display = dpy;

    const char* extensions = eglQueryString(dpy, EGL_EXTENSIONS);
    if (!hasExtension(extensions, "EGL_KHR_no_config_context") ||
        !hasExtension(extensions, "EGL_KHR_surfaceless_context"))
        return fail("EGL display lacks no-config or surfaceless contexts");
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("eglBindAPI(OpenGL) failed");

    const EGLint attribs[] = {
        EGL_CONTEXT_MAJOR_VERSION,           4,        EGL_CONTEXT_MINOR_VERSION, 1, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE,
    };
    context = eglCreateContext(dpy, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
    if (context == EGL_NO_CONTEXT) {
        context = nullptr;
        return fail("no OpenGL 4.1 core context");
    }
    if (!makeCurrent()) return fail("eglMakeCurrent failed");
    return true;
}

bool GlContext::makeCurrent() { return context && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context); }

void GlContext::release() {
    if (context) {
        if (eglGetCurrentContext() == context) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        context = nullptr;
    }
    // The display is shared by every context of the process; terminating it
    // here would destroy the others, so it stays initialised until exit.
    display = nullptr;
}

}  // namespace fx
