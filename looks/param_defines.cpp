#include "looks/param_defines.h"

#include <cctype>

namespace fx {

std::string paramDefines(const ParamDef* rows, int32_t count) {
    std::string lines = "\n";
    for (int32_t i = 0; i < count; ++i) {
        lines += "#define p";
        for (const char* c = rows[i].name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) lines += *c;
        lines += " uP[ " + std::to_string(i) + " ]\n";
    }
    return lines;
}

}  // namespace fx
