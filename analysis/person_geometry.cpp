#include "analysis/person_geometry.h"

#include <algorithm>

namespace fx {

void measurePerson(const PersonRegion& best, const int32_t* labels, int width, int height, SubjectInfo& info) {
    const SubjectInfo defaults;
    info.hasPerson = isPerson(best.count, width * height);
    if (!info.hasPerson) {
        std::copy(defaults.box, defaults.box + 4, info.box);
        std::copy(defaults.head, defaults.head + 2, info.head);
        info.headRadius = defaults.headRadius;
        return;
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    info.box[0] = best.minX / w;
    info.box[1] = 1.f - (best.maxY + 1) / h;
    info.box[2] = (best.maxX + 1) / w;
    info.box[3] = 1.f - best.minY / h;

    // The head is looked for in a band at the top of the region.
    const int bh = best.maxY - best.minY + 1;
    const float frac = h / w < 1.f ? 0.1f : 0.08f;
    const int band = std::max(2, static_cast<int>(frac * bh) + 2);
    const int bandEnd = std::min(best.maxY + 1, best.minY + band);
    int cnt = 0;
    double sumX = 0.0;
    int widest = 0;
    for (int y = best.minY; y < bandEnd; ++y) {
        const int32_t* row = labels + static_cast<size_t>(y) * width;
        int left = -1, right = -1;
        for (int x = best.minX; x <= best.maxX; ++x) {
            if (row[x] != best.label) continue;
            ++cnt;
            sumX += x;
            if (left < 0) left = x;
            right = x;
        }
        if (left >= 0) widest = std::max(widest, right - left + 1);
    }
    info.head[0] = cnt > 0 ? (static_cast<float>(sumX / cnt) + 0.5f) / w : 0.5f * (info.box[0] + info.box[2]);

    float r = std::min(0.09f * bh, widest * 0.5f);
    float offset;
    if (r > 1.5f) {
        offset = 1.1f * r;
    } else {
        r = 1.5f;
        offset = 1.65f;
    }
    offset = std::min(offset, static_cast<float>(band));
    info.head[1] = 1.f - (best.minY + offset + 0.5f) / h;
    info.headRadius = r / h;
}

}  // namespace fx
