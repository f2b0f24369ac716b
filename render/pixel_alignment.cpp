/*
 * The old value is queried before the new one is set, as the destructor puts that value back.
 */
#include "render/pixel_alignment.h"

#include <GL/glew.h>

namespace fx {

PixelAlignment::PixelAlignment(uint32_t which, int32_t alignment) : which(which) {
    GLint value = 4;
    glGetIntegerv(which, &value);
    previous = value;
    glPixelStorei(which, alignment);
}

PixelAlignment::~PixelAlignment() { glPixelStorei(which, previous); }

}  // namespace fx
