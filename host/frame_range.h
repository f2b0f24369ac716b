// --range A:B of an offline clip render: frames A to B-1, drawn after a
// pre-roll of frames that are not written, so that a chunk's frames equal the
// whole render's.
#pragma once
#include <climits>
#include <string>

namespace fx {

// Pre-roll by default: the frames of this much clip, enough for the person
// analysis and its smoothing to forget where the render started
// (docs/notes/offline-render.md). ffgl-host render --help names it.
constexpr double kDefaultPrerollSeconds = 4.0;
int defaultPreroll(double fps);

struct FrameRange {
    int first = 0;
    int end = INT_MAX;  // one past the last
    bool given() const { return first != 0 || end != INT_MAX; }
};

// "A:B" with 0 <= A < B, digits only.
bool parseFrameRange(const std::string& text, FrameRange& range);

}  // namespace fx
