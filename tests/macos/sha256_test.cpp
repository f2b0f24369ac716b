// Our SHA-256 against coreutils' sha256sum, on lengths around the 64-byte
// block and the 56-byte padding edge.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/macos/sha256.h"
#include "tests/temp_folder.h"

namespace {

std::string hex(const fx::test::Sha256Digest& d) {
    std::string s;
    char byte[3];
    for (uint8_t b : d) {
        std::snprintf(byte, sizeof byte, "%02x", b);
        s += byte;
    }
    return s;
}

std::string sha256sum(const std::string& path) {
    FILE* p = popen(("sha256sum '" + path + "'").c_str(), "r");
    char out[65] = {};
    const size_t n = p ? fread(out, 1, 64, p) : 0;
    if (p) pclose(p);
    return std::string(out, n);
}

TEST(Sha256, MatchesSha256sumAroundBlockEdges) {
    fx::test::TempFolder folder;
    for (size_t size : {0, 1, 55, 56, 63, 64, 65, 119, 120, 4096, 100000}) {
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 131 + size);
        const std::string path = folder.path("data.bin");
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        if (size) std::fwrite(data.data(), 1, size, f);
        std::fclose(f);
        EXPECT_EQ(hex(fx::test::sha256(data.data(), size)), sha256sum(path)) << size << " bytes";
    }
}

}  // namespace
