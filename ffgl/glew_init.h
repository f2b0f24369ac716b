// Loads the GL entry points through GLEW for the context current on the calling thread.
#pragma once
#include <string>

namespace fx {

// GLEW 2.2 reports code 4 (no GLX display) under EGL after loading the core
// functions; that counts as success when every function this project calls is
// present. Leaves no GL error behind. On failure says why in *error.
bool initGlew(std::string* error = nullptr);

// initGlew once per process, for the plugin: the first result sticks, so a
// failure fails every later instantiation too.
bool initGlewOnce();

}  // namespace fx
