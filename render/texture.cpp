#include "render/texture.h"

#include "render/gl_state.h"
#include "render/pixel_alignment.h"

#include <GL/glew.h>

#include <algorithm>

namespace fx {

namespace {

void uploadFormatFor(GLenum internalFormat, GLenum& format, GLenum& type) {
    switch (internalFormat) {
        case GL_R8:
            format = GL_RED;
            type = GL_UNSIGNED_BYTE;
            break;
        case GL_RG8:
            format = GL_RG;
            type = GL_UNSIGNED_BYTE;
            break;
        case GL_R16F:
            format = GL_RED;
            type = GL_HALF_FLOAT;
            break;
        case GL_R32F:
            format = GL_RED;
            type = GL_FLOAT;
            break;
        case GL_RG16F:
            format = GL_RG;
            type = GL_HALF_FLOAT;
            break;
        case GL_RG32F:
            format = GL_RG;
            type = GL_FLOAT;
            break;
        case GL_RGBA16F:
            format = GL_RGBA;
            type = GL_HALF_FLOAT;
            break;
        case GL_RGBA32F:
            format = GL_RGBA;
            type = GL_FLOAT;
            break;
        default:
            format = GL_RGBA;
            type = GL_UNSIGNED_BYTE;
            break;
    }
}

}  // namespace

bool Texture::allocate(int32_t w, int32_t h, uint32_t format, Filter filter, Wrap wrap, const void* data,
                       uint32_t formatOverride, uint32_t typeOverride) {
    release();
    w = std::max(w, 1);
    h = std::max(h, 1);
    GLenum pixelFormat, pixelType;
    uploadFormatFor(format, pixelFormat, pixelType);
    if (formatOverride) pixelFormat = formatOverride;
    if (typeOverride) pixelType = typeOverride;

    drainGlErrors();
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    {
        const PixelAlignment unpack(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, pixelFormat, pixelType, data);
    }
    const GLint glFilter = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
    const GLint glWrap = wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap);
    glBindTexture(GL_TEXTURE_2D, 0);

    width = w;
    height = h;
    internalFormat = format;
    return glGetError() == GL_NO_ERROR;
}

void Texture::release() {
    if (id) glDeleteTextures(1, &id);
    id = 0;
    width = 0;
    height = 0;
    internalFormat = 0;
}

}  // namespace fx
