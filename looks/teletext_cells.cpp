#include "looks/teletext_cells.h"

#include "looks/teletext.h"
#include "looks/teletext_body.h"
#include "looks/teletext_grid.h"
#include "render/context_objects.h"
#include "render/effect.h"
#include "render/pass_effect.h"
#include "render/shader_texts.h"
#include "render/triangle.h"

#include <GL/glew.h>

#include <algorithm>

namespace fx {

bool TeletextCells::initGL() {
    gridColumns = -1.f;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestSide);
    if (!acquireTriangle(triangle)) return false;
    const std::string source = lookStageFragmentSource(teletextParamDefines() + kTeletextCellBody);
    const std::string sextants = lookStageFragmentSource(teletextParamDefines() + kTeletextSextantBody);
    return program.build(kFullscreenVertexShader, source.c_str(), "teletext-cells", {"fragColor", "state"}) &&
           sextantProgram.build(kFullscreenVertexShader, sextants.c_str(), "teletext-sextants");
}

void TeletextCells::deInitGL() {
    program.release();
    sextantProgram.release();
    releaseTriangle(triangle);
    releaseTargets();
}

void TeletextCells::releaseTargets() {
    for (Fbo& t : targets) t.release();
    for (Texture& t : states) t.release();
    sextantTarget.release();
}

void setSixels(Program& p, bool sextants) { p.set("uSixels", sextants ? 2.f : 1.f, sextants ? 3.f : 1.f); }

bool TeletextCells::createTargets(int32_t across, int32_t down, int32_t samplesAcross, int32_t samplesDown,
                                  bool sextants) {
    for (int i = 0; i < 2; ++i) {
        // New targets start transparent: no sample holds a colour.
        if (!targets[i].create(samplesAcross, samplesDown, GL_RGBA32F, Filter::Nearest, Wrap::Clamp) ||
            !states[i].allocate(samplesAcross, samplesDown, GL_RGBA32F, Filter::Nearest, Wrap::Clamp) ||
            !targets[i].attachSecond(states[i]))
            return false;
    }
    return !sextants || sextantTarget.create(across, down, GL_RGBA32F, Filter::Nearest, Wrap::Clamp);
}

bool TeletextCells::draw(const FrameInfo& f, int32_t paramCount, float steady, bool sextants) {
    const float columns = f.lookValues[TeletextColumns];
    // One spare cell each way: a pixel on a cell's edge may fall either side in the shader.
    const TeletextGrid grid = teletextGrid(f.width, f.height, columns);
    const int32_t across = grid.columns + 1, down = grid.rows + 1;
    const int32_t samplesAcross = sextants ? 2 * across : across, samplesDown = sextants ? 3 * down : down;
    // Samples smaller than pixels (a strip frame at many columns) hold nothing a
    // pixel would not: the look reads each pixel's cell itself for less.
    if (samplesAcross > largestSide || samplesDown > largestSide ||
        int64_t(samplesAcross) * samplesDown > int64_t(f.width) * f.height) {
        releaseTargets();
        gridColumns = -1.f;
        return false;
    }
    const bool sameGrid =
        columns == gridColumns && f.width == gridWidth && f.height == gridHeight && sextants == gridSextants;
    const int previous = current;
    current ^= 1;
    if (!sameGrid) {
        releaseTargets();
        gridColumns = columns;
        gridWidth = f.width;
        gridHeight = f.height;
        gridSextants = sextants;
        if (!createTargets(across, down, samplesAcross, samplesDown, sextants)) {
            releaseTargets();
            gridColumns = -1.f;
            return false;
        }
    }
    targets[current].bind(f.hostFbo);
    glViewport(0, 0, samplesAcross, samplesDown);
    glDisable(GL_BLEND);
    setFrameUniforms(program, f, paramCount);
    setSixels(program, sextants);
    program.setTexture("uCells", 2, targets[previous].colour.id);
    // A sixel's own colour is held by more than a block cell's; the picture
    // around it counts as still by the same measure, and must show noise.
    const float hold = std::clamp(steady, 0.f, 1.f) * kSteadyMaxHold;
    const float sampleHold = hold * (sextants ? kSteadySextantHold : 1.f);
    program.set("uSteady", sampleHold);
    program.set("uSteadyMean", sampleHold * kSteadyMeanShare);
    program.set("uSteadyDrift", sampleHold * kSteadyDriftShare);
    program.setTexture("uState", 3, states[previous].id);
    program.set("uSteadyMotion", hold * kSteadyMotionShare);
    program.set("uSteadyNoise", sextants ? kSteadySextantNoise : 0.f);
    program.set("uSteadyFrames", float(kSteadyFramesAgainst));
    drawTriangle(triangle);
    if (sextants) drawSextants(f.hostFbo, across, down);
    return true;
}

void TeletextCells::drawSextants(uint32_t hostFbo, int32_t across, int32_t down) {
    sextantTarget.bind(hostFbo);
    glViewport(0, 0, across, down);
    glUseProgram(sextantProgram.id);
    sextantProgram.setTexture("uState", 3, states[current].id);
    drawTriangle(triangle);
}

}  // namespace fx
