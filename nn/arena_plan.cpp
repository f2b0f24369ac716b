#include "nn/arena_plan.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace fx {
namespace {

size_t aligned(size_t bytes) { return (bytes + kTensorAlignment - 1) / kTensorAlignment * kTensorAlignment; }

bool overlap(const TensorLife& a, const TensorLife& b) { return a.first <= b.last && b.first <= a.last; }

}  // namespace

ArenaPlan planArena(const std::vector<TensorLife>& lives) {
    std::vector<size_t> order(lives.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Largest first, ties in tensor order. Not stable_sort: its temporary buffer
    // trips AddressSanitizer's new/free check with GCC 12's library.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return lives[a].bytes != lives[b].bytes ? lives[a].bytes > lives[b].bytes : a < b;
    });

    ArenaPlan plan{std::vector<size_t>(lives.size(), 0), 0};
    std::vector<size_t> placed;
    std::vector<std::pair<size_t, size_t>> taken;  // [begin, end) of the placed tensors alive with this one
    for (size_t t : order) {
        const size_t size = aligned(lives[t].bytes);
        taken.clear();
        for (size_t p : placed)
            if (overlap(lives[p], lives[t]))
                taken.emplace_back(plan.offsets[p], plan.offsets[p] + aligned(lives[p].bytes));
        std::sort(taken.begin(), taken.end());
        size_t offset = 0;
        for (const auto& range : taken) {
            if (range.first >= offset + size) break;
            offset = std::max(offset, range.second);
        }
        plan.offsets[t] = offset;
        plan.bytes = std::max(plan.bytes, offset + size);
        placed.push_back(t);
    }
    return plan;
}

}  // namespace fx
