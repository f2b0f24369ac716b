#include "analysis/subject_smoothing.h"

#include <algorithm>

#include "nn/portable_exp.h"

namespace fx {

void takeSubjectResult(const SubjectInfo& r, SubjectInfo& current, SubjectInfo& target, bool& haveResults) {
    current.hasPerson = r.hasPerson;
    if (!haveResults) {
        current = r;
    } else {
        current.hasFace = r.hasFace;
        current.inputHasAlpha = r.inputHasAlpha;
    }
    target = r;
    haveResults = true;
}

void smoothSubject(SubjectInfo& current, const SubjectInfo& target, double dt) {
    dt = std::max(dt, 0.0);
    const double k = 1.0 - portableExp(-14.0 * dt);
    // Decided once, so a first face box is set whole rather than partly gliding from 0.
    const bool faceKnown = current.face[2] > 0.f;
    for (int i = 0; i < 4; ++i) {
        current.box[i] += (target.box[i] - current.box[i]) * k;
        if (target.hasFace) {
            if (faceKnown) {
                current.face[i] += (target.face[i] - current.face[i]) * k;
            } else {
                current.face[i] = target.face[i];
            }
        }
    }
    current.head[0] += (target.head[0] - current.head[0]) * k;
    current.head[1] += (target.head[1] - current.head[1]) * k;
    current.headRadius += (target.headRadius - current.headRadius) * k;

    const double k3 = 1.0 - portableExp(-3.0 * dt);
    for (int i = 0; i < 3; ++i) {
        current.personLuma[i] += (target.personLuma[i] - current.personLuma[i]) * k3;
        current.frameLuma[i] += (target.frameLuma[i] - current.frameLuma[i]) * k3;
    }
}

}  // namespace fx
