#include "nn/ops/kernel_path.h"
#include "nn/ops/kernel_table.h"
#include "nn/ops/op_checks.h"
#include "nn/ops/ops.h"

namespace fx {

// Each channel sums its pixels in order, then divides by the pixel count.
void globalMean(TensorIn in, TensorOut out) {
    const int c = in.shape.c;
    const size_t pixels = static_cast<size_t>(in.shape.h) * in.shape.w;
    activeKernels().sumPixels(in.data, pixels, c, out.data);
    const float count = static_cast<float>(in.shape.h * in.shape.w);
    for (int k = 0; k < c; ++k) out.data[k] = out.data[k] / count;
}

bool globalMeanFits(const TensorShape& in, const TensorShape& out) { return elements(out) == in.c; }

}  // namespace fx
