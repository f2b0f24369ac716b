#include <cmath>

#include "nn/ops/ops.h"
#include "nn/simd/vec4.h"

namespace fx {
namespace {

typedef Vec4::T F4;

// Every lane computes exactly the scalar formula, so vector and tail agree.
struct HardSwishFn {
    static float scalar(float x) {
        float t = x + 3.0f;
        t = t < 0.0f ? 0.0f : (t > 6.0f ? 6.0f : t);
        return (x * t) * 0.16666667f;
    }
    static F4 vector(F4 x) {
        F4 t = x + 3.0f;
        t = t < 0.0f ? Vec4::set1(0.0f) : (t > 6.0f ? Vec4::set1(6.0f) : t);
        return (x * t) * 0.16666667f;
    }
};

struct ReluFn {
    static float scalar(float x) { return x > 0.0f ? x : 0.0f; }
    static F4 vector(F4 x) { return x > 0.0f ? x : Vec4::set1(0.0f); }
};

struct Relu6Fn {
    static float scalar(float x) { return x < 0.0f ? 0.0f : (x > 6.0f ? 6.0f : x); }
    static F4 vector(F4 x) { return x < 0.0f ? Vec4::set1(0.0f) : (x > 6.0f ? Vec4::set1(6.0f) : x); }
};

template <class Fn>
void mapFourWide(const float* in, float* out, size_t n) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4) Vec4::store(out + i, Fn::vector(Vec4::load(in + i)));
    if (i + 2 <= n) {
        out[i] = Fn::scalar(in[i]);
        out[i + 1] = Fn::scalar(in[i + 1]);
        i += 2;
    }
    if (i < n) out[i] = Fn::scalar(in[i]);
}

}  // namespace

void unaryOp(int32_t kind, TensorIn in, TensorOut out) {
    const size_t n = elementCount(out.shape);
    switch (kind) {
    case HardSwish:
        mapFourWide<HardSwishFn>(in.data, out.data, n);
        break;
    case Relu:
        mapFourWide<ReluFn>(in.data, out.data, n);
        break;
    case Relu6:
        mapFourWide<Relu6Fn>(in.data, out.data, n);
        break;
    case Sigmoid:
        for (size_t i = 0; i < n; ++i) out.data[i] = 1.0f / (std::exp(-in.data[i]) + 1.0f);
        break;
    default:
        break;
    }
}

}  // namespace fx
