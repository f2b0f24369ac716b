#include "nn/ops/ops.h"

namespace fx {

void applyActivation(int32_t act, float* data, size_t count) {
    if (act == ActRelu) {
        for (size_t i = 0; i < count; ++i) data[i] = data[i] > 0.0f ? data[i] : 0.0f;
    } else if (act == ActRelu6) {
        for (size_t i = 0; i < count; ++i) {
            const float x = data[i];
            data[i] = x < 0.0f ? 0.0f : (x > 6.0f ? 6.0f : x);
        }
    }
}

}  // namespace fx
