#include "host/settle_tracker.h"

#include <cstddef>

namespace fx {

void SettleTracker::frame(uint64_t digest) {
    unchangedFrames = frames > 0 && digest == lastDigest ? unchangedFrames + 1 : 0;
    lastDigest = digest;
    ++frames;
}

bool SettleTracker::settled() const { return frames >= rule.minFrames && unchangedFrames >= rule.stableFrames; }

uint64_t pixelDigest(const uint8_t* bytes, size_t count) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

}  // namespace fx
