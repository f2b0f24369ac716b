// The plugin's own person analysis, with a record of every frame its worker
// analysed: whether a face crop came with it, the crop and its region, and
// the record published for it. Shared by the face-stage test and the tool
// that hands the first crop to the reference runtime, which both run the
// plugin under a descriptor with the face stage on.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/subject_worker.h"
#include "tests/e2e/person_frame_driver.h"

namespace fx::test {

struct AnalysedFrame {
    bool hasFaceCrop = false;
    float faceRoi[4] = {0.f, 0.f, 0.f, 0.f};  // x, y, w, h in frame uv
    std::vector<uint8_t> crop;                // 128 x 128 RGBA8, bottom row first, as handed over
    SubjectInfo published;
};

class AnalysisRecorder {
public:
    // For PersonFrameDriver: the compiled-in analysis, recording as it goes.
    FrameAnalysisFactory factory();
    // The frames analysed so far, in order.
    std::vector<AnalysedFrame> frames() const;
    size_t analysed() const;
    size_t analysedWithCrop() const;

private:
    struct Log {
        mutable std::mutex mutex;
        std::vector<AnalysedFrame> frames;
        size_t withCrop = 0;
    };
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

// Index of the first frame analysed with a crop, or -1.
int firstCropFrame(const std::vector<AnalysedFrame>& frames);

// The face network's input for a crop, made here rather than by the worker's
// code: network row r (top first) is crop row 127 - r; each of R, G, B is
// byte * (2/255) - 1.
std::vector<float> faceNetworkInput(const std::vector<uint8_t>& crop);

// Drives `driver` (started, face stage on) until a crop has been analysed.
// The first crop of a still picture is always the same: every analysis before
// it saw the same frame, so it is taken around the same head.
bool framesUntilFirstCrop(e2e::PersonFrameDriver& driver, const AnalysisRecorder& recorder);

}  // namespace fx::test
