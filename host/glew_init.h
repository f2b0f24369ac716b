// Loads the GL entry points through GLEW for the current context.
#pragma once
#include <string>

namespace fx {

// GLEW reports code 4 (no GLX display) under EGL after loading the core
// functions; that counts as success when the functions this project calls are present.
bool initGlew(std::string* error = nullptr);

}  // namespace fx
