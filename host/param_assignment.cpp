#include "host/param_assignment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fx {

namespace {

bool parseNumber(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return *end == 0 && std::isfinite(value);
}

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

bool isOnOff(const HostParamInfo& p) { return p.type == FF_TYPE_BOOLEAN || p.type == FF_TYPE_EVENT; }

// A name the parameter takes in place of a number.
bool valueOfName(const HostParamInfo& p, const std::string& name, float& value) {
    for (const HostParamInfo::Element& e : p.elements)
        if (e.name == name) {
            value = e.value;
            return true;
        }
    if (!isOnOff(p) || (name != "on" && name != "off")) return false;
    value = name == "on" ? 1.f : 0.f;
    return true;
}

std::string rangeError(const HostParamInfo& p, float lo, float hi, const DisplayLookup& display) {
    std::string error = p.name + " takes " + number(lo) + ".." + number(hi);
    if (!p.elements.empty()) {
        error += " or a name:";
        for (size_t i = 0; i < p.elements.size(); ++i) error += (i ? ", " : " ") + p.elements[i].name;
    } else if (isOnOff(p)) {
        error += ", on or off";
    } else if (display) {
        const std::string shown = display(p.index, p.defaultValue);
        if (!shown.empty()) error += "; " + number(p.defaultValue) + " shows as " + shown;
    }
    return error;
}

}  // namespace

bool resolveAssignment(const HostPluginInfo& info, const std::string& text, FFUInt32& index, float& value,
                       std::string& error, const DisplayLookup& display) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
        error = "expected NAME=VALUE, got '" + text + "'";
        return false;
    }
    const std::string name = text.substr(0, eq), valueText = text.substr(eq + 1);
    const auto p = std::find_if(info.params.begin(), info.params.end(),
                                [&](const HostParamInfo& row) { return row.name == name; });
    if (p == info.params.end()) {
        error = "no parameter named '" + name + "'";
        return false;
    }
    index = p->index;
    if (valueOfName(*p, valueText, value)) return true;
    if (!parseNumber(valueText, value)) {
        error =
            "'" + valueText + "' is not a number" + (p->elements.empty() ? "" : " or an option") + " of '" + name + "'";
        return false;
    }
    float lo = p->rangeMin, hi = p->rangeMax;
    if (!p->elements.empty()) {
        const auto [least, most] = std::minmax_element(
            p->elements.begin(), p->elements.end(),
            [](const HostParamInfo::Element& a, const HostParamInfo::Element& b) { return a.value < b.value; });
        lo = least->value, hi = most->value;
    }
    if (value >= lo && value <= hi) return true;
    error = rangeError(*p, lo, hi, display);
    return false;
}

}  // namespace fx
