// The look's clock: seconds since the instance's clock start, restarted after
// a pause or a jump back, and the interval since the previous frame.
#pragma once

namespace fx {

// The interval of a clock's first frame, and the longest it ever gives: a
// pause counts as a quarter of a second.
constexpr double kFirstFrameInterval = 1.0 / 60.0;
constexpr double kLongestFrameInterval = 0.25;

struct FrameClock {
    double clockStart = -1.0;  // -1 = unset
    double lastTime = -1.0;    // -1 = no frame yet

    struct Reading {
        double time;
        double deltaTime;
    };
    // `now` in seconds: the host's time, or the module-wide clock for hosts
    // that never send one.
    Reading advance(double now);
};

// Steady-clock seconds since the module-wide origin, which the first call takes.
double moduleClockSeconds();

}  // namespace fx
