/*
 * Runs the plugin as a host would: start() uploads the picture and initialises the plugin, frame()
 * advances a simulated clock and draws into the host framebuffer, and the readers copy pixels back
 * through OpenGL. The analysis works in real time on its own thread, so framesUntil() sleeps
 * between frames while the simulated clock moves by fixed steps. start() has to succeed before
 * frames are drawn or pixels read, and the GL context must stay current until the destructor has
 * run. Pictures are top row first for callers and bottom row first in GL, so they are flipped on
 * the way in and out.
 */
#include "tests/e2e/person_frame_driver.h"

#include "analysis/subject_smoothing.h"
#include "host/pixel_ops.h"
#include "looks/teletext.h"
#include "looks/teletext_grid.h"
#include "render/log.h"
#include "render/pixel_alignment.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <new>
#include <thread>
#include <utility>

struct FxPluginTestAccess {
    static void useClock(FxPlugin& p, double (*clock)()) { p.readClock = clock; }
    static fx::Subject& subject(FxPlugin& p) { return p.subject; }
    // Before InitGL, while no worker exists: the same analyser, built around `analysis`.
    static void analyseWith(FxPlugin& p, fx::FrameAnalysisFactory analysis) {
        // The replacement is built in the same storage, so the plugin's own destructor later
        // destroys it like the original member.
        p.subject.~Subject();
        new (&p.subject) fx::Subject(std::move(analysis));
    }
};

namespace fx::e2e {
namespace {

// Global because the plugin takes a plain function pointer, which cannot carry a driver. A new
// driver goes on from the time the last one reached.
double gNow = 0.0;
double driverClock() { return gNow; }

void printLog(const char* text) { std::fprintf(stderr, "[plugin] %s\n", text); }

// Reads from whichever framebuffer the caller has bound for reading.
std::vector<uint8_t> readBound(int width, int height, GLenum format, int channels) {
    std::vector<uint8_t> px(size_t(width) * height * channels);
    {
        // GL's default pack alignment of 4 would pad the rows: a one-channel row 5 pixels wide
        // would take 8 bytes and overrun px.
        const PixelAlignment pack(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, px.data());
    }
    flipRows(px, size_t(width) * channels);
    return px;
}

}  // namespace

PersonFrameDriver::PersonFrameDriver() : plugin(std::make_unique<FxPlugin>()) {
    SetLogCallback(printLog);
    FxPluginTestAccess::useClock(*plugin, driverClock);
}

// The delegated constructor has already made the plugin, and InitGL runs only in start(), so the
// analyser can still be exchanged here.
PersonFrameDriver::PersonFrameDriver(FrameAnalysisFactory analysis) : PersonFrameDriver() {
    FxPluginTestAccess::analyseWith(*plugin, std::move(analysis));
}

PersonFrameDriver::~PersonFrameDriver() {
    if (glStarted) {
        plugin->DeInitGL();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        host.release();
        input.release();
    }
    // Destroyed before the log callback is removed, so that messages from its destructor are still
    // printed.
    plugin.reset();
    SetLogCallback(nullptr);
}

bool PersonFrameDriver::start(const std::vector<uint8_t>& rgba, int width, int height, std::string& error) {
    if (width < 1 || height < 1 || rgba.size() < size_t(width) * height * 4) {
        error = "no picture";
        return false;
    }
    picWidth = width;
    picHeight = height;
    // Set before the first allocation, so the destructor also cleans up after a start() that fails
    // halfway.
    glStarted = true;
    // A copy, since the next two steps change the pixels in place; bytes beyond the picture's size
    // are dropped.
    std::vector<uint8_t> pixels(rgba.begin(), rgba.begin() + size_t(width) * height * 4);
    premultiply(pixels);
    flipRows(pixels, size_t(width) * 4);
    if (!input.allocate(width, height, GL_RGBA8, fx::Filter::Linear, fx::Wrap::Clamp, pixels.data()) ||
        !host.create(width, height, GL_RGBA8, fx::Filter::Nearest, fx::Wrap::Clamp)) {
        error = "cannot make the host's input texture or framebuffer";
        return false;
    }
    // Used and allocated size are equal, so the picture fills the whole texture. The inputs array
    // already points at this member, so frame() passes on what is set here.
    texture = {FFUInt32(width), FFUInt32(height), FFUInt32(width), FFUInt32(height), input.id};
    const FFGLViewportStruct viewport = {0, 0, FFUInt32(width), FFUInt32(height)};
    if (plugin->InitGL(&viewport) != FF_SUCCESS) {
        error = "plugin GL initialisation failed";
        return false;
    }
    return true;
}

bool PersonFrameDriver::setParameter(FFUInt32 index, float value) {
    return plugin->SetFloatParameter(index, value) == FF_SUCCESS;
}

bool PersonFrameDriver::frame(double seconds) {
    gNow += seconds;
    ProcessOpenGLStruct record = {1, inputs, host.fbo};
    // Target and viewport are set for each frame, so a frame does not depend on what an earlier
    // one or a readback left bound.
    host.bind(0);
    glViewport(0, 0, picWidth, picHeight);
    return plugin->ProcessOpenGL(&record) == FF_SUCCESS;
}

bool PersonFrameDriver::framesUntilPerson(int maxFrames) {
    // Then one frame past the first mask's ease-in, so the look has the whole mask.
    return framesUntil(maxFrames, [this] { return subject().info().hasPerson; }) && frame(kMaskEaseSeconds);
}

// The sleeps alone bound the wait from below: 20000 frames without success take at least 40
// seconds. With maxFrames at 0 no frame is drawn and the result is false.
bool PersonFrameDriver::framesUntil(int maxFrames, const std::function<bool()>& done) {
    for (int i = 0; i < maxFrames; ++i) {
        if (!frame()) return false;
        if (done()) return true;
        // The worker runs in real time; give it the CPU the frames would take.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

const Subject& PersonFrameDriver::subject() const { return FxPluginTestAccess::subject(*plugin); }
Subject& PersonFrameDriver::subject() { return FxPluginTestAccess::subject(*plugin); }

std::vector<uint8_t> PersonFrameDriver::output() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, host.fbo);
    std::vector<uint8_t> px = readBound(picWidth, picHeight, GL_RGBA, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return px;
}

std::vector<uint8_t> PersonFrameDriver::refinedMask(int& width, int& height) const {
    const GLuint mask = subject().refinedMask();
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, mask);
    // The size is asked of the texture because it may be the frame's or that of the cell grid.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glBindTexture(GL_TEXTURE_2D, 0);
    width = w;
    height = h;
    // glReadPixels reads framebuffers, not textures, so the mask is attached to a temporary one.
    GLuint probe = 0;
    glGenFramebuffers(1, &probe);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, probe);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mask, 0);
    std::vector<uint8_t> px = readBound(w, h, GL_RED, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &probe);
    return px;
}

std::vector<uint8_t> PersonFrameDriver::maskPerPixel() const {
    int w = 0, h = 0;
    const std::vector<uint8_t> mask = refinedMask(w, h);
    if (!subject().refinedMaskOnGrid()) return mask;
    // Rebuilt from the current column setting, so it fits the mask only if a frame has been drawn
    // since that setting last changed.
    const TeletextGrid grid = teletextGrid(picWidth, picHeight, plugin->GetFloatParameter(TeletextColumns));
    std::vector<uint8_t> px(size_t(picWidth) * picHeight);
    for (int y = 0; y < picHeight; ++y)
        for (int x = 0; x < picWidth; ++x) {
            int column = 0, row = 0;
            double fx = 0, fy = 0;
            grid.cellAt(x, y, column, row, fx, fy);
            // refinedMask() has flipped the rows, which puts cell row 0 last: with 25 rows, row 0
            // is read from 24 and row 24 from 0.
            px[size_t(y) * picWidth + x] = mask[size_t(h - 1 - row) * w + column];
        }
    return px;
}

}  // namespace fx::e2e
