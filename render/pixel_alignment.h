// Sets GL_PACK_ALIGNMENT or GL_UNPACK_ALIGNMENT for one scope and puts the
// previous value back however the scope ends: tight rows for our transfers,
// the host's own setting for everything after them.
//   glBindTexture(GL_TEXTURE_2D, id);
//   const fx::PixelAlignment unpack(GL_UNPACK_ALIGNMENT, 1);
#pragma once
#include <cstdint>

namespace fx {

class PixelAlignment {
public:
    PixelAlignment(uint32_t which, int32_t alignment);
    ~PixelAlignment();
    PixelAlignment(const PixelAlignment&) = delete;
    PixelAlignment& operator=(const PixelAlignment&) = delete;

private:
    uint32_t which;
    int32_t previous = 4;
};

}  // namespace fx
