#include "host/cli/plugin_session.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ffgl/glew_init.h"
#include "host/gl_limits.h"
#include "host/interrupts.h"
#include "host/media_path.h"
#include "host/param_assignment.h"
#include "host/pixel_ops.h"
#include "host/progress_line.h"
#include "host/settle_tracker.h"

namespace fx {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

void printLog(const char* text) { std::fprintf(stderr, "[plugin] %s\n", text); }

}  // namespace

const char kInterrupted[] = "interrupted";

int reportInterrupted(const std::string& program, const std::string& out) {
    std::fprintf(stderr, "%s: interrupted; %s was left as it was\n", program.c_str(), out.c_str());
    return interruptedExitCode();
}

namespace {

// For the progress line only: what is drawn never depends on it.
using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

bool parseSize(const std::string& text, int& width, int& height) {
    // Digits only, each side 1 to 1 000 000: anything larger is refused by the GL check later.
    const size_t x = text.find('x');
    auto side = [](const std::string& digits, int& value) {
        if (digits.empty() || digits.size() > 7 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = std::atoi(digits.c_str());
        return value > 0 && value <= 1000000;
    };
    return x != std::string::npos && side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}

bool PluginSession::open(const std::string& pluginPath, int frameWidth, int frameHeight, int inputWidth,
                         int inputHeight, Timing frameTiming, std::string& error) {
    if (!context.create()) {
        error = context.error();
        return false;
    }
    if (!initGlew(&error)) return false;
    error = glSizeProblem("the frame", frameWidth, frameHeight);
    if (error.empty()) error = glSizeProblem("the input", inputWidth, inputHeight);
    if (!error.empty()) return false;
    if (!module.load(existingFileAsPath(pluginPath), printLog, error)) return false;
    info = module.describe();
    plugin = std::make_unique<HostedInstance>(module);
    width = frameWidth;
    height = frameHeight;
    timing = frameTiming;
    return instantiate(error);
}

bool PluginSession::restart(std::string& error) { return instantiate(error); }

bool PluginSession::instantiate(std::string& error) {
    if (!plugin->instantiate(width, height, error)) return false;
    if (timing == Timing::Offline && !plugin->enableOfflineRender() && !warnedNoOffline) {
        warnedNoOffline = true;
        std::fprintf(stderr,
                     "ffgl-host: warning: the plugin has no offline mode; its own timing may show in the "
                     "output\n");
    }
    return true;
}

bool PluginSession::assign(const std::vector<std::string>& sets, std::string& error) {
    std::vector<std::pair<FFUInt32, float>> values;
    for (const std::string& s : sets) {
        FFUInt32 index = 0;
        float value = 0.f;
        if (!resolveAssignment(info, s, index, value, error,
                               [this](FFUInt32 i, float v) { return plugin->displayAt(i, v); }))
            return false;
        values.emplace_back(index, value);
    }
    for (const auto& [index, value] : values)
        if (!plugin->setParameter(index, value)) {
            error = "the plugin refused parameter " + std::to_string(index);
            return false;
        }
    return true;
}

bool PluginSession::drawFrame(int frame, double seconds, std::string& error) {
    plugin->setTime(seconds);
    // Bars of four beats from time 0, so chunks and whole renders agree.
    plugin->setBeat(float(bpm), float(std::fmod(seconds * bpm / 240.0, 1.0)));
    if (!plugin->processFrame()) {
        error = "frame " + std::to_string(frame) + " failed";
        return false;
    }
    for (const std::string& d : plugin->stateDifferences())
        std::fprintf(stderr, "ffgl-host: frame %d left GL state changed: %s\n", frame, d.c_str());
    return true;
}

bool PluginSession::drawStill(int frames, std::vector<uint8_t>& rgba, std::string& error) {
    SettleTracker settle;
    ProgressLine progress(stderr, frames);
    const Clock::time_point start = Clock::now();
    int frame = 0;
    for (; frames ? frame < frames : !settle.done(); ++frame) {
        if (interruptSignal()) {
            error = kInterrupted;
            return false;
        }
        if (!drawFrame(frame, frame * kFrameSeconds, error)) return false;
        if (!frames) {
            rgba = plugin->readOutput();
            settle.frame(pixelDigest(rgba.data(), rgba.size()));
        }
        // Only slow renders (very large frames) show progress.
        if (secondsSince(start) > 3.0) progress.update(frame + 1, secondsSince(start));
    }
    progress.finish(frame, secondsSince(start));
    if (frames) rgba = plugin->readOutput();
    if (settle.timedOut())
        std::fprintf(stderr,
                     "ffgl-host: warning: the output was still changing after %d frames; wrote the last one. Set "
                     "--frames N for an exact count.\n",
                     settle.frameCount());
    unpremultiply(rgba);
    return true;
}

}  // namespace fx
