// When a still picture's render has settled: the person mask steadies over
// some frames, so the output must have stopped changing for a while before
// the last frame counts. Counted in frames only, so that the frame it stops
// at is the same on any machine at any load.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fx {

struct SettleRule {
    int minFrames = 30;     // never fewer frames than this
    int stableFrames = 60;  // the output unchanged for this many frames (1 s at 60 per second)
    int capFrames = 1200;   // give up after this many (20 s)
};

class SettleTracker {
public:
    explicit SettleTracker(SettleRule rule = {}) : rule(rule) {}
    // One more frame drawn, its output summed up as `digest`.
    void frame(uint64_t digest);
    bool settled() const;
    // The cap is reached without settling.
    bool timedOut() const { return !settled() && frames >= rule.capFrames; }
    bool done() const { return settled() || timedOut(); }
    int frameCount() const { return frames; }

private:
    SettleRule rule;
    int frames = 0, unchangedFrames = 0;
    uint64_t lastDigest = 0;
};

// FNV-1a over bytes: a digest of a frame's pixels.
uint64_t pixelDigest(const uint8_t* bytes, size_t count);

}  // namespace fx
