/*
 * Sends log lines straight to the host on the render thread and queues those of other threads.
 * flushLog() names the render thread and hands over the waiting lines. The callback, thread id and
 * pending flag are atomics, while the mutex guards the queue.
 */
#include "render/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kMaxPending = 32;

struct LogChannel {
    std::atomic<HostLogFunction> host{nullptr};
    // The default id equals no running thread, so every message is queued until flushLog() stores
    // a real one.
    std::atomic<std::thread::id> renderThread{std::thread::id()};
    std::mutex mutex;
    std::vector<std::string> pending;
    std::atomic<bool> hasPending{false};
};

LogChannel& channel() {
    static LogChannel c;
    return c;
}

}  // namespace

extern "C" void SetLogCallback(HostLogFunction log) { channel().host.store(log, std::memory_order_release); }

void fx::logMessage(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    LogChannel& c = channel();
    if (c.renderThread.load(std::memory_order_acquire) == std::this_thread::get_id()) {
        if (HostLogFunction host = c.host.load(std::memory_order_acquire)) host(text);
        return;
    }
    try {
        std::lock_guard<std::mutex> lock(c.mutex);
        // When 32 lines wait, new ones are dropped and the oldest kept.
        if (c.pending.size() < kMaxPending) c.pending.emplace_back(text);
        c.hasPending.store(true, std::memory_order_release);
    } catch (...) {
        // A message that cannot be queued is dropped; logging never fails its caller.
    }
}

void flushLog() {
    LogChannel& c = channel();
    c.renderThread.store(std::this_thread::get_id(), std::memory_order_release);
    if (!c.hasPending.load(std::memory_order_acquire)) return;
    std::vector<std::string> taken;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        // Swapped out under the lock and delivered after it, so a slow host callback does not hold
        // up threads that log.
        taken.swap(c.pending);
        c.hasPending.store(false, std::memory_order_release);
    }
    HostLogFunction host = c.host.load(std::memory_order_acquire);
    if (!host) return;
    for (const std::string& text : taken) host(text.c_str());
}
