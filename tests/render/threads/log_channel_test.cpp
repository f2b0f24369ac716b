/*
 * Checks when a log message reaches the host callback: at once from the render thread, at the next
 * flushLog from a worker. The callback appends to received, which the cases inspect, so each
 * begins with resetChannel.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "render/log.h"

namespace {

std::vector<std::string> received;
void capture(const char* text) { received.emplace_back(text); }

// Starts each case with this thread as the render thread and nothing pending.
void resetChannel(HostLogFunction host) {
    SetLogCallback(nullptr);
    // Flushing while no callback is set keeps an earlier case's leftovers out of received.
    flushLog();
    SetLogCallback(host);
    received.clear();
}

void fromWorker(int count, const char* prefix) {
    std::thread worker([&] {
        for (int i = 0; i < count; ++i) fx::logMessage("%s %d", prefix, i);
    });
    worker.join();
}

TEST(LogChannel, WorkerMessagesWaitForTheFlushAndAreCappedAt32) {
    resetChannel(capture);
    fromWorker(40, "worker");
    EXPECT_TRUE(received.empty());
    flushLog();
    ASSERT_EQ(received.size(), 32u);
    // Of 40 messages, 0 to 31 survive, so a full queue drops the newest.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(received[i], "worker " + std::to_string(i));
    flushLog();
    EXPECT_EQ(received.size(), 32u);
}

TEST(LogChannel, RenderThreadMessagesGoStraightThroughCutTo2047) {
    resetChannel(capture);
    const std::string longText(3000, 'a');
    fx::logMessage("%s", longText.c_str());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], std::string(2047, 'a'));
    fx::logMessage("shader '%s' (%s) failed: %s", "copy", "fs", "0:1 error");
    EXPECT_EQ(received.back(), "shader 'copy' (fs) failed: 0:1 error");
}

TEST(LogChannel, BeforeTheHostCallback) {
    resetChannel(nullptr);
    fx::logMessage("lost on the render thread");
    fromWorker(1, "queued");
    SetLogCallback(capture);
    // Installing the callback delivers nothing by itself; the queued message waits for the flush.
    EXPECT_TRUE(received.empty());
    flushLog();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], "queued 0");
}

// Messages may be dropped at the cap, but what arrives is whole, each worker's
// in the order it logged them, and nothing twice.
TEST(LogChannel, ManyWorkersAtOnceKeepOrderWithoutDuplicates) {
    resetChannel(capture);
    constexpr int kWorkers = 8, kEach = 200;
    std::atomic<int> running{kWorkers};
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t)
        workers.emplace_back([t, &running] {
            for (int i = 0; i < kEach; ++i) fx::logMessage("w%d %d", t, i);
            // Counted down after the worker's last message, so once the loop below sees zero, the
            // final flush picks up whatever is left.
            --running;
        });
    while (running > 0) flushLog();
    for (std::thread& w : workers) w.join();
    flushLog();
    // Even if nearly all are dropped, one full queue of 32 gets through; the upper bound is 8 *
    // 200 = 1600.
    ASSERT_GE(received.size(), 32u);
    ASSERT_LE(received.size(), size_t(kWorkers * kEach));
    // Starting at -1 lets message 0 pass the strict comparison, which a repeated number fails.
    std::vector<int> last(kWorkers, -1);
    for (const std::string& line : received) {
        int t = -1, i = -1;
        char rest = 0;
        // The trailing %c must find nothing: "w3 17" converts two fields, while "w3 17x" converts
        // three and fails.
        ASSERT_EQ(std::sscanf(line.c_str(), "w%d %d%c", &t, &i, &rest), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kWorkers && i >= 0 && i < kEach) << line;
        EXPECT_GT(i, last[size_t(t)]) << "out of order or repeated: " << line;
        last[size_t(t)] = i;
    }
}

}  // namespace
