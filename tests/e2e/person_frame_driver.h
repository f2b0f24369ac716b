// FxPlugin linked in directly on the current GL context, fed one still picture
// at 60 frames per second of a clock of its own, so that callers can wait for
// the person analysis and read back what the look was given and what it drew.
// One driver at a time: the clock is process-wide.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugin/fx_plugin.h"
#include "render/fbo.h"
#include "render/texture.h"

namespace fx::e2e {

class PersonFrameDriver {
public:
    PersonFrameDriver();
    // The plugin's analyser runs `analysis` on its worker in place of its own.
    explicit PersonFrameDriver(FrameAnalysisFactory analysis);
    ~PersonFrameDriver();
    PersonFrameDriver(const PersonFrameDriver&) = delete;
    PersonFrameDriver& operator=(const PersonFrameDriver&) = delete;

    // rgba: straight RGBA8, top row first. Makes the host's framebuffer and
    // input texture at the picture's size and initialises the plugin's GL.
    bool start(const std::vector<uint8_t>& rgba, int width, int height, std::string& error);
    bool setParameter(FFUInt32 index, float value);
    // One frame, the clock `seconds` on (0 holds it, which also holds back new captures).
    bool frame(double seconds = 1.0 / 60.0);
    // Frames with a short sleep after each, until `done` holds after one. False
    // when a frame fails or `done` never holds within maxFrames.
    bool framesUntil(int maxFrames, const std::function<bool()>& done);
    // Until the look is handed a person found by the analysis, and the first
    // mask has eased in.
    bool framesUntilPerson(int maxFrames);

    const Subject& subject() const;
    Subject& subject();
    int width() const { return picWidth; }
    int height() const { return picHeight; }
    // The host framebuffer as drawn (premultiplied RGBA8), top row first.
    std::vector<uint8_t> output() const;
    // The mask texture the look samples, one byte per texel, top row first:
    // the frame's pixels, or one texel per cell when the look reads it at cell
    // centres only (cell row 0 in the texture's first row, so last here).
    std::vector<uint8_t> refinedMask(int& width, int& height) const;
    // The mask as the look reads it at each pixel of the frame, top row first:
    // on the cell grid, the value of the pixel's cell.
    std::vector<uint8_t> maskPerPixel() const;

private:
    std::unique_ptr<FxPlugin> plugin;
    Fbo host;
    Texture input;
    FFGLTextureStruct texture = {};
    FFGLTextureStruct* inputs[1] = {&texture};
    int picWidth = 0, picHeight = 0;
    bool glStarted = false;
};

}  // namespace fx::e2e
