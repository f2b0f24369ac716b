#include "analysis/capture_schedule.h"

#include <cmath>

namespace fx {

namespace {

// Frame times are index / rate: 2/60 s times 30 may land a hair below 1.
constexpr double kSlotSlack = 1e-6;

double slotOf(double time) { return std::floor(time / kCaptureInterval + kSlotSlack); }

}  // namespace

bool captureDue(double time, double lastCapture, bool lockedToFrames) {
    if (lastCapture < 0.0 || lastCapture > time) return true;
    if (lockedToFrames) return slotOf(time) != slotOf(lastCapture);
    return time - lastCapture >= kCaptureInterval;
}

}  // namespace fx
