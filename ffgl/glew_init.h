// Loads the GL entry points through GLEW for the context current on the calling thread.
#pragma once
#include <string>

namespace fx {

// GLEW 2.2 reports code 4 (no GLX display) under EGL after loading the core
// functions; that counts as success when every function this project calls is
// present. Leaves no GL error behind. On failure says why in *error.
bool initGlew(std::string* error = nullptr);

// initGlew for the plugin, once per process once it has worked: a failure (no
// context current yet, say) is tried again at the next call. Thread-safe.
bool initGlewOnce(std::string* error);

// Empty when the current context is OpenGL 4.1 or newer (what the shaders'
// "#version 410 core" needs); else one line naming the version it is.
std::string glVersionProblem();

}  // namespace fx
