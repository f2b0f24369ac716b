// Whether a host sends its time in seconds or in milliseconds. FFGL states no
// unit, and hosts differ: some send seconds, the most common one (and the
// SDK's own examples, which draw with hostTime / 1000) milliseconds. At 1 to
// 1000 frames a second a forward step is at most 1 in seconds and at least 1
// in milliseconds. The median of the last few forward steps decides, so one
// scrub forward in a host that speaks seconds does not flip the unit.
#pragma once

namespace fx {

class HostTimeUnit {
public:
    // A forward step of the host's time, in its own unit.
    void step(double forward);
    // Seconds per unit of the host's time: 1, or 0.001 for milliseconds.
    double seconds() const { return millis ? 0.001 : 1.0; }
    // Offline renders: ffgl-host speaks milliseconds from its first frame.
    void assumeMilliseconds() { millis = fixed = true; }

private:
    static constexpr int kSteps = 5;
    double steps[kSteps] = {};
    int count = 0;  // steps held, up to kSteps
    int next = 0;
    bool millis = false;
    bool fixed = false;  // assumed, not read from the steps
};

}  // namespace fx
