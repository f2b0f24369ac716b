// A GL program of the shared vertex shader and one fragment shader, with a
// cache of uniform locations so the frame loop never asks GL for them.
#pragma once
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fx {

struct Program {
    uint32_t id = 0;  // 0 = not built, or the last build failed
    // Every name asked since the last build, with GL's answer (-1 included).
    std::vector<std::pair<std::string, int32_t>> uniformCache;

    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Only the GL thread can delete the program: one left here leaks it.
    ~Program() { assert(id == 0 && "fx::Program destroyed without release()"); }

    // Replaces whatever was built; the name only labels failure messages.
    // A fragment shader with several outputs names them, in colour attachment
    // order: GL would otherwise number them as it likes.
    bool build(const char* vertexSource, const char* fragmentSource, const char* name,
               std::initializer_list<const char*> outputs = {});
    int32_t uniform(const char* name);
    void release();

    // Typed uniform setters for this program, which must be current. A name
    // the shader does not use (location -1) is skipped, so callers need not check.
    void set(const char* name, int32_t value);
    void set(const char* name, float value);
    void set(const char* name, float x, float y);
    void set(const char* name, float x, float y, float z);
    void set(const char* name, float x, float y, float z, float w);
    void set(const char* name, const float (&xyzw)[4]);
    void set(const char* name, const float* values, int32_t count);  // float array
    // Binds texture to GL_TEXTURE_2D on unit (left active) and points the
    // sampler at it; nothing at all when the shader does not use the sampler.
    void setTexture(const char* name, int32_t unit, uint32_t texture);
};

// Compiles one stage (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER); 0 on failure,
// after logging the compiler's message.
uint32_t compileShader(uint32_t stage, const char* source, const char* name);

}  // namespace fx
