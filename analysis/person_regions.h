// 4-connected regions of the person mask (values >= 0.5), found with an
// explicit stack so a full-frame region needs no deep recursion.
#pragma once
#include <cstdint>
#include <vector>

namespace fx {

struct PersonRegion {
    int32_t label = 0;  // 0 = no region at all
    int32_t count = 0;
    int minX = 0, maxX = -1, minY = 0, maxY = -1;  // pixels, row 0 at the top
};

// Labels every region (1, 2, ... in raster order of discovery) into labels and
// returns the largest; on equal sizes the earlier one. labels and stack are
// working storage reused across frames.
PersonRegion labelRegions(const float* mask, int width, int height, std::vector<int32_t>& labels,
                          std::vector<int32_t>& stack);

}  // namespace fx
