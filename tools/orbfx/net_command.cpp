// orbfx net run / bench: one network of the plugin on a file or in a timing loop.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "analysis/mask_bytes.h"
#include "host/picture_io.h"
#include "nn/kernel_path.h"
#include "nn/net.h"
#include "nn/net_profile.h"
#include "nn/net_stats.h"
#include "tools/orbfx/commands.h"

namespace {

struct NetChoice {
    const char* name;
    const fx::Model* model;
    bool signedInput;  // [-1, 1] instead of [0, 1]
};

const NetChoice kNets[] = {
    {"seg", &fx::kSegmentationModel, false},
    {"seg-landscape", &fx::kSegmentationLandscapeModel, false},
    {"face", &fx::kFaceModel, true},
};

int fail(const char* fmt, const std::string& what) {
    std::fprintf(stderr, "orbfx net: ");
    std::fprintf(stderr, fmt, what.c_str());
    std::fprintf(stderr, "\n");
    return 1;
}

int badArguments(const std::string& message) {
    std::fprintf(stderr, "orbfx net: %s\n", message.c_str());
    std::fprintf(stderr, "usage: orbfx net run --model seg|seg-landscape|face --input PICTURE|IN.f32 --output OUT.f32 "
                         "[--png OUT.png]\n"
                         "       orbfx net bench --model seg|seg-landscape|face [--runs N] [--path generic|avx2|avx512]\n"
                         "                       [--input PICTURE|IN.f32] [--profile]\n"
                         "A picture must have the network's size; an .f32 input is raw little-endian NHWC floats.\n"
                         "OUT.f32 holds the first output, then the second one for networks that have two.\n");
    return 2;
}

// "--key value" pairs after the subcommand; false on anything else.
bool parseOptions(int argc, char** argv, const std::vector<std::string>& known, std::map<std::string, std::string>& out,
                  std::string& error) {
    for (int i = 0; i < argc; i += 2) {
        const std::string key = argv[i];
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            error = "unknown option '" + key + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = "option " + key + " needs a value";
            return false;
        }
        out[key] = argv[i + 1];
    }
    return true;
}

const NetChoice* findNet(const std::string& name) {
    for (const NetChoice& n : kNets)
        if (name == n.name) return &n;
    return nullptr;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool readFloats(const std::string& path, size_t count, float* dst, std::string& error) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) {
        error = "cannot read '" + path + "'";
        return false;
    }
    const auto size = static_cast<size_t>(f.tellg());
    if (size != count * sizeof(float)) {
        error = "'" + path + "' holds " + std::to_string(size) + " bytes, the network takes " +
                std::to_string(count * sizeof(float)) + " (" + std::to_string(count) + " floats)";
        return false;
    }
    f.seekg(0);
    f.read(reinterpret_cast<char*>(dst), static_cast<std::streamsize>(size));
    return static_cast<bool>(f);
}

// RGB of a network-size picture, top row first, scaled as the plugin's worker does.
bool readPictureInput(const std::string& path, const fx::TensorShape& shape, bool signedInput, float* dst,
                      std::string& error) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!fx::readPicture(path, w, h, rgba)) {
        error = "cannot read picture '" + path + "'";
        return false;
    }
    if (w != shape.w || h != shape.h) {
        error = "'" + path + "' is " + std::to_string(w) + "x" + std::to_string(h) + ", the network takes " +
                std::to_string(shape.w) + "x" + std::to_string(shape.h);
        return false;
    }
    const size_t pixels = size_t(w) * h;
    for (size_t p = 0; p < pixels; ++p)
        for (int c = 0; c < 3; ++c) {
            const float byte = static_cast<float>(rgba[p * 4 + c]);
            dst[p * 3 + c] = signedInput ? byte * (2.0f / 255.0f) - 1.0f : byte * (1.0f / 255.0f);
        }
    return true;
}

// A network-size picture or a raw .f32 file into the net's input.
bool readInput(const std::string& path, fx::Net& net, const NetChoice& choice, std::string& error) {
    if (endsWith(path, ".f32")) return readFloats(path, net.tensors()[net.inputIndex()].size(), net.input(), error);
    return readPictureInput(path, net.shapes()[net.inputIndex()], choice.signedInput, net.input(), error);
}

bool writeOutputs(const std::string& path, const fx::Net& net, std::string& error) {
    std::ofstream f(path, std::ios::binary);
    auto put = [&](int32_t index) {
        const auto& t = net.tensors()[index];
        f.write(reinterpret_cast<const char*>(t.data()), static_cast<std::streamsize>(t.size() * sizeof(float)));
    };
    put(net.outputIndex());
    if (net.output2Index() != net.outputIndex()) put(net.output2Index());
    if (!f) error = "cannot write '" + path + "'";
    return static_cast<bool>(f);
}

bool writeMaskPng(const std::string& path, const fx::Net& net) {
    const fx::TensorShape& s = net.shapes()[net.outputIndex()];
    const auto& mask = net.tensors()[net.outputIndex()];
    std::vector<uint8_t> grey(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) grey[i] = fx::maskByte(mask[i]);
    return fx::writePng(path, s.w, s.h, 1, grey.data());
}

int runNet(int argc, char** argv) {
    std::map<std::string, std::string> opt;
    std::string error;
    if (!parseOptions(argc, argv, {"--model", "--input", "--output", "--png"}, opt, error)) return badArguments(error);
    for (const char* required : {"--model", "--input", "--output"})
        if (!opt.count(required)) return badArguments(std::string("missing ") + required);
    const NetChoice* choice = findNet(opt["--model"]);
    if (!choice) return badArguments("unknown model '" + opt["--model"] + "'");
    if (opt.count("--png") && choice->signedInput) return badArguments("--png is for the segmentation networks");

    fx::Net net;
    if (!net.load(*choice->model)) return fail("model '%s' does not load", choice->name);
    if (!readInput(opt["--input"], net, *choice, error)) return fail("%s", error);
    net.run();
    if (!writeOutputs(opt["--output"], net, error)) return fail("%s", error);
    if (opt.count("--png") && !writeMaskPng(opt["--png"], net)) return fail("cannot write '%s'", opt["--png"]);
    return 0;
}

int benchNet(int argc, char** argv) {
    // --profile is the one option without a value.
    std::vector<char*> args(argv, argv + argc);
    const auto profileFlag = std::find_if(args.begin(), args.end(), [](char* a) { return std::strcmp(a, "--profile") == 0; });
    const bool profile = profileFlag != args.end();
    if (profile) args.erase(profileFlag);
    std::map<std::string, std::string> opt;
    std::string error;
    if (!parseOptions(static_cast<int>(args.size()), args.data(), {"--model", "--runs", "--path", "--input"}, opt, error))
        return badArguments(error);
    if (!opt.count("--model")) return badArguments("missing --model");
    const NetChoice* choice = findNet(opt["--model"]);
    if (!choice) return badArguments("unknown model '" + opt["--model"] + "'");
    int runs = 50;
    if (opt.count("--runs")) {
        char* end = nullptr;
        const long n = std::strtol(opt["--runs"].c_str(), &end, 10);
        if (*end != '\0' || n < 1 || n > 100000) return badArguments("--runs takes a count from 1 to 100000");
        runs = static_cast<int>(n);
    }
    if (opt.count("--path")) {
        bool known = false;
        for (fx::KernelPath p : {fx::KernelPath::Generic, fx::KernelPath::Avx2, fx::KernelPath::Avx512}) {
            if (opt["--path"] != fx::kernelPathName(p)) continue;
            known = true;
            if (!fx::setKernelPath(p)) return fail("this CPU cannot run the %s path", opt["--path"]);
        }
        if (!known) return badArguments("unknown path '" + opt["--path"] + "'");
    }

    fx::Net net;
    if (!net.load(*choice->model)) return fail("model '%s' does not load", choice->name);
    if (opt.count("--input")) {
        if (!readInput(opt["--input"], net, *choice, error)) return fail("%s", error);
    } else {
        float* in = net.input();
        const size_t n = net.tensors()[net.inputIndex()].size();
        for (size_t i = 0; i < n; ++i) in[i] = static_cast<float>((i * 7919) % 256) / 255.0f;
    }
    for (int i = 0; i < 3; ++i) net.run();
    std::vector<double> ms(runs);
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        net.run();
        ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    std::sort(ms.begin(), ms.end());
    const double median = runs % 2 ? ms[runs / 2] : 0.5 * (ms[runs / 2 - 1] + ms[runs / 2]);
    const double gflops = 2.0 * static_cast<double>(fx::convMultiplyAdds(net)) / (median * 1e6);
    std::printf("model %s  path %s  runs %d  median %.3f ms  min %.3f ms  %.2f GFLOP/s  tensors %.1f MB  weights %.2f MB\n",
                choice->name, fx::kernelPathName(fx::kernelPath()), runs, median, ms.front(), gflops,
                fx::tensorBytes(net) / 1e6, fx::weightBytes(net) / 1e6);
    if (profile) {
        std::printf("\n");
        fx::printNetProfile(stdout, net, runs);
    }
    return 0;
}

}  // namespace

int runNetCommand(int argc, char** argv) {
    if (argc < 2) return badArguments("missing subcommand (run or bench)");
    const std::string sub = argv[1];
    if (sub == "run") return runNet(argc - 2, argv + 2);
    if (sub == "bench") return benchNet(argc - 2, argv + 2);
    return badArguments("unknown subcommand '" + sub + "'");
}
