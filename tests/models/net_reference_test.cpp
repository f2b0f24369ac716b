// Our engine against LiteRT.js on the same inputs, from tests/reference/run.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "nn/model.h"
#include "nn/net.h"
#include "tests/reference/reference_data.h"

namespace {

using fx::test::readReferenceFloats;

// Casting n first makes the rest of the product size_t arithmetic, so a large shape is not
// multiplied out in int.
size_t elements(const fx::TensorShape& s) { return size_t(s.n) * s.h * s.w * s.c; }

// One sample's input and expected outputs, filled by readReference; second stays empty when the
// net is compared on a single output.
struct Reference {
    std::vector<float> input, first, second;
};

// Reads the input and the reference outputs sized by the loaded net; false when one is missing.
bool readReference(const fx::Net& net, const std::string& name, const char* firstSuffix, const char* secondSuffix,
                   Reference& ref) {
    // The file sizes come from the net's own shapes, so the net must be loaded before this call.
    const auto& shapes = net.shapes();
    ref.input = readReferenceFloats(name + ".in.f32", elements(shapes[size_t(net.inputIndex())]));
    ref.first = readReferenceFloats(name + firstSuffix, elements(shapes[size_t(net.outputIndex())]));
    // output2Index is used as an index only when a second suffix was passed; the segmentation
    // tests pass nullptr and never reach it.
    if (secondSuffix)
        ref.second = readReferenceFloats(name + secondSuffix, elements(shapes[size_t(net.output2Index())]));
    return !ref.input.empty() && !ref.first.empty() && (!secondSuffix || !ref.second.empty());
}

// Copies input.size() floats without a check: the vector has to match the net's input tensor,
// which readReference arranges by asking for that many elements.
void runOn(fx::Net& net, const std::vector<float>& input) {
    std::copy(input.begin(), input.end(), net.input());
    net.run();
}

// Keeps three significant digits, so 0.000123456 is recorded as "0.000123".
std::string figure(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", double(v));
    return text;
}

// Largest |a - b| and where it is.
std::pair<float, size_t> maxDifference(const float* a, const std::vector<float>& b) {
    // The length comes from b, so a must point to at least b.size() floats. Equal or empty data
    // leaves the result at difference 0, element 0.
    std::pair<float, size_t> worst{0.f, 0};
    for (size_t i = 0; i < b.size(); ++i) {
        const float d = std::fabs(a[i] - b[i]);
        if (!(d <= worst.first)) worst = {d, i};  // NaN counts as worst
    }
    return worst;
}

// The name is both the stem of the reference files and the suffix of the generated test's name, so
// it is limited to letters, digits and underscores.
struct SegmentationCase {
    const char* name;
    const fx::Model* model;
};
// Keeps the test listing readable: the case by its name, not its bytes.
void PrintTo(const SegmentationCase& c, std::ostream* os) { *os << c.name; }

class SegmentationReference : public testing::TestWithParam<SegmentationCase> {};

TEST_P(SegmentationReference, MatchesLiteRt) {
    fx::Net net;
    ASSERT_TRUE(net.load(*GetParam().model));
    Reference ref;
    if (!readReference(net, GetParam().name, ".out.f32", nullptr, ref)) SKIP_OR_FAIL_MISSING(GetParam().name);
    runOn(net, ref.input);
    const float* ours = net.output();
    const auto [worst, at] = maxDifference(ours, ref.first);
    RecordProperty("max_difference", figure(worst));
    EXPECT_LE(worst, 2e-4f) << "at element " << at << ": ours " << ours[at] << ", reference " << ref.first[at];

    // A second view of the same output, as a mask cut at 0.5. Values of 0.49995 and 0.50005 pass
    // the bound above yet count as a disagreement here; at most one element in a thousand may do
    // so.
    size_t agree = 0;
    for (size_t i = 0; i < ref.first.size(); ++i) agree += (ours[i] > 0.5f) == (ref.first[i] > 0.5f);
    EXPECT_GE(double(agree), 0.999 * double(ref.first.size())) << agree << " of " << ref.first.size();

    // A person fills a good part of the sample: an all-background mask would also "agree" trivially.
    const size_t person = size_t(std::count_if(ref.first.begin(), ref.first.end(), [](float v) { return v > 0.5f; }));
    EXPECT_GT(person, ref.first.size() / 10);
}

INSTANTIATE_TEST_SUITE_P(Models, SegmentationReference,
                         testing::Values(SegmentationCase{"segmentation", &fx::kSegmentationModel},
                                         SegmentationCase{"segmentation_landscape", &fx::kSegmentationLandscapeModel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FaceReference, MatchesLiteRt) {
    fx::Net net;
    ASSERT_TRUE(net.load(fx::kFaceModel));
    Reference ref;
    if (!readReference(net, "face", ".regressors.f32", ".classificators.f32", ref)) SKIP_OR_FAIL_MISSING("face");
    runOn(net, ref.input);
    // The pointers lead into the net's buffers and the references into ref, so both must outlive
    // this table and the net must already have run.
    const struct {
        const char* what;
        const float* ours;
        const std::vector<float>& reference;
    } outputs[] = {{"regressors", net.output(), ref.first}, {"classificators", net.secondOutput(), ref.second}};
    for (const auto& o : outputs) {
        float largest = 0.f;
        // The tolerance scales with the largest reference magnitude of each output: if that is
        // 200, a difference of up to 0.002 passes.
        for (float v : o.reference) largest = std::max(largest, std::fabs(v));
        const auto [worst, at] = maxDifference(o.ours, o.reference);
        RecordProperty(std::string(o.what) + "_relative_max_difference", figure(worst / largest));
        EXPECT_LE(worst, 1e-5f * largest)
            << o.what << " element " << at << ": ours " << o.ours[at] << ", reference " << o.reference[at];
    }

    const float* scores = net.secondOutput();
    // max_element returns the first of equal maxima, so a tie picks the lowest index on both
    // sides.
    const auto best = [](const float* s, size_t n) { return size_t(std::max_element(s, s + n) - s); };
    const size_t ourBest = best(scores, ref.second.size());
    EXPECT_EQ(ourBest, best(ref.second.data(), ref.second.size()));
    // The limit is 0 because the scores are compared before any sigmoid, and the sigmoid of 0 is
    // 0.5.
    EXPECT_GT(scores[ourBest], 0.f) << "the sample's face should score above even odds";
}

}  // namespace
