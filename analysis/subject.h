// Finds the person in the frame: the render-thread half (capture, hand-over,
// mask upload and refinement) of the person analysis. It never waits for the
// GPU or the worker; GL work happens only in initGL, deInitGL and process.
#pragma once
#include <cassert>
#include <cstdint>

#include "analysis/readback_ring.h"
#include "analysis/subject_frame.h"
#include "analysis/subject_sizes.h"
#include "analysis/subject_worker.h"
#include "render/fbo.h"
#include "render/program.h"
#include "render/subject_info.h"
#include "render/texture.h"

namespace fx {

enum PersonMode : int32_t { PersonAuto = 0, PersonAi = 1, PersonInputAlpha = 2, PersonWholeFrame = 3 };

class Subject {
public:
    // Analyses frames with the compiled-in networks.
    Subject();
    explicit Subject(FrameAnalysisFactory analysis);
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    // GL objects go in deInitGL, on the GL thread; the records assert the rest.
    ~Subject() { assert(triangle == 0 && "fx::Subject destroyed without deInitGL()"); }

    bool initGL();
    // Offline renders: captures follow the host's time slot by slot, and each
    // captured frame waits for its own analysis, so a render's frames do not
    // depend on the machine's speed or load. There is no way back.
    void lockToFrames() { lockedToFrames = true; }
    // Stops the worker, releases every GL object and forgets the results.
    void deInitGL();

    // Once per look frame.
    void process(const SubjectFrame& frame);

    // Where the look reads the mask, for this and later frames; a grid of
    // width 0 is the whole frame.
    void setMaskGrid(const MaskGrid& grid) { maskGrid = grid; }
    // The refined mask, or the 1x1 white texture when there is none. A target whose
    // creation failed can keep a texture without a framebuffer: that counts as none.
    uint32_t refinedMask() const { return maskTarget.fbo ? maskTarget.colour.id : whiteMask.id; }
    // The refined mask holds the grid's points rather than the whole frame.
    bool refinedMaskOnGrid() const { return maskTarget.fbo && maskOnGrid; }
    // The smoothed result record.
    const SubjectInfo& info() const { return current; }

    bool workerRunning() const { return worker.running(); }
    // No frame waits for the worker and none is being analysed.
    bool workerIdle() { return worker.acceptsFrame(); }
    // Readbacks whose fence has not been seen signalled yet.
    int readbacksInFlight() const;

private:
    // Waits for the slot's readback and then for the worker's result.
    void finishCapture(ReadbackRing::Slot& slot);
    void handOver(const ReadbackRing::Slot& slot);
    bool capture(ReadbackRing::Slot& slot, const SubjectFrame& frame, bool face);
    void takeResult(double deltaTime);
    void drawMask(const SubjectFrame& frame, const MaskLayout& layout, float ease);
    void drawRefinedMask(const SubjectFrame& frame, const MaskLayout& layout, float ease);

    Program downProgram;
    Program refineProgram;
    Program alphaProgram;
    Program guideProgram;
    uint32_t triangle = 0;
    Fbo downTarget;
    Fbo faceTarget;
    Fbo maskTarget;
    Fbo guideTarget;  // GL_RGBA32F, the mask's size + 4 each way (kSubjectGuideBody)
    Texture lowMask;
    Texture whiteMask;
    ReadbackRing readbacks;
    double lastCaptureTime = -1.0;
    MaskGrid maskGrid;
    bool maskOnGrid = false;  // what the mask target holds
    bool lockedToFrames = false;
    bool glReady = false;
    int32_t downWidth = kNetworkWidth;
    int32_t downHeight = kLandscapeNetworkHeight;

    uint64_t consumedSeq = 0;
    SubjectInfo target;
    SubjectInfo current;
    bool haveResults = false;
    double firstResultTime = 0.0;  // when haveResults came true
    bool drewEmptyMask = false;    // frames went by without a result

    // Last member: its destructor stops the thread before anything else goes.
    SubjectWorker worker;
};

}  // namespace fx
