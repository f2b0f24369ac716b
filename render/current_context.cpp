#include "render/current_context.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>

#include <initializer_list>
#endif

#if defined(__APPLE__)
struct _CGLContextObject;  // CGLContextObj points to one
#elif !defined(_WIN32)
struct __GLXcontextRec;  // GLXContext points to one
#endif

namespace fx {

#ifdef _WIN32

const void* currentGlContext() { return wglGetCurrentContext(); }

#else

namespace {

// The answer of `name`, a function of no arguments that returns the current
// context, from a library the host has loaded, loading none: the process's
// scope first, then each library by name, which also finds one the host opened
// for itself alone. Null when no loaded library has it.
template <class Context>
Context* askCurrent(const char* name, std::initializer_list<const char*> libraries) {
    using Ask = Context* (*)();
    if (void* f = dlsym(RTLD_DEFAULT, name)) return reinterpret_cast<Ask>(f)();
    for (const char* library : libraries) {
        void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
        if (!handle) continue;
        void* f = dlsym(handle, name);
        // The host's own reference keeps the library loaded after ours goes.
        Context* current = f ? reinterpret_cast<Ask>(f)() : nullptr;
        dlclose(handle);
        if (f) return current;
    }
    return nullptr;
}

}  // namespace

#ifdef __APPLE__

const void* currentGlContext() {
    return askCurrent<_CGLContextObject>("CGLGetCurrentContext",
                                         {"/System/Library/Frameworks/OpenGL.framework/Versions/Current/OpenGL"});
}

#else

const void* currentGlContext() {
    const void* egl = askCurrent<void>("eglGetCurrentContext", {"libEGL.so.1"});
    const void* glx = askCurrent<__GLXcontextRec>("glXGetCurrentContext", {"libGLX.so.0", "libGL.so.1"});
    if (egl && glx) return nullptr;
    return egl ? egl : glx;
}

#endif
#endif

}  // namespace fx
