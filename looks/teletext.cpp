#include "looks/teletext.h"

#include "looks/teletext_body.h"
#include "render/pass_effect.h"

namespace fx {

namespace {

class Teletext : public PassEffect {
public:
    Teletext() : PassEffect(kTeletextName, kTeletextParamCount, kTeletextBody) {}

    // With no person bias the look treats the whole frame alike.
    bool wantsSubject(const float* params) override { return params[TeletextPersonBias] > 0.001f; }
};

}  // namespace

Effect* createTeletext() { return new Teletext; }

}  // namespace fx
