// Injected faults, seen from the host: every failure degrades the effect,
// reports itself through the host's log, leaves the host's GL state at its
// defaults with no error pending, and leaks neither GL objects nor memory.
#include "tests/host_rows.h"
#include "host/gl_state_check.h"
#include "tests/faults/fault_seams.h"
#include "tests/plugin_gl/module_fixture.h"

#include <algorithm>
#include <memory>
#include <set>
#include <thread>

namespace {

using namespace fx::test;

constexpr int kW = 64, kH = 36;

bool logHas(const std::string& prefix) {
    return std::any_of(moduleLog().begin(), moduleLog().end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

int logCount(const std::string& line) { return int(std::count(moduleLog().begin(), moduleLog().end(), line)); }

std::string hostState(uint32_t fbo) {
    std::string out;
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) out += "GL error " + std::to_string(error) + "; ";
    for (const std::string& d : fx::defaultGlStateDifferences(fbo)) out += d + "; ";
    return out;
}

struct Faults : ::testing::Test {
    void SetUp() override {
        ASSERT_GL_CONTEXT();
        const fx::FfglModule& module = teletextModule();
        static const bool warm = [&] {
            // One good instance first: GLEW and the module's one-time set-ups are not faults.
            fx::HostedInstance warmUp(module);
            std::string error;
            const bool ok = warmUp.instantiate(kW, kH, error);
            setFaultTarget("VJOrbFX_Teletext");
            return ok;
        }();
        ASSERT_TRUE(warm);
        moduleLog().clear();
    }
    void TearDown() override {
        injectGlFault(GlFault::None);
        disarmAllocation();
        failThreadStart(false);
        instance.reset();
    }

    // A live instance finding the person with the network, on a grey picture.
    void start() {
        instance = std::make_unique<fx::HostedInstance>(teletextModule());
        std::string error;
        ASSERT_TRUE(instance->instantiate(kW, kH, error)) << error;
        const std::vector<uint8_t> grey = solid(kW, kH, 128, 128, 128);
        ASSERT_TRUE(instance->setInput(kW, kH, grey.data()));
        ASSERT_TRUE(instance->setParameter(fx::test::HostPerson, 1.f));
    }
    // One frame; the GPU is drained so the readback of this frame signals by the next.
    bool frame() {
        const bool ok = instance->processFrame();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_TRUE(instance->stateDifferences().empty()) << instance->stateDifferences()[0];
        glFinish();
        return ok;
    }
    // Code 18 straight, with framebuffer 0 bound; the instance or null.
    void* instantiateBare() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const FFGLViewportStruct viewport = {0, 0, kW, kH};
        void* made = teletextModule().call(FF_INSTANTIATE_GL, &viewport).PointerValue;
        return made == reinterpret_cast<void*>(uintptr_t(FF_FAIL)) ? nullptr : made;
    }
    void deinstantiate(void* made) { teletextModule().call(FF_DEINSTANTIATE_GL, 0u, made); }

    std::unique_ptr<fx::HostedInstance> instance;
};

// Every allocation of an instantiation, failed in turn.
TEST_F(Faults, InstantiationReleasesEverythingWhereverAnAllocationFails) {
    const GlObjectCount before = countGlObjects();
    int failedInInitGl = 0;
    long n = 0;
    for (;; ++n) {
        ASSERT_LT(n, 5000) << "allocation failures never stopped";
        moduleLog().clear();
        trackAllocations(true);
        failAllocation(n);
        void* made = instantiateBare();
        disarmAllocation();
        trackAllocations(false);
        if (!allocationFailed()) {
            ASSERT_NE(made, nullptr);
            deinstantiate(made);
            break;
        }
        EXPECT_EQ(made, nullptr) << "allocation " << n;
        if (made) deinstantiate(made);
        EXPECT_EQ(liveTrackedAllocations(), 0u) << "allocation " << n;
        EXPECT_EQ(countGlObjects().text(), before.text()) << "allocation " << n;
        EXPECT_EQ(hostState(0), "") << "allocation " << n;
        failedInInitGl += logHas("Orb FX Teletext: GL init failed");
    }
    EXPECT_GT(n, 3);
    EXPECT_GT(failedInInitGl, 0);
    EXPECT_EQ(countGlObjects().text(), before.text());
}

// Each shader and each program of the instance fails in turn, the analyser's included.
TEST_F(Faults, ShaderAndLinkFailuresFailInstantiationCleanly) {
    const GlObjectCount before = countGlObjects();
    const struct {
        GlFault fault;
        const char* message;
    } kinds[] = {{GlFault::CompileFails, "shader '"}, {GlFault::LinkFails, "program '"}};
    for (const auto& kind : kinds) {
        std::set<std::string> labels;
        for (int n = 0;; ++n) {
            ASSERT_LT(n, 100);
            moduleLog().clear();
            injectGlFault(kind.fault, n);
            void* made = instantiateBare();
            const int hits = glFaultHits();
            injectGlFault(GlFault::None);
            if (!hits) {
                ASSERT_NE(made, nullptr);
                deinstantiate(made);
                break;
            }
            EXPECT_EQ(made, nullptr);
            ASSERT_EQ(moduleLog().size(), 2u) << kind.message << n;
            EXPECT_EQ(moduleLog()[0].rfind(kind.message, 0), 0u) << moduleLog()[0];
            EXPECT_EQ(moduleLog()[1], "Orb FX Teletext: GL init failed");
            labels.insert(moduleLog()[0].substr(
                moduleLog()[0].find('\'') + 1,
                moduleLog()[0].find('\'', moduleLog()[0].find('\'') + 1) - moduleLog()[0].find('\'') - 1));
            EXPECT_EQ(countGlObjects().text(), before.text()) << moduleLog()[0];
            EXPECT_EQ(hostState(0), "") << moduleLog()[0];
        }
        EXPECT_EQ(labels, (std::set<std::string>{"copy", "Orb FX Teletext", "teletext-cells", "teletext-sextants",
                                                 "subject-down", "subject-refine", "subject-alpha", "subject-guide"}))
            << kind.message;
    }
}

// Every allocation of the first frames (capture, hand-over, result), failed in turn.
TEST_F(Faults, AFrameThatThrowsHandsTheHostItsStateBack) {
    // What a fault-free instance holds after six frames (targets are made lazily).
    start();
    for (int i = 0; i < 6; ++i) frame();
    const GlObjectCount live = countGlObjects();
    instance.reset();
    int failedFrames = 0;
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 5000);
        start();
        failAllocation(n);
        for (int i = 0; i < 4; ++i) failedFrames += !frame();
        disarmAllocation();
        const bool fired = allocationFailed();
        // The next good frames work.
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(frame()) << "allocation " << n;
        EXPECT_EQ(mappedBuffers(), 0) << "allocation " << n;
        EXPECT_TRUE(countGlObjects().within(live)) << countGlObjects().text() << " after allocation " << n;
        instance.reset();
        if (!fired) break;
    }
    EXPECT_GT(failedFrames, 0);
}

TEST_F(Faults, AHandOverThatThrowsUnmapsItsBuffer) {
    start();
    injectGlFault(GlFault::MapThenAllocationFails);
    int frames = 0;
    while (glFaultHits() == 0 && frames < 10) {
        frame();
        ++frames;
    }
    ASSERT_EQ(glFaultHits(), 1);
    EXPECT_TRUE(allocationFailed());
    injectGlFault(GlFault::None);
    EXPECT_EQ(mappedBuffers(), 0);
    // Readbacks go on into the same buffers without GL errors.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(frame());
}

TEST_F(Faults, AFailedMapDropsTheFrameQuietly) {
    start();
    injectGlFault(GlFault::MapFails);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(frame());
    EXPECT_GT(glFaultHits(), 0);
    EXPECT_TRUE(moduleLog().empty());
    injectGlFault(GlFault::None);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame());
}

// No capture and no refined mask: the look still draws, with the whole frame as person.
TEST_F(Faults, IncompleteFramebuffersAreReportedAndSkipped) {
    start();
    injectGlFault(GlFault::IncompleteFramebuffer);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame());
    EXPECT_GT(glFaultHits(), 0);
    EXPECT_TRUE(logHas("fbo incomplete 0x8cdd (256x144 fmt 0x8058)"));
    EXPECT_TRUE(logHas("fbo incomplete 0x8cdd (64x36 fmt 0x8229)"));
    const std::vector<uint8_t> px = instance->readOutput();
    EXPECT_TRUE(pixelIs(px, kW, kH, kW / 2, kH / 2, kYellow));
    injectGlFault(GlFault::None);
    EXPECT_TRUE(frame());
}

TEST_F(Faults, AThreadThatCannotStartIsReportedEachFrame) {
    start();
    failThreadStart(true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame());
    failThreadStart(false);
    EXPECT_TRUE(frame());
    EXPECT_EQ(logCount("cannot start analysis thread"), 3);
    EXPECT_EQ(moduleLog().size(), 3u);
}

TEST_F(Faults, AWorkerAllocationFailureSkipsOneFrame) {
    start();
    failAllocation(0, /*otherThreads=*/true);
    for (int i = 0; i < 200 && !allocationFailed(); ++i) {
        EXPECT_TRUE(frame());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(allocationFailed());
    disarmAllocation();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(frame());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(moduleLog(), std::vector<std::string>{"analysis frame skipped (exception)"});
}

}  // namespace
