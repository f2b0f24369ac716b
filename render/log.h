// The host log channel: one line per message, delivered only on the host's
// render thread. Other threads' messages wait (at most 32) for the next flush.
#pragma once

using HostLogFunction = void (*)(const char*);

extern "C" __attribute__((visibility("default"))) void SetLogCallback(HostLogFunction log);

namespace fx {

// printf-style; any thread. Cut to 2047 characters.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fx

// Render thread only: records the calling thread as the render thread and
// delivers what other threads queued, oldest first.
void flushLog();
