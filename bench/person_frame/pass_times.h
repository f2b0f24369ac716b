// GPU time per pass of a module's frames, from GL_TIME_ELAPSED queries: every
// glUseProgram the module makes ends the running query and starts one for the
// program now in use, named by its GL label. The module shares this process's
// GLEW, so swapping GLEW's glUseProgram pointer reaches the module's calls.
// Time between passes (clears, readbacks) counts to the program before it.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace fx::bench {

class PassTimes {
public:
    // After the module has set GLEW up (its first instantiation), before the
    // timed frames; the pointer goes back on destruction.
    PassTimes();
    ~PassTimes();
    PassTimes(const PassTimes&) = delete;
    PassTimes& operator=(const PassTimes&) = delete;

    void beginFrame();
    // Waits for the frame's queries and adds each pass's sum for the frame.
    void endFrame();
    // Mean milliseconds per frame of each pass seen, by program label: a pass
    // that runs on some frames only (the capture) is spread over all of them.
    std::map<std::string, double> meanPerFrame() const;

private:
    std::map<std::string, double> totalMs;
    int frames = 0;
};

}  // namespace fx::bench
