#include "plugin/beat_info.h"

#include <cmath>

namespace fx {

void acceptBeatInfo(float& bpm, float& barPhase, float newBpm, float newBarPhase) {
    if (std::isfinite(newBpm) && newBpm > 0.f && newBpm < 1000.f) bpm = newBpm;
    if (std::isfinite(newBarPhase) && std::fabs(newBarPhase) < 1000000.f) {
        const float wrapped = newBarPhase - std::floor(newBarPhase);
        // A tiny negative phase wraps to 1.0 in float; that is the bar start.
        barPhase = wrapped >= 0.f && wrapped < 1.f ? wrapped : 0.f;
    }
}

float clockBarPhase(double time, float bpm) {
    const double bars = time * bpm / 240.0;
    const float phase = float(bars - std::floor(bars));
    return phase < 1.f ? phase : 0.f;
}

}  // namespace fx
