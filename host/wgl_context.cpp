#include "host/gl_context.h"

#include <windows.h>

#include <GL/glew.h>
#include <GL/wglew.h>

#include "host/shared_library.h"
#include "host/windows_text.h"

namespace fx {

namespace {

const wchar_t kWindowClass[] = L"OrbFxHeadlessGl";

bool registerWindowClass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool GlContext::fail(const char* what) {
    // Under Wine without a display some calls fail without an error code.
    const DWORD code = GetLastError();
    lastError = code ? std::string(what) + ": " + windowsErrorText(code) : std::string(what);
    release();
    return false;
}

bool GlContext::create() {
    release();
    // The GL calls below are delay-imported: opengl32 must be loadable before
    // the first of them, or the loader raises an exception instead of an error.
    // The library stays loaded for the process's life.
    std::string why;
    if (!openSharedLibrary("opengl32.dll", why)) {
        lastError = why;
        return false;
    }
    if (!registerWindowClass()) return fail("cannot register the GL window class");
    HWND hwnd = CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPEDWINDOW, 0, 0, 16, 16, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) return fail("cannot create the hidden GL window");
    window = hwnd;
    HDC dc = GetDC(hwnd);
    if (!dc) return fail("no device context for the GL window");
    display = dc;

    // The plugin draws into framebuffer objects; the window's buffers only
    // have to exist for the context to be made.
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cAlphaBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0) return fail("no OpenGL pixel format");
    if (!SetPixelFormat(dc, format, &pfd)) return fail("cannot set the OpenGL pixel format");

    // wglCreateContextAttribsARB is only reachable through a current legacy context.
    HGLRC legacy = wglCreateContext(dc);
    if (!legacy) return fail("cannot create an OpenGL context");
    if (!wglMakeCurrent(dc, legacy)) {
        wglDeleteContext(legacy);
        return fail("cannot make the OpenGL context current");
    }
    auto createContextAttribs = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
        reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
    const int attribs[] = {
        WGL_CONTEXT_MAJOR_VERSION_ARB,    4, WGL_CONTEXT_MINOR_VERSION_ARB, 1, WGL_CONTEXT_PROFILE_MASK_ARB,
        WGL_CONTEXT_CORE_PROFILE_BIT_ARB, 0,
    };
    HGLRC core = createContextAttribs ? createContextAttribs(dc, nullptr, attribs) : nullptr;
    const DWORD coreError = GetLastError();
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(legacy);
    if (!createContextAttribs) return fail("wglCreateContextAttribsARB is missing");
    if (!core) {
        SetLastError(coreError);
        return fail("no OpenGL 4.1 core context");
    }
    context = core;
    if (!makeCurrent()) return fail("cannot make the OpenGL 4.1 core context current");
    return true;
}

bool GlContext::makeCurrent() {
    return context && wglMakeCurrent(static_cast<HDC>(display), static_cast<HGLRC>(context));
}

void GlContext::release() {
    if (context) {
        if (wglGetCurrentContext() == context) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(static_cast<HGLRC>(context));
        context = nullptr;
    }
    if (display) ReleaseDC(static_cast<HWND>(window), static_cast<HDC>(display));
    display = nullptr;
    if (window) DestroyWindow(static_cast<HWND>(window));
    window = nullptr;
}

}  // namespace fx
