// The teletext look drawn straight into a W x H RGBA8 target, with every
// parameter at its default. Tests give it an input and a mask, then draw().
#pragma once
#include "looks/teletext.h"
#include "render/effect.h"
#include "render/fbo.h"
#include "render/subject_info.h"
#include "render/texture.h"
#include "tests/render/gl_test_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace fx::test {

template <int W, int H>
struct TeletextFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_GL_CONTEXT();
        look.reset(createTeletext());
        ASSERT_TRUE(look->initGL());
        ASSERT_TRUE(target.create(W, H, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Clamp));
        for (int i = 0; i < kTeletextFirstRowCount; ++i) params[i] = kTeletextParams[i].defaultValue;
        params[TeletextSteady] = kTeletextLaterParams[0].defaultValue;
        f.width = W;
        f.height = H;
        f.subject = &subject;
        f.hostFbo = target.fbo;
        f.params = params;
        f.paramCount = kTeletextFirstRowCount;
        f.lookValues = params;
        f.lookValueCount = kTeletextRowCount;
    }
    void TearDown() override {
        if (look) look->deInitGL();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        target.release();
        input.release();
        mask.release();
    }
    // No person mask: a 1x1 white one, the plugin's own when the analysis does not run.
    void useWhiteMask() {
        const uint8_t white = 255;
        ASSERT_TRUE(mask.allocate(1, 1, GL_R8, fx::Filter::Linear, fx::Wrap::Clamp, &white));
        f.maskTexture = mask.id;
    }
    // The white mask, `columns` and no scan stripes: every pixel of a cell
    // (of a sixel with sextants) shows its tone.
    void plainCells(float columns) {
        useWhiteMask();
        params[TeletextColumns] = columns;
        params[TeletextScanlines] = 0.f;
    }
    std::vector<uint8_t> draw() {
        look->render(f);
        target.bind(0);
        return readRgba8(W, H);
    }

    std::unique_ptr<Effect> look;
    Fbo target;
    Texture input, mask;
    SubjectInfo subject;
    float params[kTeletextRowCount] = {};
    FrameInfo f;
};

}  // namespace fx::test
