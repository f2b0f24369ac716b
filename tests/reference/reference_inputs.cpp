// reference-inputs: squeezes a picture to the three network input sizes with an
// area (box) filter and writes them as float32 NHWC files, top row first:
// segmentation.in.f32 (256x256, [0,1]), segmentation_landscape.in.f32 (144x256,
// [0,1]) and face.in.f32 (128x128, [-1,1]). Our engine and the reference
// runtime both read these exact bytes.
#include <cstdio>
#include <string>
#include <vector>

#include "host/picture_io.h"

namespace {

// The source samples output sample o covers when src samples map onto dst,
// each with the fraction of o's extent it covers.
struct Span {
    int first = 0;
    std::vector<double> weights;
};

std::vector<Span> areaSpans(int src, int dst) {
    std::vector<Span> spans(static_cast<size_t>(dst));
    const double scale = double(src) / dst;
    for (int o = 0; o < dst; ++o) {
        const double lo = o * scale, hi = (o + 1) * scale;
        spans[size_t(o)].first = int(lo);
        for (int s = int(lo); s < src && s < hi; ++s) {
            const double a = s < lo ? lo : s, b = s + 1 > hi ? hi : s + 1;
            spans[size_t(o)].weights.push_back((b - a) / scale);
        }
    }
    return spans;
}

bool writeInput(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, int outH, int outW,
                float lo, float hi) {
    const std::vector<Span> rows = areaSpans(height, outH), cols = areaSpans(width, outW);
    std::vector<float> out(size_t(outH) * outW * 3);
    for (int oy = 0; oy < outH; ++oy)
        for (int ox = 0; ox < outW; ++ox)
            for (int c = 0; c < 3; ++c) {
                const Span &sy = rows[size_t(oy)], &sx = cols[size_t(ox)];
                double sum = 0.0;
                for (size_t j = 0; j < sy.weights.size(); ++j)
                    for (size_t i = 0; i < sx.weights.size(); ++i)
                        sum += sy.weights[j] * sx.weights[i] *
                               rgba[((size_t(sy.first) + j) * size_t(width) + size_t(sx.first) + i) * 4 + size_t(c)];
                out[(size_t(oy) * outW + ox) * 3 + c] = float(lo + (hi - lo) * sum / 255.0);
            }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), sizeof(float), out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: reference-inputs PICTURE OUT_DIR\n");
        return 2;
    }
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!fx::readPicture(argv[1], width, height, rgba)) {
        std::fprintf(stderr, "reference-inputs: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string dir = argv[2];
    const bool ok = writeInput(dir + "/segmentation.in.f32", rgba, width, height, 256, 256, 0.f, 1.f) &&
                    writeInput(dir + "/segmentation_landscape.in.f32", rgba, width, height, 144, 256, 0.f, 1.f) &&
                    writeInput(dir + "/face.in.f32", rgba, width, height, 128, 128, -1.f, 1.f);
    if (!ok) {
        std::fprintf(stderr, "reference-inputs: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
