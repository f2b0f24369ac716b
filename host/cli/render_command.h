// ffgl-host render for commands that render as it does and add their own
// outputs (orbfx measure): its options, its checks and its frame loop, with
// a place to see each written frame of a clip.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/args/arg_parser.h"
#include "host/cli/plugin_session.h"

namespace fx {

// Makes something of a clip render's written frames. What it writes appears,
// like the render's output, only when the whole render succeeded.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // Before the first frame, with the plugin loaded and its parameters
    // assigned; it draws width x height.
    virtual bool open(PluginSession& session, int width, int height, std::string& error) = 0;
    // A written frame: the plugin's output, straight RGBA8, top row first.
    virtual bool add(int frame, const std::vector<uint8_t>& picture, std::string& error) = 0;
    // After the render's output appeared.
    virtual bool commit(std::string& error) = 0;
};

struct RenderArgs;

class RenderCommand {
public:
    // program and usage as ArgParser takes them; tool starts the messages
    // that are not about the arguments ("ffgl-host", "orbfx measure").
    RenderCommand(const std::string& program, const std::string& usage, const std::string& tool);
    ~RenderCommand();
    RenderCommand(const RenderCommand&) = delete;
    RenderCommand& operator=(const RenderCommand&) = delete;

    // Render's own options and relations are stated; a command adds its own.
    ArgParser& parser() { return argParser; }
    // Whether the input is a clip, known before the relations are checked.
    const bool& clipInput() const { return clipIn; }
    // A file a command's option names, empty when not given: checked as
    // --out is before any work.
    void alsoWrites(const std::string& path) { otherOutputs.push_back(&path); }
    // Parses, checks and renders; a clip's written frames go to observer too.
    int run(int argc, char** argv, FrameObserver* observer = nullptr);

private:
    std::unique_ptr<RenderArgs> args;
    ArgParser argParser;
    bool clipIn = false, clipOut = false;  // known once the paths are read
    std::vector<const std::string*> otherOutputs;
};

}  // namespace fx
