// When a still picture's render has settled: the person mask arrives from a
// worker some frames in and then steadies, so the output must have stopped
// changing for a while (in frames and in time) before the last frame counts.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fx {

struct SettleRule {
    int minFrames = 30;          // never fewer frames than this
    int stableFrames = 45;       // the output unchanged for this many frames
    double stableSeconds = 1.0;  // ... and for this long
    double capSeconds = 20.0;    // give up after this long
};

class SettleTracker {
public:
    explicit SettleTracker(SettleRule rule = {}) : rule(rule) {}
    // One frame drawn `seconds` after the first, its output summed up as `digest`.
    void frame(uint64_t digest, double seconds);
    bool settled() const;
    // Time is up without settling.
    bool timedOut() const { return frames > 0 && !settled() && lastSeconds >= rule.capSeconds; }
    bool done() const { return settled() || timedOut(); }
    int frameCount() const { return frames; }

private:
    SettleRule rule;
    int frames = 0, unchangedFrames = 0;
    uint64_t lastDigest = 0;
    double changedAt = 0, lastSeconds = 0;
};

// FNV-1a over bytes: a digest of a frame's pixels.
uint64_t pixelDigest(const uint8_t* bytes, size_t count);

}  // namespace fx
