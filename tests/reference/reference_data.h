// The reference runtime's files in BUILD/reference (tests/reference/run.sh
// writes them), for tests that compare with it. Without them such tests
// skip, and fail under CI: the comparison must not vanish quietly.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fx::test {

inline const std::string kReferenceDir = std::string(ORBFX_BUILD_DIR) + "/reference/";

// The whole file as floats when it holds exactly `count` of them, else empty.
inline std::vector<float> readReferenceFloats(const std::string& name, size_t count) {
    std::vector<float> v(count);
    FILE* f = std::fopen((kReferenceDir + name).c_str(), "rb");
    if (!f) return {};
    const bool ok = std::fread(v.data(), sizeof(float), count, f) == count && std::fgetc(f) == EOF;
    std::fclose(f);
    return ok ? v : std::vector<float>{};
}

inline std::string missingReference(const std::string& name) {
    return "reference files for '" + name + "' missing in " + kReferenceDir + "; run tests/reference/run.sh first";
}

inline bool underCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

}  // namespace fx::test

#define SKIP_OR_FAIL_MISSING(name)                                               \
    do {                                                                         \
        if (::fx::test::underCi()) FAIL() << ::fx::test::missingReference(name); \
        GTEST_SKIP() << ::fx::test::missingReference(name);                      \
    } while (0)
