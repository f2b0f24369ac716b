#include <algorithm>
#include <cstring>

#include "nn/ops/op_checks.h"
#include "nn/ops/ops.h"

namespace fx {

void pad(const PadParams& p, TensorIn in, TensorOut out) {
    std::fill(out.data, out.data + elementCount(out.shape), 0.0f);
    const int top = p.top, left = p.left, chanBefore = p.channelsBefore;
    const int inW = in.shape.w, cin = in.shape.c, outW = out.shape.w, cout = out.shape.c;
    for (int iy = 0; iy < in.shape.h; ++iy) {
        for (int ix = 0; ix < inW; ++ix) {
            float* o = out.data + (static_cast<size_t>(iy + top) * outW + (ix + left)) * cout + chanBefore;
            std::memcpy(o, in.data + (static_cast<size_t>(iy) * inW + ix) * cin, sizeof(float) * cin);
        }
    }
}

bool padFits(const PadParams& p, const TensorShape& in, const TensorShape& out) {
    return p.top >= 0 && p.left >= 0 && p.channelsBefore >= 0 && int64_t(p.top) + in.h <= out.h &&
           int64_t(p.left) + in.w <= out.w && int64_t(p.channelsBefore) + in.c <= out.c;
}

}  // namespace fx
