// Element-wise, pooling, resize and layout kernels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "nn/ops/ops.h"
#include "nn_test_util.h"
#include "op_builders.h"

namespace fx::test {
namespace {

// Runs `check` once on each kernel path this CPU has, naming the path in any failure.
template <class Check>
void onEveryPath(Check check) {
    PathGuard guard;
    for (KernelPath path : availablePaths()) {
        setKernelPath(path);
        SCOPED_TRACE(kernelPathName(path));
        check();
    }
}

// Channel counts that reach every tail of every width: whole 16-, 8- and
// 4-lane vectors, the halves below them and single elements.
constexpr int kTailChannels[] = {31, 16, 12, 7, 2};

std::vector<float> runUnary(OpKind kind, const std::vector<float>& in) {
    std::vector<float> out(in.size());
    const int n = static_cast<int>(in.size());
    unaryOp(kind, TensorIn{in.data(), shape(1, n, 1)}, TensorOut{out.data(), shape(1, n, 1)});
    return out;
}

TEST(Unary, EdgeValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        OpKind kind;
        float in, out;
    };
    const Case cases[] = {
        {OpKind::HardSwish, -3.0f, -0.0f}, {OpKind::HardSwish, 3.0f, 3.0f},   {OpKind::HardSwish, 1.0f, 0.6666667f},
        {OpKind::HardSwish, -5.0f, -0.0f}, {OpKind::HardSwish, 10.0f, 10.0f}, {OpKind::Relu, -0.0f, 0.0f},
        {OpKind::Relu, nan, 0.0f},         {OpKind::Relu, 2.5f, 2.5f},        {OpKind::Relu6, -0.0f, -0.0f},
        {OpKind::Relu6, 7.5f, 6.0f},       {OpKind::Relu6, -0.1f, 0.0f},      {OpKind::Relu6, nan, nan},
        {OpKind::Sigmoid, -200.0f, 0.0f},  {OpKind::Sigmoid, 200.0f, 1.0f},   {OpKind::Sigmoid, 0.0f, 0.5f},
    };
    onEveryPath([&] {
        for (const Case& c : cases) {
            // 95 copies: the value passes through a block of four 16-lane
            // vectors, every vector width and the single tail.
            const std::vector<float> out = runUnary(c.kind, std::vector<float>(95, c.in));
            for (float v : out) EXPECT_EQ(bits(v), bits(c.out)) << kindName(c.kind) << " x " << c.in;
        }
    });
}

TEST(Unary, VectorLanesAndTailsComputeTheScalarFormula) {
    std::vector<float> in = randomValues(103, 9);
    for (float& x : in) x *= 8.0f;
    onEveryPath([&] {
        const std::vector<float> hs = runUnary(OpKind::HardSwish, in), sg = runUnary(OpKind::Sigmoid, in);
        for (size_t i = 0; i < in.size(); ++i) {
            const float x = in[i];
            const float t = std::min(std::max(x + 3.0f, 0.0f), 6.0f);
            EXPECT_EQ(bits(hs[i]), bits((x * t) * 0.16666667f)) << i;
            const float e = static_cast<float>(std::exp(-static_cast<long double>(x)));  // correctly rounded
            EXPECT_EQ(bits(sg[i]), bits(1.0f / (e + 1.0f))) << i;
        }
    });
}

TEST(Binary, BroadcastsPerChannelVectors) {
    const std::vector<float> map = randomValues(64 * 64 * 16, 1), gate = randomValues(16, 2),
                             other = randomValues(64 * 64 * 16, 3);
    std::vector<float> out(map.size());
    binaryOp(OpKind::Mul, ActNone, TensorIn{map.data(), shape(64, 64, 16)}, TensorIn{gate.data(), shape(1, 1, 16)},
             TensorOut{out.data(), shape(64, 64, 16)});
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], map[i] * gate[i % 16]);
    binaryOp(OpKind::Mul, ActNone, TensorIn{gate.data(), shape(1, 1, 16)}, TensorIn{map.data(), shape(64, 64, 16)},
             TensorOut{out.data(), shape(64, 64, 16)});
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], gate[i % 16] * map[i]);
    std::vector<float> big(map.size());
    for (size_t i = 0; i < big.size(); ++i) big[i] = map[i] * 8.0f;
    binaryOp(OpKind::Add, ActRelu6, TensorIn{big.data(), shape(64, 64, 16)}, TensorIn{other.data(), shape(64, 64, 16)},
             TensorOut{out.data(), shape(64, 64, 16)});
    for (size_t i = 0; i < out.size(); ++i) {
        const float s = big[i] + other[i];
        ASSERT_EQ(out[i], s < 0 ? 0.0f : (s > 6 ? 6.0f : s));
    }
}

// Add and Mul with each input full or per-channel and each activation, on
// channel counts whose rows end in every tail, against the plain loop.
TEST(Binary, EveryBroadcastActivationAndTailOnEveryPath) {
    onEveryPath([] {
        for (int c : kTailChannels) {
            const int pixels = 5;
            const size_t n = size_t(pixels) * c;
            std::vector<float> full0 = randomValues(n, c), full1 = randomValues(n, c + 1);
            for (float& x : full0) x *= 8.0f;
            const std::vector<float> perChannel = randomValues(c, c + 2);
            for (OpKind kind : {OpKind::Add, OpKind::Mul})
                for (int act : {ActNone, ActRelu, ActRelu6})
                    for (int broadcast = 0; broadcast < 3; ++broadcast) {  // none, left, right
                        const std::vector<float>& a = broadcast == 1 ? perChannel : full0;
                        const std::vector<float>& b = broadcast == 2 ? perChannel : full1;
                        std::vector<float> out(n), expected(n);
                        binaryOp(kind, act, TensorIn{a.data(), shape(1, int(a.size()) / c, c)},
                                 TensorIn{b.data(), shape(1, int(b.size()) / c, c)},
                                 TensorOut{out.data(), shape(1, pixels, c)});
                        for (size_t i = 0; i < n; ++i) {
                            const float x = a[a.size() == n ? i : i % c], y = b[b.size() == n ? i : i % c];
                            const float v = kind == OpKind::Add ? x + y : x * y;
                            expected[i] = act == ActRelu    ? (v > 0 ? v : 0.0f)
                                          : act == ActRelu6 ? (v < 0 ? 0.0f : (v > 6 ? 6.0f : v))
                                                            : v;
                        }
                        ASSERT_TRUE(sameBits(out, expected))
                            << kindName(kind) << " act " << act << " broadcast " << broadcast << " C " << c << ": "
                            << bitDifference(out, expected);
                    }
        }
    });
}

TEST(GlobalMean, SumsPixelsInOrderThenDividesOnEveryPath) {
    onEveryPath([] {
        for (int c : {96, 31, 16, 12, 7, 2}) {
            const std::vector<float> in = randomValues(16 * 16 * c, c);
            std::vector<float> out(c);
            globalMean(TensorIn{in.data(), shape(16, 16, c)}, TensorOut{out.data(), shape(1, 1, c)});
            for (int ch = 0; ch < c; ++ch) {
                float s = 0.0f;
                for (int p = 0; p < 256; ++p) s = s + in[p * c + ch];
                EXPECT_EQ(bits(out[ch]), bits(s / 256.0f)) << "C " << c << " ch " << ch;
            }
        }
    });
}

// The plain loop: each window in (ky, kx) order, positions outside skipped.
std::vector<float> poolReference(OpKind kind, const std::vector<float>& in, int inHW, int c, int k, int s, int outHW,
                                 int pad) {
    std::vector<float> out(size_t(outHW) * outHW * c);
    for (int oy = 0; oy < outHW; ++oy)
        for (int ox = 0; ox < outHW; ++ox)
            for (int ch = 0; ch < c; ++ch) {
                float acc = kind == OpKind::MaxPool ? -1e30f : 0.0f;
                int visited = 0;
                for (int ky = 0; ky < k; ++ky)
                    for (int kx = 0; kx < k; ++kx) {
                        const int iy = oy * s - pad + ky, ix = ox * s - pad + kx;
                        if (iy < 0 || iy >= inHW || ix < 0 || ix >= inHW) continue;
                        const float v = in[(size_t(iy) * inHW + ix) * c + ch];
                        acc = kind == OpKind::MaxPool ? (v > acc ? v : acc) : acc + v;
                        ++visited;
                    }
                out[(size_t(oy) * outHW + ox) * c + ch] =
                    kind == OpKind::MaxPool ? acc : acc / float(visited ? visited : 1);
            }
    return out;
}

// The face network's 2x2/2 and a 7x7/1 window, whose 49 positions go to the
// kernel in more than one chunk, with NaNs in some lanes, on every channel tail.
TEST(Pool, EveryWindowMatchesThePlainLoopOnEveryPath) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    onEveryPath([&] {
        for (int c : kTailChannels) {
            std::vector<float> in = randomValues(12 * 12 * c, c);
            for (size_t i = 0; i < in.size(); i += 7) in[i] = nan;
            for (OpKind kind : {OpKind::MaxPool, OpKind::AvgPool})
                for (const auto& [k, s, outHW, pad] :
                     {std::array<int, 4>{2, 2, 6, 0}, std::array<int, 4>{7, 1, 12, 3}}) {
                    std::vector<float> out(size_t(outHW) * outHW * c);
                    pool(kind, window(k, s), TensorIn{in.data(), shape(12, 12, c)},
                         TensorOut{out.data(), shape(outHW, outHW, c)});
                    const std::vector<float> want = poolReference(kind, in, 12, c, k, s, outHW, pad);
                    EXPECT_TRUE(sameBits(out, want))
                        << kindName(kind) << " " << k << "x" << k << " C " << c << ": " << bitDifference(out, want);
                }
        }
    });
}

TEST(Pool, MaxIgnoresNanAndAverageCountsOnlyInsidePositions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> in = {nan, 2.0f, 3.0f, 4.0f};  // 2x2, one channel
    std::vector<float> out(4);
    pool(OpKind::MaxPool, window(2, 1), TensorIn{in.data(), shape(2, 2, 1)}, TensorOut{out.data(), shape(2, 2, 1)});
    EXPECT_EQ(out, (std::vector<float>{4.0f, 4.0f, 4.0f, 4.0f}));
    // 3x3 SAME average on a 2x2 input: every window sees the whole input (4 positions).
    const std::vector<float> in2 = {1.0f, 2.0f, 3.0f, 4.0f};
    pool(OpKind::AvgPool, window(3, 1), TensorIn{in2.data(), shape(2, 2, 1)}, TensorOut{out.data(), shape(2, 2, 1)});
    EXPECT_EQ(out, (std::vector<float>{2.5f, 2.5f, 2.5f, 2.5f}));
    // 2x2 SAME average on 3x3: the last row and column windows hold fewer positions.
    const std::vector<float> in3 = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<float> out3(4);
    pool(OpKind::AvgPool, window(2, 2), TensorIn{in3.data(), shape(3, 3, 1)}, TensorOut{out3.data(), shape(2, 2, 1)});
    EXPECT_EQ(out3, (std::vector<float>{3.0f, 4.5f, 7.5f, 9.0f}));
}

float bilinearReference(const std::vector<float>& in, int inH, int inW, int c, int oy, int ox, int ch, int outH,
                        int outW, bool align, bool half) {
    float sy = float(inH) / float(outH), sx = float(inW) / float(outW);
    if (align && outH > 1) sy = float(inH - 1) / float(outH - 1);
    if (align && outW > 1) sx = float(inW - 1) / float(outW - 1);
    const float y = half ? (float(oy) + 0.5f) * sy - 0.5f : float(oy) * sy;
    const float x = half ? (float(ox) + 0.5f) * sx - 0.5f : float(ox) * sx;
    const int y0 = std::max(0, int(std::floor(y))), y1 = std::min(inH - 1, int(std::ceil(y)));
    const int x0 = std::max(0, int(std::floor(x))), x1 = std::min(inW - 1, int(std::ceil(x)));
    const float dy = y - float(y0), dx = x - float(x0);
    auto v = [&](int yy, int xx) { return in[(size_t(yy) * inW + xx) * c + ch]; };
    return (((v(y0, x0) * (1 - dy)) * (1 - dx) + (v(y0, x1) * (1 - dy)) * dx) + (v(y1, x0) * dy) * (1 - dx)) +
           (v(y1, x1) * dy) * dx;
}

TEST(Resize, BilinearMatchesReferenceOnEveryPath) {
    struct Case {
        int inH, inW, c, outH, outW, align, half;
    };
    const Case cases[] = {
        {16, 16, 32, 32, 32, 0, 1},                          // the decoder's x2 with half-pixel centres
        {16, 16, 7, 32, 32, 0, 1},                           // channel tails
        {5, 7, 3, 9, 4, 1, 0},                               // align corners, down along width
        {6, 6, 4, 3, 12, 0, 0},     {4, 5, 31, 7, 9, 0, 1},  // 16 + 8 + 4 + 3 channels: every tail of every width
        {3, 3, 12, 5, 300, 1, 0},                            // 8 + 4 channels; more columns than one chunk of taps
    };
    onEveryPath([&] {
        for (const Case& k : cases) {
            const std::vector<float> in = randomValues(size_t(k.inH) * k.inW * k.c, k.c);
            std::vector<float> out(size_t(k.outH) * k.outW * k.c);
            resize(ResizeParams{false, k.align != 0, k.half != 0}, TensorIn{in.data(), shape(k.inH, k.inW, k.c)},
                   TensorOut{out.data(), shape(k.outH, k.outW, k.c)});
            for (int y = 0; y < k.outH; ++y)
                for (int x = 0; x < k.outW; ++x)
                    for (int ch = 0; ch < k.c; ++ch)
                        ASSERT_EQ(
                            bits(out[(size_t(y) * k.outW + x) * k.c + ch]),
                            bits(bilinearReference(in, k.inH, k.inW, k.c, y, x, ch, k.outH, k.outW, k.align, k.half)))
                            << k.inH << "->" << k.outH << " at " << y << "," << x << "," << ch;
        }
    });
}

TEST(Resize, HalfPixelRowsAtTheEdges) {
    // One column, 16 -> 32 rows, values = row index: row 0 sits at y = -0.25 on input row 0,
    // row 1 a quarter of the way to row 1, row 31 on input row 15.
    std::vector<float> in(16), out(32);
    for (int i = 0; i < 16; ++i) in[i] = float(i);
    resize(ResizeParams{false, false, true}, TensorIn{in.data(), shape(16, 1, 1)},
           TensorOut{out.data(), shape(32, 1, 1)});
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.25f);
    EXPECT_EQ(out[31], 15.0f);
}

TEST(Resize, BothFlagsWhileShrinkingStayInsideTheInput) {
    // Align corners with half-pixel centres, 10 -> 2 rows: y = 4, then y = 13 beyond the last row,
    // which reads row 9 twice with dy = 4: 9 * (1 - 4) + 9 * 4.
    std::vector<float> in(10), out(2);
    for (int i = 0; i < 10; ++i) in[i] = float(i);
    resize(ResizeParams{false, true, true}, TensorIn{in.data(), shape(10, 1, 1)},
           TensorOut{out.data(), shape(2, 1, 1)});
    EXPECT_EQ(out, (std::vector<float>{4.0f, 9.0f}));
}

TEST(Resize, NearestDoublesRows) {
    std::vector<float> in(7 * 7 * 2), out(14 * 14 * 2);
    for (size_t i = 0; i < in.size(); ++i) in[i] = float(i);
    resize(ResizeParams{true, false, false}, TensorIn{in.data(), shape(7, 7, 2)},
           TensorOut{out.data(), shape(14, 14, 2)});
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            for (int c = 0; c < 2; ++c) ASSERT_EQ(out[(y * 14 + x) * 2 + c], in[((y / 2) * 7 + x / 2) * 2 + c]);
}

TEST(Pad, BorderAndChannels) {
    const std::vector<float> in = randomValues(224 * 224 * 3, 8);
    std::vector<float> out(226 * 226 * 3, -1.0f);
    pad(PadParams{1, 1, 0}, TensorIn{in.data(), shape(224, 224, 3)}, TensorOut{out.data(), shape(226, 226, 3)});
    for (int y = 0; y < 226; ++y)
        for (int x = 0; x < 226; ++x)
            for (int c = 0; c < 3; ++c) {
                const bool border = y == 0 || x == 0 || y == 225 || x == 225;
                ASSERT_EQ(out[(y * 226 + x) * 3 + c], border ? 0.0f : in[((y - 1) * 224 + x - 1) * 3 + c]);
            }
    // Four channels appended to 24.
    const std::vector<float> in2 = randomValues(4 * 4 * 24, 9);
    std::vector<float> out2(4 * 4 * 28, -1.0f);
    pad(PadParams{0, 0, 0}, TensorIn{in2.data(), shape(4, 4, 24)}, TensorOut{out2.data(), shape(4, 4, 28)});
    for (int p = 0; p < 16; ++p)
        for (int c = 0; c < 28; ++c) ASSERT_EQ(out2[p * 28 + c], c < 24 ? in2[p * 24 + c] : 0.0f);
}

TEST(Layout, ReshapeAndConcat) {
    const std::vector<float> a = randomValues(512, 1), b = randomValues(384, 2);
    std::vector<float> out(896, -1.0f);
    concat(ConcatParams{false}, TensorIn{a.data(), shape(1, 512, 1)}, TensorIn{b.data(), shape(1, 384, 1)},
           TensorOut{out.data(), shape(1, 896, 1)});
    for (int i = 0; i < 896; ++i) ASSERT_EQ(out[i], i < 512 ? a[i] : b[i - 512]);

    const std::vector<float> c0 = randomValues(6 * 3, 3), c1 = randomValues(6 * 2, 4);
    std::vector<float> joined(6 * 5);
    concat(ConcatParams{true}, TensorIn{c0.data(), shape(2, 3, 3)}, TensorIn{c1.data(), shape(2, 3, 2)},
           TensorOut{joined.data(), shape(2, 3, 5)});
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) ASSERT_EQ(joined[r * 5 + c], c < 3 ? c0[r * 3 + c] : c1[r * 2 + c - 3]);

    std::vector<float> shorter(100, -1.0f);
    reshape(TensorIn{a.data(), shape(1, 512, 1)}, TensorOut{shorter.data(), shape(1, 1, 100)});
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), a.begin()));
    std::vector<float> longer(600, -1.0f);
    reshape(TensorIn{a.data(), shape(1, 512, 1)}, TensorOut{longer.data(), shape(1, 1, 600)});
    EXPECT_TRUE(std::equal(a.begin(), a.end(), longer.begin()));
    EXPECT_EQ(longer[512], -1.0f);
}

}  // namespace
}  // namespace fx::test
