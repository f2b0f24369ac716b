// Writes a converted model as a C++ source defining one fx::Model constant.
#pragma once
#include <string>

#include "tools/convert/model_converter.h"

namespace fx {

struct ModelOrigin {
    std::string package;  // npm package and version
    std::string file;     // .tflite file inside it
    std::string sha256;
};

std::string modelSource(const ConvertedModel& model, const std::string& constantName, const ModelOrigin& origin);

}  // namespace fx
