// Shared helpers for the engine tests: deterministic data and the kernel paths
// this machine can run.
#pragma once
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "nn/ops/kernel_path.h"
#include "nn/model.h"
#include "nn/tensor.h"

namespace fx {

// Failure messages name a kind.
inline void PrintTo(OpKind kind, std::ostream* os) { *os << kindName(kind); }

}  // namespace fx

namespace fx::test {

// Values in [-1, 1) from a fixed LCG, so failures reproduce.
inline std::vector<float> randomValues(size_t n, uint32_t seed) {
    std::vector<float> v(n);
    uint32_t s = seed * 2654435761u + 1u;
    for (float& x : v) {
        s = s * 1664525u + 1013904223u;
        x = static_cast<float>(s >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
    return v;
}

inline std::vector<KernelPath> availablePaths() {
    std::vector<KernelPath> paths;
    for (KernelPath p : kKernelPaths)
        if (kernelPathAvailable(p)) paths.push_back(p);
    return paths;
}

// Restores the automatically chosen path when a test that forces one ends.
struct PathGuard {
    KernelPath saved = kernelPath();
    ~PathGuard() { setKernelPath(saved); }
};

inline uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// For a failure message: how many values differ in their bits and the first one.
inline std::string bitDifference(const std::vector<float>& got, const std::vector<float>& want) {
    if (got.size() != want.size())
        return std::to_string(got.size()) + " values, expected " + std::to_string(want.size());
    size_t count = 0, first = 0;
    for (size_t i = got.size(); i-- > 0;)
        if (bits(got[i]) != bits(want[i])) ++count, first = i;
    if (count == 0) return "same bits";
    return std::to_string(count) + " of " + std::to_string(got.size()) + " values differ, first at " +
           std::to_string(first) + ": " + std::to_string(got[first]) + " (bits " + std::to_string(bits(got[first])) +
           ") for " + std::to_string(want[first]) + " (bits " + std::to_string(bits(want[first])) + ")";
}

inline TensorShape shape(int h, int w, int c) { return TensorShape{1, h, w, c}; }

}  // namespace fx::test
