#include "plugin/param_display.h"

#include <cstdio>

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
    if (row.kind != ParamFloat) {
        std::snprintf(out, sizeof out, "%.2f", value);
        return;
    }
    const ParamDisplay& shown = row.display;
    const float mapped = shown.lo + (shown.hi - shown.lo) * value;
    std::snprintf(out, sizeof out, "%.*f%s", int(shown.decimals), mapped, shown.unit);
}

}  // namespace fx
