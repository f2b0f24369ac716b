// What the render code logs, caught through the module's own log channel:
// the test thread becomes the render thread, so each message arrives at once.
#pragma once
#include "render/log.h"

#include <string>
#include <vector>

namespace fx::test {

inline std::vector<std::string>& capturedLog() {
    static std::vector<std::string> lines;
    return lines;
}

inline void captureLogLine(const char* text) { capturedLog().emplace_back(text); }

// Messages logged since the last call, oldest first.
inline std::vector<std::string> takeLog() {
    SetLogCallback(&captureLogLine);
    flushLog();
    std::vector<std::string> taken;
    taken.swap(capturedLog());
    return taken;
}

}  // namespace fx::test
