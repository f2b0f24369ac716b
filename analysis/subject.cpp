#include "analysis/subject.h"

#include <GL/glew.h>

#include <algorithm>

#include "analysis/capture_schedule.h"
#include "analysis/person_analysis.h"
#include "analysis/subject_shaders.h"
#include "analysis/subject_sizes.h"
#include "analysis/subject_smoothing.h"
#include "render/context_objects.h"
#include "render/log.h"
#include "render/pixel_alignment.h"
#include "render/shader_texts.h"
#include "render/triangle.h"

namespace fx {

namespace {

constexpr int32_t kFace = kFaceCropSize;

bool buildStage(Program& p, const char* body, const char* name) {
    return p.build(kFullscreenVertexShader, stageFragmentSource(body).c_str(), name);
}

}  // namespace

Subject::Subject() : Subject(personAnalysisFactory()) {}

Subject::Subject(FrameAnalysisFactory analysis) : worker(std::move(analysis)) {}

bool Subject::initGL() {
    glReady = false;
    if (!acquireTriangle(triangle)) return false;
    if (!buildStage(downProgram, kSubjectDownBody, "subject-down") ||
        !buildStage(refineProgram, kSubjectRefineBody, "subject-refine") ||
        !buildStage(alphaProgram, kSubjectAlphaBody, "subject-alpha") ||
        !buildStage(guideProgram, kSubjectGuideBody, "subject-guide"))
        return false;
    acquireWhiteMask(whiteMask);
    lowMask.allocate(kNetworkWidth, kLandscapeNetworkHeight, GL_R8, Filter::Linear, Wrap::Clamp);
    readbacks.create();
    glReady = true;
    lastCaptureTime = -1.0;
    return true;
}

void Subject::deInitGL() {
    worker.stop();
    readbacks.release();
    downTarget.release();
    faceTarget.release();
    maskTarget.release();
    guideTarget.release();
    lowMask.release();
    releaseWhiteMask(whiteMask);
    downProgram.release();
    refineProgram.release();
    alphaProgram.release();
    guideProgram.release();
    releaseTriangle(triangle);
    glReady = false;
    // A later initGL starts a new session: the look must not see this one's person.
    haveResults = false;
    drewEmptyMask = false;
    current = SubjectInfo();
    target = SubjectInfo();
}

int Subject::readbacksInFlight() const { return readbacks.inFlight(); }

void Subject::process(const SubjectFrame& frame) {
    if (!glReady) return;
    const MaskLayout layout = maskLayout(frame.width, frame.height, maskGrid);
    maskOnGrid = layout.onGrid;
    if (frame.personMode == PersonWholeFrame) {
        maskTarget.release();
        current.hasPerson = false;
        return;
    }
    if (!worker.running()) {
        try {
            worker.start();
        } catch (...) {
            logMessage("cannot start analysis thread");
        }
    }
    const float aspect = static_cast<float>(frame.width) / static_cast<float>(std::max(frame.height, 1));
    downWidth = kNetworkWidth;
    downHeight = networkHeightFor(frame.width, frame.height);

    readbacks.poll([&](const ReadbackRing::Slot& slot) { handOver(slot); });
    const bool idle = worker.noteFrame(aspect);
    ReadbackRing::Slot* freeSlot = readbacks.freeSlot();
    const bool face = frame.wantFace && haveResults && current.hasPerson;
    const bool due = captureDue(frame.time, lastCaptureTime, lockedToFrames);
    bool captured = false;
    if (freeSlot && frame.personMode != PersonInputAlpha && idle && due) captured = capture(*freeSlot, frame, face);
    // Locked to frames, this frame's analysis is drawn with this frame.
    if (captured && lockedToFrames) finishCapture(*freeSlot);
    // The face target stays allocated while crops are wanted.
    if (!captured && face) faceTarget.ensure(kFace, kFace, GL_RGBA8, Filter::Linear, Wrap::Clamp);

    const bool hadResults = haveResults;
    takeResult(frame.deltaTime);
    // A mask there from the first frame (an offline render's) has nothing to ease in from.
    if (haveResults && !hadResults) firstResultTime = drewEmptyMask ? frame.time : frame.time - kMaskEaseSeconds;
    drawMask(frame, layout, maskEase(firstResultTime, frame.time));

    for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.hostFbo);
}

void Subject::finishCapture(ReadbackRing::Slot& slot) {
    if (!readbacks.wait(slot)) return;  // left to the next frame's poll
    handOver(slot);
    worker.waitUntilIdle();
}

void Subject::handOver(const ReadbackRing::Slot& slot) {
    // A frame that finishes while the worker has one is dropped.
    if (!worker.acceptsFrame()) return;
    readbacks.map(slot, [&](const uint8_t* bytes, size_t size) {
        worker.handOver(bytes, size, slot.width, slot.height, slot.hasFaceCrop, slot.faceRoi);
    });
}

bool Subject::capture(ReadbackRing::Slot& slot, const SubjectFrame& frame, bool face) {
    if (face && !faceTarget.ensure(kFace, kFace, GL_RGBA8, Filter::Linear, Wrap::Clamp)) return false;
    if (!downTarget.ensure(downWidth, downHeight, GL_RGBA8, Filter::Linear, Wrap::Clamp)) return false;
    lastCaptureTime = frame.time;
    glDisable(GL_BLEND);
    glUseProgram(downProgram.id);
    downProgram.setTexture("uIn", 0, frame.inputTexture);
    downProgram.set("uMax", frame.uvMax[0], frame.uvMax[1]);

    downTarget.bind(frame.hostFbo);
    glViewport(0, 0, downWidth, downHeight);
    downProgram.set("uRoi", 0.f, 0.f, 1.f, 1.f);
    downProgram.set("uStep", 1.f / downWidth, 1.f / downHeight);
    drawTriangle(triangle);

    float roi[4];
    worker.faceRoi(roi);
    if (face) {
        faceTarget.bind(frame.hostFbo);
        glViewport(0, 0, kFace, kFace);
        downProgram.set("uRoi", roi);
        downProgram.set("uStep", roi[2] / kFace, roi[3] / kFace);
        drawTriangle(triangle);
    }

    readbacks.read(slot, downTarget, downWidth, downHeight, face ? &faceTarget : nullptr, roi);
    return true;
}

void Subject::takeResult(double deltaTime) {
    SubjectInfo result;
    const bool taken = worker.takeResult(consumedSeq, result, [&](const uint8_t* bytes, int w, int h) {
        if (lowMask.width != w || lowMask.height != h) lowMask.allocate(w, h, GL_R8, Filter::Linear, Wrap::Clamp);
        glBindTexture(GL_TEXTURE_2D, lowMask.id);
        {
            const PixelAlignment unpack(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RED, GL_UNSIGNED_BYTE, bytes);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    });
    if (taken) takeSubjectResult(result, current, target, haveResults);
    if (haveResults) smoothSubject(current, target, deltaTime);
}

namespace {

void setGridUniforms(Program& p, const MaskGrid& grid, const MaskLayout& layout, float fade) {
    const float g[4] = {grid.origin[0], grid.origin[1], grid.step[0], grid.step[1]};
    p.set("uGrid", g);
    p.set("uFull", float(layout.fullWidth), float(layout.fullHeight));
    p.set("uOnGrid", layout.onGrid ? 1.f : 0.f);
    p.set("uFade", fade);
}

}  // namespace

void Subject::drawMask(const SubjectFrame& frame, const MaskLayout& layout, float ease) {
    const bool alphaPass = frame.personMode == PersonInputAlpha ||
                           (frame.personMode == PersonAuto && haveResults && current.inputHasAlpha);
    if (!maskTarget.ensure(layout.width, layout.height, GL_R8, Filter::Linear, Wrap::Clamp)) return;
    // Float texels: the refinement reads the very values it would sample. Made
    // with the mask target, not with the first result, so the objects a frame
    // leaves do not depend on when the worker answers.
    const bool guided = !alphaPass && guideTarget.ensure(lowMask.width + 4, lowMask.height + 4, GL_RGBA32F,
                                                         Filter::Nearest, Wrap::Clamp);
    glDisable(GL_BLEND);
    if (alphaPass) {
        maskTarget.bind(frame.hostFbo);
        glViewport(0, 0, layout.width, layout.height);
        glUseProgram(alphaProgram.id);
        alphaProgram.setTexture("uIn", 0, frame.inputTexture);
        alphaProgram.set("uMax", frame.uvMax[0], frame.uvMax[1]);
        setGridUniforms(alphaProgram, maskGrid, layout, 1.f);
        drawTriangle(triangle);
    } else if (!haveResults) {
        // No result yet: no person anywhere.
        drewEmptyMask = true;
        maskTarget.bind(frame.hostFbo);
        glClearColor(0.f, 0.f, 0.f, 0.f);
        glClear(GL_COLOR_BUFFER_BIT);
    } else if (guided) {
        drawRefinedMask(frame, layout, ease);
    }
}

// The picture at the mask cells first, then the refinement, which reads it.
// Without the guide target the mask keeps the last frame's.
void Subject::drawRefinedMask(const SubjectFrame& frame, const MaskLayout& layout, float ease) {
    const float maskSize[2] = {static_cast<float>(lowMask.width), static_cast<float>(lowMask.height)};
    guideTarget.bind(frame.hostFbo);
    glViewport(0, 0, guideTarget.colour.width, guideTarget.colour.height);
    glUseProgram(guideProgram.id);
    guideProgram.setTexture("uIn", 0, frame.inputTexture);
    guideProgram.set("uMax", frame.uvMax[0], frame.uvMax[1]);
    guideProgram.set("uMaskSize", maskSize[0], maskSize[1]);
    drawTriangle(triangle);

    maskTarget.bind(frame.hostFbo);
    glViewport(0, 0, layout.width, layout.height);
    glUseProgram(refineProgram.id);
    refineProgram.setTexture("uMask", 0, lowMask.id);
    refineProgram.setTexture("uIn", 1, frame.inputTexture);
    refineProgram.setTexture("uGuide", 2, guideTarget.colour.id);
    refineProgram.set("uMax", frame.uvMax[0], frame.uvMax[1]);
    refineProgram.set("uMaskSize", maskSize[0], maskSize[1]);
    refineProgram.set("uSoft", frame.edgeSoft);
    setGridUniforms(refineProgram, maskGrid, layout, ease);
    drawTriangle(triangle);
}

}  // namespace fx
