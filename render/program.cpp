/*
 * Compiles and links a vertex and fragment shader pair, then serves its uniforms by name. build()
 * first releases the old program, and leaves id at 0 on failure. The setters and setTexture() go
 * through uniform(), which asks GL once per name and keeps the answer until the next build() or
 * release().
 */
#include "render/program.h"

#include "render/log.h"

#include <GL/glew.h>

#include <cstring>

namespace fx {

uint32_t compileShader(uint32_t stage, const char* source, const char* name) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char info[4096] = {};
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    logMessage("shader '%s' (%s) failed: %s", name, stage == GL_VERTEX_SHADER ? "vs" : "fs", info);
    glDeleteShader(shader);
    return 0;
}

bool Program::build(const char* vertexSource, const char* fragmentSource, const char* name,
                    std::initializer_list<const char*> outputs) {
    release();
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, name);
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, name);
    // Both stages are compiled before this test, so one build logs the errors of both. Whichever
    // shader did compile is deleted here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    GLuint output = 0;
    // Output locations take effect at the next link, so they are bound before it: the first name
    // gets 0, the second 1.
    for (const char* o : outputs) glBindFragDataLocation(id, output++, o);
    glLinkProgram(id);
    // Attached shaders live on until the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        uniformCache.clear();
        // The name shows in GL debuggers and in bench-person-frame's per-pass times.
        if (GLEW_KHR_debug && glObjectLabel) glObjectLabel(GL_PROGRAM, id, -1, name);
        return true;
    }
    char info[4096] = {};
    glGetProgramInfoLog(id, sizeof info, nullptr, info);
    logMessage("program '%s' link failed: %s", name, info);
    glDeleteProgram(id);
    id = 0;
    return false;
}

int32_t Program::uniform(const char* name) {
    const size_t length = std::strlen(name);
    // A linear search that compares bytes, so a hit builds no std::string.
    for (const auto& entry : uniformCache)
        if (entry.first.size() == length && std::memcmp(entry.first.data(), name, length) == 0) return entry.second;
    const int32_t location = id ? glGetUniformLocation(id, name) : -1;
    // A -1 is stored too, so a name the shader lacks costs GL one query. Asking while id is 0 also
    // stores -1, which build() clears.
    uniformCache.emplace_back(std::string(name, length), location);
    return location;
}

void Program::set(const char* name, int32_t value) {
    // 0 is a valid location; only a negative one means the uniform is absent.
    if (const GLint at = uniform(name); at >= 0) glUniform1i(at, value);
}

void Program::set(const char* name, float value) {
    if (const GLint at = uniform(name); at >= 0) glUniform1f(at, value);
}

void Program::set(const char* name, float x, float y) {
    if (const GLint at = uniform(name); at >= 0) glUniform2f(at, x, y);
}

void Program::set(const char* name, float x, float y, float z) {
    if (const GLint at = uniform(name); at >= 0) glUniform3f(at, x, y, z);
}

void Program::set(const char* name, float x, float y, float z, float w) {
    if (const GLint at = uniform(name); at >= 0) glUniform4f(at, x, y, z, w);
}

void Program::set(const char* name, const float (&xyzw)[4]) { set(name, xyzw[0], xyzw[1], xyzw[2], xyzw[3]); }

void Program::set(const char* name, const float* values, int32_t count) {
    if (const GLint at = uniform(name); at >= 0) glUniform1fv(at, count, values);
}

void Program::setTexture(const char* name, int32_t unit, uint32_t texture) {
    const GLint at = uniform(name);
    // Returns before touching the unit, so an unused sampler leaves its texture binding alone.
    if (at < 0) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(at, unit);
}

void Program::release() {
    if (id) glDeleteProgram(id);
    id = 0;
    uniformCache.clear();
}

}  // namespace fx
