#include <algorithm>
#include <cstring>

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

}  // namespace fx
