#include "nn/net_profile.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "nn/ops/kernel_path.h"
#include "nn/net_stats.h"
#include "nn/tensor.h"

namespace fx {
namespace {

std::string dims(const TensorShape& s) {
    return std::to_string(s.h) + "x" + std::to_string(s.w) + "x" + std::to_string(s.c);
}

std::string window(int kernelH, int kernelW, int strideH) {
    return " " + std::to_string(kernelH) + "x" + std::to_string(kernelW) + "/" + std::to_string(strideH);
}

std::string shapeLabel(const Net& net, const OpDesc& m) {
    std::string label = kindName(m.kind);
    if (m.kind == OpKind::Conv || m.kind == OpKind::DepthwiseConv || m.kind == OpKind::AvgPool ||
        m.kind == OpKind::MaxPool)
        label += window(m.window.kernelH, m.window.kernelW, m.window.strideH);
    if (m.kind == OpKind::TransposedConv)
        label += window(m.transposed.kernelH, m.transposed.kernelW, m.transposed.strideH);
    label += " " + dims(net.shapes()[m.in0]);
    if (inputCount(m.kind) == 2) label += " & " + dims(net.shapes()[m.in1]);
    return label + " -> " + dims(net.shapes()[m.out]);
}

// The head op's label, then "+Kind" for each op fused into it.
template <class LabelOf>
std::string stepLabel(const Net& net, const NetStep& step, LabelOf labelOf) {
    std::string label = labelOf(net.ops()[step.first].op);
    for (size_t i = 1; i < step.count; ++i) label += std::string(" +") + kindName(net.ops()[step.first + i].op.kind);
    return label;
}

template <class LabelOf>
std::vector<ProfileRow> groupRows(const Net& net, const std::vector<double>& stepMs, LabelOf labelOf) {
    std::map<std::string, ProfileRow> rows;
    double total = 0.0;
    for (size_t s = 0; s < stepMs.size(); ++s) {
        const NetStep& step = net.steps()[s];
        if (!isKnownKind(net.ops()[step.first].op.kind)) continue;
        const std::string label = stepLabel(net, step, labelOf);
        ProfileRow& r = rows.emplace(label, ProfileRow{label, 0, 0.0, 0.0, 0, 0}).first->second;
        r.ops += static_cast<int>(step.count);
        r.ms += stepMs[s];
        for (size_t i = step.first; i < step.first + step.count; ++i) {
            r.flops += 2 * opMultiplyAdds(net, i);
            r.bytes += opBytes(net, i);
            if (i + 1 == step.first + step.count) continue;
            // The next op takes this result from registers; unless stored it never reaches memory.
            const uint64_t result = elementCount(net.shapes()[net.ops()[i].op.out]) * sizeof(float);
            r.bytes -= (step.stored >> (i - step.first) & 1u) ? result : 2 * result;
        }
        total += stepMs[s];
    }
    std::vector<ProfileRow> sorted;
    for (auto& entry : rows) {
        entry.second.share = total > 0.0 ? entry.second.ms / total : 0.0;
        sorted.push_back(entry.second);
    }
    std::sort(sorted.begin(), sorted.end(), [](const ProfileRow& a, const ProfileRow& b) { return a.ms > b.ms; });
    return sorted;
}

}  // namespace

std::vector<double> timeEachStep(Net& net, int runs) {
    const size_t n = net.steps().size();
    std::vector<std::vector<double>> samples(n, std::vector<double>(static_cast<size_t>(runs)));
    for (int r = 0; r < runs; ++r) {
        for (size_t i = 0; i < n; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            net.runStep(i);
            samples[i][r] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
    }
    std::vector<double> medians(n);
    for (size_t i = 0; i < n; ++i) {
        std::vector<double>& s = samples[i];
        std::nth_element(s.begin(), s.begin() + runs / 2, s.end());
        medians[i] = s[runs / 2];
    }
    return medians;
}

std::vector<ProfileRow> profileByKind(const Net& net, const std::vector<double>& stepMs) {
    return groupRows(net, stepMs, [](const OpDesc& m) { return std::string(kindName(m.kind)); });
}

std::vector<ProfileRow> profileByShape(const Net& net, const std::vector<double>& stepMs) {
    return groupRows(net, stepMs, [&net](const OpDesc& m) { return shapeLabel(net, m); });
}

void printProfile(std::FILE* out, const char* title, const std::vector<ProfileRow>& rows, const MachinePeak& peak,
                  size_t maxRows) {
    std::fprintf(out, "%-64s %4s %8s %6s %12s %7s\n", title, "ops", "ms", "share", "rate", "of peak");
    for (size_t i = 0; i < rows.size() && i < maxRows; ++i) {
        const ProfileRow& r = rows[i];
        const double seconds = r.ms / 1e3;
        const bool arithmetic = r.flops > 0;
        const double rate = seconds > 0.0 ? (arithmetic ? r.flops : r.bytes) / seconds / 1e9 : 0.0;
        const double ceiling = arithmetic ? peak.gflops : peak.tensorGBs;
        std::fprintf(out, "%-64s %4d %8.3f %5.1f%% %7.1f %s %6.1f%%\n", r.label.c_str(), r.ops, r.ms, 100.0 * r.share,
                     rate, arithmetic ? "GF/s" : "GB/s", ceiling > 0.0 ? 100.0 * rate / ceiling : 0.0);
    }
    if (rows.size() > maxRows) std::fprintf(out, "(%zu more rows)\n", rows.size() - maxRows);
}

void printNetProfile(std::FILE* out, Net& net, int runs) {
    const std::vector<double> stepMs = timeEachStep(net, runs);
    const MachinePeak peak = measureMachinePeak(kernelPath());
    double total = 0.0;
    for (double ms : stepMs) total += ms;
    std::fprintf(out,
                 "ceilings (%s, one thread): %.1f GFLOP/s multiply+add without FMA, copy %.1f GB/s in L2, "
                 "%.1f GB/s at 4 MB\nsum of step medians %.3f ms\n\n",
                 kernelPathName(kernelPath()), peak.gflops, peak.cacheGBs, peak.tensorGBs, total);
    printProfile(out, "op kind", profileByKind(net, stepMs), peak, 20);
    std::fprintf(out, "\n");
    printProfile(out, "layer shape", profileByShape(net, stepMs), peak, 25);
}

}  // namespace fx
