#include "host/frame_range.h"

#include <cmath>
#include <cstdlib>

namespace fx {

int defaultPreroll(double fps) { return int(std::ceil(kDefaultPrerollSeconds * fps)); }

bool parseFrameRange(const std::string& text, FrameRange& range) {
    const size_t colon = text.find(':');
    auto number = [](const std::string& digits, int& value) {
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = std::atoi(digits.c_str());
        return true;
    };
    FrameRange r;
    if (colon == std::string::npos || !number(text.substr(0, colon), r.first) ||
        !number(text.substr(colon + 1), r.end) || r.first >= r.end)
        return false;
    range = r;
    return true;
}

}  // namespace fx
