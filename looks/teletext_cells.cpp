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
    return program.build(kFullscreenVertexShader, source.c_str(), "teletext-cells", {"fragColor", "seen"});
}

void TeletextCells::deInitGL() {
    program.release();
    releaseTriangle(triangle);
    releaseTargets();
}

void TeletextCells::releaseTargets() {
    for (Fbo& t : targets) t.release();
    for (Texture& t : seen) t.release();
}

bool TeletextCells::createTargets(int32_t across, int32_t down) {
    for (int i = 0; i < 2; ++i) {
        // New targets start transparent: no cell holds a colour.
        if (!targets[i].create(across, down, GL_RGBA32F, Filter::Nearest, Wrap::Clamp) ||
            !seen[i].allocate(across, down, GL_RG32F, Filter::Nearest, Wrap::Clamp) ||
            !targets[i].attachSecond(seen[i]))
            return false;
    }
    return true;
}

bool TeletextCells::draw(const FrameInfo& f, int32_t paramCount, float steady) {
    const float columns = f.params[TeletextColumns];
    // One spare cell each way: a pixel on a cell's edge may fall either side in the shader.
    const TeletextGrid grid = teletextGrid(f.width, f.height, columns);
    const int32_t across = grid.columns + 1, down = grid.rows + 1;
    // Cells smaller than pixels (a strip frame at many columns) hold nothing a
    // pixel would not: the look reads each pixel's cell itself for less.
    if (across > largestSide || down > largestSide || int64_t(across) * down > int64_t(f.width) * f.height) {
        releaseTargets();
        gridColumns = -1.f;
        return false;
    }
    const bool sameGrid = columns == gridColumns && f.width == gridWidth && f.height == gridHeight;
    const int previous = current;
    current ^= 1;
    if (!sameGrid) {
        gridColumns = columns;
        gridWidth = f.width;
        gridHeight = f.height;
        if (!createTargets(across, down)) {
            releaseTargets();
            gridColumns = -1.f;
            return false;
        }
    }
    targets[current].bind(f.hostFbo);
    glViewport(0, 0, across, down);
    glDisable(GL_BLEND);
    setFrameUniforms(program, f, paramCount);
    program.setTexture("uCells", 2, targets[previous].colour.id);
    const float hold = std::clamp(steady, 0.f, 1.f) * kSteadyMaxHold;
    program.set("uSteady", hold);
    program.set("uSteadyMean", hold * kSteadyMeanShare);
    program.set("uSteadyDrift", hold * kSteadyDriftShare);
    program.setTexture("uSeen", 3, seen[previous].id);
    program.set("uSteadyMotion", hold * kSteadyMotionShare);
    program.set("uSteadyFrames", float(kSteadyFramesAgainst));
    drawTriangle(triangle);
    return true;
}

}  // namespace fx
