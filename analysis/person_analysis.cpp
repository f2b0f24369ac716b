#include "analysis/person_analysis.h"

#include <memory>
#include <stdexcept>

#include "analysis/luma_stats.h"
#include "analysis/mask_bytes.h"
#include "analysis/network_input.h"
#include "analysis/person_geometry.h"
#include "analysis/person_regions.h"
#include "analysis/subject_sizes.h"
#include "nn/model.h"

namespace fx {

namespace {

void ensureLoaded(Net& net, const Model& model) {
    if (!net.isLoaded() && !net.load(model)) throw std::runtime_error("network tables broken");
}

}  // namespace

PersonAnalysis::PersonAnalysis() : anchors(makeFaceAnchors()) {}

void PersonAnalysis::analyse(const WorkerFrame& frame, WorkerResult& result) {
    const int w = frame.width;
    const int h = frame.height;
    if (w != kNetworkWidth || (h != kLandscapeNetworkHeight && h != kSquareNetworkHeight))
        throw std::invalid_argument("analysis frame of an unexpected size");
    const size_t n = static_cast<size_t>(w) * h;
    const size_t cropBytes = frame.hasFaceCrop ? size_t(kFaceCropSize) * kFaceCropSize * 4 : 0;
    if (frame.pixels.size() < n * 4 + cropBytes) throw std::invalid_argument("analysis frame shorter than its size");

    Net& net = h == kLandscapeNetworkHeight ? landscape : square;
    ensureLoaded(net, h == kLandscapeNetworkHeight ? kSegmentationLandscapeModel : kSegmentationModel);
    const int alphaCount = fillNetworkInput(frame.pixels.data(), w, h, 1.f / 255.f, 0.f, net.input());
    net.run();
    mask.assign(net.output(), net.output() + n);
    steadyMask(mask.data(), w, h, previous);

    SubjectInfo info;
    const PersonRegion best = labelRegions(mask.data(), w, h, labels, stack);
    measureLuma(net.input(), mask.data(), w, h, info);
    measurePerson(best, labels.data(), w, h, info);
    info.inputHasAlpha = hasAlphaMatte(alphaCount, static_cast<int32_t>(n));
    if (frame.hasFaceCrop && info.hasPerson) detectFace(frame, info);

    result.maskBytes.resize(n);
    maskToBytes(mask.data(), w, h, result.maskBytes.data());
    result.info = info;
}

void PersonAnalysis::detectFace(const WorkerFrame& frame, SubjectInfo& info) {
    ensureLoaded(face, kFaceModel);
    const uint8_t* crop = frame.pixels.data() + size_t(frame.width) * frame.height * 4;
    fillNetworkInput(crop, kFaceCropSize, kFaceCropSize, 2.f / 255.f, -1.f, face.input());
    face.run();
    placeFace(decodeBestFace(face.output(), face.secondOutput(), anchors), frame.faceRoi, info);
}

std::vector<const Net*> PersonAnalysis::loadedNets() const {
    std::vector<const Net*> nets;
    for (const Net* net : {&square, &landscape, &face})
        if (net->isLoaded()) nets.push_back(net);
    return nets;
}

FrameAnalysisFactory personAnalysisFactory() {
    return [] {
        auto analysis = std::make_shared<PersonAnalysis>();
        return FrameAnalysis(
            [analysis](const WorkerFrame& frame, WorkerResult& result) { analysis->analyse(frame, result); });
    };
}

}  // namespace fx
