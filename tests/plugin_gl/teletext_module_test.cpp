// The teletext look as a host sees it: the built module, dlopened, drawing
// into the host's framebuffer.
#include "tests/host_rows.h"
#include "tests/plugin_gl/module_fixture.h"

#include "host/gl_state_check.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"

#include <chrono>
#include <initializer_list>
#include <map>
#include <memory>
#include <thread>
#include <utility>

namespace {

using namespace fx::test;

// The look on its own: "Whole Frame" keeps the person analysis out of the colours.
void lookOnly(fx::HostedInstance& instance) { EXPECT_TRUE(instance.setParameter(fx::test::HostPerson, 3.f)); }

struct TeletextModule : ModuleInstanceTest {
    // Instantiates at the picture's size, sets the parameters, draws one frame.
    std::vector<uint8_t> draw(int w, int h, const std::vector<uint8_t>& picture,
                              std::initializer_list<std::pair<FFUInt32, float>> params = {}) {
        std::string error;
        EXPECT_TRUE(plugin->instantiate(w, h, error)) << error;
        lookOnly(*plugin);
        EXPECT_TRUE(plugin->setInput(w, h, picture.data()));
        for (auto [index, value] : params) EXPECT_TRUE(plugin->setParameter(index, value));
        EXPECT_TRUE(plugin->processFrame());
        return plugin->readOutput();
    }
};

TEST_F(TeletextModule, MidGreyDefaultsAreYellowEverywhere) {
    const int w = 96, h = 64;
    const std::vector<uint8_t> px = draw(w, h, solid(w, h, 128, 128, 128));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_TRUE(pixelIs(px, w, h, x, y, kYellow));
}

// Grey levels: 40 dark, 128 between the default cuts, 220 bright.
TEST_F(TeletextModule, CutsAndPalettesPickTheLevelColour) {
    struct Case {
        const char* what;
        uint8_t grey;
        std::initializer_list<std::pair<FFUInt32, float>> params;
        Tone want;
    } cases[] = {
        {"bright cut lowered", 128, {{fx::test::HostBrightCut, 0.45f}}, kCyan},
        {"default dark", 40, {}, kBlackTone},
        {"default bright", 220, {}, kCyan},
        {"white/blue dark", 40, {{fx::test::HostColours, 2}}, kBlue},
        {"white/blue middle", 128, {{fx::test::HostColours, 2}}, kCyan},
        {"white/blue bright", 220, {{fx::test::HostColours, 2}}, kWhite},
        {"red/yellow dark", 40, {{fx::test::HostColours, 3}}, kRed},
        {"red/yellow bright", 220, {{fx::test::HostColours, 3}}, kWhite},
        {"green/black middle", 128, {{fx::test::HostColours, 4}}, kGreen},
        {"green/black bright", 220, {{fx::test::HostColours, 4}}, kWhite},
        {"magenta/cyan dark", 40, {{fx::test::HostColours, 5}}, kMagenta},
        {"magenta/cyan middle", 128, {{fx::test::HostColours, 5}}, kCyan},
        {"magenta/cyan bright", 220, {{fx::test::HostColours, 5}}, kCyan},
        {"option 2.4 rounds to 2", 220, {{fx::test::HostColours, 2.4f}}, kWhite},
        // The bright cut never falls below the dark cut + 0.05 (0.8 .. 0.85).
        {"cuts crossed, middle", 210, {{fx::test::HostDarkCut, 1.f}, {fx::test::HostBrightCut, 0.f}}, kYellow},
        {"cuts crossed, bright", 228, {{fx::test::HostDarkCut, 1.f}, {fx::test::HostBrightCut, 0.f}}, kCyan},
        {"cuts crossed, dark", 200, {{fx::test::HostDarkCut, 1.f}, {fx::test::HostBrightCut, 0.f}}, kBlackTone},
    };
    const int w = 24, h = 16;
    for (const Case& c : cases) {
        const std::vector<uint8_t> px = draw(w, h, solid(w, h, c.grey, c.grey, c.grey), c.params);
        EXPECT_TRUE(pixelIs(px, w, h, 5, 7, c.want)) << c.what;
        EXPECT_TRUE(pixelIs(px, w, h, 20, 2, c.want)) << c.what;
    }
}

TEST_F(TeletextModule, FullEightColoursFollowHue) {
    struct Case {
        const char* what;
        uint8_t r, g, b;
        Tone want;
    } cases[] = {
        {"pure red", 255, 0, 0, kRed},
        {"dark red fades below the step", 204, 0, 0, kBlackTone},
        {"green", 0, 255, 0, kGreen},
        {"cyan-ish", 0, 200, 200, kCyan},
        {"magenta", 255, 0, 255, kMagenta},
        {"luma above 0.85 is white", 255, 255, 0, kWhite},
        {"luma at most 0.08 is black", 0, 0, 255, kBlackTone},
    };
    const int w = 24, h = 16;
    for (const Case& c : cases) {
        const std::vector<uint8_t> px = draw(w, h, solid(w, h, c.r, c.g, c.b), {{fx::test::HostColours, 1.f}});
        EXPECT_TRUE(pixelIs(px, w, h, 11, 9, c.want)) << c.what;
    }
}

TEST_F(TeletextModule, SeparatedBlackensRightAndBottomOfEveryCell) {
    // "Columns" 0: 40 cells across the 200-pixel side, 5 x 5.4 pixels each.
    const int w = 240, h = 200;
    const double cw = 5.0, ch = 5.4;
    const std::vector<uint8_t> px =
        draw(w, h, solid(w, h, 128, 128, 128), {{fx::test::HostColumns, 0.f}, {fx::test::HostSeparated, 1.f}});
    int gaps = 0;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const double gx = std::fmod((x + 0.5) / cw, 1.0), gy = std::fmod((row + 0.5) / ch, 1.0);
            if (std::fabs(gx - 0.78) < 0.01 || std::fabs(gy - 0.8) < 0.01) continue;
            const bool gap = gx > 0.78 || gy > 0.8;
            gaps += gap;
            ASSERT_TRUE(pixelIs(px, w, h, x, row, gap ? kBlackTone : kYellow)) << (gap ? "gap" : "cell");
        }
    EXPECT_GT(gaps, w * h / 4);
}

TEST_F(TeletextModule, TransparentPixelsStayTransparent) {
    // A pixel checkerboard of alpha: every cell centre is opaque or not, but
    // each output pixel follows its own source alpha.
    const int w = 32, h = 32;
    std::vector<uint8_t> picture = solid(w, h, 128, 128, 128);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 2) picture[(size_t(y) * w + x) * 4 + 3] = 0;
    const std::vector<uint8_t> px = draw(w, h, picture, {{fx::test::HostColumns, 0.f}});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &px[(size_t(y) * w + x) * 4];
            if ((x + y) % 2)
                ASSERT_EQ(p[0] + p[1] + p[2] + p[3], 0) << x << "," << y;
            else
                ASSERT_EQ(p[3], 255) << x << "," << y;
        }
}

std::vector<uint8_t> gradientPicture(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / (w - 1)), p[1] = uint8_t(y * 255 / (h - 1)), p[2] = 77;
            p[3] = uint8_t(255 - (x * y) % 200);
        }
    return px;
}

TEST_F(TeletextModule, MixAtThresholdCopiesTheInputExactly) {
    const int w = 40, h = 30;
    const std::vector<uint8_t> picture = gradientPicture(w, h);
    std::vector<uint8_t> premultiplied = picture;
    fx::premultiply(premultiplied);
    for (float mix : {0.f, 0.002f}) {
        EXPECT_EQ(draw(w, h, picture, {{fx::test::HostMix, mix}}), premultiplied) << "mix " << mix;
    }
    EXPECT_NE(draw(w, h, picture, {{fx::test::HostMix, 0.0021f}}), premultiplied);
}

// Inputs inside a larger hardware texture: the magenta padding must never show.
TEST_F(TeletextModule, PaddedInputIsReadOnlyInItsUsedPart) {
    const int w = 48, h = 36;
    const std::vector<uint8_t> picture = gradientPicture(w, h);
    std::vector<uint8_t> premultiplied = picture;
    fx::premultiply(premultiplied);
    std::string error;
    ASSERT_TRUE(plugin->instantiate(w, h, error)) << error;
    lookOnly(*plugin);
    ASSERT_TRUE(plugin->setInput(w, h, picture.data(), 64, 64));
    ASSERT_TRUE(plugin->setParameter(fx::test::HostMix, 0.f));
    ASSERT_TRUE(plugin->processFrame());
    EXPECT_EQ(plugin->readOutput(), premultiplied);

    const std::vector<uint8_t> grey = solid(w, h, 128, 128, 128);
    ASSERT_TRUE(plugin->setInput(w, h, grey.data(), 64, 64));
    ASSERT_TRUE(plugin->setParameter(fx::test::HostMix, 1.f));
    ASSERT_TRUE(plugin->processFrame());
    const std::vector<uint8_t> px = plugin->readOutput();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_TRUE(pixelIs(px, w, h, x, y, kYellow));
}

TEST_F(TeletextModule, GlStateIsBackAtDefaultsAfterInitAndEveryFrame) {
    const int w = 16, h = 16;
    std::string error;
    ASSERT_TRUE(plugin->instantiate(w, h, error)) << error;
    lookOnly(*plugin);
    const std::vector<std::string> afterInit = fx::defaultGlStateDifferences(plugin->outputFramebuffer());
    EXPECT_TRUE(afterInit.empty()) << afterInit[0];
    const std::vector<uint8_t> grey = solid(w, h, 128, 128, 128);
    ASSERT_TRUE(plugin->setInput(w, h, grey.data()));
    for (float mix : {1.f, 0.f, 0.f, 0.5f}) {
        // A host that left blending on must still get plain replacement.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        ASSERT_TRUE(plugin->setParameter(fx::test::HostMix, mix));
        ASSERT_TRUE(plugin->processFrame());
        EXPECT_TRUE(plugin->stateDifferences().empty()) << "mix " << mix << ": " << plugin->stateDifferences()[0];
    }
    // Half way between the grey source and the striped yellow.
    const float f = scanFactor(3, h, 0.6f), grey128 = 128 / 255.f;
    const Tone half = {(kYellow.r * f + grey128) / 2 / f, (kYellow.g * f + grey128) / 2 / f,
                       (kYellow.b * f + grey128) / 2 / f};
    EXPECT_TRUE(pixelIs(plugin->readOutput(), w, h, 3, 3, half));
}

// Frames of the person analysis touch more of the host's state than the look's:
// readbacks into pack buffers with their own alignment, read framebuffers,
// fences, mask uploads. None of it may show after any frame.
TEST_F(TeletextModule, GlStateIsBackAtDefaultsAfterAnalysedFrames) {
    int w = 0, h = 0;
    std::vector<uint8_t> astronaut;
    ASSERT_TRUE(fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", w, h, astronaut));
    std::string error;
    ASSERT_TRUE(plugin->instantiate(w, h, error)) << error;
    ASSERT_TRUE(plugin->setParameter(fx::test::HostPerson, 1.f));  // "AI Person"
    ASSERT_TRUE(plugin->setInput(w, h, astronaut.data()));
    auto frame = [&] {
        if (!plugin->processFrame()) return ::testing::AssertionFailure() << "frame failed";
        if (const GLenum e = glGetError(); e != GL_NO_ERROR) return ::testing::AssertionFailure() << "GL error " << e;
        if (!plugin->stateDifferences().empty()) return ::testing::AssertionFailure() << plugin->stateDifferences()[0];
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(frame()) << "first frame";
    // No mask before the first result; the person's new colours show that one
    // was captured, read back, handed over, analysed and uploaded.
    const std::vector<uint8_t> before = plugin->readOutput();
    int frames = 1, analysedFrom = 0;
    // Hang guard only; the module's clock is real time, so pace the frames.
    for (; frames < 5000 && (!analysedFrom || frames < analysedFrom + 60); ++frames) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        ASSERT_TRUE(frame()) << "frame " << frames;
        if (!analysedFrom && plugin->readOutput() != before) analysedFrom = frames;
    }
    EXPECT_NE(analysedFrom, 0) << "no analysis result reached the look in " << frames << " frames";
}

TEST_F(TeletextModule, FramesFailWithoutUsableInputOrViewport) {
    const int w = 8, h = 8;
    std::string error;
    ASSERT_TRUE(plugin->instantiate(w, h, error)) << error;
    lookOnly(*plugin);
    const std::vector<uint8_t> grey = solid(w, h, 128, 128, 128);
    ASSERT_TRUE(plugin->setInput(w, h, grey.data()));

    FFGLTextureStruct good = {FFUInt32(w), FFUInt32(h), FFUInt32(w), FFUInt32(h), plugin->inputTexture()};
    FFGLTextureStruct noHandle = good, noWidth = good, noHeight = good;
    noHandle.Handle = 0;
    noWidth.HardwareWidth = 0;
    noHeight.HardwareHeight = 0;
    FFGLTextureStruct* inputs[][1] = {{nullptr}, {&noHandle}, {&noWidth}, {&noHeight}};
    EXPECT_FALSE(plugin->processRecord(nullptr));
    for (auto& in : inputs) {
        ProcessOpenGLStruct record = {1, in, plugin->outputFramebuffer()};
        EXPECT_FALSE(plugin->processRecord(&record));
    }
    ProcessOpenGLStruct noArray = {1, nullptr, plugin->outputFramebuffer()};
    EXPECT_FALSE(plugin->processRecord(&noArray));
    FFGLTextureStruct* goodInputs[1] = {&good};
    ProcessOpenGLStruct none = {0, goodInputs, plugin->outputFramebuffer()};
    EXPECT_FALSE(plugin->processRecord(&none));
    ProcessOpenGLStruct ok = {1, goodInputs, plugin->outputFramebuffer()};
    EXPECT_TRUE(plugin->processRecord(&ok));

    ASSERT_TRUE(plugin->resize(0, h));
    EXPECT_FALSE(plugin->processFrame());
    ASSERT_TRUE(plugin->resize(w, h));
    EXPECT_TRUE(plugin->processFrame());
}

TEST_F(TeletextModule, ManyInstancesComeAndGoInAnyOrder) {
    const int w = 16, h = 16;
    const std::vector<uint8_t> grey = solid(w, h, 128, 128, 128);
    const fx::FfglModule& module = teletextModule();
    std::vector<std::unique_ptr<fx::HostedInstance>> live;
    auto add = [&](float brightCut) {
        live.push_back(std::make_unique<fx::HostedInstance>(module));
        std::string error;
        ASSERT_TRUE(live.back()->instantiate(w, h, error)) << error;
        lookOnly(*live.back());
        ASSERT_TRUE(live.back()->setInput(w, h, grey.data()));
        ASSERT_TRUE(live.back()->setParameter(fx::test::HostBrightCut, brightCut));
    };
    auto drawAll = [&] {
        for (auto& p : live) {
            ASSERT_TRUE(p->processFrame());
            const bool cyan = p->parameter(fx::test::HostBrightCut) < 0.5f;
            EXPECT_TRUE(pixelIs(p->readOutput(), w, h, 4, 4, cyan ? kCyan : kYellow));
            EXPECT_TRUE(p->stateDifferences().empty());
        }
    };
    for (float cut : {0.45f, 0.52f, 0.45f, 0.52f}) add(cut);
    drawAll();
    live.erase(live.begin() + 2);
    live.erase(live.begin());
    drawAll();
    add(0.45f);
    live.erase(live.begin() + 1);
    drawAll();
    live.clear();
    add(0.52f);
    drawAll();
}

// Every GL name of each kind that exists on the context now.
std::map<std::string, std::vector<GLuint>> liveGlNames() {
    std::map<std::string, std::vector<GLuint>> names;
    for (GLuint id = 1; id < 4096; ++id) {
        if (glIsTexture(id)) names["texture"].push_back(id);
        if (glIsBuffer(id)) names["buffer"].push_back(id);
        if (glIsFramebuffer(id)) names["framebuffer"].push_back(id);
        if (glIsVertexArray(id)) names["vertex array"].push_back(id);
        if (glIsProgram(id)) names["program"].push_back(id);
        if (glIsShader(id)) names["shader"].push_back(id);
    }
    return names;
}

TEST_F(TeletextModule, DeinstantiateReleasesEveryGlObject) {
    const auto before = liveGlNames();
    const int w = 64, h = 48;
    std::string error;
    ASSERT_TRUE(plugin->instantiate(w, h, error)) << error;
    const std::vector<uint8_t> picture = solid(w, h, 128, 100, 90);
    ASSERT_TRUE(plugin->setInput(w, h, picture.data()));
    // Analysed frames (readbacks, worker results, refined mask), then bypass frames.
    for (float mix : {1.f, 1.f, 1.f, 1.f, 0.f}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        ASSERT_TRUE(plugin->setParameter(fx::test::HostMix, mix));
        ASSERT_TRUE(plugin->processFrame());
    }
    plugin.reset();
    EXPECT_EQ(liveGlNames(), before);
}

// The instances in one context draw with one vertex array and read one white
// mask, which go with the last of them; another context has its own.
TEST_F(TeletextModule, OneTriangleAndOneWhiteMaskPerContext) {
    const auto before = liveGlNames();
    auto vertexArrays = [] { return liveGlNames()["vertex array"]; };
    const size_t arraysBefore = vertexArrays().size();
    const int w = 16, h = 16;
    const std::vector<uint8_t> grey = solid(w, h, 128, 128, 128);
    const fx::FfglModule& module = teletextModule();
    std::string error;
    fx::HostedInstance first(module), second(module);
    ASSERT_TRUE(first.instantiate(w, h, error)) << error;
    const uint32_t white = first.refinedMask();  // no mask drawn yet: the white one
    const std::vector<GLuint> arrays = vertexArrays();
    EXPECT_EQ(arrays.size(), arraysBefore + 1);
    ASSERT_TRUE(second.instantiate(w, h, error)) << error;
    EXPECT_EQ(second.refinedMask(), white);
    EXPECT_EQ(vertexArrays(), arrays);

    {
        fx::GlContext other;
        ASSERT_TRUE(other.create()) << other.error();
        fx::HostedInstance third(module);
        ASSERT_TRUE(third.instantiate(w, h, error)) << error;
        lookOnly(third);
        ASSERT_TRUE(third.setInput(w, h, grey.data()));
        ASSERT_TRUE(third.processFrame());
        EXPECT_TRUE(pixelIs(third.readOutput(), w, h, 4, 4, kYellow));
        const uint32_t otherWhite = third.refinedMask();
        EXPECT_TRUE(glIsTexture(otherWhite));
        EXPECT_EQ(vertexArrays().size(), 1u);
        third.deinstantiate();
        EXPECT_FALSE(glIsTexture(otherWhite));
        EXPECT_EQ(vertexArrays().size(), 0u);
    }
    ASSERT_GL_CONTEXT();
    EXPECT_TRUE(glIsTexture(white));
    EXPECT_EQ(vertexArrays(), arrays);

    first.deinstantiate();
    lookOnly(second);
    ASSERT_TRUE(second.setInput(w, h, grey.data()));
    ASSERT_TRUE(second.processFrame());
    EXPECT_TRUE(pixelIs(second.readOutput(), w, h, 4, 4, kYellow));
    EXPECT_EQ(vertexArrays(), arrays);
    second.deinstantiate();
    EXPECT_FALSE(glIsTexture(white));
    EXPECT_EQ(liveGlNames(), before);
}

}  // namespace
