#include "looks/teletext.h"

#include "looks/teletext_body.h"
#include "looks/teletext_cells.h"
#include "looks/teletext_flash.h"
#include "looks/teletext_grid.h"
#include "render/pass_effect.h"

#include <cmath>

namespace fx {

namespace {

class Teletext : public PassEffect {
public:
    Teletext() : PassEffect(kTeletextName, kTeletextFirstRowCount, teletextParamDefines() + kTeletextBody) {}

    // With no person bias the look treats the whole frame alike.
    bool wantsSubject(const float* params) override { return params[TeletextPersonBias] > 0.001f; }
    // The mask is read at cell centres only: one texel per cell, row 0 the top row.
    MaskGrid maskGrid(const FrameInfo& f) override {
        const TeletextGrid cellGrid = teletextGrid(f.width, f.height, f.lookValues[TeletextColumns]);
        MaskGrid grid;
        // One spare each way: a pixel on a cell's edge may fall either side in the shader.
        grid.width = cellGrid.columns + 1;
        grid.height = cellGrid.rows + 1;
        grid.origin[0] = 0.f;
        grid.origin[1] = 1.f;
        grid.step[0] = float(cellGrid.cellWidth / f.width);
        grid.step[1] = -float(cellGrid.cellHeight / f.height);
        return grid;
    }

private:
    bool onInitGL() override { return cells.initGL(); }
    void onDeInitGL() override { cells.deInitGL(); }
    // A module whose rows end before "Steady" draws without it.
    void preRender(const FrameInfo& f) override {
        const float steady = f.lookValueCount > TeletextSteady ? f.lookValues[TeletextSteady] : 0.f;
        sextants = f.lookValueCount > TeletextMosaic && std::lround(f.lookValues[TeletextMosaic]) == MosaicSextants;
        cellsReady = cells.draw(f, paramCount, steady, sextants);
    }
    void setLookUniforms(const FrameInfo& f, Program& p) override {
        const float sync = f.lookValueCount > TeletextFlashSync ? f.lookValues[TeletextFlashSync] : float(FlashByClock);
        p.set("uFlashPhase", flashPhase(sync, f.time, f.barPhase));
        setSixels(p, sextants);
        p.setTexture("uCells", 2, cellsReady ? cells.texture() : 0);
        p.setTexture("uSextants", 3, cellsReady && sextants ? cells.sextantTexture() : 0);
        p.set("uCellsReady", cellsReady ? 1.f : 0.f);
    }

    TeletextCells cells;
    bool cellsReady = false;
    bool sextants = false;
};

}  // namespace

Effect* createTeletext() { return new Teletext; }

}  // namespace fx
