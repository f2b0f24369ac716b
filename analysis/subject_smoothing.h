// Render-thread side of the result record: taking a published result and
// moving the smoothed record toward it every frame.
#pragma once
#include "render/subject_info.h"

namespace fx {

// A newly taken result r: the first one replaces current whole; later ones
// become the target, with the flags that are never smoothed taken at once.
void takeSubjectResult(const SubjectInfo& r, SubjectInfo& current, SubjectInfo& target,
                       bool& haveResults);

// Moves box, head and face at rate 14/s and the luma triples at 3/s over dt seconds.
void smoothSubject(SubjectInfo& current, const SubjectInfo& target, double dt);

}  // namespace fx
