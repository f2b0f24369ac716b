// The built module loaded once per test program on the shared GL context,
// with its log lines collected, and the teletext tones to compare against.
#pragma once
#include "host/ffgl_module.h"
#include "host/hosted_instance.h"
#include "plugin/descriptor.h"
#include "tests/render/gl_test_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace fx::test {

inline std::vector<std::string>& moduleLog() {
    static std::vector<std::string> lines;
    return lines;
}

inline const FfglModule& teletextModule() {
    static FfglModule module;
    static const std::string problem = [] {
        std::string error;
        module.load(
            ORBFX_MODULE_PATH, [](const char* text) { moduleLog().emplace_back(text); }, error);
        return error;
    }();
    EXPECT_EQ(problem, "");
    return module;
}

// One instance of the module per test; the host's GL state must be back at
// its defaults after whatever the test drew.
struct ModuleInstanceTest : ::testing::Test {
    void SetUp() override {
        ASSERT_GL_CONTEXT();
        plugin = std::make_unique<HostedInstance>(teletextModule());
    }
    void TearDown() override {
        if (plugin) {
            EXPECT_TRUE(plugin->stateDifferences().empty()) << plugin->stateDifferences()[0];
        }
        plugin.reset();
    }
    std::unique_ptr<HostedInstance> plugin;
};

struct Tone {
    float r, g, b;
};
constexpr Tone kBlackTone = {0.012f, 0.008f, 0.024f};
constexpr Tone kRed = {0.86f, 0.04f, 0.04f};
constexpr Tone kGreen = {0.05f, 0.84f, 0.10f};
constexpr Tone kYellow = {0.847f, 0.788f, 0.094f};
constexpr Tone kBlue = {0.008f, 0.0f, 0.859f};
constexpr Tone kMagenta = {0.86f, 0.06f, 0.84f};
constexpr Tone kCyan = {0.145f, 0.855f, 0.855f};
constexpr Tone kWhite = {0.92f, 0.92f, 0.92f};

// The scan-stripe factor at pixel column x of a frame `height` tall: the
// stripe phase is measured from the pixel's left edge.
inline float scanFactor(int x, int height, float amount) {
    const float period = std::max(2.f, height / 640.f);
    return 1.f - amount * 0.22f * (0.5f + 0.5f * std::cos(6.2831853f * x / period));
}

// Opaque output pixel (x, row from the top) of a top-first RGBA8 image.
inline ::testing::AssertionResult pixelIs(const std::vector<uint8_t>& px, int width, int height, int x, int row,
                                          Tone tone, float scanlines = 0.6f) {
    const uint8_t* p = &px[(size_t(row) * width + x) * 4];
    const float f = scanFactor(x, height, scanlines) * 255.f;
    const float want[4] = {tone.r * f, tone.g * f, tone.b * f, 255.f};
    for (int c = 0; c < 4; ++c)
        if (std::fabs(p[c] - want[c]) > 1.01f)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << row << ") is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
                   << "," << int(p[3]) << ", want " << want[0] << "," << want[1] << "," << want[2] << ",255";
    return ::testing::AssertionSuccess();
}

// Straight RGBA8 picture of one colour.
inline std::vector<uint8_t> solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::vector<uint8_t> px(size_t(width) * height * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    return px;
}

}  // namespace fx::test
