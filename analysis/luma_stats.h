// Luma percentiles of the whole frame and of the person pixels.
#pragma once
#include <cstdint>

#include "render/subject_info.h"

namespace fx {

constexpr int kLumaBins = 64;

// Bin centre of the q-th percentile of a histogram holding total counts.
float lumaPercentile(const int32_t (&histogram)[kLumaBins], int32_t total, float q);

// rgb: the network input (width * height * 3 floats in [0, 1]); mask: the
// steadied mask, same pixel order. Sets frameLuma and personLuma.
void measureLuma(const float* rgb, const float* mask, int width, int height, SubjectInfo& info);

}  // namespace fx
