// What the render and sheet commands share: a headless GL context, the plugin
// module, one instance at the output size, frames drawn live or offline, and
// still pictures drawn until the output settles.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/gl_context.h"
#include "host/ffgl_module.h"
#include "host/hosted_instance.h"

namespace fx {

// Live: the caller paces frames by the wall clock, as a host would. Offline:
// frame times come from their index, and the plugin is asked to lock its
// analysis to the frames (ffgl/offline_render.h), so that the output is the
// same on any machine at any load.
enum class Timing { Live, Offline };

class PluginSession {
public:
    // Makes the context, checks that the frame and input sizes fit this GL,
    // loads the plugin and instantiates it at width x height.
    bool open(const std::string& plugin, int width, int height, int inputWidth, int inputHeight, Timing timing,
              std::string& error);
    // A fresh instance in place of the current one, so that nothing an earlier
    // render left in the plugin reaches the next. Parameters and input must be
    // set again.
    bool restart(std::string& error);
    // "NAME=VALUE" assignments; each is checked before any is set.
    bool assign(const std::vector<std::string>& sets, std::string& error);
    const HostPluginInfo& pluginInfo() const { return info; }
    HostedInstance& instance() { return *plugin; }

    // The tempo each frame's beat info carries (120 unless set).
    void setTempo(int beatsPerMinute) { bpm = beatsPerMinute; }
    // One frame at host time `seconds`, with its beat info; reports GL state
    // the plugin left changed.
    bool drawFrame(int frame, double seconds, std::string& error);
    // Draws `frames` frames at 60 per second of host time, or with frames 0
    // until the output settles (a warning when it never does), and returns the
    // last output, straight alpha, top row first. Offline timing only.
    bool drawStill(int frames, std::vector<uint8_t>& rgba, std::string& error);

private:
    bool instantiate(std::string& error);

    GlContext context;
    FfglModule module;
    HostPluginInfo info;
    std::unique_ptr<HostedInstance> plugin;
    int width = 0, height = 0;
    Timing timing = Timing::Live;
    int bpm = 120;
    bool warnedNoOffline = false;
};

// The error a frame loop reports when SIGINT or SIGTERM arrived (host/interrupts.h).
extern const char kInterrupted[];
// Says in one line, after "PROGRAM: ", that `out` was left as it was; returns
// the exit code.
int reportInterrupted(const std::string& program, const std::string& out);

// The frame size: --size WxH when given, else the input's.
bool parseSize(const std::string& text, int& width, int& height);

}  // namespace fx
