#include "host/texture_readback.h"

#include <GL/glew.h>

#include "render/pixel_alignment.h"

namespace fx {

bool readRedTexture(uint32_t texture, std::vector<uint8_t>& bytes, int& width, int& height) {
    if (!texture || !glIsTexture(texture)) return false;
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    bytes.assign(size_t(w) * size_t(h), 0);
    if (!bytes.empty()) {
        const PixelAlignment pack(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, bytes.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    width = w;
    height = h;
    return glGetError() == GL_NO_ERROR && !bytes.empty();
}

}  // namespace fx
