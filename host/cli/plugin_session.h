// What the render and sheet commands share: a headless GL context, the plugin
// module, one instance at the output size, frames paced like a live host's,
// and still pictures drawn until the output settles.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/gl_context.h"
#include "host/ffgl_module.h"
#include "host/hosted_instance.h"

namespace fx {

class PluginSession {
public:
    // Makes the context, checks that the frame and input sizes fit this GL,
    // loads the plugin and instantiates it at width x height.
    bool open(const std::string& plugin, int width, int height, int inputWidth, int inputHeight, std::string& error);
    // "NAME=VALUE" assignments; each is checked before any is set.
    bool assign(const std::vector<std::string>& sets, std::string& error);
    const HostPluginInfo& pluginInfo() const { return info; }
    HostedInstance& instance() { return *plugin; }

    // One frame at host time `seconds`; reports GL state the plugin left changed.
    bool drawFrame(int frame, double seconds, std::string& error);
    // Draws `frames` frames at 60 per second, or with frames 0 until the output
    // settles (a warning when it never does), and returns the last output,
    // straight alpha, top row first.
    bool drawStill(int frames, std::vector<uint8_t>& rgba, std::string& error);

private:
    GlContext context;
    FfglModule module;
    HostPluginInfo info;
    std::unique_ptr<HostedInstance> plugin;
};

// The frame size: --size WxH when given, else the input's.
bool parseSize(const std::string& text, int& width, int& height);

}  // namespace fx
