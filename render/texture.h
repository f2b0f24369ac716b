// A 2-D texture record held by value by its owner. No destructor calls GL:
// owners release it in their GL de-initialisation.
#pragma once
#include <cstdint>

namespace fx {

enum class Filter { Nearest, Linear };
enum class Wrap { Clamp, Repeat };

struct Texture {
    uint32_t id = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t internalFormat = 0;

    // Replaces the storage; sizes below 1 become 1. Pixel format and type follow
    // the internal format unless overridden (0 = no override). True when GL
    // reported no error; the new texture stays in the record either way.
    bool allocate(int32_t w, int32_t h, uint32_t format, Filter filter, Wrap wrap, const void* data = nullptr,
                  uint32_t formatOverride = 0, uint32_t typeOverride = 0);
    void release();
};

}  // namespace fx
