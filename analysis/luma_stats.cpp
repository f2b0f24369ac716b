#include "analysis/luma_stats.h"

#include <algorithm>

namespace fx {

float lumaPercentile(const int32_t (&histogram)[kLumaBins], int32_t total, float q) {
    const int32_t target = std::max(1, static_cast<int32_t>(static_cast<float>(total) * q));
    int32_t sum = 0;
    int b = 0;
    for (; b < kLumaBins - 1; ++b) {
        sum += histogram[b];
        if (sum >= target) break;
    }
    return (b + 0.5f) / kLumaBins;
}

void measureLuma(const float* rgb, const float* mask, int width, int height, SubjectInfo& info) {
    int32_t frame[kLumaBins] = {};
    int32_t person[kLumaBins] = {};
    int32_t personCount = 0;
    const int32_t n = width * height;
    for (int32_t i = 0; i < n; ++i) {
        const float* c = rgb + static_cast<size_t>(i) * 3;
        const float y = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
        const int b = std::clamp(static_cast<int>(y * kLumaBins), 0, kLumaBins - 1);
        ++frame[b];
        if (mask[i] >= 0.5f) {
            ++person[b];
            ++personCount;
        }
    }
    const float qs[3] = {0.1f, 0.5f, 0.9f};
    for (int k = 0; k < 3; ++k) info.frameLuma[k] = lumaPercentile(frame, n, qs[k]);
    for (int k = 0; k < 3; ++k) {
        info.personLuma[k] = personCount > n / 400 ? lumaPercentile(person, personCount, qs[k]) : info.frameLuma[k];
    }
}

}  // namespace fx
