#include "nn/model_check.h"

#include <cstdint>

#include "nn/op_desc.h"

namespace fx {
namespace {

constexpr int64_t kMaxElements = int64_t(1) << 31;

int64_t count(const TensorShape& s) { return int64_t(s.n) * s.h * s.w * s.c; }

class Checker {
public:
    explicit Checker(const Model& m) : m_(m) {}

    bool run() const {
        if (m_.shapeCount < 1 || !m_.shapes || m_.opCount < 0 || (m_.opCount > 0 && !m_.ops)) return false;
        if (m_.weightCount < 0 || (m_.weightCount > 0 && !m_.weights)) return false;
        for (int i = 0; i < m_.shapeCount; ++i) {
            const TensorShape& s = m_.shapes[i];
            if (s.n != 1 || s.h < 0 || s.w < 0 || s.c < 0 || count(s) >= kMaxElements) return false;
        }
        if (!tensor(m_.inputIndex) || !tensor(m_.outputIndex)) return false;
        if (m_.outputCount >= 2 && !tensor(m_.output2Index)) return false;
        for (int i = 0; i < m_.opCount; ++i)
            if (!op(decodeOp(m_.ops[i]))) return false;
        return true;
    }

private:
    bool tensor(int32_t i) const { return i >= 0 && i < m_.shapeCount; }
    const TensorShape& shape(int32_t i) const { return m_.shapes[i]; }

    bool blobRange(int32_t offset, int64_t length) const {
        return offset >= 0 && int64_t(offset) + length <= m_.weightCount;
    }

    bool weightsAndBias(const OpDesc& o, int64_t weightCount, int32_t cout) const {
        return blobRange(o.weightOffset, weightCount) && (o.biasOffset < 0 || blobRange(o.biasOffset, cout));
    }

    // Output size along one axis under SAME (padding 0) or VALID (any other value).
    static bool windowSize(int32_t padding, int32_t in, int32_t kernel, int32_t stride, int32_t out) {
        if (padding == 0) return out == (in + stride - 1) / stride;
        return in >= kernel && out == (in - kernel) / stride + 1;
    }

    bool window(const OpDesc& o) const {
        const WindowParams& w = o.window;
        const TensorShape& i = shape(o.in0);
        const TensorShape& out = shape(o.out);
        return w.kernelH >= 1 && w.kernelW >= 1 && w.strideH >= 1 && w.strideW >= 1 &&
               windowSize(w.padding, i.h, w.kernelH, w.strideH, out.h) &&
               windowSize(w.padding, i.w, w.kernelW, w.strideW, out.w);
    }

    bool op(const OpDesc& o) const {
        if (!isKnownKind(o.kind)) return true;  // skipped when run
        if (!tensor(o.in0) || !tensor(o.out) || o.out == o.in0) return false;
        if (inputCount(o.kind) == 2 && (!tensor(o.in1) || o.out == o.in1)) return false;
        const TensorShape& in = shape(o.in0);
        const TensorShape& out = shape(o.out);
        const int64_t nIn = count(in), nOut = count(out);
        switch (o.kind) {
        case Conv:
            return window(o) && weightsAndBias(o, int64_t(out.c) * o.window.kernelH * o.window.kernelW * in.c, out.c);
        case DepthwiseConv:
            return window(o) && in.c == out.c &&
                   weightsAndBias(o, int64_t(o.window.kernelH) * o.window.kernelW * out.c, out.c);
        case TransposedConv: {
            const TransposedConvParams& t = o.transposed;
            return t.kernelH >= 1 && t.kernelW >= 1 && t.strideH >= 1 && t.strideW >= 1 &&
                   weightsAndBias(o, int64_t(out.c) * t.kernelH * t.kernelW * in.c, out.c);
        }
        case HardSwish:
        case Relu:
        case Relu6:
        case Sigmoid:
            return nIn == nOut;
        case Add:
        case Mul: {
            const int64_t nIn1 = count(shape(o.in1));
            return (nIn == nOut || nIn >= out.c) && (nIn1 == nOut || nIn1 >= out.c);
        }
        case GlobalMean:
            return nOut == in.c;
        case AvgPool:
        case MaxPool:
            return in.c == out.c && window(o);
        case Resize:
            return in.c == out.c && (nOut == 0 || (in.h >= 1 && in.w >= 1));
        case Pad: {
            const PadParams& p = o.pad;
            return p.top >= 0 && p.left >= 0 && p.channelsBefore >= 0 && int64_t(p.top) + in.h <= out.h &&
                   int64_t(p.left) + in.w <= out.w && int64_t(p.channelsBefore) + in.c <= out.c;
        }
        case Reshape:
            return true;
        case Concat: {
            const TensorShape& in1 = shape(o.in1);
            if (!o.concat.alongChannels) return nIn + count(in1) <= nOut;
            if (in.c == 0) return true;  // nothing is written
            const int64_t rows = nIn / in.c;
            return rows * (int64_t(in.c) + in1.c) <= nOut && rows * in1.c <= count(in1);
        }
        }
        return true;
    }

    const Model& m_;
};

}  // namespace

bool modelIsConsistent(const Model& model) { return Checker(model).run(); }

}  // namespace fx
