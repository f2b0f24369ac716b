// The analysis worker thread and the state it shares with the render thread.
// Frames go in and results come out by swapping buffers under one mutex; the
// worker never holds it while it analyses.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "render/subject_info.h"

namespace fx {

struct WorkerFrame {
    std::vector<uint8_t> pixels;  // width x height RGBA8, bottom row first, then the 128 x 128 crop
    int32_t width = 0;
    int32_t height = 0;
    bool hasFaceCrop = false;
    float faceRoi[4] = {0.f, 0.f, 0.f, 0.f};  // frame uv (x, y, w, h) the crop shows
};

struct WorkerResult {
    SubjectInfo info;
    std::vector<uint8_t> maskBytes;  // width x height of the frame, bottom row first
};

// One frame's analysis. Whatever it captures lives as long as the worker thread.
using FrameAnalysis = std::function<void(const WorkerFrame&, WorkerResult&)>;
// Called on the worker thread before its first frame.
using FrameAnalysisFactory = std::function<FrameAnalysis()>;

class SubjectWorker {
public:
    explicit SubjectWorker(FrameAnalysisFactory factory);
    ~SubjectWorker();
    SubjectWorker(const SubjectWorker&) = delete;
    SubjectWorker& operator=(const SubjectWorker&) = delete;

    // Render thread only.
    bool running() const { return thread.joinable(); }
    // Starts the thread; throws when it cannot be created.
    void start();
    // Ends the thread after the frame it is on; a waiting frame is forgotten.
    void stop();

    // Records the frame's aspect for the next face region; true when the worker
    // is idle (no frame waits and none is being analysed).
    bool noteFrame(float frameAspect);
    // True when a handed-over frame would be taken.
    bool acceptsFrame();
    // Copies a finished readback into the waiting frame and wakes the worker.
    void handOver(const uint8_t* bytes, size_t size, int32_t width, int32_t height, bool hasFaceCrop,
                  const float (&faceRoi)[4]);
    void faceRoi(float (&roi)[4]);
    // Blocks until no frame waits and none is being analysed: offline renders
    // only. Returns at once when the thread is not running.
    void waitUntilIdle();

    // When a result newer than consumedSeq was published: calls
    // upload(maskBytes, width, height) under the lock, copies the record into
    // result and returns true.
    template <class Upload>
    bool takeResult(uint64_t& consumedSeq, SubjectInfo& result, Upload&& upload) {
        std::lock_guard<std::mutex> lock(mutex);
        if (publishSeq == consumedSeq || maskBytes.empty()) return false;
        consumedSeq = publishSeq;
        upload(maskBytes.data(), maskWidth, maskHeight);
        result = published;
        return true;
    }

private:
    void run();

    FrameAnalysisFactory factory;
    std::thread thread;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable becameIdle;
    bool stopRequested = false;
    bool framePending = false;
    bool busy = false;
    WorkerFrame pending;
    std::vector<uint8_t> maskBytes;
    int32_t maskWidth = 0;
    int32_t maskHeight = 0;
    SubjectInfo published;
    float nextFaceRoi[4] = {0.35f, 0.55f, 0.3f, 0.3f};
    uint64_t publishSeq = 0;
    float frameAspect = 16.f / 9.f;
};

}  // namespace fx
