#include "render/context_objects.h"
#include "render/current_context.h"
#include "tests/render/gl_test_context.h"

#include <gtest/gtest.h>

namespace {

// A host may destroy a context without its owners letting go, and a later
// context may get its address: that one must get objects that exist in it,
// never the gone context's names.
TEST(ContextObjects, AContextAtAGoneContextsAddressGetsObjectsOfItsOwn) {
    ASSERT_GL_CONTEXT();
    const void* goneAddress = nullptr;
    {
        fx::GlContext gone;
        ASSERT_TRUE(gone.create()) << gone.error();
        goneAddress = fx::currentGlContext();
        ASSERT_NE(goneAddress, nullptr);
        uint32_t vao = 0;
        fx::Texture white;
        ASSERT_TRUE(fx::acquireTriangle(vao));
        ASSERT_TRUE(fx::acquireWhiteMask(white));
        white.id = 0;  // the names go with the context
    }
    // Freed memory comes back soon: within a few contexts one has the address.
    for (int attempt = 0; attempt < 64; ++attempt) {
        fx::GlContext next;
        ASSERT_TRUE(next.create()) << next.error();
        if (fx::currentGlContext() != goneAddress) continue;
        uint32_t vao = 0;
        fx::Texture white;
        ASSERT_TRUE(fx::acquireTriangle(vao));
        ASSERT_TRUE(fx::acquireWhiteMask(white));
        glBindVertexArray(vao);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "vertex array " << vao << " is not one of this context's";
        glBindVertexArray(0);
        uint8_t texel = 0;
        glBindTexture(GL_TEXTURE_2D, white.id);
        {
            const fx::PixelAlignment pack(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, &texel);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "texture " << white.id << " is not one of this context's";
        EXPECT_EQ(int(texel), 255);
        fx::releaseTriangle(vao);
        fx::releaseWhiteMask(white);
        return;
    }
    GTEST_SKIP() << "no new context got the address of the gone one";
}

}  // namespace
