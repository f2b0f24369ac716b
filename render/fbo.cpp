/*
 * Builds a framebuffer around one colour texture and rebuilds it when the requested size or format
 * changes. ensure() reaches create(), which releases the old pair, allocates the texture, attaches
 * it and tests completeness; a failure leaves fbo at 0, so bind() takes the fallback.
 * attachSecond() works only on a target already created, and a later rebuild makes a new
 * framebuffer without that second output.
 */
#include "render/fbo.h"

#include "render/log.h"

#include <GL/glew.h>

#include <algorithm>

namespace fx {

bool Fbo::ensure(int32_t width, int32_t height, uint32_t format, Filter filter, Wrap wrap) {
    // Clamped before the comparison, so a 0 x 0 request is compared and built as 1 x 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (fbo && colour.id && colour.width == width && colour.height == height && colour.internalFormat == format)
        return true;
    return create(width, height, format, filter, wrap);
}

bool Fbo::create(int32_t width, int32_t height, uint32_t format, Filter filter, Wrap wrap) {
    release();
    if (!colour.allocate(width, height, format, filter, wrap)) return false;
    glGenFramebuffers(1, &fbo);
    GLint previous = 0;
    // The caller's binding is saved here and put back on both exits below, as the attachment and
    // the check work on the bound framebuffer.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.id, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        glClearColor(0.f, 0.f, 0.f, 0.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    logMessage("fbo incomplete 0x%x (%dx%d fmt 0x%x)", unsigned(status), colour.width, colour.height, unsigned(format));
    release();
    return false;
}

bool Fbo::attachSecond(const Texture& extra) {
    if (!fbo || !extra.id) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, extra.id, 0);
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, buffers);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        const GLfloat zero[4] = {};
        // Index 1 is the draw buffer, so the first output keeps its contents.
        glClearBufferfv(GL_COLOR, 1, zero);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return complete;
}

void Fbo::bind(uint32_t fallback) const { glBindFramebuffer(GL_FRAMEBUFFER, fbo ? fbo : fallback); }

void Fbo::release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    fbo = 0;
    colour.release();
}

}  // namespace fx
