// macOS: the GL 1.0 and 1.1 functions that GLEW leaves to the system library,
// found in the OpenGL framework at first use, so that nothing links the
// framework (its stubs come only with Apple's SDK). GLEW finds every later
// function in the same framework. A function the framework lacks does nothing
// and returns 0; the framework has all of these on every macOS.
#if defined(__APPLE__)
#include <GL/glew.h>
#include <dlfcn.h>

namespace {

void* openGlFramework() {
    static void* const framework =
        dlopen("/System/Library/Frameworks/OpenGL.framework/Versions/Current/OpenGL", RTLD_LAZY | RTLD_LOCAL);
    return framework;
}

template <class F>
F entryPoint(const char* name) {
    void* framework = openGlFramework();
    return framework ? reinterpret_cast<F>(dlsym(framework, name)) : nullptr;
}

}  // namespace

#define ORBFX_GL_FORWARD(Ret, name, params, args)                  \
    extern "C" Ret name params {                                   \
        typedef Ret Result;                                        \
        static const auto f = entryPoint<Result(*) params>(#name); \
        if (!f) return Result();                                   \
        return f args;                                             \
    }

ORBFX_GL_FORWARD(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
ORBFX_GL_FORWARD(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
ORBFX_GL_FORWARD(void, glClear, (GLbitfield mask), (mask))
ORBFX_GL_FORWARD(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
ORBFX_GL_FORWARD(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
ORBFX_GL_FORWARD(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
ORBFX_GL_FORWARD(void, glDisable, (GLenum cap), (cap))
ORBFX_GL_FORWARD(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
ORBFX_GL_FORWARD(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
ORBFX_GL_FORWARD(GLenum, glGetError, (), ())
ORBFX_GL_FORWARD(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))
ORBFX_GL_FORWARD(const GLubyte*, glGetString, (GLenum name), (name))
ORBFX_GL_FORWARD(GLboolean, glIsTexture, (GLuint texture), (texture))
ORBFX_GL_FORWARD(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
ORBFX_GL_FORWARD(void, glReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels),
                 (x, y, w, h, format, type, pixels))
ORBFX_GL_FORWARD(void, glTexImage2D,
                 (GLenum target, GLint level, GLint internalformat, GLsizei w, GLsizei h, GLint border, GLenum format,
                  GLenum type, const void* pixels),
                 (target, level, internalformat, w, h, border, format, type, pixels))
ORBFX_GL_FORWARD(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))
ORBFX_GL_FORWARD(void, glTexSubImage2D,
                 (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                  const void* pixels),
                 (target, level, x, y, w, h, format, type, pixels))
ORBFX_GL_FORWARD(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))
#endif
