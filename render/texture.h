// A 2-D texture record held by value by its owner. No destructor calls GL:
// owners release it in their GL de-initialisation.
#pragma once
#include <cassert>
#include <cstdint>

namespace fx {

enum class Filter { Nearest, Linear };
enum class Wrap { Clamp, Repeat };

struct Texture {
    uint32_t id = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t internalFormat = 0;

    Texture() = default;
    // A copy would hold the same name: releasing one leaves the other dangling.
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    // Only the GL thread can free the name: a record that still holds one leaks it.
    ~Texture() { assert(id == 0 && "fx::Texture destroyed without release()"); }

    // Replaces the storage; sizes below 1 become 1. Pixel format and type follow
    // the internal format unless overridden (0 = no override). True when GL
    // reported no error; the new texture stays in the record either way.
    bool allocate(int32_t w, int32_t h, uint32_t format, Filter filter, Wrap wrap, const void* data = nullptr,
                  uint32_t formatOverride = 0, uint32_t typeOverride = 0);
    void release();
};

}  // namespace fx
