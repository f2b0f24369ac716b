// One plugin instance driven the way a live FFGL host drives it: its own
// output framebuffer, a premultiplied input texture, time and beat per frame,
// and a check of the GL state the plugin hands back after every frame.
// Every call needs the GL context current.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ffgl/ffgl.h"
#include "host/ffgl_module.h"
#include "render/texture.h"

namespace fx {

class HostedInstance {
public:
    explicit HostedInstance(const FfglModule& module) : module(module) {}
    ~HostedInstance() { deinstantiate(); }
    HostedInstance(const HostedInstance&) = delete;
    HostedInstance& operator=(const HostedInstance&) = delete;

    // Makes the output framebuffer and instantiates (code 18) with viewport {0, 0, w, h}.
    bool instantiate(int width, int height, std::string& error);
    // Code 19, then frees the host's GL objects. Safe when not instantiated.
    void deinstantiate();

    // Asks the plugin to lock its frames to the host's time (ffgl/offline_render.h);
    // false when it has no such mode.
    bool enableOfflineRender();
    // The GL name of the texture the look samples as the person mask
    // (ffgl/offline_render.h); 0 when the plugin does not say.
    uint32_t refinedMask();
    bool setParameter(FFUInt32 index, float value);
    float parameter(FFUInt32 index) const;
    // What the plugin shows (code 7) for `value`; the parameter keeps its value.
    std::string displayAt(FFUInt32 index, float value);
    // Sends the time in milliseconds, as the common hosts and the SDK's
    // examples do (plugins there draw with hostTime / 1000).
    void setTime(double seconds);
    void setBeat(float bpm, float barPhase);
    // Code 23; the output framebuffer keeps its size.
    bool resize(int width, int height);

    // Straight RGBA8, top row first. Uploaded premultiplied into the lower-left
    // corner of a hardware texture at least as large, whose spare texels are
    // opaque magenta so that reading outside the used part shows.
    bool setInput(int width, int height, const uint8_t* rgba, int hardwareWidth = 0, int hardwareHeight = 0);

    // Binds the output framebuffer and viewport, processes (code 17) the input,
    // then records differences from the default GL state. True on FF_SUCCESS.
    bool processFrame();
    // The same with a record of the caller's making (null allowed).
    bool processRecord(ProcessOpenGLStruct* record);

    // The output as drawn (premultiplied RGBA8), top row first.
    std::vector<uint8_t> readOutput() const;
    // Differences found after the last processed frame; empty when clean.
    const std::vector<std::string>& stateDifferences() const { return differences; }

    void* handle() const { return instance; }
    uint32_t outputFramebuffer() const { return fbo; }
    uint32_t inputTexture() const { return inputTex.id; }
    int width() const { return outWidth; }
    int height() const { return outHeight; }

private:
    const FfglModule& module;
    void* instance = nullptr;
    uint32_t fbo = 0, colour = 0;
    Texture inputTex;
    int outWidth = 0, outHeight = 0;
    FFGLTextureStruct input = {};
    std::vector<std::string> differences;
};

}  // namespace fx
