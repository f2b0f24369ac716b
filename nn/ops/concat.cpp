/*
 * Joins two float tensors with memcpy, either one whole after the other or interleaved row by row
 * along the channels, with a size test for both layouts.
 */
#include <cstring>

#include "nn/ops/op_checks.h"
#include "nn/ops/ops.h"

namespace fx {

void concat(const ConcatParams& p, TensorIn a, TensorIn b, TensorOut out) {
    const size_t na = elementCount(a.shape), nb = elementCount(b.shape);
    if (!p.alongChannels) {
        std::memcpy(out.data, a.data, sizeof(float) * na);
        std::memcpy(out.data + na, b.data, sizeof(float) * nb);
        return;
    }
    const size_t c0 = static_cast<size_t>(a.shape.c), c1 = static_cast<size_t>(b.shape.c);
    // A zero c0 would divide by zero below.
    if (c0 == 0 || na < c0) return;
    const size_t rows = na / c0;
    for (size_t r = 0; r < rows; ++r) {
        // With c0 = 2 and c1 = 3, row 1 starts at float 5: a fills 5 and 6, b fills 7 to 9.
        float* o = out.data + r * (c0 + c1);
        std::memcpy(o, a.data + r * c0, sizeof(float) * c0);
        std::memcpy(o + c0, b.data + r * c1, sizeof(float) * c1);
    }
}

bool concatFits(const ConcatParams& p, const TensorShape& a, const TensorShape& b, const TensorShape& out) {
    if (!p.alongChannels) return elements(a) + elements(b) <= elements(out);
    if (a.c == 0) return true;  // nothing is written
    const int64_t rows = elements(a) / a.c;
    return rows * (int64_t(a.c) + b.c) <= elements(out) && rows * b.c <= elements(b);
}

}  // namespace fx
