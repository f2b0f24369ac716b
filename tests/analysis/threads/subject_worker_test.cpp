#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "analysis/subject_worker.h"
#include "render/log.h"

namespace {

using namespace std::chrono_literals;

constexpr float kRoi[4] = {0.1f, 0.2f, 0.3f, 0.4f};

// A scripted analysis: records the first pixel of every frame it sees, marks the
// result with it, can be held at a gate, and throws for frames starting with 0xEE.
struct Script {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> seen;
    bool gateOpen = true;
    bool inside = false;
    std::atomic<bool> finished{false};
    std::atomic<int> made{0};

    fx::FrameAnalysisFactory factory() {
        return [this] {
            ++made;
            return [this](const fx::WorkerFrame& f, fx::WorkerResult& r) {
                std::unique_lock<std::mutex> lock(mutex);
                seen.push_back(f.pixels[0]);
                inside = true;
                changed.notify_all();
                changed.wait(lock, [&] { return gateOpen; });
                inside = false;
                if (f.pixels[0] == 0xEE) throw std::runtime_error("bad frame");
                r.info = fx::SubjectInfo();
                r.info.hasPerson = f.pixels[0] >= 100;
                r.info.headRadius = f.pixels[0] / 1000.f;
                r.maskBytes.assign(size_t(f.width) * f.height, f.pixels[0]);
                finished = true;
            };
        };
    }
    void setGate(bool open) {
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = open;
        changed.notify_all();
    }
    bool waitInside() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return inside; });
    }
    std::vector<int> frames() {
        std::lock_guard<std::mutex> lock(mutex);
        return seen;
    }
};

void handOver(fx::SubjectWorker& worker, uint8_t tag, int w = 4, int h = 2) {
    const std::vector<uint8_t> pixels(size_t(w) * h * 4, tag);
    worker.handOver(pixels.data(), pixels.size(), w, h, false, kRoi);
}

// Hang guard only: the worker goes idle again after publishing or skipping a frame.
bool waitIdle(fx::SubjectWorker& worker) {
    for (int i = 0; i < 10000; ++i) {
        if (worker.acceptsFrame()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

struct Taken {
    bool ok = false;
    fx::SubjectInfo info;
    std::vector<uint8_t> mask;
    int w = 0, h = 0;
};

Taken take(fx::SubjectWorker& worker, uint64_t& seq) {
    Taken t;
    t.ok = worker.takeResult(seq, t.info, [&](const uint8_t* bytes, int w, int h) {
        t.mask.assign(bytes, bytes + size_t(w) * h);
        t.w = w;
        t.h = h;
    });
    return t;
}

// Sets or clears flush-to-zero (and, on x86, denormals-are-zero) on the calling thread.
void flushSubnormals(bool on) {
#if defined(__x86_64__)
    const unsigned bits = 0x8040;  // FTZ | DAZ
    _mm_setcsr(on ? _mm_getcsr() | bits : _mm_getcsr() & ~bits);
#elif defined(__aarch64__)
    uint64_t fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    const uint64_t fz = uint64_t(1) << 24;
    fpcr = on ? fpcr | fz : fpcr & ~fz;
    __asm__ volatile("msr fpcr, %0" : : "r"(fpcr));
#else
    (void)on;
#endif
}

// A host may flush subnormals on its threads, and a new thread inherits that;
// the worker's results must not depend on it.
TEST(SubjectWorker, KeepsSubnormalsWhenTheStartingThreadFlushesThem) {
    volatile float small = 1e-30f;
    fx::SubjectWorker worker([&] {
        return [&](const fx::WorkerFrame& f, fx::WorkerResult& r) {
            r.info = fx::SubjectInfo();
            r.info.headRadius = small * 1e-10f;
            r.maskBytes.assign(size_t(f.width) * f.height, 0);
        };
    });
    flushSubnormals(true);
    worker.start();
    flushSubnormals(false);
    handOver(worker, 1);
    worker.waitUntilIdle();
    uint64_t seq = 0;
    const Taken t = take(worker, seq);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.info.headRadius, 1e-40f);
}

TEST(SubjectWorker, StopWhileWaitingEndsAtOnce) {
    Script script;
    fx::SubjectWorker worker(script.factory());
    worker.start();
    EXPECT_TRUE(worker.running());
    EXPECT_TRUE(worker.noteFrame(1.f));
    worker.stop();
    EXPECT_FALSE(worker.running());
    EXPECT_TRUE(script.frames().empty());
    worker.stop();  // twice is harmless
}

TEST(SubjectWorker, PublishesMaskAndRecordAndMovesTheFaceRegion) {
    Script script;
    fx::SubjectWorker worker(script.factory());
    worker.start();
    uint64_t seq = 0;
    EXPECT_FALSE(take(worker, seq).ok);

    worker.noteFrame(2.f);
    handOver(worker, 100, 3, 2);
    ASSERT_TRUE(waitIdle(worker));
    Taken t = take(worker, seq);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(seq, 1u);
    EXPECT_EQ(t.w, 3);
    EXPECT_EQ(t.h, 2);
    EXPECT_EQ(t.mask, std::vector<uint8_t>(6, 100));
    EXPECT_TRUE(t.info.hasPerson);
    float roi[4];
    worker.faceRoi(roi);
    EXPECT_FLOAT_EQ(roi[3], 0.42f);  // 4.2 * headRadius 0.1
    EXPECT_FLOAT_EQ(roi[2], 0.21f);  // square in pixels at aspect 2
    EXPECT_FALSE(take(worker, seq).ok);

    // Without a person the face region stays where it was.
    handOver(worker, 50);
    ASSERT_TRUE(waitIdle(worker));
    ASSERT_TRUE(take(worker, seq).ok);
    float same[4];
    worker.faceRoi(same);
    EXPECT_EQ(same[3], roi[3]);
    EXPECT_EQ(script.made, 1);  // one analysis object per worker life
}

TEST(SubjectWorker, OnlyTheNewerOfTwoPublicationsIsTaken) {
    Script script;
    fx::SubjectWorker worker(script.factory());
    worker.start();
    uint64_t seq = 0;
    handOver(worker, 101);
    ASSERT_TRUE(waitIdle(worker));
    handOver(worker, 102);
    ASSERT_TRUE(waitIdle(worker));
    Taken t = take(worker, seq);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.mask[0], 102);
    EXPECT_EQ(seq, 2u);
    EXPECT_FALSE(take(worker, seq).ok);
}

TEST(SubjectWorker, BusyWorkerTakesNoFrameAndStopWaitsForThePublication) {
    Script script;
    script.setGate(false);
    fx::SubjectWorker worker(script.factory());
    worker.start();
    handOver(worker, 103);
    ASSERT_TRUE(script.waitInside());
    EXPECT_FALSE(worker.acceptsFrame());
    EXPECT_FALSE(worker.noteFrame(1.f));

    std::atomic<bool> stopped{false};
    bool finishedBeforeStopReturned = false;
    std::thread stopper([&] {
        worker.stop();
        finishedBeforeStopReturned = script.finished;
        stopped = true;
    });
    std::this_thread::sleep_for(20ms);  // give stop a chance to be under way
    EXPECT_FALSE(stopped);
    script.setGate(true);
    stopper.join();
    EXPECT_TRUE(finishedBeforeStopReturned);
    uint64_t seq = 0;
    EXPECT_TRUE(take(worker, seq).ok);
    EXPECT_TRUE(worker.acceptsFrame());
}

TEST(SubjectWorker, StopForgetsAWaitingFrame) {
    Script script;
    fx::SubjectWorker worker(script.factory());
    handOver(worker, 104);  // waits; no worker has run yet
    EXPECT_FALSE(worker.acceptsFrame());
    worker.stop();
    EXPECT_TRUE(worker.acceptsFrame());
    worker.start();
    handOver(worker, 105);
    ASSERT_TRUE(waitIdle(worker));
    worker.stop();
    EXPECT_EQ(script.frames(), std::vector<int>{105});

    // A restarted worker makes its analysis again.
    worker.start();
    handOver(worker, 106);
    ASSERT_TRUE(waitIdle(worker));
    worker.stop();
    EXPECT_EQ(script.made, 2);
}

std::vector<std::string> delivered;
void collect(const char* text) { delivered.emplace_back(text); }

TEST(SubjectWorker, FailingFramesAreSkippedAndLoggedOnce) {
    SetLogCallback(collect);
    flushLog();  // this thread delivers; the worker's messages wait for it
    delivered.clear();
    Script script;
    fx::SubjectWorker worker(script.factory());
    worker.start();
    uint64_t seq = 0;
    for (int i = 0; i < 2; ++i) {
        handOver(worker, 0xEE);
        ASSERT_TRUE(waitIdle(worker));
        EXPECT_FALSE(take(worker, seq).ok);
    }
    handOver(worker, 107);
    ASSERT_TRUE(waitIdle(worker));
    EXPECT_TRUE(take(worker, seq).ok);
    worker.stop();
    flushLog();
    EXPECT_EQ(delivered, std::vector<std::string>{"analysis frame skipped (exception)"});
    SetLogCallback(nullptr);
}

TEST(SubjectWorker, FailingAnalysisSetUpOnlySkipsTheFrame) {
    std::atomic<int> attempts{0};
    fx::SubjectWorker worker([&]() -> fx::FrameAnalysis {
        if (++attempts == 1) throw std::bad_alloc();
        return [](const fx::WorkerFrame& f, fx::WorkerResult& r) { r.maskBytes.assign(8, 1); };
    });
    worker.start();
    uint64_t seq = 0;
    handOver(worker, 1);
    ASSERT_TRUE(waitIdle(worker));
    EXPECT_FALSE(take(worker, seq).ok);
    handOver(worker, 2);
    ASSERT_TRUE(waitIdle(worker));
    EXPECT_TRUE(take(worker, seq).ok);
    EXPECT_EQ(attempts, 2);
}

}  // namespace
