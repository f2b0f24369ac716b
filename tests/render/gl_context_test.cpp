/*
 * Checks what a headless context offers once it is current, and that contexts sharing a display
 * can be released and created out of order.
 */
#include "host/gl_context.h"
#include "tests/render/gl_test_context.h"

#include <GL/glew.h>
#include <EGL/egl.h>
#include <gtest/gtest.h>

namespace {

TEST(GlContext, GivesCurrentCoreContextWithEntryPoints) {
    ASSERT_GL_CONTEXT();
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Both parts fold into one number: 4.1 gives 41 and passes, 3.3 gives 33 and fails.
    EXPECT_GE(major * 10 + minor, 41);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_NE(glGenVertexArrays, nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Contexts share one EGL display: destroying one must leave the others usable.
TEST(GlContext, ContextsComeAndGoInAnyOrder) {
    ASSERT_GL_CONTEXT();
    fx::GlContext a, b;
    ASSERT_TRUE(a.create()) << a.error();
    ASSERT_TRUE(b.create()) << b.error();
    a.release();
    ASSERT_TRUE(b.makeCurrent());
    GLuint tex = 0;
    glGenTextures(1, &tex);
    EXPECT_NE(tex, 0u);
    glDeleteTextures(1, &tex);
    b.release();
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    // A released context must refuse to become current, yet the same kind of object can be created
    // again, as a is next.
    EXPECT_FALSE(b.makeCurrent());
    ASSERT_TRUE(a.create()) << a.error();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
