// The compiled-in GLSL texts (render/glsl/, embedded at build time) and how
// fragment sources are put together from them. Every text after the version
// line begins and ends with a line feed.
#pragma once
#include <string>

namespace fx {

// "#version 410 core" and its line feed.
extern const char kVersionLine[];
// Hashes, value noise, luma, unpremultiply, stripes: every fragment shader has them.
extern const char kShaderLibrary[];
// What a look's body may use: inputs, the frame uniforms and helper functions.
extern const char kPassPreamble[];
// Mixes a look's effect colour with the source by uMix.
extern const char kPassMain[];
// The bypass program: copies the used part of the input.
extern const char kCopyBody[];

// Version line + library + a body that brings its own main.
std::string stageFragmentSource(const char* body);
// Version line + library + preamble + a look body defining effect() + main.
std::string passFragmentSource(const std::string& body);
// Version line + library + preamble + a look's extra pass that brings its own main.
std::string lookStageFragmentSource(const std::string& body);

}  // namespace fx
