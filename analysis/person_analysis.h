// The worker-side analysis of one frame: segmentation network, steadied mask,
// person region, box and head, luma, optional face, mask bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "analysis/face_detection.h"
#include "analysis/mask_steadying.h"
#include "analysis/subject_worker.h"
#include "nn/net.h"

namespace fx {

class PersonAnalysis {
public:
    PersonAnalysis();

    // Frames must be 256 x 256 or 256 x 144 (the two networks); anything else throws.
    void analyse(const WorkerFrame& frame, WorkerResult& result);

    // Nets loaded so far, for memory figures.
    std::vector<const Net*> loadedNets() const;

private:
    void detectFace(const WorkerFrame& frame, SubjectInfo& info);

    Net square;
    Net landscape;
    Net face;
    std::vector<FaceAnchor> anchors;
    PreviousMask previous;
    std::vector<float> mask;
    std::vector<int32_t> labels;
    std::vector<int32_t> stack;
};

// The worker's default: one PersonAnalysis per worker thread.
FrameAnalysisFactory personAnalysisFactory();

}  // namespace fx
