// When the render thread captures a frame for the analysis: at most every
// 1/30 s. Live, by the wall clock since the last capture, so the rate adapts
// to the machine. Locked to frames (offline renders), once in every 1/30 s
// slot of the host's time: which frames are captured then depends only on
// their times, never on the frame a render started at or on how fast it runs.
#pragma once

namespace fx {

constexpr double kCaptureInterval = 1.0 / 30.0;

// lastCapture < 0: none yet. A clock that went back is always due.
bool captureDue(double time, double lastCapture, bool lockedToFrames);

}  // namespace fx
