// Conv, DepthwiseConv and TransposedConv against plain loops written from the
// op definitions, bit for bit on every vector path this CPU has.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "nn/ops/ops.h"
#include "nn_test_util.h"
#include "op_builders.h"

namespace fx::test {
namespace {

// Runs the convolution kernels on seeded random data and compares them with slow scalar loops. For
// Conv and DepthwiseConv a ConvCase gives the geometry, checkAllPaths derives the output size,
// computes the reference once and repeats the kernel on each available path. TransposedConv has
// its own case type and loop, since its output size is given rather than derived. Small hand-made
// inputs then pin padding placement, clamping and single writes. The selected kernel path is
// global to these calls, so tests that switch it hold a PathGuard.
struct ConvCase {
    const char* name;
    // Padding 0 is SAME and 1 is VALID; act 0 is none, 1 is Relu and 2 is Relu6. Depthwise cases
    // need cin equal to cout.
    int inH, inW, cin, cout, kh, kw, sH, sW, padding, act;
};

// SAME rounds in / s up, so 13 at stride 2 gives 7. VALID counts only windows that fit, so 226
// with k 3 and s 2 gives 223 / 2 + 1 = 112; it expects in to be at least k.
int outSize(int in, int k, int s, int padding) { return padding == 0 ? (in + s - 1) / s : (in - k) / s + 1; }

// Returns the padding before the first row or column; an odd remainder falls after the last. For
// 128 to 64 with k 5 and s 2 the total is 5 + 126 - 128 = 3, so 1 goes before and 2 after. A 1x1
// kernel at stride 2 on 8 gives a total of -1, which counts as none.
int padAmount(int padding, int k, int s, int in, int out) {
    const int total = k + s * (out - 1) - in;
    return padding == 0 && total > 0 ? total / 2 : 0;
}

// Results are compared by bits, so the sign of zero counts: act 1 turns -0 into +0, while act 2
// lets -0 through.
float activate(int act, float x) {
    if (act == 1) return x > 0 ? x : 0;
    if (act == 2) return x < 0 ? 0 : (x > 6 ? 6 : x);
    return x;
}

// The layout of weights depends on the op: [ky][kx][ci][co] for Conv, [ky][kx][ch] for
// DepthwiseConv and [co][ky][kx][ci] for TransposedConv. There is one bias per output channel.
struct Weights {
    std::vector<float> weights, bias;
};

Weights makeWeights(const ConvCase& c, size_t weightCount, uint32_t seed) {
    return {randomValues(weightCount, seed), randomValues(c.cout, seed + 1)};
}

WindowParams windowOf(const ConvCase& c) { return window(c.kh, c.kw, c.sH, c.sW, c.padding, c.act); }

// Gives convolve the same signature as runDepthwise, so that checkAllPaths can take either.
void runConv(const ConvCase& c, const Weights& op, TensorIn in, TensorOut out) {
    convolve(windowOf(c), op.weights.data(), op.bias.data(), in, out);
}

void runDepthwise(const ConvCase& c, const Weights& op, TensorIn in, TensorOut out) {
    depthwiseConvolve(windowOf(c), op.weights.data(), op.bias.data(), in, out);
}

// Each accumulator starts at the bias and adds its products in ky, kx, ci order. Float addition is
// not associative, so reordering these loops can change the last bits and break the exact
// comparison.
std::vector<float> referenceConv(const Weights& op, const ConvCase& c, const std::vector<float>& in, int outH,
                                 int outW) {
    const int padTop = padAmount(c.padding, c.kh, c.sH, c.inH, outH);
    const int padLeft = padAmount(c.padding, c.kw, c.sW, c.inW, outW);
    std::vector<float> out(size_t(outH) * outW * c.cout);
    std::vector<float> acc(c.cout);
    for (int oy = 0; oy < outH; ++oy)
        for (int ox = 0; ox < outW; ++ox) {
            for (int co = 0; co < c.cout; ++co) acc[co] = op.bias[co];
            for (int ky = 0; ky < c.kh; ++ky) {
                const int iy = oy * c.sH - padTop + ky;
                // Taps that fall in the padding add nothing. With padTop 1, row 0 of the output
                // skips ky 0, which would read row -1.
                if (iy < 0 || iy >= c.inH) continue;
                for (int kx = 0; kx < c.kw; ++kx) {
                    const int ix = ox * c.sW - padLeft + kx;
                    if (ix < 0 || ix >= c.inW) continue;
                    for (int ci = 0; ci < c.cin; ++ci) {
                        const float v = in[(size_t(iy) * c.inW + ix) * c.cin + ci];
                        // With kw 2, cin 5 and cout 33, the weight for ky 1, kx 0, ci 2, co 4 is
                        // at ((1 * 2 + 0) * 5 + 2) * 33 + 4 = 400.
                        for (int co = 0; co < c.cout; ++co)
                            acc[co] = acc[co] + op.weights[((size_t(ky) * c.kw + kx) * c.cin + ci) * c.cout + co] * v;
                    }
                }
            }
            for (int co = 0; co < c.cout; ++co) out[(size_t(oy) * outW + ox) * c.cout + co] = activate(c.act, acc[co]);
        }
    return out;
}

// Channel ch of the output reads only channel ch of the input. The input is therefore stepped by
// cout, which holds only while cin equals cout.
std::vector<float> referenceDepthwise(const Weights& op, const ConvCase& c, const std::vector<float>& in, int outH,
                                      int outW) {
    const int padTop = padAmount(c.padding, c.kh, c.sH, c.inH, outH);
    const int padLeft = padAmount(c.padding, c.kw, c.sW, c.inW, outW);
    std::vector<float> out(size_t(outH) * outW * c.cout);
    for (int oy = 0; oy < outH; ++oy)
        for (int ox = 0; ox < outW; ++ox)
            for (int ch = 0; ch < c.cout; ++ch) {
                float acc = op.bias[ch];
                for (int ky = 0; ky < c.kh; ++ky) {
                    const int iy = oy * c.sH - padTop + ky;
                    if (iy < 0 || iy >= c.inH) continue;
                    for (int kx = 0; kx < c.kw; ++kx) {
                        const int ix = ox * c.sW - padLeft + kx;
                        if (ix < 0 || ix >= c.inW) continue;
                        acc = acc + in[(size_t(iy) * c.inW + ix) * c.cout + ch] *
                                        op.weights[(size_t(ky) * c.kw + kx) * c.cout + ch];
                    }
                }
                out[(size_t(oy) * outW + ox) * c.cout + ch] = activate(c.act, acc);
            }
    return out;
}

// The caller passes weightCount because the two ops size their weights differently. The function
// must return void, as ASSERT_TRUE leaves it with a plain return.
template <class Kernel, class Reference>
void checkAllPaths(const ConvCase& c, size_t weightCount, Kernel kernel, Reference reference) {
    const int outH = outSize(c.inH, c.kh, c.sH, c.padding), outW = outSize(c.inW, c.kw, c.sW, c.padding);
    const Weights op = makeWeights(c, weightCount, 7);
    const std::vector<float> in = randomValues(size_t(c.inH) * c.inW * c.cin, 3);
    const std::vector<float> expected = reference(op, c, in, outH, outW);
    PathGuard guard;
    for (KernelPath path : availablePaths()) {
        ASSERT_TRUE(setKernelPath(path));
        // A fresh buffer for each path, filled with -99, keeps an element the kernel never wrote
        // from passing on a value left by the path before.
        std::vector<float> out(expected.size(), -99.0f);
        kernel(c, op, TensorIn{in.data(), shape(c.inH, c.inW, c.cin)},
               TensorOut{out.data(), shape(outH, outW, c.cout)});
        EXPECT_TRUE(sameBits(out, expected)) << c.name << " on path " << kernelPathName(path);
    }
}

// Columns are inH, inW, cin, cout, kh, kw, sH, sW, padding, act. The 3x2 case maps 11x13x5 to
// 11x7x33, with one row of padding above and none to the left.
const ConvCase kConvCases[] = {
    {"1x1 Cout 2", 9, 7, 5, 2, 1, 1, 1, 1, 0, 0},
    {"1x1 Cout 6", 9, 7, 16, 6, 1, 1, 1, 1, 0, 0},
    {"1x1 Cout 88", 16, 16, 42, 88, 1, 1, 1, 1, 0, 0},
    {"1x1 Cout 200", 5, 11, 37, 200, 1, 1, 1, 1, 1, 0},
    {"1x1 Cout 17 relu", 13, 3, 8, 17, 1, 1, 1, 1, 0, 1},
    {"1x1 Cout 64 pixels not a block multiple", 7, 5, 24, 64, 1, 1, 1, 1, 0, 0},
    {"3x3 s2 SAME 256->128", 256, 256, 3, 16, 3, 3, 2, 2, 0, 0},
    {"5x5 s2 SAME 128->64", 128, 128, 3, 24, 5, 5, 2, 2, 0, 0},
    {"3x3 s2 VALID 226->112", 226, 226, 3, 24, 3, 3, 2, 2, 1, 0},
    {"3x3 s1 SAME relu6", 10, 9, 4, 6, 3, 3, 1, 1, 0, 2},
    {"3x2 kernel, strides 1 down 2 across", 11, 13, 5, 33, 3, 2, 1, 2, 0, 0},
    {"1x1 s2 is not the fast path", 8, 8, 6, 10, 1, 1, 2, 2, 0, 0},
    {"kernel wider than input", 3, 2, 2, 9, 5, 5, 1, 1, 0, 0},
    // Pixel steps of 16, 24 and 32 floats take blocks with constant offsets.
    {"1x1 Cin 32 Cout 24", 9, 11, 32, 24, 1, 1, 1, 1, 0, 0},
    {"3x3 s2 Cin 8 Cout 16", 20, 30, 8, 16, 3, 3, 2, 2, 0, 0},
};

TEST(Conv, MatchesReferenceOnEveryPath) {
    for (const ConvCase& c : kConvCases) checkAllPaths(c, size_t(c.kh) * c.kw * c.cin * c.cout, runConv, referenceConv);
}

const ConvCase kDepthwiseCases[] = {
    {"5x5 s1 SAME pad 2", 16, 16, 16, 16, 5, 5, 1, 1, 0, 0},
    {"3x3 s2 SAME 128->64 C 24", 128, 128, 24, 24, 3, 3, 2, 2, 0, 0},
    {"3x3 s1 C 88", 16, 16, 88, 88, 3, 3, 1, 1, 0, 0},
    {"3x3 s1 C 200 relu", 9, 10, 200, 200, 3, 3, 1, 1, 0, 1},
    {"3x3 s1 C 6 relu6", 12, 7, 6, 6, 3, 3, 1, 1, 0, 2},
    {"3x3 s2 C 2 VALID", 17, 15, 2, 2, 3, 3, 2, 2, 1, 0},
    {"5x5 s2 SAME C 72", 32, 32, 72, 72, 5, 5, 2, 2, 0, 0},
    {"kernel wider than input", 2, 3, 20, 20, 5, 5, 1, 1, 0, 0},
    {"3x3 s1 C 24", 9, 60, 24, 24, 3, 3, 1, 1, 0, 0},
    {"3x3 s2 SAME C 16", 40, 64, 16, 16, 3, 3, 2, 2, 0, 1},
};

// One kh * kw filter per channel: the 5x5 case with 72 channels needs 1800 weights, with no factor
// for cin.
TEST(DepthwiseConv, MatchesReferenceOnEveryPath) {
    for (const ConvCase& c : kDepthwiseCases)
        checkAllPaths(c, size_t(c.kh) * c.kw * c.cout, runDepthwise, referenceDepthwise);
}

TEST(Conv, SameStrideTwoPutsTheExtraPaddingAfter) {
    // 256 -> 128 with a 3x3 kernel: output (0, 0) reads rows and columns 0..2 only.
    const ConvCase c{"", 256, 256, 1, 1, 3, 3, 2, 2, 0, 0};
    Weights op = makeWeights(c, 9, 1);
    op.bias = {0.0f};
    std::vector<float> in(256 * 256, 0.0f), out(128 * 128);
    // Ones cover just the window expected for output (0, 0). If the single padding row and column
    // went before instead, that window would start at -1 and reach only four of the nine weights.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) in[y * 256 + x] = 1.0f;
    runConv(c, op, TensorIn{in.data(), shape(256, 256, 1)}, TensorOut{out.data(), shape(128, 128, 1)});
    // Adds in the kernel's tap order from a zero start, which is what lets the sum be compared
    // exactly.
    float sum = 0.0f;
    for (float w : op.weights) sum = sum + w;
    EXPECT_EQ(out[0], sum);
}

TEST(Conv, ActivationClampsAccumulators) {
    const ConvCase c{"", 1, 2, 1, 2, 1, 1, 1, 1, 0, 2};
    Weights op = makeWeights(c, 2, 1);
    // Zero weights leave each accumulator at its bias, so both pixels must give 7.5 clamped to 6
    // and -0.1 clamped to 0.
    op.weights = {0.0f, 0.0f};
    op.bias = {7.5f, -0.1f};
    std::vector<float> in(2, 1.0f), out(4);
    PathGuard guard;
    for (KernelPath path : availablePaths()) {
        setKernelPath(path);
        runConv(c, op, TensorIn{in.data(), shape(1, 2, 1)}, TensorOut{out.data(), shape(1, 2, 2)});
        EXPECT_EQ(out, (std::vector<float>{6.0f, 0.0f, 6.0f, 0.0f})) << kernelPathName(path);
    }
}

// The output size is part of the case because the input size does not settle it: at stride 2 with
// SAME padding, outputs of 7 and 8 both correspond to an input of 4.
struct TransposedCase {
    int inH, inW, cin, outH, outW, cout, kh, kw, sH, sW;
};

// Scatters each input pixel over the output instead of gathering. The padding is that of the
// forward convolution with input and output swapped: 4 to 7 with k 3 and s 2 gives (3 + 6 - 7) / 2
// = 1 row cropped at the top.
std::vector<float> referenceTransposed(const Weights& op, const TransposedCase& c, const std::vector<float>& in) {
    const int padTop = std::max(0, c.kh + c.sH * (c.inH - 1) - c.outH) / 2;
    const int padLeft = std::max(0, c.kw + c.sW * (c.inW - 1) - c.outW) / 2;
    std::vector<float> out(size_t(c.outH) * c.outW * c.cout);
    // The bias goes in once per pixel before the scatter; added with each tap, it would count
    // several times where taps overlap.
    for (size_t p = 0; p < size_t(c.outH) * c.outW; ++p)
        for (int co = 0; co < c.cout; ++co) out[p * c.cout + co] = op.bias[co];
    for (int iy = 0; iy < c.inH; ++iy)
        for (int ix = 0; ix < c.inW; ++ix)
            for (int ky = 0; ky < c.kh; ++ky) {
                const int oy = iy * c.sH - padTop + ky;
                if (oy < 0 || oy >= c.outH) continue;
                for (int kx = 0; kx < c.kw; ++kx) {
                    const int ox = ix * c.sW - padLeft + kx;
                    if (ox < 0 || ox >= c.outW) continue;
                    for (int co = 0; co < c.cout; ++co) {
                        // The products over ci are summed on their own and then added to the
                        // output as one value. Adding them to the output one by one would round
                        // differently.
                        float dot = 0.0f;
                        for (int ci = 0; ci < c.cin; ++ci)
                            dot = dot + in[(size_t(iy) * c.inW + ix) * c.cin + ci] *
                                            op.weights[((size_t(co) * c.kh + ky) * c.kw + kx) * c.cin + ci];
                        // May be reached more than once: with k 3, s 2 and no padding, column 2
                        // gets kx 2 of input 0 and then kx 0 of input 1.
                        float& o = out[(size_t(oy) * c.outW + ox) * c.cout + co];
                        o = o + dot;
                    }
                }
            }
    return out;
}

TEST(TransposedConv, MatchesReference) {
    // Columns are inH, inW, cin, outH, outW, cout, kh, kw, sH, sW. A weight row in the notes is
    // one (co, ky, kx) triple of cin values, so 3 channels with a 3x3 kernel make 27.
    const TransposedCase cases[] = {
        {128, 128, 16, 256, 256, 1, 2, 2, 2, 2},  // the segmentation head
        {5, 6, 7, 11, 13, 3, 3, 3, 2, 2},         // overlapping taps, odd sizes, Cin not a multiple of 4
        {4, 4, 4, 7, 7, 2, 3, 3, 2, 2},           // output smaller than the full scatter: cropped padding
        {5, 13, 7, 10, 26, 3, 2, 2, 2, 2},        // non-overlapping tiles, three channels, a row not a block multiple
        {3, 21, 32, 6, 42, 2, 2, 2, 2, 2},        // two blocks of 16 channels, eight weight rows, a pixel tail
        {4, 19, 16, 9, 39, 3, 3, 3, 2, 2},        // overlapping taps with 16 channels: 27 rows, groups of 4 and 1
        {4, 5, 6, 9, 11, 8, 3, 3, 2, 2},          // 72 weight rows: one pixel at a time, rows in chunks of 64
        {3, 4, 5, 6, 8, 20, 2, 2, 2, 2},          // 80 rows of non-overlapping tiles take the chunked walk too
        {2, 3, 9, 5, 7, 15, 3, 3, 2, 2},          // 135 rows: three chunks, the last one partial
        {3, 13, 16, 6, 26, 1, 2, 2, 2, 2},        // the head's shape on rows that end in every vector tail
        {2, 70, 8, 4, 140, 1, 2, 2, 2, 2},        // one channel: a block of 64 pixels, then 6
    };
    PathGuard guard;
    for (KernelPath path : availablePaths()) {
        setKernelPath(path);
        for (const TransposedCase& c : cases) {
            const Weights op{randomValues(size_t(c.cout) * c.kh * c.kw * c.cin, 5), randomValues(c.cout, 6)};
            const std::vector<float> in = randomValues(size_t(c.inH) * c.inW * c.cin, 4);
            std::vector<float> out(size_t(c.outH) * c.outW * c.cout, -99.0f);
            transposedConvolve(TransposedConvParams{c.kh, c.kw, c.sH, c.sW}, op.weights.data(), op.bias.data(),
                               TensorIn{in.data(), shape(c.inH, c.inW, c.cin)},
                               TensorOut{out.data(), shape(c.outH, c.outW, c.cout)});
            const std::vector<float> expected = referenceTransposed(op, c, in);
            EXPECT_TRUE(sameBits(out, expected)) << kernelPathName(path) << " " << c.inH << "x" << c.inW << "x" << c.cin
                                                 << ": " << bitDifference(out, expected);
        }
    }
}

TEST(TransposedConv, TwoByTwoStrideTwoWritesEveryPixelOnce) {
    // Each weight has its own magnitude, so a wrong pixel shows which tap reached it.
    const Weights op{{1.0f, 10.0f, 100.0f, 1000.0f}, {0.5f}};  // weights [co=0][ky][kx][ci=0]
    std::vector<float> in(64 * 64, 1.0f), out(128 * 128, -1.0f);
    transposedConvolve(TransposedConvParams{2, 2, 2, 2}, op.weights.data(), op.bias.data(),
                       TensorIn{in.data(), shape(64, 64, 1)}, TensorOut{out.data(), shape(128, 128, 1)});
    // The parity of y and x picks the tap: y 3, x 2 uses weight 1 * 2 + 0 = 2 and must be 100.5. A
    // second write that added again would give 200.5.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(out[y * 128 + x], 0.5f + op.weights[(y % 2) * 2 + x % 2]) << y << "," << x;
}

}  // namespace
}  // namespace fx::test
