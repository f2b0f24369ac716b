/*
 * Turns rendered frames and person masks into CSV figures of change. FrameStats::row samples the
 * frame's cell tones, compares tones, mask and picture with those kept from the call before,
 * formats one line and then keeps the new ones. Rows must therefore be asked for in frame order,
 * from one object per clip. The comparing functions hold no state and give zeros when the sizes
 * differ.
 */
#include "tools/orbfx/measure/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fx {

std::vector<uint8_t> cellTones(const std::vector<uint8_t>& rgba, int width, int height, const TeletextGrid& grid,
                               bool sextants) {
    const int samples = sextants ? 6 : 1;
    std::vector<uint8_t> tones;
    tones.reserve(size_t(grid.columns) * grid.rows * samples);
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c)
            for (int k = 0; k < samples; ++k) {
                int x = 0, y = 0;
                if (sextants)
                    grid.sixelPixel(c, r, k, width, height, x, y);
                else
                    grid.samplePixel(c, r, width, height, x, y);
                // Four bytes a pixel: in a picture 100 wide, pixel (3, 2) starts at byte (2 * 100
                // + 3) * 4 = 812.
                const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
                tones.push_back(uint8_t(nearestTeletextTone(p[0], p[1], p[2])));
            }
    return tones;
}

double changedShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t run) {
    if (a.empty() || a.size() != b.size() || run == 0) return 0.0;
    size_t changed = 0;
    // A short last run counts as a whole one: 14 elements in runs of 6 make (14 + 5) / 6 = 3 runs.
    for (size_t i = 0; i < a.size(); i += run)
        changed += !std::equal(a.begin() + i, a.begin() + std::min(i + run, a.size()), b.begin() + i);
    return double(changed) / double((a.size() + run - 1) / run);
}

EdgeBandChange edgeBandChange(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    EdgeBandChange change;
    if (before.size() != after.size()) return change;
    // In bytes the band runs from 25.5 to 229.5, so 26 to 229 lie in it; a move has to exceed
    // 63.75, so 64 counts.
    auto inBand = [](uint8_t v) { return v >= kEdgeBandLow * 255.f && v <= kEdgeBandHigh * 255.f; };
    int64_t moved = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (!inBand(before[i]) && !inBand(after[i])) continue;
        ++change.pixels;
        moved += std::abs(int(after[i]) - int(before[i])) > kEdgeMoved * 255.f;
    }
    if (change.pixels) change.moved = double(moved) / double(change.pixels);
    return change;
}

double meanAbsoluteChange(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    if (before.empty() || before.size() != after.size()) return 0.0;
    uint64_t sum = 0;
    // Byte 3 of each pixel is alpha and is left out, so the divisor counts three of every four
    // bytes.
    for (size_t i = 0; i < before.size(); ++i)
        if (i % 4 != 3) sum += uint64_t(std::abs(int(after[i]) - int(before[i])));
    return double(sum) / (double(before.size() / 4 * 3) * 255.0);
}

double maskCentroidX(const std::vector<uint8_t>& mask, int width, int height) {
    double weight = 0.0, moment = 0.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double v = mask[size_t(y) * width + x];
            weight += v;
            // A pixel's centre lies at x + 0.5, which puts an evenly filled mask at 0.5.
            moment += v * (x + 0.5);
        }
    return weight > 0.0 ? moment / weight / width : -1.0;
}

const char* FrameStats::header() {
    return "frame,cells_changed_pct,edge_band_pixels,edge_moved_pct,picture_change,mask_centroid_x\n";
}

std::string FrameStats::row(int frame, const std::vector<uint8_t>& now, int width, int height,
                            std::vector<uint8_t> nowMask, int maskWidth, int maskHeight) {
    std::vector<uint8_t> nowTones = cellTones(now, width, height, grid, sextants);
    const bool compare = !first;
    const double cells = compare ? changedShare(tones, nowTones, sextants ? 6 : 1) : 0.0;
    const EdgeBandChange edge = compare ? edgeBandChange(mask, nowMask) : EdgeBandChange();
    const double change = compare ? meanAbsoluteChange(picture, now) : 0.0;
    const double centroid = maskCentroidX(nowMask, maskWidth, maskHeight);
    char text[160];
    std::snprintf(text, sizeof text, "%d,%.4f,%lld,%.4f,%.6f,", frame, cells * 100.0, (long long)edge.pixels,
                  edge.moved * 100.0, change);
    std::string line = text;
    // For an empty mask the field stays blank after its comma, so the row keeps its six columns.
    if (centroid >= 0.0) {
        std::snprintf(text, sizeof text, "%.6f", centroid);
        line += text;
    }
    tones = std::move(nowTones);
    picture = now;
    mask = std::move(nowMask);
    first = false;
    return line + "\n";
}

}  // namespace fx
