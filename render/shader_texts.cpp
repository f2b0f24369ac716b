#include "render/shader_texts.h"

namespace fx {

std::string stageFragmentSource(const char* body) {
    std::string source = kVersionLine;
    source += kShaderLibrary;
    source += body;
    return source;
}

std::string lookStageFragmentSource(const std::string& body) {
    std::string source = kVersionLine;
    source += kShaderLibrary;
    source += kPassPreamble;
    source += body;
    return source;
}

std::string passFragmentSource(const std::string& body) {
    std::string source = kVersionLine;
    source += kShaderLibrary;
    source += kPassPreamble;
    source += body;
    source += kPassMain;
    return source;
}

}  // namespace fx
