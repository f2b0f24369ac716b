// Which frames the render thread captures for the analysis, live and locked
// to frames.
#include "analysis/capture_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Frames first..end-1 at `fps`, times from their index as an offline host sends them.
std::vector<int> capturedFrames(int first, int end, double fps, bool locked) {
    std::vector<int> captured;
    double last = -1.0;
    for (int i = first; i < end; ++i) {
        const double t = i / fps;
        if (!fx::captureDue(t, last, locked)) continue;
        captured.push_back(i);
        last = t;
    }
    return captured;
}

TEST(CaptureSchedule, LockedToFramesOnePerSlotWhereverTheRenderStarts) {
    EXPECT_EQ(capturedFrames(0, 10, 60, true), (std::vector<int>{0, 2, 4, 6, 8}));
    EXPECT_EQ(capturedFrames(0, 5, 30, true), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(capturedFrames(0, 5, 25, true), (std::vector<int>{0, 1, 2, 3, 4}));
    // A chunk starting at an odd frame captures it, then the whole render's frames.
    EXPECT_EQ(capturedFrames(7, 14, 60, true), (std::vector<int>{7, 8, 10, 12}));
    const std::vector<int> whole = capturedFrames(0, 100000, 60000.0 / 1001, true);
    const std::vector<int> chunk = capturedFrames(50001, 100000, 60000.0 / 1001, true);
    EXPECT_EQ(std::vector<int>(chunk.begin() + 1, chunk.end()),
              std::vector<int>(whole.end() - (chunk.size() - 1), whole.end()));
}

TEST(CaptureSchedule, LiveEveryThirtiethOfASecondSinceTheLast) {
    struct Case {
        const char* what;
        double time, last;
        bool due;
    } cases[] = {
        {"first", 5.0, -1.0, true},
        {"too soon", 5.02, 5.0, false},
        {"interval passed", 5.034, 5.0, true},
        {"clock went back", 4.0, 5.0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(fx::captureDue(c.time, c.last, false), c.due) << c.what;
    // Live counts from the last capture, not in slots.
    EXPECT_FALSE(fx::captureDue(0.04, 0.03, false));
    EXPECT_TRUE(fx::captureDue(0.04, 0.03, true));
}

}  // namespace
