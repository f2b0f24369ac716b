// Pure parameter logic shared by the plugin instance: option lists and the
// text a host shows for a value.
#pragma once
#include <string>
#include <vector>

#include "looks/look_desc.h"

namespace fx {

// Splits at every '|', keeping empty pieces; null or "" gives one empty option.
std::vector<std::string> splitOptions(const char* options);

// Writes the display text of `value` for `row` into out (at most 127 characters).
// Sliders with a "lo|hi|format" mapping show lo + (hi - lo) * value; the rest "%.2f".
void formatParamDisplay(const ParamDef& row, float value, char (&out)[128]);

}  // namespace fx
