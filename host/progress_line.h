// "frame 120/300  57.3 fps  ETA 0:03" for long renders: rewritten in place on
// a terminal (a few times a second), a plain line every few seconds otherwise.
#pragma once
#include <cstdio>
#include <string>

namespace fx {

// The text for `done` of `total` frames (0: unknown) after `seconds`.
std::string progressText(int done, int total, double seconds);

class ProgressLine {
public:
    ProgressLine(std::FILE* stream, int total);
    void update(int done, double seconds);
    // Ends the line on a terminal.
    void finish(int done, double seconds);

private:
    std::FILE* stream;
    int total;
    bool terminal;
    double lastShown = 0;
};

}  // namespace fx
