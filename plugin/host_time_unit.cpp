/*
 * Keeps the last five forward steps in a ring and decides the unit anew from their median at each
 * step.
 */
#include "plugin/host_time_unit.h"

#include <algorithm>

namespace fx {

void HostTimeUnit::step(double forward) {
    if (fixed) return;
    steps[next] = forward;
    next = (next + 1) % kSteps;
    count = std::min(count + 1, kSteps);
    double sorted[kSteps];
    std::copy(steps, steps + count, sorted);
    std::nth_element(sorted, sorted + count / 2, sorted + count);
    millis = sorted[count / 2] > 1.0;
}

}  // namespace fx
