// Person decision, box and head from the largest mask region.
#pragma once
#include <cstdint>

#include "analysis/person_regions.h"
#include "render/subject_info.h"

namespace fx {

// A region counts as a person above 1/400 of the analysed image.
inline bool isPerson(int32_t regionCount, int32_t pixels) { return regionCount > pixels / 400; }

// The input carries a matte when more than 1/200 of its pixels are mostly transparent.
inline bool hasAlphaMatte(int32_t alphaCount, int32_t pixels) { return alphaCount > pixels / 200; }

// Sets hasPerson, box, head and headRadius (defaults without a person).
// labels are those of labelRegions for the same width x height image.
void measurePerson(const PersonRegion& best, const int32_t* labels, int width, int height, SubjectInfo& info);

}  // namespace fx
