#include "host/param_assignment.h"

#include <cmath>
#include <cstdlib>

namespace fx {

namespace {

bool parseNumber(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return *end == 0 && std::isfinite(value);
}

}  // namespace

bool resolveAssignment(const HostPluginInfo& info, const std::string& text, FFUInt32& index, float& value,
                       std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
        error = "expected NAME=VALUE, got '" + text + "'";
        return false;
    }
    const std::string name = text.substr(0, eq), valueText = text.substr(eq + 1);
    for (const HostParamInfo& p : info.params) {
        if (p.name != name) continue;
        index = p.index;
        for (const HostParamInfo::Element& e : p.elements)
            if (e.name == valueText) {
                value = e.value;
                return true;
            }
        if (parseNumber(valueText, value)) return true;
        error = "'" + valueText + "' is not a number" + (p.elements.empty() ? "" : " or an option") + " of '" + name + "'";
        return false;
    }
    error = "no parameter named '" + name + "'";
    return false;
}

}  // namespace fx
