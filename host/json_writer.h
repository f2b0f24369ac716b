// Just enough JSON output for the command-line tools.
#pragma once
#include <string>

namespace fx {

std::string jsonString(const std::string& text);
// Shortest text that reads back as the same float.
std::string jsonNumber(float value);

}  // namespace fx
