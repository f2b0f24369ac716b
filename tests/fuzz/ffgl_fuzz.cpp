// Drives the built module's plugMain with random host calls, as a careless
// host might: random codes, live, dead and null handles, odd indices and
// values, viewports and process records. Every argument stays within what the
// FFGL contract lets a host pass (a pointer argument is null or points at a
// record), so any crash, sanitizer report or GL fault is the plugin's.
//
//   ffgl-fuzz MODULE [--mode gl|params] [--seconds S] [--seed N]
//
// gl: instantiation, frames, resizes and de-instantiation mixed with every
//     other code, on a headless context; after each call no GL error may be
//     pending and the host's default state must hold.
// params: only the codes that do no GL work (metadata, parameters, beat,
//     time, events), on a few instances made once; millions of calls a minute.
// Prints calls, time and findings; exits 1 on any finding.
#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ffgl/ffgl.h"
#include "ffgl/glew_init.h"
#include "host/gl_context.h"
#include "host/ffgl_module.h"
#include "host/gl_state_check.h"

namespace {

using Clock = std::chrono::steady_clock;

// Makes random host calls and counts every breach of the host's expectations as a finding. Each
// step picks an action, builds its arguments from one random generator and takes a handle from the
// pools of live and dead instances. Instantiation and de-instantiation keep those pools up to
// date. In GL mode the host framebuffer is bound before each step, and the calls that create,
// destroy or draw are followed by a check of GL errors and state. The GL objects must be set up
// before the first step.
struct Fuzzer {
    Fuzzer(const fx::FfglModule& module, uint64_t seed) : module(module), rng(seed) {}

    // Held by reference, so the module must outlive the fuzzer.
    const fx::FfglModule& module;
    std::mt19937_64 rng;
    bool gl = false;
    // Dead handles are kept on purpose, to be passed again after their instance is gone.
    std::vector<void*> live, dead;
    GLuint hostFbo = 0, hostColour = 0, input = 0;
    uint64_t calls = 0, findings = 0;
    int instancesMade = 0;

    // Here n must not be 0, as it is the divisor.
    uint32_t pick(uint32_t n) { return uint32_t(rng() % n); }
    // Draws 0 to 99, so 3 means three draws in a hundred, 0 never and 100 always.
    bool chance(uint32_t percent) { return pick(100) < percent; }

    // Overall 60 % special values, 20 % ordinary ones between 0 and 1, and 20 % raw bit patterns,
    // which can also be NaNs, infinities or denormals.
    float value() {
        static const float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::denorm_min(),
                                         std::numeric_limits<float>::max(),
                                         -1.f,
                                         0.f,
                                         0.002f,
                                         0.0021f,
                                         0.5f,
                                         1.f,
                                         1.5f,
                                         2.49f,
                                         2.5f,
                                         3.f,
                                         4.f,
                                         1e30f,
                                         -1e30f};
        if (chance(60)) return kSpecial[pick(sizeof kSpecial / sizeof kSpecial[0])];
        if (chance(50)) return std::uniform_real_distribution<float>(0.f, 1.f)(rng);
        uint32_t bits = uint32_t(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // Four in five land on 0 to 11; the rest are out of range or near a boundary. Element numbers
    // are drawn from here too.
    uint32_t index() {
        static const uint32_t kOdd[] = {0xFFFFFFFFu, 0x80000000u, 11, 12, 31, 32, 33, 1000};
        return chance(80) ? pick(12) : kOdd[pick(sizeof kOdd / sizeof kOdd[0])];
    }
    // Zero is a possible side, and the largest value turns into -1 if it is read as a signed int.
    uint32_t side() {
        // Mostly small: a large refined mask costs the software rasteriser milliseconds.
        static const uint32_t kSmall[] = {0, 1, 2, 3, 17, 64, 127};
        static const uint32_t kLarge[] = {640, 1080, 1920, 100000, 0x7FFFFFFFu, 0xFFFFFFFFu};
        if (chance(85)) return kSmall[pick(sizeof kSmall / sizeof kSmall[0])];
        return kLarge[pick(sizeof kLarge / sizeof kLarge[0])];
    }
    // With both pools filled this gives 70 % live, 20 % dead and 10 % null. An empty live pool
    // passes its share on to the dead one, and with both empty the result is null.
    void* handle() {
        const uint32_t r = pick(10);
        if (r < 7 && !live.empty()) return live[pick(uint32_t(live.size()))];
        if (r < 9 && !dead.empty()) return dead[pick(uint32_t(dead.size()))];
        return nullptr;
    }

    // Every finding is counted, but only the first ten are printed, so one that repeats cannot
    // flood the output.
    void finding(const char* what, uint32_t code, const std::string& detail) {
        if (++findings <= 10) std::fprintf(stderr, "finding after code %u (%s): %s\n", code, what, detail.c_str());
    }

    // The host's checks after a call that may have touched GL.
    void checkGl(uint32_t code) {
        // GL can hold more than one error flag. The rest are drained so that they are not blamed
        // on the next call checked.
        if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
            finding("GL error", code, std::to_string(e));
            while (glGetError() != GL_NO_ERROR) {
            }
        }
        const std::vector<std::string> d = fx::defaultGlStateDifferences(hostFbo);
        // One line per call is enough, so only the first difference is reported. The program is
        // then reset, or one left bound would be reported again after each later call.
        if (!d.empty()) {
            finding("GL state", code, d[0]);
            glUseProgram(0);
        }
    }

    void readText(const FFMixed& r) {
        if (const char* s = static_cast<const char*>(r.PointerValue)) (void)std::strlen(s);
    }

    // Builds the 64 by 64 target the plugin draws into and a 96 by 64 input of random pixels. The
    // framebuffer stays bound at the end, because the state check compares against it.
    void setupGl() {
        glGenTextures(1, &hostColour);
        glBindTexture(GL_TEXTURE_2D, hostColour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenTextures(1, &input);
        glBindTexture(GL_TEXTURE_2D, input);
        std::vector<uint8_t> px(96 * 64 * 4);
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(rng());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 96, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // The default minifying filter expects mipmaps. With only level 0 present the texture
        // would be incomplete and would not sample its pixels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &hostFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, hostFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, hostColour, 0);
    }

    // Most viewports are a plain 64 by 48, so that there are working instances to fuzz; the others
    // take random sides, and 2 % of calls pass null.
    void instantiate() {
        FFGLViewportStruct viewport = {0, 0, side(), side()};
        if (chance(60)) viewport.width = 64, viewport.height = 48;
        const FFMixed r = module.call(FF_INSTANTIATE_GL, chance(2) ? nullptr : &viewport);
        ++calls;
        // Status and pointer share storage, so a failure code can look like a non-null pointer.
        // Both sides are tested before the handle is kept.
        if (r.PointerValue && r.UIntValue != FF_FAIL) {
            live.push_back(r.PointerValue);
            ++instancesMade;
        }
        checkGl(FF_INSTANTIATE_GL);
    }

    // The handle may be dead or null, which exercises repeated and bogus de-instantiation. In
    // those cases the pools normally stay as they are.
    void deinstantiate() {
        void* h = handle();
        module.call(FF_DEINSTANTIATE_GL, 0u, h);
        ++calls;
        // The search goes by address and not by the pool the handle came from, since a new
        // instance may be given the address of a dead one.
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i] == h) {
                live.erase(live.begin() + long(i));
                dead.push_back(h);
            }
        checkGl(FF_DEINSTANTIATE_GL);
    }

    // Half of the draws leave the texture record intact, so ordinary frames stay common. The
    // others drop the handle or give sizes that do not match the real texture.
    void process() {
        FFGLTextureStruct texture = {96, 64, 96, 64, input};
        switch (pick(8)) {
            case 0: texture.Handle = 0; break;
            case 1: texture.Width = side(), texture.Height = side(); break;
            case 2: texture.HardwareWidth = side(), texture.HardwareHeight = side(); break;
            // Only part of the texture is in use: 40 of 96 columns and 30 of 64 rows, so
            // coordinates should end near 0.42 and 0.47.
            case 3: texture.Width = 40, texture.Height = 30; break;  // Width < HardwareWidth
            default: break;
        }
        // The array has two entries because the record may claim two inputs; a count above that
        // would let the plugin read past it.
        FFGLTextureStruct* inputs[2] = {chance(5) ? nullptr : &texture, &texture};
        ProcessOpenGLStruct record = {chance(5) ? 0u : 1u + pick(2), chance(5) ? nullptr : inputs, hostFbo};
        module.call(FF_PROCESS_OPENGL, chance(3) ? nullptr : &record, handle());
        ++calls;
        checkGl(FF_PROCESS_OPENGL);
    }

    // GL is not checked here. An error raised by this call stays pending until the next check,
    // which reports it under its own code.
    void resize() {
        FFGLViewportStruct viewport = {0, 0, side(), side()};
        module.call(FF_RESIZE, chance(3) ? nullptr : &viewport, handle());
        ++calls;
    }

    // Any code but the GL ones, with arguments of the code's shape.
    void other() {
        // Repeating a code raises its odds: 8 fills three of the 45 places. Some entries, such as
        // 3, 11 and 51, are codes the module is expected to refuse.
        static const uint32_t kCodes[] = {0,  1,  2,  4,  5,  6,  7,  8,  8,  8,  9,  9,  10, 13, 15,
                                          16, 20, 21, 22, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
                                          42, 45, 46, 49, 50, 3,  11, 12, 14, 24, 47, 48, 51, 99, 0xFFFFFFFFu};
        const uint32_t code = kCodes[pick(sizeof kCodes / sizeof kCodes[0])];
        // GL mode leaves this code out altogether, and the other mode lets one draw in ten
        // through. A skipped draw is not counted as a call.
        if (code == FF_DEINITIALISE && (gl || chance(90))) return;  // rare: it rebuilds the prototype
        // A handle goes along with every code, including those that concern the module and not an
        // instance.
        void* h = handle();
        const bool nullRecord = chance(3);
        FFMixed r;
        switch (code) {
            case FF_SET_PARAMETER: {
                SetParameterStruct q = {};
                q.ParameterNumber = index();
                float v = value();
                // Copying the bits keeps an odd NaN pattern exactly as drawn.
                std::memcpy(&q.NewParameterValue.UIntValue, &v, sizeof v);
                r = module.call(code, nullRecord ? nullptr : &q, h);
                break;
            }
            case FF_GET_PARAMETER_ELEMENT_NAME:
            case FF_GET_PARAMETER_ELEMENT_DEFAULT: {
                GetParameterElementNameStruct q = {index(), index()};
                r = module.call(code, nullRecord ? nullptr : &q, h);
                if (code == FF_GET_PARAMETER_ELEMENT_NAME) readText(r);
                break;
            }
            case FF_SET_PARAMETER_ELEMENT_VALUE: {
                SetParameterElementValueStruct q = {index(), index(), {}};
                r = module.call(code, nullRecord ? nullptr : &q, h);
                break;
            }
            case FF_SET_BEAT_INFO: {
                SetBeatinfoStruct q = {value(), value()};
                r = module.call(code, nullRecord ? nullptr : &q, h);
                break;
            }
            case FF_SET_TIME: {
                double t = double(value());
                r = module.call(code, nullRecord ? nullptr : &t, h);
                break;
            }
            case FF_SET_HOST_INFO: {
                SetHostinfoStruct q = {chance(50) ? "fuzz" : nullptr, chance(50) ? "1.0" : nullptr};
                r = module.call(code, nullRecord ? nullptr : &q, h);
                break;
            }
            case FF_GET_RANGE: {
                GetRangeStruct q = {index(), {}};
                r = module.call(code, nullRecord ? nullptr : &q, h);
                break;
            }
            case FF_GET_PARAMETER_GROUP: {
                char buffer[64] = {};
                // The limit runs from 0 to 64, so it never exceeds the buffer. It may be above 0
                // even when the buffer is null.
                GetGroupStruct q = {index(), {chance(10) ? nullptr : buffer, pick(65)}};
                r = module.call(code, nullRecord ? nullptr : &q, h);
                break;
            }
            case FF_GET_PARAM_EVENTS: {
                // A count of 0 goes with the null list, so there is nothing to read through it.
                ParamEventsStruct q = {0, nullptr};
                r = module.call(code, nullRecord ? nullptr : &q, h);
                break;
            }
            case FF_GET_THUMBNAIL: {
                // With no pixels asked for, the null buffer stays within the contract.
                GetThumbnailStruct q = {0, 0, nullptr};
                r = module.call(code, nullRecord ? nullptr : &q, h);
                break;
            }
            case FF_GET_INFO: {
                r = module.call(code, 0u, h);
                if (r.PointerValue && r.UIntValue != FF_FAIL) {
                    PluginInfoStruct info;
                    std::memcpy(&info, r.PointerValue, sizeof info);
                }
                break;
            }
            case FF_GET_EXTENDED_INFO: {
                r = module.call(code, 0u, h);
                if (r.PointerValue && r.UIntValue != FF_FAIL) {
                    const auto* info = static_cast<const PluginExtendedInfoStruct*>(r.PointerValue);
                    if (info->Description) (void)std::strlen(info->Description);
                }
                break;
            }
            default: {
                FFMixed in;
                // The pointer is cleared first because it is the wider member on 64-bit platforms.
                // Doing it after the next line would wipe the index.
                in.PointerValue = nullptr;
                in.UIntValue = chance(80) ? index() : uint32_t(rng());
                r = module.call(code, in, h);
                if (code == FF_GET_PARAMETER_NAME || code == FF_GET_PARAMETER_DISPLAY) readText(r);
                break;
            }
        }
        ++calls;
    }

    // In GL mode about 53 % of steps are frames, 3 % resizes and 42 % other codes. Instances are
    // made and removed at about 1 % each. At four live instances the draw for making one falls
    // through to removing one, and with none alive the removal draw becomes a frame.
    void step() {
        if (!gl) {
            other();
            return;
        }
        // The state check expects this framebuffer, so each step starts from it whatever the last
        // call left bound.
        glBindFramebuffer(GL_FRAMEBUFFER, hostFbo);
        const uint32_t r = pick(100);
        if (r < 1 && live.size() < 4)
            instantiate();
        else if (r < 2 && !live.empty())
            deinstantiate();
        else if (r < 55)
            process();
        else if (r < 58)
            resize();
        else
            other();
    }
};

// Returns 2, which sets wrong arguments apart from the 1 used for findings and failed starts.
int usage() {
    std::fprintf(stderr, "usage: ffgl-fuzz MODULE [--mode gl|params] [--seconds S] [--seed N]\n");
    return 2;
}

}  // namespace

// Sets up context, module and fuzzer in that order, runs until the time is up, then closes down
// and prints the totals.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string mode = "gl";
    double seconds = 10.0;
    // The clock gives a new sequence for each run. The summary prints the seed, so that the
    // sequence can be asked for again with --seed.
    uint64_t seed = uint64_t(Clock::now().time_since_epoch().count());
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--mode")
            mode = argv[i + 1];
        else if (flag == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (flag == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else
            return usage();
    }
    // Written as a negation so that NaN is refused too. Text that is not a number parses as 0 and
    // ends here as well.
    if ((mode != "gl" && mode != "params") || !(seconds > 0.0)) return usage();

    fx::GlContext context;
    std::string error;
    // GLEW loads its entry points from the current context, so the context has to come first.
    if (!context.create() || !fx::initGlew(&error)) {
        std::fprintf(stderr, "ffgl-fuzz: no GL context: %s%s\n", context.error().c_str(), error.c_str());
        return 1;
    }
    // The log callback captures nothing, so it reaches the lines through this static pointer. The
    // vector is never freed and stays valid for messages logged late, even during exit.
    static std::vector<std::string>* logLines = new std::vector<std::string>;
    fx::FfglModule module;
    if (!module.load(
            argv[1], [](const char* text) { logLines->emplace_back(text); }, error)) {
        std::fprintf(stderr, "ffgl-fuzz: %s\n", error.c_str());
        return 1;
    }

    Fuzzer f(module, seed);
    f.gl = mode == "gl";
    // Both modes need this, because making an instance checks the state against the host
    // framebuffer.
    f.setupGl();
    if (!f.gl)  // the parameter codes need live instances; making them is the only GL work
        for (int i = 0; i < 3; ++i) f.instantiate();

    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    // Parameter calls are short, so the clock is read once per 4096 of them; a run can overshoot
    // by one such batch.
    while (Clock::now() < end)
        for (int i = 0; i < (f.gl ? 1 : 4096); ++i) f.step();
    // Leave nothing behind: every instance goes, as a host closing down does.
    glBindFramebuffer(GL_FRAMEBUFFER, f.hostFbo);
    // Only live handles are given back, and one check after the loop covers them all. These calls
    // are not part of the printed total.
    for (void* h : f.live) module.call(FF_DEINSTANTIATE_GL, 0u, h);
    f.checkGl(FF_DEINSTANTIATE_GL);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    // Unloading comes before the summary so that lines logged on the way out are counted, and
    // while the context still exists.
    module.unload();
    std::printf(
        "ffgl-fuzz %s: seed %llu, %llu calls in %.1f s (%.0f calls/s), %d instances made, %zu log lines, "
        "%llu findings\n",
        mode.c_str(), (unsigned long long)seed, (unsigned long long)f.calls, took, double(f.calls) / took,
        f.instancesMade, logLines->size(), (unsigned long long)f.findings);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &f.hostFbo);
    GLuint textures[2] = {f.hostColour, f.input};
    glDeleteTextures(2, textures);
    return f.findings ? 1 : 0;
}
