// "Scanlines" on full-size frames: the stripes must show at the common output
// sizes, where the period is 2 or 3 pixels.
#include "tests/host_rows.h"
#include "tests/plugin_gl/module_fixture.h"

#include <algorithm>

namespace {

using namespace fx::test;

TEST(ScanStripes, ShowOnFullHdFramesBothWays) {
    ASSERT_GL_CONTEXT();
    for (const auto& [w, h] : {std::pair{1920, 1080}, {1080, 1920}}) {
        fx::HostedInstance plugin(teletextModule());
        std::string error;
        ASSERT_TRUE(plugin.instantiate(w, h, error)) << error;
        ASSERT_TRUE(plugin.setParameter(fx::test::HostPerson, 3.f));  // "Whole Frame": every cell one yellow
        const std::vector<uint8_t> grey = solid(w, h, 128, 128, 128);
        ASSERT_TRUE(plugin.setInput(w, h, grey.data()));
        ASSERT_TRUE(plugin.processFrame());
        const std::vector<uint8_t> px = plugin.readOutput();
        EXPECT_TRUE(plugin.stateDifferences().empty());
        plugin.deinstantiate();

        const int row = h / 2;
        int darkest = 255, brightest = 0;
        for (int x = 0; x < w; ++x) {
            ASSERT_TRUE(pixelIs(px, w, h, x, row, kYellow)) << w << "x" << h;
            darkest = std::min<int>(darkest, px[(size_t(row) * w + x) * 4]);
            brightest = std::max<int>(brightest, px[(size_t(row) * w + x) * 4]);
        }
        // At the default 60 % the stripe centres are 13 % darker than the gaps.
        EXPECT_LT(darkest, brightest * 0.9f) << w << "x" << h;
    }
}

}  // namespace
