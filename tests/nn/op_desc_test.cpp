// The record codec on every op of the three embedded networks: decoding and
// encoding again gives each record back field for field, so the converter,
// which writes through the same encoder, reproduces the committed tables.
#include "nn/op_desc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fx::test {
namespace {

TEST(OpDesc, EveryEmbeddedRecordSurvivesDecodingAndEncoding) {
    for (const Model* model : {&kSegmentationModel, &kSegmentationLandscapeModel, &kFaceModel}) {
        int changed = 0, first = -1;
        for (int i = 0; i < model->opCount; ++i) {
            const ModelOp again = encodeOp(decodeOp(model->ops[i]));
            if (std::memcmp(&again, &model->ops[i], sizeof again) == 0) continue;
            if (changed++ == 0) first = i;
        }
        EXPECT_EQ(changed, 0) << "of " << model->opCount << " records, first op " << first << " (kind "
                              << (first >= 0 ? kindName(opKind(model->ops[first].kind)) : "") << ")";
    }
}

}  // namespace
}  // namespace fx::test
