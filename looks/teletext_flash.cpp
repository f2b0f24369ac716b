#include "looks/teletext_flash.h"

#include <cmath>

namespace fx {

namespace {

float fraction(double x) {
    const float f = float(x - std::floor(x));
    return f < 1.f ? f : 0.f;
}

}  // namespace

float flashPhase(float sync, double time, float barPhase) {
    switch (int32_t(std::lround(sync))) {
        case FlashByBeat: return fraction(double(barPhase) * 4.0);
        case FlashByBar: return fraction(barPhase);
        default: return fraction(time);
    }
}

}  // namespace fx
