#include "host/progress_line.h"

#include <cmath>

#include "host/process_pipe.h"

namespace fx {

namespace {

constexpr double kTerminalInterval = 0.25, kLogInterval = 5.0;

}  // namespace

std::string progressText(int done, int total, double seconds) {
    const double fps = seconds > 0 ? done / seconds : 0;
    char text[96];
    int n = total > 0 ? std::snprintf(text, sizeof text, "frame %d/%d  %.1f fps", done, total, fps)
                      : std::snprintf(text, sizeof text, "frame %d  %.1f fps", done, fps);
    if (total > 0 && fps > 0 && done < total) {
        const long eta = std::lround((total - done) / fps);
        std::snprintf(text + n, sizeof text - size_t(n), "  ETA %ld:%02ld", eta / 60, eta % 60);
    }
    return text;
}

ProgressLine::ProgressLine(std::FILE* stream, int total) : stream(stream), total(total), terminal(isTerminal(stream)) {}

void ProgressLine::update(int done, double seconds) {
    if (seconds - lastShown < (terminal ? kTerminalInterval : kLogInterval)) return;
    lastShown = seconds;
    std::fprintf(stream, terminal ? "\r%-60s" : "%s\n", progressText(done, total, seconds).c_str());
    std::fflush(stream);
}

void ProgressLine::finish(int done, double seconds) {
    if (terminal && lastShown > 0) std::fprintf(stream, "\r%-60s\n", progressText(done, total, seconds).c_str());
}

}  // namespace fx
