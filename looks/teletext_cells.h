// The teletext look's cell pass: one texel per cell holding the colour the
// cell shows, and one holding its state (looks/glsl/teletext_cells.glsl),
// kept on the GPU from frame to frame so that "Steady" can hold a cell's colour
// against camera noise. Two targets take turns: the pass reads last frame's
// cells and writes this frame's. They start over, empty, when the grid
// changes or the look is initialised again.
#pragma once
#include "render/fbo.h"
#include "render/program.h"

#include <cassert>
#include <cstdint>

namespace fx {

struct FrameInfo;

// The largest change per colour channel that "Steady" at 100 % holds; the
// share of it the cell's mean luma may move before the colour is let through;
// the share it may move the centre's way, and the share the centres around
// the cell may change on average since last frame, before a colour held
// against another tone for a frame is let through (docs/flicker.md: flicker
// on noisy stills against colours left behind on a pan); and the most frames
// in a row a held colour shows against another tone (six: noisy stills
// flicker under 0.2 % of cells, a still after noise settles within 0.1 s).
constexpr float kSteadyMaxHold = 0.25f;
constexpr float kSteadyMeanShare = 0.15f;
constexpr float kSteadyDriftShare = 0.7f * kSteadyMeanShare;
constexpr float kSteadyMotionShare = 0.2f;
constexpr int kSteadyFramesAgainst = 6;
// With sextants a cell changes when any of its six sixels does, so a sixel's
// colour and its cell's mean are held by this much more (docs/flicker.md:
// under 0.2 % of cells changing on noisy stills); the cells around count as
// still by the blocks' allowance.
constexpr float kSteadySextantHold = 1.5f;
// With sextants a colour is held against another tone beyond one frame only
// where the picture around shows noise to hold it against: the luma of the
// sixels' four reads spreads by at least this much on average over the
// sixels around. Camera noise spreads them by more; a clean picture moving
// slowly over a smooth area, whose sixels cross a cut by less than noise
// would, by far less (docs/flicker.md). A block cell reads one pixel.
constexpr float kSteadySextantNoise = 0.0125f;

// Sets uSixels, the samples a cell has across and down in the look's shaders.
void setSixels(Program& p, bool sextants);

class TeletextCells {
public:
    TeletextCells() = default;
    TeletextCells(const TeletextCells&) = delete;
    TeletextCells& operator=(const TeletextCells&) = delete;
    ~TeletextCells() { assert(triangle == 0 && "fx::TeletextCells destroyed without deInitGL()"); }

    bool initGL();
    void deInitGL();
    // Draws this frame's cells (the look's uniforms as the main pass has them),
    // holding colours within steady * kSteadyMaxHold; with sextants, each of a
    // cell's six sixels is held so, and a second pass gives each cell its two
    // tones and its sixels. False, with nothing drawn, when its targets cannot
    // be made (they are tried again next frame), would be larger than GL
    // allows or would hold more samples than the frame has pixels.
    bool draw(const FrameInfo& f, int32_t paramCount, float steady, bool sextants);
    // This frame's samples, for the main pass.
    uint32_t texture() const { return targets[current].colour.id; }
    // With sextants, this frame's cells' tones and sixels.
    uint32_t sextantTexture() const { return sextantTarget.colour.id; }

private:
    bool createTargets(int32_t across, int32_t down, int32_t samplesAcross, int32_t samplesDown, bool sextants);
    void releaseTargets();
    void drawSextants(uint32_t hostFbo, int32_t across, int32_t down);

    Program program, sextantProgram;
    uint32_t triangle = 0;
    Fbo targets[2];
    Texture states[2];  // each target's second colour attachment
    Fbo sextantTarget;
    int current = 0;
    int32_t largestSide = 0;  // GL_MAX_TEXTURE_SIZE
    // What the held cells were drawn for; another grid starts them over.
    float gridColumns = -1.f;
    int32_t gridWidth = 0, gridHeight = 0;
    bool gridSextants = false;
};

}  // namespace fx
