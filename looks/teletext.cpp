#include "looks/teletext.h"

#include "looks/teletext_body.h"
#include "looks/teletext_cells.h"
#include "render/pass_effect.h"

namespace fx {

namespace {

class Teletext : public PassEffect {
public:
    Teletext() : PassEffect(kTeletextName, kTeletextParamCount, kTeletextBody) {}

    // With no person bias the look treats the whole frame alike.
    bool wantsSubject(const float* params) override { return params[TeletextPersonBias] > 0.001f; }

private:
    bool onInitGL() override { return cells.initGL(); }
    void onDeInitGL() override { cells.deInitGL(); }
    // A module whose rows end before "Steady" draws without it.
    void preRender(const FrameInfo& f) override {
        const float steady = f.paramCount > TeletextSteady ? f.params[TeletextSteady] : 0.f;
        cellsReady = cells.draw(f, paramCount, steady);
    }
    void setLookUniforms(const FrameInfo&, Program& p) override {
        p.setTexture("uCells", 2, cellsReady ? cells.texture() : 0);
        p.set("uCellsReady", cellsReady ? 1.f : 0.f);
    }

    TeletextCells cells;
    bool cellsReady = false;
};

}  // namespace

Effect* createTeletext() { return new Teletext; }

}  // namespace fx
