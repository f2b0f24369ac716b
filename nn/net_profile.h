// Where one net's time goes (`orbfx net bench --profile`): the median time of
// every step (an op with the ops fused into it, nn/net_steps.h) over several
// runs, summed per op kind and per layer shape, with the work done and its
// rate beside this machine's ceilings (machine_peak.h). Steps are timed one by
// one, so each figure includes about 50 ns of clock reads.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "nn/machine_peak.h"
#include "nn/net.h"

namespace fx {

struct ProfileRow {
    std::string label;
    int ops;         // how many ops the row sums, fused ones included
    double ms;       // the sum of their median times
    double share;    // of the sum over all ops, 0..1
    uint64_t flops;  // 2 x multiply-adds; 0 for ops that only move data
    uint64_t bytes;  // read and written, weights included
};

// Median ms of every step over `runs` runs of the whole net.
std::vector<double> timeEachStep(Net& net, int runs);
// Rows sorted by time, largest first; a fused step is labelled "Conv +Relu" and so on.
std::vector<ProfileRow> profileByKind(const Net& net, const std::vector<double>& stepMs);
std::vector<ProfileRow> profileByShape(const Net& net, const std::vector<double>& stepMs);

// Arithmetic rows show GFLOP/s against peak.gflops, the others GB/s against peak.tensorGBs.
void printProfile(std::FILE* out, const char* title, const std::vector<ProfileRow>& rows, const MachinePeak& peak,
                  size_t maxRows);
// Times the net on the current kernel path and prints the ceilings and both tables.
void printNetProfile(std::FILE* out, Net& net, int runs);

}  // namespace fx
