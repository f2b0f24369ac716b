#include "looks/teletext_cells.h"

#include "looks/teletext.h"
#include "looks/teletext_body.h"
#include "render/effect.h"
#include "render/pass_effect.h"
#include "render/shader_texts.h"
#include "render/triangle.h"

#include <GL/glew.h>

#include <algorithm>

namespace fx {

void teletextCellGrid(float columns, int32_t width, int32_t height, int32_t& across, int32_t& down) {
    const float count = 40.f + 200.f * std::clamp(columns, 0.f, 1.f);
    const float cellWidth = float(std::min(width, height)) / count;
    across = int32_t(float(width) / cellWidth) + 2;
    down = int32_t(float(height) / (1.08f * cellWidth)) + 2;
}

bool TeletextCells::initGL() {
    gridColumns = -1.f;
    if (!ensureTriangle(triangle)) return false;
    return program.build(kFullscreenVertexShader, lookStageFragmentSource(kTeletextCellBody).c_str(),
                         "teletext-cells");
}

void TeletextCells::deInitGL() {
    program.release();
    deleteTriangle(triangle);
    for (Fbo& t : targets) t.release();
}

bool TeletextCells::draw(const FrameInfo& f, int32_t paramCount, float steady) {
    const float columns = f.params[TeletextColumns];
    int32_t across = 0, down = 0;
    teletextCellGrid(columns, f.width, f.height, across, down);
    const bool sameGrid = columns == gridColumns && f.width == gridWidth && f.height == gridHeight;
    const int previous = current;
    current ^= 1;
    if (!sameGrid) {
        gridColumns = columns;
        gridWidth = f.width;
        gridHeight = f.height;
        // New targets start transparent: no cell holds a colour.
        for (Fbo& t : targets) t.create(across, down, GL_RGBA32F, false, false);
    }
    if (!targets[0].fbo || !targets[1].fbo) {
        gridColumns = -1.f;
        return false;
    }
    targets[current].bind(f.hostFbo);
    glViewport(0, 0, across, down);
    glDisable(GL_BLEND);
    setFrameUniforms(program, f, paramCount);
    program.setTexture("uCells", 2, targets[previous].colour.id);
    const float hold = std::clamp(steady, 0.f, 1.f) * kSteadyMaxHold;
    program.set("uSteady", hold);
    program.set("uSteadyMean", hold * kSteadyMeanShare);
    drawTriangle(triangle);
    return true;
}

}  // namespace fx
