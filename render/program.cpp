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

bool Program::build(const char* vertexSource, const char* fragmentSource, const char* name) {
    release();
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, name);
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Attached shaders live on until the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        uniformCache.clear();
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
    for (const auto& entry : uniformCache)
        if (entry.first.size() == length && std::memcmp(entry.first.data(), name, length) == 0)
            return entry.second;
    const int32_t location = id ? glGetUniformLocation(id, name) : -1;
    uniformCache.emplace_back(std::string(name, length), location);
    return location;
}

void Program::release() {
    if (id) glDeleteProgram(id);
    id = 0;
    uniformCache.clear();
}

}  // namespace fx
