/*
 * Cuts option lists at their bars and maps a slider's value through its own range and printf
 * format to text.
 */
#include "plugin/param_display.h"

#include <cstdio>
#include <cstring>

namespace fx {

std::vector<std::string> splitOptions(const char* options) {
    std::vector<std::string> pieces(1);
    for (const char* p = options ? options : ""; *p; ++p) {
        if (*p == '|')
            pieces.emplace_back();
        else
            pieces.back() += *p;
    }
    return pieces;
}

void formatParamDisplay(const ParamDef& row, float value, char (&out)[128]) {
    out[0] = 0;
    if (row.kind != ParamFloat || !row.display) {
        std::snprintf(out, sizeof out, "%.2f", value);
        return;
    }
    float lo = 0.f, hi = 1.f;
    char format[48] = "%.2f";
    float readLo, readHi;
    // Both bounds must parse, or 0 to 1 and "%.2f" stay. "10|20|%.1f" shows 0.5 as 15.0; "10|20"
    // keeps the range but prints 15.00.
    if (std::sscanf(row.display, "%f|%f|", &readLo, &readHi) == 2) {
        lo = readLo;
        hi = readHi;
        const char* first = std::strchr(row.display, '|');
        const char* second = first ? std::strchr(first + 1, '|') : nullptr;
        if (second) {
            std::strncpy(format, second + 1, sizeof format - 1);
            // strncpy writes no terminator when the text fills all 47 characters.
            format[sizeof format - 1] = 0;
        }
    }
    const float shown = lo + (hi - lo) * value;
    std::snprintf(out, sizeof out, format, shown);
}

}  // namespace fx
