// The C++ teletext grid against the built look's pixels, and the person mask
// the plugin hands orbfx measure for --stats.
#include "tests/host_rows.h"
#include "tests/plugin_gl/module_fixture.h"

#include "ffgl/offline_render.h"
#include "host/gl_state_check.h"
#include "host/picture_io.h"
#include "host/texture_readback.h"
#include "looks/teletext_grid.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace fx::test;

constexpr FFUInt32 kColumns = 0, kSeparated = 4, kScanlines = 7;

using TeletextGridModule = ModuleInstanceTest;

// Within float rounding of a cell's edge or of its gap's edge, where the
// shader's interpolated position can land on either side.
bool nearAnEdge(double frac, double gapStart) {
    const double e = 1e-4;
    return frac < e || frac > 1 - e || std::fabs(frac - gapStart) < e;
}

// "Separated" blacks the right 22 % and bottom 20 % of every cell, partial
// cells included: every gap pixel must fall where the grid puts one.
TEST_F(TeletextGridModule, SeparatedGapsFallWhereTheGridSays) {
    struct Case {
        int w, h;
        float columns;
    } cases[] = {{320, 180, 0.45f}, {181, 240, 0.f}, {256, 97, 0.13f}, {640, 360, 0.9f}};
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(plugin->instantiate(c.w, c.h, error)) << error;
        ASSERT_TRUE(plugin->setParameter(fx::test::HostPerson, 3.f));
        ASSERT_TRUE(plugin->setParameter(kColumns, c.columns));
        ASSERT_TRUE(plugin->setParameter(kSeparated, 1.f));
        ASSERT_TRUE(plugin->setParameter(kScanlines, 0.f));
        ASSERT_TRUE(plugin->setInput(c.w, c.h, solid(c.w, c.h, 128, 128, 128).data()));  // yellow cells
        ASSERT_TRUE(plugin->processFrame());
        const std::vector<uint8_t> px = plugin->readOutput();
        const fx::TeletextGrid grid = fx::teletextGrid(c.w, c.h, c.columns);
        int wrong = 0, onEdges = 0, lastColumn = -1, lastRow = -1;
        std::string first;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                int column = 0, row = 0;
                double fx = 0, fy = 0;
                grid.cellAt(x, y, column, row, fx, fy);
                lastColumn = std::max(lastColumn, column);
                lastRow = std::max(lastRow, row);
                if (nearAnEdge(fx, 0.78) || nearAnEdge(fy, 0.8)) {
                    ++onEdges;
                    continue;
                }
                const uint8_t* p = &px[(size_t(y) * c.w + x) * 4];
                const bool gap = fx > 0.78 || fy > 0.8;
                const int tone = fx::nearestTeletextTone(p[0], p[1], p[2]);
                if (tone != (gap ? 0 : 3) && wrong++ == 0)
                    first = "(" + std::to_string(x) + "," + std::to_string(y) + ") tone " + std::to_string(tone) +
                            " in cell " + std::to_string(column) + "," + std::to_string(row);
            }
        EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " Columns " << c.columns << ": first " << first;
        EXPECT_LT(onEdges, c.w * c.h / 20) << c.w << "x" << c.h << " Columns " << c.columns;
        EXPECT_EQ(lastColumn + 1, grid.columns) << c.w << "x" << c.h;
        EXPECT_EQ(lastRow + 1, grid.rows) << c.w << "x" << c.h;
    }
}

// The mask the look samples, read on the host's context: only with the key,
// for live and offline instances alike, and the host's state stays as it was.
TEST_F(TeletextGridModule, RefinedMaskIsReadableWithTheKey) {
    int pw = 0, ph = 0;
    std::vector<uint8_t> astronaut;
    ASSERT_TRUE(fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", pw, ph, astronaut));
    const int w = 160, h = 90;
    const fx::FfglModule& module = teletextModule();
    struct Case {
        bool offline;
        float person;
        int maskW, maskH;
    } cases[] = {{true, 1.f, w, h}, {false, 1.f, w, h}, {true, 3.f, 1, 1}};
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(plugin->instantiate(w, h, error)) << error;
        if (c.offline) {
            ASSERT_TRUE(plugin->enableOfflineRender());
        }
        ASSERT_TRUE(plugin->setParameter(fx::test::HostPerson, c.person));
        ASSERT_TRUE(plugin->setInput(pw, ph, astronaut.data()));
        plugin->setTime(0.0);
        ASSERT_TRUE(plugin->processFrame());

        RefinedMaskRecord wrong = {kOfflineRenderKey ^ 1, 0};
        EXPECT_EQ(module.call(kRefinedMaskCode, &wrong, plugin->handle()).UIntValue, FF_FAIL);
        EXPECT_EQ(module.call(kRefinedMaskCode, nullptr, plugin->handle()).UIntValue, FF_FAIL);
        std::vector<uint8_t> mask;
        int mw = 0, mh = 0;
        ASSERT_TRUE(fx::readRedTexture(plugin->refinedMask(), mask, mw, mh));
        EXPECT_EQ(mw, c.maskW);
        EXPECT_EQ(mh, c.maskH);
        const std::vector<std::string> state = fx::defaultGlStateDifferences(plugin->outputFramebuffer());
        EXPECT_TRUE(state.empty()) << state[0];
        const int person = int(std::count_if(mask.begin(), mask.end(), [](uint8_t v) { return v > 128; }));
        if (c.person == 3.f) {
            EXPECT_EQ(mask, std::vector<uint8_t>{255}) << "Whole Frame: all person";
        } else if (c.offline) {
            // Offline, the first frame already has its own mask: the astronaut, not the room.
            EXPECT_GT(person, w * h / 10);
            EXPECT_LT(person, w * h * 9 / 10);
        }
        plugin->deinstantiate();
    }
    RefinedMaskRecord right = {kOfflineRenderKey, 0};
    EXPECT_EQ(module.call(kRefinedMaskCode, &right, nullptr).UIntValue, FF_FAIL) << "no instance";
}

}  // namespace
