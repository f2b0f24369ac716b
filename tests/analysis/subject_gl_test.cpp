#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analysis/picture_squeeze.h"
#include "analysis/subject.h"
#include "analysis/subject_frame.h"
#include "analysis/subject_smoothing.h"
#include "render/pixel_alignment.h"
#include "render/texture.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "tests/render/gl_test_context.h"

namespace {

using namespace std::chrono_literals;

// Stands in for the networks: records the frame sizes it is given, and
// publishes a full mask once its gate is open.
struct FakeAnalysis {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, int>> sizes;
    std::vector<uint8_t> lastPixels;
    bool lastHadCrop = false;
    float lastRoi[4] = {};
    bool gateOpen = true;
    bool personFound = true;
    bool alphaMatte = false;
    bool leftHalf = false;  // the person fills the left half only

    fx::FrameAnalysisFactory factory() {
        return [this] {
            return [this](const fx::WorkerFrame& f, fx::WorkerResult& r) {
                std::unique_lock<std::mutex> lock(mutex);
                sizes.emplace_back(f.width, f.height);
                lastPixels = f.pixels;
                lastHadCrop = f.hasFaceCrop;
                std::copy(f.faceRoi, f.faceRoi + 4, lastRoi);
                changed.notify_all();
                changed.wait(lock, [&] { return gateOpen; });
                r.info = fx::SubjectInfo();
                r.info.hasPerson = personFound;
                r.info.inputHasAlpha = alphaMatte;
                r.maskBytes.assign(size_t(f.width) * f.height, personFound ? 255 : 0);
                if (leftHalf)
                    for (int y = 0; y < f.height; ++y)
                        std::fill_n(&r.maskBytes[size_t(y) * f.width + f.width / 2], f.width - f.width / 2, 0);
            };
        };
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex);
        gateOpen = true;
        changed.notify_all();
    }
    bool waitFrames(size_t n) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return sizes.size() >= n; });
    }
};

// Hang guard only.
bool waitIdle(fx::Subject& s) {
    for (int i = 0; i < 10000 && !s.workerIdle(); ++i) std::this_thread::sleep_for(1ms);
    return s.workerIdle();
}

struct Input {
    fx::Texture texture;
    int w = 0, h = 0;
    // Opaque grey on the left half, fully transparent on the right.
    Input(int w, int h) : Input(w, h, halfOpaque(w, h)) {}
    // Premultiplied RGBA8, bottom row first.
    Input(int w, int h, const std::vector<uint8_t>& px) : w(w), h(h) {
        texture.allocate(w, h, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, px.data());
    }
    ~Input() { texture.release(); }

    static std::vector<uint8_t> halfOpaque(int w, int h) {
        std::vector<uint8_t> px(size_t(w) * h * 4, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2 + (w == 1); ++x) {
                uint8_t* p = &px[(size_t(y) * w + x) * 4];
                p[0] = p[1] = p[2] = 128;
                p[3] = 255;
            }
        return px;
    }
};

// The opaque sample picture: its pixels top row first, and as a texture.
struct Astronaut {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Astronaut() { fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", w, h, rgba); }
    std::vector<uint8_t> bottomUp() const {
        std::vector<uint8_t> px = rgba;
        fx::flipRows(px, size_t(w) * 4);
        return px;
    }
};

void frame(fx::Subject& s, const Input& in, int mode, double time, bool wantFace = false, float edgeSoft = 0.3f) {
    fx::FrameInfo f;
    f.inputTexture = in.texture.id;
    f.width = in.w;
    f.height = in.h;
    s.process(fx::subjectFrameOf(f, mode, edgeSoft, wantFace, time, 1.0 / 60));
}

// The texture's red channel, bottom row first, and its size.
std::vector<uint8_t> readMask(GLuint tex, int& w, int& h) {
    glBindTexture(GL_TEXTURE_2D, tex);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> red(size_t(w) * h);
    {
        const fx::PixelAlignment pack(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, red.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return red;
}

class SubjectGl : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GL_CONTEXT(); }
};

TEST_F(SubjectGl, NetworkImageAndMaskSizesFollowTheViewport) {
    const struct {
        int w, h, netH, maskW, maskH;
    } cases[] = {{1920, 1080, 144, 1280, 720},
                 {1080, 1920, 256, 720, 1280},
                 {640, 480, 144, 640, 480},
                 {1, 1, 256, 1, 1},
                 {1, 2000, 256, 1, 1280}};  // the long side stays within 1280
    for (const auto& c : cases) {
        FakeAnalysis fake;
        fx::Subject s(fake.factory());
        ASSERT_TRUE(s.initGL());
        const Input in(c.w, c.h);
        frame(s, in, fx::PersonAi, 0.0);
        glFinish();
        frame(s, in, fx::PersonAi, 0.01);  // hands the readback over
        ASSERT_TRUE(fake.waitFrames(1));
        ASSERT_TRUE(waitIdle(s));
        frame(s, in, fx::PersonAi, 0.02);                         // takes the result and refines it
        frame(s, in, fx::PersonAi, 0.02 + fx::kMaskEaseSeconds);  // eased in
        EXPECT_EQ(fake.sizes[0], std::make_pair(256, c.netH)) << c.w << "x" << c.h;
        int w, h;
        const std::vector<uint8_t> mask = readMask(s.refinedMask(), w, h);
        EXPECT_EQ(w, c.maskW);
        EXPECT_EQ(h, c.maskH);
        EXPECT_EQ(mask[0], 255);
        EXPECT_TRUE(s.info().hasPerson);
        s.deInitGL();
        EXPECT_FALSE(s.workerRunning());
    }
}

TEST_F(SubjectGl, GridMaskHoldsTheWholeFrameMaskAtItsPoints) {
    const Astronaut a;
    const Input in(a.w, a.h, a.bottomUp());
    FakeAnalysis fake;
    fake.leftHalf = true;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    frame(s, in, fx::PersonAi, 0.0);
    glFinish();
    frame(s, in, fx::PersonAi, 0.01);
    ASSERT_TRUE(fake.waitFrames(1));
    ASSERT_TRUE(waitIdle(s));
    frame(s, in, fx::PersonAi, 0.02);
    frame(s, in, fx::PersonAi, 0.02 + fx::kMaskEaseSeconds);
    int fw, fh;
    const std::vector<uint8_t> whole = readMask(s.refinedMask(), fw, fh);
    ASSERT_EQ(fw, a.w);
    EXPECT_FALSE(s.refinedMaskOnGrid());

    // Every 4th pixel's centre from pixel (2, 2): texel (i, j) is pixel (2 + 4i, 2 + 4j).
    const int n = a.w / 4;
    fx::MaskGrid grid;
    grid.width = grid.height = n;
    grid.origin[0] = grid.origin[1] = 0.5f / float(a.w);
    grid.step[0] = grid.step[1] = 4.f / float(a.w);
    s.setMaskGrid(grid);
    frame(s, in, fx::PersonAi, 0.03 + fx::kMaskEaseSeconds);
    int gw, gh;
    const std::vector<uint8_t> points = readMask(s.refinedMask(), gw, gh);
    ASSERT_TRUE(s.refinedMaskOnGrid());
    ASSERT_EQ(gw, n);
    ASSERT_EQ(gh, n);
    int edges = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int w = whole[size_t(2 + 4 * j) * a.w + 2 + 4 * i];
            edges += w > 0 && w < 255;
            ASSERT_NEAR(points[size_t(j) * n + i], w, 1) << "texel " << i << "," << j;
        }
    EXPECT_GT(edges, 0) << "no point on the mask's soft edge";

    // A grid with more points than the whole-frame mask buys nothing: the whole frame it is.
    grid.width = a.w + 1;
    grid.height = a.h;
    s.setMaskGrid(grid);
    frame(s, in, fx::PersonAi, 0.04 + fx::kMaskEaseSeconds);
    EXPECT_FALSE(s.refinedMaskOnGrid());
    EXPECT_TRUE(readMask(s.refinedMask(), gw, gh) == whole) << gw << "x" << gh;
    s.deInitGL();
}

// Frames drawn before the first result showed no person: that result eases
// in over kMaskEaseSeconds rather than recolouring the person at once.
TEST_F(SubjectGl, FirstMaskEasesIn) {
    FakeAnalysis fake;
    fake.gateOpen = false;  // the result waits until the frame that is to take it
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    const Input in(64, 64);
    frame(s, in, fx::PersonAi, 0.0);
    glFinish();
    frame(s, in, fx::PersonAi, 0.01);
    ASSERT_TRUE(fake.waitFrames(1));
    EXPECT_FALSE(s.info().hasPerson);
    fake.open();
    ASSERT_TRUE(waitIdle(s));
    const struct {
        double time;
        int low, high;
    } steps[] = {{0.02, 0, 0}, {0.02 + fx::kMaskEaseSeconds / 2, 126, 129}, {0.02 + fx::kMaskEaseSeconds, 255, 255}};
    for (const auto& step : steps) {
        frame(s, in, fx::PersonAi, step.time);
        int w, h;
        const std::vector<uint8_t> mask = readMask(s.refinedMask(), w, h);
        EXPECT_TRUE(s.info().hasPerson);
        EXPECT_GE(mask[0], step.low) << "at " << step.time << " s";
        EXPECT_LE(mask[0], step.high) << "at " << step.time << " s";
    }
    s.deInitGL();
}

TEST_F(SubjectGl, CapturesAtMostThirtyTimesASecondAndAfterTheClockGoesBack) {
    FakeAnalysis fake;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    const Input in(64, 64);
    // Each step: the frames before it are finished, so the poll frees every slot
    // (handing the newest readback over) and a slot in flight afterwards is this
    // call's capture. Steps that hand a frame over cannot capture: the worker is busy.
    const struct {
        double time;
        bool captures;
    } steps[] = {{0.0, true}, {0.01, false}, {0.02, false}, {0.0334, true}, {0.04, false}, {0.05, false}, {0.01, true}};
    for (const auto& step : steps) {
        glFinish();
        frame(s, in, fx::PersonAi, step.time);
        EXPECT_EQ(s.readbacksInFlight(), step.captures ? 1 : 0) << step.time;
        ASSERT_TRUE(waitIdle(s));
    }
    EXPECT_EQ(fake.sizes.size(), 2u);
    s.deInitGL();
}

// A GPU that never finishes: every fence poll answers "not yet".
GLenum GLAPIENTRY neverSignalled(GLsync, GLbitfield, GLuint64) { return GL_TIMEOUT_EXPIRED; }

TEST_F(SubjectGl, AllThreeSlotsInFlightStopCapturesUntilOneSignals) {
    FakeAnalysis fake;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    const Input in(64, 64);
    const PFNGLCLIENTWAITSYNCPROC realWait = glClientWaitSync;
    glClientWaitSync = neverSignalled;
    double t = 0.0;
    for (int i = 0; i < 6; ++i, t += 0.05) {
        frame(s, in, fx::PersonAi, t);
        EXPECT_EQ(s.readbacksInFlight(), std::min(i + 1, 3)) << i;
    }
    EXPECT_TRUE(fake.sizes.empty());
    {
        // The worker stays busy with the frame handed over until the gate opens.
        std::lock_guard<std::mutex> lock(fake.mutex);
        fake.gateOpen = false;
    }
    glClientWaitSync = realWait;
    glFinish();
    frame(s, in, fx::PersonAi, t);  // all three signal: one is handed over, none captured
    ASSERT_TRUE(fake.waitFrames(1));
    EXPECT_EQ(s.readbacksInFlight(), 0);
    fake.open();
    ASSERT_TRUE(waitIdle(s));
    frame(s, in, fx::PersonAi, t + 0.05);
    EXPECT_EQ(s.readbacksInFlight(), 1);
    EXPECT_EQ(fake.sizes.size(), 1u);
    s.deInitGL();
}

TEST_F(SubjectGl, WholeFrameGivesTheWhiteMaskAndStartsNoWorker) {
    FakeAnalysis fake;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    const Input in(32, 16);
    frame(s, in, fx::PersonWholeFrame, 0.0);
    EXPECT_FALSE(s.workerRunning());
    EXPECT_EQ(s.readbacksInFlight(), 0);
    EXPECT_FALSE(s.info().hasPerson);
    int w, h;
    EXPECT_EQ(readMask(s.refinedMask(), w, h), std::vector<uint8_t>{255});
    EXPECT_EQ(w, 1);
    s.deInitGL();
}

// Analysers on two threads, each thread with a context of its own, come and
// go at once: the two of a context share its white mask, which is white there.
TEST_F(SubjectGl, AnalysersOnTwoThreadsEachReadTheirContextsWhiteMask) {
    auto run = [](std::string& problem) {
        fx::GlContext context;
        if (!context.create()) {
            problem = context.error();
            return;
        }
        FakeAnalysis fake;
        for (int i = 0; i < 20 && problem.empty(); ++i) {
            fx::Subject a(fake.factory()), b(fake.factory());
            const Input in(8, 8);
            if (a.initGL() && b.initGL()) {
                frame(a, in, fx::PersonWholeFrame, 0.0);
                frame(b, in, fx::PersonWholeFrame, 0.0);
                int w, h;
                if (a.refinedMask() != b.refinedMask())
                    problem = "the analysers of one context have white masks of their own";
                else if (readMask(a.refinedMask(), w, h) != std::vector<uint8_t>{255})
                    problem = "the white mask is not a white 1x1 texture of this context";
            } else {
                problem = "initGL failed";
            }
            a.deInitGL();
            b.deInitGL();
        }
    };
    std::string problems[2];
    std::thread one(run, std::ref(problems[0])), two(run, std::ref(problems[1]));
    one.join();
    two.join();
    EXPECT_EQ(problems[0], "");
    EXPECT_EQ(problems[1], "");
}

TEST_F(SubjectGl, InputAlphaFromTheFirstFrameWithoutCaptures) {
    FakeAnalysis fake;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    const Input in(64, 8);
    frame(s, in, fx::PersonInputAlpha, 0.0);
    EXPECT_EQ(s.readbacksInFlight(), 0);
    int w, h;
    const std::vector<uint8_t> mask = readMask(s.refinedMask(), w, h);
    ASSERT_EQ(w, 64);
    EXPECT_EQ(mask[10], 255);  // opaque left half
    EXPECT_EQ(mask[50], 0);    // transparent right half
    s.deInitGL();
}

TEST_F(SubjectGl, NetworkModesAreEmptyUntilTheFirstResult) {
    FakeAnalysis fake;
    fake.gateOpen = false;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    const Input in(64, 64);
    for (int mode : {fx::PersonAuto, fx::PersonAi}) {
        frame(s, in, mode, 0.0);
        glFinish();
        frame(s, in, mode, 0.1);
        int w, h;
        const std::vector<uint8_t> mask = readMask(s.refinedMask(), w, h);
        EXPECT_EQ(mask, std::vector<uint8_t>(mask.size(), 0)) << mode;
        EXPECT_FALSE(s.info().hasPerson);
    }
    ASSERT_TRUE(fake.waitFrames(1));
    fake.open();
    s.deInitGL();
}

TEST_F(SubjectGl, AutoFollowsAMatteFoundInTheInputAlpha) {
    FakeAnalysis fake;
    fake.alphaMatte = true;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    const Input in(64, 8);
    frame(s, in, fx::PersonAuto, 0.0);
    glFinish();
    frame(s, in, fx::PersonAuto, 0.01);
    ASSERT_TRUE(fake.waitFrames(1));
    ASSERT_TRUE(waitIdle(s));
    frame(s, in, fx::PersonAuto, 0.02);
    EXPECT_TRUE(s.info().inputHasAlpha);
    int w, h;
    const std::vector<uint8_t> mask = readMask(s.refinedMask(), w, h);
    EXPECT_EQ(mask[10], 255);
    EXPECT_EQ(mask[50], 0);  // the network mask would be 255 everywhere
    s.deInitGL();
}

TEST_F(SubjectGl, DownPassMatchesTheCpuSqueeze) {
    const Astronaut a;
    ASSERT_EQ(a.w, 512);
    const Input in(a.w, a.h, a.bottomUp());
    FakeAnalysis fake;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    frame(s, in, fx::PersonAi, 0.0);
    glFinish();
    frame(s, in, fx::PersonAi, 0.01);
    ASSERT_TRUE(fake.waitFrames(1));
    ASSERT_TRUE(waitIdle(s));
    s.deInitGL();
    const std::vector<uint8_t> cpu = fx::squeezePicture(a.rgba.data(), a.w, a.h, 256, 256);
    ASSERT_EQ(fake.lastPixels.size(), cpu.size());
    int worst = 0;
    for (size_t i = 0; i < cpu.size(); ++i) worst = std::max(worst, std::abs(int(fake.lastPixels[i]) - int(cpu[i])));
    EXPECT_LE(worst, 2);
}

TEST_F(SubjectGl, FindsTheAstronautWithTheRealNetworks) {
    const Astronaut a;
    const Input in(a.w, a.h, a.bottomUp());
    fx::Subject s;
    ASSERT_TRUE(s.initGL());
    double t = 0.0;
    for (int i = 0; i < 1000 && !s.info().hasPerson; ++i) {
        frame(s, in, fx::PersonAuto, t += 1.0 / 30);
        glFinish();
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(s.info().hasPerson);
    EXPECT_FALSE(s.info().inputHasAlpha);
    frame(s, in, fx::PersonAuto, t + fx::kMaskEaseSeconds);
    int w, h;
    const std::vector<uint8_t> mask = readMask(s.refinedMask(), w, h);
    ASSERT_EQ(w, 512);
    const fx::SubjectInfo& info = s.info();
    const int hx = int(info.head[0] * w), hy = int(info.head[1] * h);
    EXPECT_GT(mask[size_t(hy) * w + hx], 200);      // the head is person
    EXPECT_EQ(mask[size_t(h - 2) * w + w - 2], 0);  // the top-right corner is not
    s.deInitGL();
}

TEST_F(SubjectGl, FaceCropFollowsTheFirstPersonAndTravelsWithItsRegion) {
    const Input in(64, 64, std::vector<uint8_t>(64 * 64 * 4, 200));
    FakeAnalysis fake;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    frame(s, in, fx::PersonAi, 0.0, true);  // no result yet: no crop
    glFinish();
    frame(s, in, fx::PersonAi, 0.01, true);
    ASSERT_TRUE(fake.waitFrames(1));
    EXPECT_FALSE(fake.lastHadCrop);
    EXPECT_EQ(fake.lastPixels.size(), 256u * 256 * 4);
    ASSERT_TRUE(waitIdle(s));
    frame(s, in, fx::PersonAi, 0.02, true);  // takes the result: a person
    ASSERT_TRUE(s.info().hasPerson);
    frame(s, in, fx::PersonAi, 0.05, true);
    glFinish();
    frame(s, in, fx::PersonAi, 0.06, true);
    ASSERT_TRUE(fake.waitFrames(2));
    EXPECT_TRUE(fake.lastHadCrop);
    ASSERT_EQ(fake.lastPixels.size(), 256u * 256 * 4 + 128 * 128 * 4);
    // The region came from the default head (0.5, 0.8), radius 0.06, on a square frame.
    const float roi[4] = {0.5f - 0.126f, 0.8f - 0.126f, 0.252f, 0.252f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(fake.lastRoi[i], roi[i], 1e-6) << i;
    const uint8_t* crop = &fake.lastPixels[256 * 256 * 4];
    EXPECT_EQ(crop[0], 255);  // 200 at alpha 200, un-premultiplied
    EXPECT_EQ(crop[128 * 128 * 4 - 1], 200);
    EXPECT_FALSE(s.info().hasFace);
    ASSERT_TRUE(waitIdle(s));
    s.deInitGL();
}

// Captures at time t, hands the frame over and takes the worker's result, as
// three frames do on a host, then draws one frame once the mask has eased in
// and waits for the worker; the fake's frame count reaches n.
void analyseOnce(fx::Subject& s, FakeAnalysis& fake, const Input& in, double t, size_t n, bool wantFace = false) {
    frame(s, in, fx::PersonAi, t, wantFace);
    glFinish();
    frame(s, in, fx::PersonAi, t + 0.01, wantFace);
    ASSERT_TRUE(fake.waitFrames(n));
    ASSERT_TRUE(waitIdle(s));
    frame(s, in, fx::PersonAi, t + 0.02, wantFace);
    frame(s, in, fx::PersonAi, t + 0.02 + fx::kMaskEaseSeconds, wantFace);
    // That frame may have handed another capture over: the fake is read once it is done.
    ASSERT_TRUE(waitIdle(s));
}

int softTexels(const std::vector<uint8_t>& mask) {
    return int(std::count_if(mask.begin(), mask.end(), [](uint8_t v) { return v > 0 && v < 255; }));
}

TEST_F(SubjectGl, EdgeSoftWidensTheRefinedMasksEdge) {
    FakeAnalysis fake;
    fake.leftHalf = true;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    const Input in(256, 144, std::vector<uint8_t>(256 * 144 * 4, 200));
    analyseOnce(s, fake, in, 0.0, 1);
    int w, h;
    frame(s, in, fx::PersonAi, 0.5, false, 0.f);
    const std::vector<uint8_t> hard = readMask(s.refinedMask(), w, h);
    frame(s, in, fx::PersonAi, 0.51, false, 1.f);
    const std::vector<uint8_t> soft = readMask(s.refinedMask(), w, h);
    EXPECT_GT(softTexels(soft), softTexels(hard))
        << "soft texels at Edge Soft 0: " << softTexels(hard) << ", at 1: " << softTexels(soft);
    EXPECT_EQ(hard[size_t(h / 2) * w + 10], 255);  // both keep the person's side
    EXPECT_EQ(soft[size_t(h / 2) * w + w - 10], 0);
    s.deInitGL();
}

TEST_F(SubjectGl, InitialisedAgainAfterDeInitItAnalysesAfresh) {
    FakeAnalysis fake;
    fake.leftHalf = true;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    const Input in(64, 64);
    analyseOnce(s, fake, in, 0.0, 1);
    ASSERT_TRUE(s.info().hasPerson);
    s.deInitGL();
    EXPECT_FALSE(s.workerRunning());

    ASSERT_TRUE(s.initGL());
    {
        std::lock_guard<std::mutex> lock(fake.mutex);
        fake.gateOpen = false;  // the new session's first analysis waits
    }
    frame(s, in, fx::PersonAi, 1.0);
    EXPECT_TRUE(s.workerRunning());
    int w, h;
    std::vector<uint8_t> mask = readMask(s.refinedMask(), w, h);
    EXPECT_EQ(softTexels(mask) + std::count(mask.begin(), mask.end(), 255), 0)
        << "the mask of the session before shows through";
    EXPECT_FALSE(s.info().hasPerson) << "the result of the session before shows through";
    glFinish();
    frame(s, in, fx::PersonAi, 1.01);
    ASSERT_TRUE(fake.waitFrames(2));
    fake.open();
    ASSERT_TRUE(waitIdle(s));
    frame(s, in, fx::PersonAi, 1.02);
    EXPECT_TRUE(s.info().hasPerson);
    frame(s, in, fx::PersonAi, 1.02 + fx::kMaskEaseSeconds);
    mask = readMask(s.refinedMask(), w, h);
    EXPECT_EQ(mask[size_t(h / 2) * w + 5], 255);
    EXPECT_EQ(mask[size_t(h / 2) * w + w - 5], 0);
    s.deInitGL();
}

// The shipped look has the face stage off.
TEST_F(SubjectGl, WithoutTheFaceStageAPersonGetsNoCrop) {
    FakeAnalysis fake;
    fx::Subject s(fake.factory());
    ASSERT_TRUE(s.initGL());
    const Input in(64, 64);
    analyseOnce(s, fake, in, 0.0, 1);
    ASSERT_TRUE(s.info().hasPerson);
    analyseOnce(s, fake, in, 1.0, 2);
    EXPECT_FALSE(fake.lastHadCrop);
    EXPECT_EQ(fake.lastPixels.size(), 256u * 256 * 4);
    EXPECT_TRUE(s.info().hasPerson);
    s.deInitGL();
}

}  // namespace
