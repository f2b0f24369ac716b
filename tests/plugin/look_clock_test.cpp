// The look's clock against hosts that send their time in seconds or in
// milliseconds, at several rates, frozen, paused, wobbling and jumping.
#include "plugin/look_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The module clock stands still unless a step says otherwise: these hosts
// draw faster than real time.
struct HostStep {
    double host;         // in the host's unit
    double time, delta;  // what the look gets
};

void expectSteps(fx::LookClock& clock, const std::vector<HostStep>& steps, const char* what, double module = 3.0) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const fx::FrameClock::Reading r = clock.advance(module, &steps[i].host);
        EXPECT_NEAR(r.time, steps[i].time, 1e-9) << what << ", frame " << i;
        EXPECT_NEAR(r.deltaTime, steps[i].delta, 1e-9) << what << ", frame " << i;
    }
}

TEST(LookClock, HostTimeInSecondsOrMillisecondsAtAnyRate) {
    const double start = 57.9452;  // a host's time some way into its show
    for (const double unit : {1.0, 0.001})
        for (const double fps : {30.0, 60.0, 144.0, 900.0}) {
            fx::LookClock clock;
            const double step = 1.0 / fps;
            SCOPED_TRACE(testing::Message() << (unit == 1.0 ? "seconds" : "milliseconds") << " at " << fps << " fps");
            // The first frame has not seen the host's time move: the module clock's time 0.
            std::vector<HostStep> steps = {{start / unit, 0.0, 1.0 / 60}};
            for (int n = 1; n < 12; ++n) steps.push_back({(start + n * step) / unit, start + n * step, step});
            expectSteps(clock, steps, "running");
            EXPECT_TRUE(clock.hostDrives());
        }
}

TEST(LookClock, AHostThatNeverMovesLeavesTheModuleClock) {
    fx::LookClock clock;
    const double constant = 250.0;
    for (int n = 0; n < 5; ++n) {
        const fx::FrameClock::Reading r = clock.advance(10.0 + n * 0.1, &constant);
        EXPECT_NEAR(r.time, n * 0.1, 1e-9) << "frame " << n;
    }
    EXPECT_FALSE(clock.hostDrives());
    // Once it moves, its own time takes over.
    const double moved = 250.5;
    EXPECT_NEAR(clock.advance(10.5, &moved).time, 250.5, 1e-9);
}

TEST(LookClock, PauseJitterAndJumps) {
    fx::LookClock clock;
    expectSteps(clock,
                {
                    {1000.0, 0.0, 1.0 / 60},  // module clock until the host moves
                    {1016.0, 1.016, 0.016},   // milliseconds
                    {1032.0, 1.032, 0.016},
                    {1032.0, 1.032, 0.0},  // paused: frozen
                    {1032.0, 1.032, 0.0},
                    {1048.0, 1.048, 0.016},  // resumed
                    {1047.0, 1.048, 0.0},    // a wobble back stands still
                    {1064.0, 1.064, 0.016},
                    {1080.0, 1.080, 0.016},
                    {1500.0, 1.5, 0.25},  // a jump ahead: the longest interval
                    {1516.0, 1.516, 0.016},
                    {200.0, 0.2, 0.0},  // a loop back: time follows
                    {216.0, 0.216, 0.016},
                    {216.0 - 1000 * fx::kJitterSeconds - 1, 0.115, 0.0},  // more than a wobble
                },
                "milliseconds");
}

// A host speaking seconds that scrubs forward once stays in seconds.
TEST(LookClock, OneScrubForwardKeepsTheUnit) {
    fx::LookClock clock;
    std::vector<HostStep> steps = {{10.0, 0.0, 1.0 / 60}};
    for (int n = 1; n < 6; ++n) steps.push_back({10.0 + n * 0.02, 10.0 + n * 0.02, 0.02});
    steps.push_back({40.0, 40.0, 0.25});
    steps.push_back({40.02, 40.02, 0.02});
    expectSteps(clock, steps, "seconds");
}

// Offline renders: milliseconds from the first frame on.
TEST(LookClock, FollowingTheHostFromTheStart) {
    fx::LookClock clock;
    clock.followHostFromStart();
    expectSteps(clock, {{2500.0, 2.5, 1.0 / 60}, {2500.0 + 1000.0 / 60, 2.5 + 1.0 / 60, 1.0 / 60}}, "offline");
    EXPECT_TRUE(clock.hostDrives());
}

// Without any time from the host, the module clock as it always was.
TEST(LookClock, NoHostTime) {
    fx::LookClock clock;
    EXPECT_NEAR(clock.advance(5.0, nullptr).time, 0.0, 1e-9);
    EXPECT_NEAR(clock.advance(5.5, nullptr).time, 0.5, 1e-9);
    EXPECT_NEAR(clock.advance(7.0, nullptr).time, 0.0, 1e-9) << "a pause restarts it";
}

}  // namespace
