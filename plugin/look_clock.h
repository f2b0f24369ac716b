// The look's clock. Until the host's time has been seen to advance it is the
// module clock (FrameClock): seconds since the instance's first frame. From
// then on it is the host's own time in seconds, whatever unit the host speaks
// (HostTimeUnit), so layers given the same time show the same phase however
// late each was made, and a host that always sends one value keeps the
// module clock's animation.
//
// A step back of less than kJitterSeconds is a clock that wobbles (audio
// clocks and decoded timestamps step back by a buffer or a frame): time
// stands still for that frame. A longer step back is a loop or a scrub: time
// follows it, with a zero interval.
#pragma once
#include "plugin/frame_clock.h"
#include "plugin/host_time_unit.h"

namespace fx {

constexpr double kJitterSeconds = 0.1;

class LookClock {
public:
    // `moduleNow`: the module clock in seconds; `host`: the host's latest
    // time in its own unit, or null while it has sent none.
    FrameClock::Reading advance(double moduleNow, const double* host);
    // Offline renders: the host's time is in milliseconds and drives from
    // the first frame.
    void followHostFromStart();
    bool hostDrives() const { return driving; }

private:
    FrameClock moduleClock;
    HostTimeUnit unit;
    bool fromStart = false;
    bool driving = false;
    bool haveHost = false;
    double lastHost = 0.0;  // the host's previous time, its own unit
    bool haveSeconds = false;
    double lastSeconds = 0.0;  // the previous host-driven time
};

}  // namespace fx
