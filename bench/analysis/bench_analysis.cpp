// bench-analysis [RUNS]: median time of one worker analysis (network plus steps)
// on the sample picture, and the worker's net memory: each net's tensor arena
// against the bytes its tensors would take with a buffer each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/face_detection.h"
#include "analysis/person_analysis.h"
#include "analysis/picture_squeeze.h"
#include "host/picture_io.h"
#include "nn/net_stats.h"

namespace {

using Clock = std::chrono::steady_clock;

double medianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long rssKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
    }
    return 0;
}

fx::WorkerFrame frameOf(const std::vector<uint8_t>& rgba, int w, int h, int height, bool crop) {
    fx::WorkerFrame f;
    f.width = 256;
    f.height = height;
    f.pixels = fx::squeezePicture(rgba.data(), w, h, 256, height);
    if (crop) {
        // The head region of the sample, as the face crop would show it.
        const float roi[4] = {0.3f, 0.6f, 0.3f, 0.3f};
        std::copy(roi, roi + 4, f.faceRoi);
        f.hasFaceCrop = true;
        const std::vector<uint8_t> full = fx::squeezePicture(rgba.data(), w, h, 128 * 10 / 3, 128 * 10 / 3);
        const int side = 128 * 10 / 3, x0 = int(roi[0] * side), y0 = int(roi[1] * side);
        for (int y = 0; y < 128; ++y) {
            const uint8_t* src = &full[(size_t(y0 + y) * side + x0) * 4];
            f.pixels.insert(f.pixels.end(), src, src + 128 * 4);
        }
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", w, h, rgba)) {
        std::fprintf(stderr, "bench-analysis: cannot read the sample picture\n");
        return 1;
    }

    const long rssBefore = rssKb();
    fx::PersonAnalysis analysis;
    const struct {
        const char* name;
        int height;
        bool crop;
    } cases[] = {{"256x256", 256, false}, {"256x144", 144, false}, {"256x256 + face", 256, true}};
    std::printf("analysis of samples/astronaut.png, median of %d runs (first run of each excluded)\n", runs);
    for (const auto& c : cases) {
        const fx::WorkerFrame frame = frameOf(rgba, w, h, c.height, c.crop);
        fx::WorkerResult result;
        analysis.analyse(frame, result);  // loads the networks
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            const auto t0 = Clock::now();
            analysis.analyse(frame, result);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        std::printf("  %-16s %8.2f ms  (person %s, face %s)\n", c.name, medianMs(ms),
                    result.info.hasPerson ? "yes" : "no", result.info.hasFace ? "yes" : "no");
    }
    const long rssAfter = rssKb();

    const char* names[] = {"segmentation", "segmentation-landscape", "face"};
    std::printf("worker net memory (tensor arena / widened weights; tensors with a buffer each):\n");
    size_t total = 0;
    const std::vector<const fx::Net*> nets = analysis.loadedNets();
    for (size_t i = 0; i < nets.size() && i < 3; ++i) {
        const size_t t = fx::tensorBytes(*nets[i]), wb = fx::weightBytes(*nets[i]);
        total += t + wb;
        std::printf("  %-24s %6.1f MB / %4.2f MB   unshared %4.1f MB\n", names[i], t / 1e6, wb / 1e6,
                    fx::unsharedTensorBytes(*nets[i]) / 1e6);
    }
    std::printf("  all nets                 %6.1f MB; process RSS grew by %.1f MB\n", total / 1e6,
                (rssAfter - rssBefore) / 1e3);
    return 0;
}
