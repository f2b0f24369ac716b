#include "plugin/frame_clock.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace fx {

namespace {

constexpr double kRestartAfterPause = 1.0;

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

FrameClock::Reading FrameClock::advance(double now) {
    double deltaTime = kFirstFrameInterval;
    if (clockStart < 0.0) {
        clockStart = now;
    } else {
        const double diff = now - lastTime;
        // A host clock can also jump back (a loop, a scrub): that restarts time too.
        if (diff > kRestartAfterPause || diff < 0.0) clockStart = now;
        deltaTime = diff > 0.0 ? std::min(diff, kLongestFrameInterval) : 0.0;
    }
    lastTime = now;
    return {now - clockStart, deltaTime};
}

double moduleClockSeconds() {
    static const int64_t origin = steadyNanoseconds();
    return double(steadyNanoseconds() - origin) / 1e9;
}

}  // namespace fx
