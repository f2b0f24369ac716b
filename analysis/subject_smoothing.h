// Render-thread side of the result record: taking a published result and
// moving the smoothed record toward it every frame.
#pragma once
#include "render/subject_info.h"

namespace fx {

// A newly taken result r: the first one replaces current whole; later ones
// become the target, with the flags that are never smoothed taken at once.
void takeSubjectResult(const SubjectInfo& r, SubjectInfo& current, SubjectInfo& target, bool& haveResults);

// Moves box, head and face at rate 14/s and the luma triples at 3/s over dt seconds.
void smoothSubject(SubjectInfo& current, const SubjectInfo& target, double dt);

// The first network mask eases in over this long instead of recolouring the
// person's cells in one frame: until it arrives the look sees no person.
constexpr double kMaskEaseSeconds = 0.3;

// The share of the mask shown `now`, the first result taken at `since`; a
// clock that went back counts as long past.
inline float maskEase(double since, double now) {
    const double t = (now - since) / kMaskEaseSeconds;
    return t < 0.0 || t >= 1.0 ? 1.f : static_cast<float>(t);
}

}  // namespace fx
