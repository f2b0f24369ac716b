// picture-diff A.png B.png MAX [PERCENT]: compares two pictures of one size
// channel by channel; fails when more than PERCENT % of the pixels (default
// none) have a channel that differs by more than MAX.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/picture_io.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: picture-diff A.png B.png MAX [PERCENT]\n");
        return 2;
    }
    int w[2] = {}, h[2] = {};
    std::vector<uint8_t> px[2];
    for (int i = 0; i < 2; ++i)
        if (!fx::readPicture(argv[1 + i], w[i], h[i], px[i])) {
            std::fprintf(stderr, "picture-diff: cannot read %s\n", argv[1 + i]);
            return 2;
        }
    if (w[0] != w[1] || h[0] != h[1]) {
        std::fprintf(stderr, "picture-diff: %dx%d against %dx%d\n", w[0], h[0], w[1], h[1]);
        return 1;
    }
    const int max = std::atoi(argv[3]);
    const double percent = argc == 5 ? std::atof(argv[4]) : 0.0;
    const double pixels = double(w[0]) * h[0];
    size_t differing = 0, beyond = 0;
    int largest = 0;
    for (size_t p = 0; p < px[0].size(); p += 4) {
        int d = 0;
        for (size_t c = p; c < p + 4; ++c) d = std::max(d, std::abs(px[0][c] - px[1][c]));
        differing += d > 0;
        beyond += d > max;
        largest = std::max(largest, d);
    }
    std::printf("%zu of %.0f pixels differ, by at most %d; %.2f %% by more than %d (allowed %.2f %%)\n", differing,
                pixels, largest, 100.0 * beyond / pixels, max, percent);
    return 100.0 * beyond / pixels > percent ? 1 : 0;
}
