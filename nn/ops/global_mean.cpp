#include "nn/ops/ops.h"
#include "nn/simd/vec4.h"

namespace fx {

void globalMean(TensorIn in, TensorOut out) {
    const int c = in.shape.c;
    const size_t pixels = static_cast<size_t>(in.shape.h) * in.shape.w;
    float* sum = out.data;
    for (int ch = 0; ch < c; ++ch) sum[ch] = 0.0f;
    // Channels four at a time, then a pair, then one; each channel sums pixels in order.
    int ch = 0;
    for (; ch + 4 <= c; ch += 4) {
        Vec4::T acc = Vec4::set1(0.0f);
        for (size_t p = 0; p < pixels; ++p) acc = acc + Vec4::load(in.data + p * c + ch);
        Vec4::store(sum + ch, acc);
    }
    for (; ch < c; ++ch) {
        float acc = 0.0f;
        for (size_t p = 0; p < pixels; ++p) acc = acc + in.data[p * c + ch];
        sum[ch] = acc;
    }
    const float count = static_cast<float>(in.shape.h * in.shape.w);
    for (int k = 0; k < c; ++k) sum[k] = sum[k] / count;
}

}  // namespace fx
