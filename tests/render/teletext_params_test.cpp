// The teletext look's shaders read each of its rows by name.
#include "looks/teletext.h"
#include "render/fbo.h"
#include "render/pass_effect.h"
#include "render/subject_info.h"
#include "tests/render/gl_test_context.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each name with the row it must read.
const std::pair<const char*, int32_t> kNames[] = {
    {"pColumns", fx::TeletextColumns},       {"pColours", fx::TeletextColours},     {"pDarkCut", fx::TeletextDarkCut},
    {"pBrightCut", fx::TeletextBrightCut},   {"pSeparated", fx::TeletextSeparated}, {"pFlash", fx::TeletextFlash},
    {"pPersonBias", fx::TeletextPersonBias}, {"pScanlines", fx::TeletextScanlines},
};
// One pixel column per name: the shader's column count, the target's width and the read-back all
// follow the table's length.
constexpr int kWidth = int(std::size(kNames));

TEST(TeletextParamNames, EveryRowReachesTheShaderByName) {
    ASSERT_GL_CONTEXT();
    // Column i shows what the shader reads by the i-th name.
    std::string body = "\nvec4 effect( vec2 uv )\n{\n\tint c = int( uv.x * " + std::to_string(kWidth) + ".0 );\n";
    // With uv.x at a pixel's centre, column 3 of 8 gives 3.5 / 8 * 8 = 3.5, which truncates to 3
    // and picks the fourth name.
    for (int i = 0; i < kWidth; ++i)
        body += "\tif ( c == " + std::to_string(i) + " ) return vec4( " + kNames[i].first + " );\n";
    body += "\treturn vec4( 0.0 );\n}\n";
    fx::PassEffect probe("names", fx::kTeletextFirstRowCount, fx::teletextParamDefines() + body);
    ASSERT_TRUE(probe.initGL());
    fx::Fbo target;
    // Float channels keep the values unrounded; 8 bits a channel would turn 0.05 into 13 / 255,
    // about 0.051, and fail the float comparison below.
    ASSERT_TRUE(target.create(kWidth, 1, GL_RGBA32F, fx::Filter::Nearest, fx::Wrap::Clamp));
    float params[fx::kTeletextRowCount];
    // Row 0 holds 0.05, row 1 holds 0.10 and so on: all distinct and none zero, so a name that
    // reads a neighbouring row, or the shader's zero fallback, shows up as a mismatch.
    for (int i = 0; i < fx::kTeletextRowCount; ++i) params[i] = 0.05f * float(i + 1);
    fx::SubjectInfo subject;
    fx::FrameInfo f;
    f.width = kWidth;
    f.height = 1;
    f.subject = &subject;
    f.hostFbo = target.fbo;
    f.params = params;
    // Both pointers share one array, but this count covers the first rows only, while
    // lookValueCount spans them all.
    f.paramCount = fx::kTeletextFirstRowCount;
    f.lookValues = params;
    f.lookValueCount = fx::kTeletextRowCount;
    probe.render(f);
    target.bind(0);
    const std::vector<float> px = fx::test::readRgba32f(kWidth, 1);
    // Four floats a pixel, so i * 4 is column i's red; vec4 of a single float puts the same value
    // in every channel.
    for (int i = 0; i < kWidth; ++i) EXPECT_FLOAT_EQ(px[size_t(i) * 4], params[kNames[i].second]) << kNames[i].first;
    probe.deInitGL();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.release();
}

}  // namespace
