/*
 * Wraps the plugin's person analysis so that a test can see what the worker was given and what it
 * answered. The wrapped analysis runs first, then a record of the frame goes into a log shared
 * through a shared_ptr; the accessors read that log under the same mutex, so they can be called
 * while the worker is still running.
 */
#include "tests/face/face_crop_recorder.h"

#include <algorithm>
#include <cstddef>

#include "analysis/face_detection.h"
#include "analysis/person_analysis.h"

namespace fx::test {

namespace {

// Hang guard only: the worker analyses a frame in milliseconds.
constexpr int kMaxFrames = 20000;

}  // namespace

FrameAnalysisFactory AnalysisRecorder::factory() {
    // The lambda holds its own reference to the log, so recording stays valid even if the recorder
    // is destroyed first.
    return [log = log] {
        FrameAnalysis analyse = personAnalysisFactory()();
        return FrameAnalysis([log, analyse](const WorkerFrame& frame, WorkerResult& result) {
            analyse(frame, result);
            AnalysedFrame record;
            record.hasFaceCrop = frame.hasFaceCrop;
            std::copy(frame.faceRoi, frame.faceRoi + 4, record.faceRoi);
            if (frame.hasFaceCrop) {
                // The crop's bytes follow the width * height * 4 bytes of the frame in the same
                // buffer.
                const auto crop = frame.pixels.begin() + ptrdiff_t(frame.width) * frame.height * 4;
                record.crop.assign(crop, crop + kFaceCropSize * kFaceCropSize * 4);
            }
            record.published = result.info;
            // The copying is done before the lock is taken, which keeps readers waiting only for
            // the append.
            std::lock_guard<std::mutex> lock(log->mutex);
            log->withCrop += record.hasFaceCrop;
            log->frames.push_back(std::move(record));
        });
    };
}

std::vector<AnalysedFrame> AnalysisRecorder::frames() const {
    std::lock_guard<std::mutex> lock(log->mutex);
    // Returns a copy made under the lock, since a push_back on the worker may move the elements.
    return log->frames;
}

size_t AnalysisRecorder::analysed() const {
    std::lock_guard<std::mutex> lock(log->mutex);
    return log->frames.size();
}

size_t AnalysisRecorder::analysedWithCrop() const {
    std::lock_guard<std::mutex> lock(log->mutex);
    return log->withCrop;
}

int firstCropFrame(const std::vector<AnalysedFrame>& frames) {
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].hasFaceCrop) return int(i);
    return -1;
}

std::vector<float> faceNetworkInput(const std::vector<uint8_t>& crop) {
    const int n = kFaceCropSize;
    std::vector<float> input(size_t(n) * n * 3);
    for (int r = 0; r < n; ++r)
        for (int x = 0; x < n; ++x)
            for (int c = 0; c < 3; ++c)
                input[(size_t(r) * n + x) * 3 + c] = crop[(size_t(n - 1 - r) * n + x) * 4 + c] * (2.f / 255.f) - 1.f;
    return input;
}

bool framesUntilFirstCrop(e2e::PersonFrameDriver& driver, const AnalysisRecorder& recorder) {
    // A person is found in the first frame, so crops start within a few.
    return driver.framesUntil(kMaxFrames, [&] {
        // Twenty analyses without a crop also end the wait, so the count is checked again
        // afterwards to tell success from giving up.
        return recorder.analysedWithCrop() > 0 || recorder.analysed() >= 20;
    }) && recorder.analysedWithCrop() > 0;
}

}  // namespace fx::test
