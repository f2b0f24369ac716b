// The test host's own parts: parameter assignments, pixel conversions, the GL
// state check and the render command end to end.
#include "host/gl_state_check.h"
#include "host/param_assignment.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "tests/plugin_gl/module_fixture.h"

#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>

namespace {

using namespace fx::test;

TEST(ParamAssignment, NamesNumbersAndOptionNames) {
    const fx::HostPluginInfo info = teletextModule().describe();
    struct Case {
        const char* text;
        bool ok;
        FFUInt32 index;
        float value;
    } cases[] = {
        {"Mix=0.5", true, fx::PluginMix, 0.5f},
        {"Colours=Full 8 Colours", true, fx::TeletextColours, 1.f},
        {"Colours=4", true, fx::TeletextColours, 4.f},
        {"Person=Whole Frame", true, fx::PluginPerson, 3.f},
        {"Bright Cut=0.45", true, fx::TeletextBrightCut, 0.45f},
        {"Bright Cut=", false, 0, 0},
        {"Columns=lots", false, 0, 0},
        {"Colours=Sepia", false, 0, 0},
        {"Nothing=1", false, 0, 0},
        {"Columns", false, 0, 0},
    };
    for (const Case& c : cases) {
        FFUInt32 index = 99;
        float value = -1.f;
        std::string error;
        EXPECT_EQ(fx::resolveAssignment(info, c.text, index, value, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(index, c.index) << c.text;
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST(PixelOps, PremultiplyRoundsAndUnpremultiplyRestores) {
    std::vector<uint8_t> px = {255, 128, 0, 128, 200, 100, 50, 0, 10, 20, 30, 255};
    fx::premultiply(px);
    EXPECT_EQ(px, (std::vector<uint8_t>{128, 64, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255}));
    fx::unpremultiply(px);
    EXPECT_EQ(px, (std::vector<uint8_t>{255, 128, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255}));

    std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6};
    fx::flipRows(rows, 2);
    EXPECT_EQ(rows, (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));
}

TEST(GlStateCheck, ReportsEachDifference) {
    ASSERT_GL_CONTEXT();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(fx::defaultGlStateDifferences(0), std::vector<std::string>{});
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, tex);
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    const std::vector<std::string> diffs = fx::defaultGlStateDifferences(0);
    EXPECT_EQ(diffs, (std::vector<std::string>{"active texture unit is 3, not 0",
                                               "texture " + std::to_string(tex) + " bound on unit 3",
                                               "blending is 1, not 0", "colour mask is not all on"}));
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDeleteTextures(1, &tex);
}

int run(const std::string& args) {
    const std::string command = std::string(ORBFX_BUILD_DIR) + "/ffgl-host render " + ORBFX_MODULE_PATH + " " + args;
    return WEXITSTATUS(std::system(command.c_str()));
}

TEST(RenderCommand, WritesTheLastFrameAsPng) {
    const std::string out = std::string(ORBFX_BUILD_DIR) + "/tests/render_command_test.png";
    std::remove(out.c_str());
    const std::string in = std::string(ORBFX_SOURCE_DIR) + "/samples/astronaut.png";
    ASSERT_EQ(run("--in " + in + " --out " + out + " --frames 2 --size 64x48 --set 'Bright Cut=0.45'"), 0);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(fx::readPicture(out, w, h, px));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(px[3], 255);

    EXPECT_EQ(run("--in " + in + " --out " + out + " --set Nothing=1 2>/dev/null"), 1);
    EXPECT_EQ(run("--in " + in + " 2>/dev/null"), 2);
    EXPECT_EQ(run("--in /no/such.png --out " + out + " 2>/dev/null"), 1);
}

}  // namespace
