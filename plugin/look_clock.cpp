/*
 * Chooses each frame between the module clock and the host's time. Once the host drives it stays
 * chosen, but a frame without a host time still reads the module clock.
 */
#include "plugin/look_clock.h"

#include <algorithm>

namespace fx {

void LookClock::followHostFromStart() {
    fromStart = true;
    unit.assumeMilliseconds();
}

FrameClock::Reading LookClock::advance(double moduleNow, const double* host) {
    if (host) {
        const bool advanced = haveHost && *host > lastHost;
        if (advanced) unit.step(*host - lastHost);
        driving = driving || advanced || fromStart;
    }
    if (!driving || !host) {
        if (host) haveHost = true, lastHost = *host;
        return moduleClock.advance(moduleNow);
    }
    double seconds = *host * unit.seconds();
    // At the handover the previous frame ran on the module clock: the
    // interval is the host's own step.
    const bool hadTime = haveSeconds || haveHost;
    // Converted with the unit just decided, so both ends of the step are in the same scale.
    const double previous = haveSeconds ? lastSeconds : lastHost * unit.seconds();
    double deltaTime = kFirstFrameInterval;
    if (hadTime) {
        double diff = seconds - previous;
        // From 10.00 s, 9.95 is held at 10.00, while 9.80 is followed; both give interval 0.
        if (diff < 0.0 && diff > -kJitterSeconds) seconds = previous, diff = 0.0;
        deltaTime = diff > 0.0 ? std::min(diff, kLongestFrameInterval) : 0.0;
    }
    haveHost = true;
    lastHost = *host;
    haveSeconds = true;
    lastSeconds = seconds;
    return {seconds, deltaTime};
}

}  // namespace fx
