// FxPlugin's GL side: initialisation, the per-frame flow and the beat.
#include "plugin/fx_plugin.h"

#include "plugin/beat_info.h"
#include "render/context_objects.h"
#include "render/gl_state.h"
#include "render/log.h"
#include "render/scope_exit.h"
#include "render/shader_texts.h"
#include "render/triangle.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// At or below this mix the frame is a plain copy of the input.
constexpr float kBypassMix = 0.002f;

bool usableInput(const ProcessOpenGLStruct* pGL) {
    if (!pGL || pGL->numInputTextures == 0 || !pGL->inputTextures) return false;
    const FFGLTextureStruct* in = pGL->inputTextures[0];
    return in && in->Handle != 0 && in->HardwareWidth != 0 && in->HardwareHeight != 0;
}

}  // namespace

FFResult FxPlugin::InitGL(const FFGLViewportStruct* viewport) {
    flushLog();
    CFFGLPlugin::InitGL(viewport);
    fx::drainGlErrors();
    glReady = false;
    // Also when a step throws: the host's state comes back and the failure is
    // reported; the objects made so far go in DeInitGL.
    bool ready = false;
    const auto done = fx::atScopeExit([&] {
        fx::resetGlState();
        if (!ready) fx::logMessage("%s: GL init failed", fx::kLook->name);
    });
    ready = fx::acquireTriangle(triangle) &&
            copyProgram.build(fx::kFullscreenVertexShader, fx::stageFragmentSource(fx::kCopyBody).c_str(), "copy") &&
            fx::acquireWhiteMask(whiteMask);
    if (ready && effect) ready = effect->initGL();
    if (ready && (fx::kLook->flags & fx::LookUsesPerson)) ready = subject.initGL();
    glReady = ready;
    return ready ? FF_SUCCESS : FF_FAIL;
}

FFResult FxPlugin::DeInitGL() {
    if (effect) effect->deInitGL();
    subject.deInitGL();
    copyProgram.release();
    fx::releaseTriangle(triangle);
    fx::releaseWhiteMask(whiteMask);
    glReady = false;
    return FF_SUCCESS;
}

FFResult FxPlugin::ProcessOpenGL(ProcessOpenGLStruct* pGL) {
    flushLog();
    if (!glReady || !effect || !usableInput(pGL)) return FF_FAIL;
    // The clocks move even when the frame then fails on its viewport. Live,
    // captures and the smoothing of what they find follow the wall, so a
    // paused host keeps the mask and the levels following the input; offline
    // they follow the host's time, which is the frame clock there.
    const double wallNow = readClock();
    const fx::FrameClock::Reading now = clock.advance(wallNow, hostTimeSent ? &hostTime : nullptr);
    const fx::FrameClock::Reading wall = {wallNow, captureClock.advance(wallNow).deltaTime};
    const fx::FrameClock::Reading capture = offline && clock.hostDrives() ? now : wall;
    const int32_t width = int32_t(currentViewport.width);
    const int32_t height = int32_t(currentViewport.height);
    if (width <= 0 || height <= 0) return FF_FAIL;

    // Also when the look or the analyser throws, the host gets its state back.
    const auto restore = fx::atScopeExit([hostFbo = pGL->HostFBO] {
        fx::resetGlState();
        glBindFramebuffer(GL_FRAMEBUFFER, hostFbo);
    });
    const FFGLTextureStruct& in = *pGL->inputTextures[0];
    fx::FrameInfo f;
    f.width = width;
    f.height = height;
    f.time = now.time;
    f.deltaTime = now.deltaTime;
    f.frame = frameCount++;
    f.bpm = bpm;
    f.barPhase = beatSent ? barPhase : fx::clockBarPhase(now.time, bpm);
    f.inputTexture = in.Handle;
    f.uvMax[0] = float(in.Width) / float(in.HardwareWidth);
    f.uvMax[1] = float(in.Height) / float(in.HardwareHeight);
    f.maskTexture = whiteMask.id;
    f.personActive = false;
    f.subject = &subject.info();
    f.hostFbo = pGL->HostFBO;
    f.params = values.data();
    f.paramCount = int32_t(values.size());
    f.mix = values[mixIndex];
    gatherLookValues();
    f.lookValues = lookValues.data();
    f.lookValueCount = int32_t(lookValues.size());

    if (f.mix <= kBypassMix) {
        drawBypass(f);
    } else {
        if (bypassed) {
            effect->resume();
            bypassed = false;
        }
        runPersonStage(f, capture);
        glBindFramebuffer(GL_FRAMEBUFFER, f.hostFbo);
        glViewport(0, 0, width, height);
        effect->render(f);
    }
    return FF_SUCCESS;
}

// Feeds the analyser on look frames whose look asks for the person.
void FxPlugin::runPersonStage(fx::FrameInfo& f, const fx::FrameClock::Reading& capture) {
    if (!(fx::kLook->flags & fx::LookUsesPerson) || !effect->wantsSubject(lookValues.data())) return;
    const int32_t personMode = int32_t(std::lround(values[personIndex]));
    const bool wantFace = (fx::kLook->flags & fx::LookUsesFace) != 0;
    subject.setMaskGrid(effect->maskGrid(f));
    subject.process(
        fx::subjectFrameOf(f, personMode, values[edgeSoftIndex], wantFace, capture.time, capture.deltaTime));
    f.maskTexture = subject.refinedMask();
    f.maskOnGrid = subject.refinedMaskOnGrid();
    f.personActive = personMode != fx::PersonWholeFrame;
}

void FxPlugin::drawBypass(const fx::FrameInfo& f) {
    glBindFramebuffer(GL_FRAMEBUFFER, f.hostFbo);
    glViewport(0, 0, f.width, f.height);
    glDisable(GL_BLEND);
    glUseProgram(copyProgram.id);
    copyProgram.setTexture("uIn", 0, f.inputTexture);
    copyProgram.set("uMax", f.uvMax[0], f.uvMax[1]);
    fx::drawTriangle(triangle);
    bypassed = true;
}

FFResult FxPlugin::EnableOfflineRender() {
    offline = true;
    clock.followHostFromStart();
    subject.lockToFrames();
    return FF_SUCCESS;
}

FFResult FxPlugin::GetRefinedMask(uint32_t& texture) {
    if (!glReady) return FF_FAIL;
    texture = subject.refinedMask();
    return FF_SUCCESS;
}

void FxPlugin::SetBeatInfo(float newBpm, float newBarPhase) {
    beatSent = true;
    fx::acceptBeatInfo(bpm, barPhase, newBpm, newBarPhase);
}
