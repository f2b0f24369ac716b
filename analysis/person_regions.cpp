#include "analysis/person_regions.h"

#include <algorithm>

namespace fx {

PersonRegion labelRegions(const float* mask, int width, int height, std::vector<int32_t>& labels,
                          std::vector<int32_t>& stack) {
    const int32_t n = width * height;
    labels.assign(static_cast<size_t>(n), 0);
    stack.clear();
    PersonRegion best;
    int32_t nextLabel = 0;

    auto visit = [&](int32_t p, int32_t label) {
        if (labels[p] == 0 && mask[p] >= 0.5f) {
            labels[p] = label;
            stack.push_back(p);
        }
    };

    for (int32_t start = 0; start < n; ++start) {
        if (labels[start] != 0 || !(mask[start] >= 0.5f)) continue;
        PersonRegion region;
        region.label = ++nextLabel;
        region.minX = width;
        region.minY = height;
        labels[start] = region.label;
        stack.push_back(start);
        while (!stack.empty()) {
            const int32_t p = stack.back();
            stack.pop_back();
            ++region.count;
            const int x = p % width;
            const int y = p / width;
            region.minX = std::min(region.minX, x);
            region.maxX = std::max(region.maxX, x);
            region.minY = std::min(region.minY, y);
            region.maxY = std::max(region.maxY, y);
            if (x > 0) visit(p - 1, region.label);
            if (x < width - 1) visit(p + 1, region.label);
            if (y > 0) visit(p - width, region.label);
            if (y < height - 1) visit(p + width, region.label);
        }
        if (region.count > best.count) best = region;
    }
    return best;
}

}  // namespace fx
