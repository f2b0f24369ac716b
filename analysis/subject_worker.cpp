#include "analysis/subject_worker.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <utility>

#include "analysis/face_detection.h"
#include "analysis/module_pin.h"
#include "render/log.h"

namespace fx {

namespace {

// Once per loaded module, however many workers fail.
std::atomic<bool> skipLogged{false};

}  // namespace

SubjectWorker::SubjectWorker(FrameAnalysisFactory factory) : factory(std::move(factory)) {}

SubjectWorker::~SubjectWorker() { stop(); }

void SubjectWorker::start() {
    pinModuleOnce();
    thread = std::thread(&SubjectWorker::run, this);
}

void SubjectWorker::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopRequested = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> lock(mutex);
    busy = false;
    stopRequested = false;
    framePending = false;
}

bool SubjectWorker::noteFrame(float aspect) {
    std::lock_guard<std::mutex> lock(mutex);
    frameAspect = aspect;
    return !framePending && !busy;
}

bool SubjectWorker::acceptsFrame() {
    std::lock_guard<std::mutex> lock(mutex);
    return !framePending && !busy;
}

void SubjectWorker::handOver(const uint8_t* bytes, size_t size, int32_t width, int32_t height, bool hasFaceCrop,
                             const float (&faceRoi)[4]) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending.pixels.assign(bytes, bytes + size);
        pending.width = width;
        pending.height = height;
        pending.hasFaceCrop = hasFaceCrop;
        std::copy(faceRoi, faceRoi + 4, pending.faceRoi);
        framePending = true;
    }
    wake.notify_one();
}

void SubjectWorker::faceRoi(float (&roi)[4]) {
    std::lock_guard<std::mutex> lock(mutex);
    std::copy(nextFaceRoi, nextFaceRoi + 4, roi);
}

void SubjectWorker::waitUntilIdle() {
    if (!running()) return;
    std::unique_lock<std::mutex> lock(mutex);
    becameIdle.wait(lock, [this] { return !framePending && !busy; });
}

void SubjectWorker::run() {
    // A new thread inherits the starting thread's floating-point modes, and a
    // host may flush subnormals on its threads; the analysis promises the same
    // bits everywhere, so it runs with the default modes (IEEE subnormals,
    // round to nearest).
    std::fesetenv(FE_DFL_ENV);
    FrameAnalysis analysis;
    WorkerFrame frame;
    WorkerResult result;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (stopRequested) break;
        if (!framePending) {
            wake.wait(lock);
            continue;
        }
        std::swap(frame.pixels, pending.pixels);
        frame.width = pending.width;
        frame.height = pending.height;
        frame.hasFaceCrop = pending.hasFaceCrop;
        std::copy(pending.faceRoi, pending.faceRoi + 4, frame.faceRoi);
        framePending = false;
        busy = true;
        lock.unlock();
        try {
            // Made here rather than at thread start, so a failure only skips the frame.
            if (!analysis) analysis = factory();
            analysis(frame, result);
            lock.lock();
            std::swap(result.maskBytes, maskBytes);
            maskWidth = frame.width;
            maskHeight = frame.height;
            published = result.info;
            ++publishSeq;
            if (published.hasPerson) fx::nextFaceRoi(published, frameAspect, nextFaceRoi);
        } catch (...) {
            if (!skipLogged.exchange(true)) logMessage("analysis frame skipped (exception)");
        }
        if (!lock.owns_lock()) lock.lock();
        busy = false;
        becameIdle.notify_all();
    }
}

}  // namespace fx
