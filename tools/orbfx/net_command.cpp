// orbfx net run / bench / tiles / onnx: one network of the plugin on a file, in a
// timing loop, the convolution tile bodies it runs, or as an ONNX model.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/mask_bytes.h"
#include "analysis/picture_squeeze.h"
#include "host/args/arg_parser.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "nn/ops/kernel_path.h"
#include "nn/net.h"
#include "nn/net_profile.h"
#include "nn/net_stats.h"
#include "nn/net_tiles.h"
#include "tools/orbfx/commands.h"
#include "tools/orbfx/onnx_export.h"

namespace {

// Runs, times, lists or exports one of the networks in kNets, as the subcommand picked by
// runNetCommand asks. Run, bench and tiles share loadChosenNet, which looks up the name, forces
// the kernel path and loads the model, in that order; the ONNX export reads the model constant
// directly and needs no loaded net. Argument errors go through the parser's badArguments, other
// failures through fail, and both give the exit code to return. The signedInput flag picks the
// scaling of picture input and also tells runNet which networks are for segmentation.
struct NetChoice {
    const char* name;
    const fx::Model* model;
    bool signedInput;  // [-1, 1] instead of [0, 1]
};

// A new entry with signedInput false counts as a segmentation network in runNet, so it may also be
// used with --png.
const NetChoice kNets[] = {
    {"seg", &fx::kSegmentationModel, false},
    {"seg-landscape", &fx::kSegmentationLandscapeModel, false},
    {"face", &fx::kFaceModel, true},
};

const char kRunUsage[] =
    "run --model seg|seg-landscape|face --input PICTURE|IN.f32 --output OUT.f32 [--png OUT.png]\n"
    "    [--path generic|avx2|avx512|neon]\n"
    "  A picture of another size than the network's is squeezed to it as the plugin does; an .f32 input\n"
    "  is raw little-endian NHWC floats. OUT.f32 holds the first output, then the second one for\n"
    "  networks that have two.";
const char kBenchUsage[] =
    "bench --model seg|seg-landscape|face [--runs N] [--path generic|avx2|avx512|neon] [--input PICTURE|IN.f32] "
    "[--profile]";
const char kOnnxUsage[] =
    "onnx --model seg|seg-landscape|face --out MODEL.onnx\n"
    "  The network as an ONNX model for other runtimes: input NCHW, outputs in the order net run writes.";
const char kTilesUsage[] =
    "tiles --model seg|seg-landscape|face [--path generic|avx2|avx512|neon]\n"
    "  The convolution tile bodies one run calls on the path, and how often.";

int fail(const std::string& message) { return fx::reportFailure("orbfx net", message); }

// The match is exact, case included. The result points into kNets, so it stays valid for the whole
// program; null means an unknown name.
const NetChoice* findNet(const std::string& name) {
    for (const NetChoice& n : kNets)
        if (name == n.name) return &n;
    return nullptr;
}

// The length is tested first, because the subtraction would wrap around for a string shorter than
// the suffix.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool readFloats(const std::string& path, size_t count, float* dst, std::string& error) {
    // Opening at the end makes tellg give the file's size; the seek back to 0 below is needed
    // before reading.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) {
        error = "cannot read '" + path + "'";
        return false;
    }
    const auto size = static_cast<size_t>(f.tellg());
    // The size has to match exactly before anything is written to dst: an input of 2 x 2 pixels
    // with 3 channels is 12 floats, so 48 bytes.
    if (size != count * sizeof(float)) {
        error = "'" + path + "' holds " + std::to_string(size) + " bytes, the network takes " +
                std::to_string(count * sizeof(float)) + " (" + std::to_string(count) + " floats)";
        return false;
    }
    f.seekg(0);
    f.read(reinterpret_cast<char*>(dst), static_cast<std::streamsize>(size));
    return static_cast<bool>(f);
}

// RGB of a picture, top row first, scaled as the plugin's worker does. A picture
// of the network's size is taken as it is, so that its pixels reach the network exactly.
bool readPictureInput(const std::string& path, const fx::TensorShape& shape, bool signedInput, float* dst,
                      std::string& error) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!fx::readPicture(path, w, h, rgba, error)) return false;
    if (w != shape.w || h != shape.h) {
        rgba = fx::squeezePicture(rgba.data(), w, h, shape.w, shape.h);
        // Puts the squeezed rows top first, the order the network input uses. A picture that
        // already has the right size skips both the squeeze and this flip.
        fx::flipRows(rgba, size_t(shape.w) * 4);
    }
    const size_t pixels = size_t(shape.w) * shape.h;
    for (size_t p = 0; p < pixels; ++p)
        for (int c = 0; c < 3; ++c) {
            const float byte = static_cast<float>(rgba[p * 4 + c]);
            // Byte 51 becomes 0.2, or -0.6 for a signed input; 255 becomes 1 in both scalings. The
            // source has four bytes a pixel and the destination three floats, so alpha is dropped.
            dst[p * 3 + c] = signedInput ? byte * (2.0f / 255.0f) - 1.0f : byte * (1.0f / 255.0f);
        }
    return true;
}

// A picture or a raw .f32 file into the net's input.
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
    // Equal indices mean that the network has one output, which is then written once.
    if (net.output2Index() != net.outputIndex()) put(net.output2Index());
    // A failed open leaves the stream in its failed state and the writes do nothing, so this test
    // covers the open too.
    if (!f) error = "cannot write '" + path + "'";
    return static_cast<bool>(f);
}

// The mask goes out as a single grey channel of s.w by s.h, so the first output must have one
// channel. runNet allows --png for the segmentation networks only.
bool writeMaskPng(const std::string& path, const fx::Net& net) {
    const fx::TensorShape& s = net.shapes()[net.outputIndex()];
    const auto& mask = net.tensors()[net.outputIndex()];
    std::vector<uint8_t> grey(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) grey[i] = fx::maskByte(mask[i]);
    return fx::writePng(path, s.w, s.h, 1, grey.data());
}

// Forces the named kernel path (none: the default stays); the exit code of a failure, else 0.
int forcePath(fx::ArgParser& args, const std::string& path) {
    if (path.empty()) return 0;
    fx::KernelPath p;
    // A name that is no path at all is an argument error; a real path that this CPU lacks is a
    // failure of the command.
    if (!fx::kernelPathNamed(path.c_str(), p)) return args.badArguments("unknown path '" + path + "'");
    return fx::setKernelPath(p) ? 0 : fail("this CPU cannot run the " + path + " path");
}

// The network --model names, loaded, on the path --path forces; null, with
// the exit code in `failed`, when either does not hold.
const NetChoice* loadChosenNet(fx::ArgParser& args, const std::string& model, const std::string& path, fx::Net& net,
                               int& failed) {
    const NetChoice* choice = findNet(model);
    if (!choice) {
        failed = args.badArguments("unknown model '" + model + "'");
        return nullptr;
    }
    // Assigns and tests at once: 0 goes on to the load, anything else is already the exit code for
    // the caller.
    if ((failed = forcePath(args, path)) != 0) return nullptr;
    if (!net.load(*choice->model)) {
        failed = fail("model '" + model + "' does not load");
        return nullptr;
    }
    return choice;
}

// Loads the net, fills its input, runs it once and writes the files. Each failing step returns at
// once, so no output file is opened before the input has been read and the net has run.
int runNet(int argc, char** argv) {
    std::string model, input, output, png, path;
    fx::ArgParser args("orbfx net", kRunUsage);
    args.option("--model", model, fx::ArgParser::kRequired);
    args.option("--input", input, fx::ArgParser::kRequired);
    args.option("--output", output, fx::ArgParser::kRequired);
    args.option("--png", png);
    args.option("--path", path);
    bool segmentation = false;  // known once the model is loaded
    args.onlyIf("--png", segmentation, "--png is for the segmentation networks");
    if (!args.parse(argc, argv)) return args.exitCode();
    fx::Net net;
    int failed = 0;
    const NetChoice* choice = loadChosenNet(args, model, path, net, failed);
    if (!choice) return failed;
    segmentation = !choice->signedInput;
    // The rule for --png depends on segmentation, so it can be checked only after the line above
    // has set it. With --model face and --png the command ends here, before the input is read.
    if (!args.checkRelations()) return args.exitCode();

    std::string error;
    if (!readInput(input, net, *choice, error)) return fail(error);
    net.run();
    if (!writeOutputs(output, net, error)) return fail(error);
    if (!png.empty() && !writeMaskPng(png, net)) return fail("cannot write '" + png + "'");
    return fx::kSuccess;
}

// Times repeated runs on one unchanged input. Loading the net and filling the input happen before
// the clock starts, so the figures cover net.run alone.
int benchNet(int argc, char** argv) {
    std::string model, path, input;
    int runs = 50;
    fx::ArgParser args("orbfx net", kBenchUsage);
    args.option("--model", model, fx::ArgParser::kRequired);
    // At least one run is needed: the median and the minimum below read from ms, which must not be
    // empty.
    args.integer("--runs", runs, 1, 100000);
    args.option("--path", path);
    args.option("--input", input);
    bool profile = false;
    args.flag("--profile", profile);
    if (!args.parse(argc, argv)) return args.exitCode();
    fx::Net net;
    int failed = 0;
    const NetChoice* choice = loadChosenNet(args, model, path, net, failed);
    if (!choice) return failed;
    std::string error;
    if (!input.empty()) {
        if (!readInput(input, net, *choice, error)) return fail(error);
    } else {
        float* in = net.input();
        const size_t n = net.tensors()[net.inputIndex()].size();
        // A repeatable pattern in place of a picture: element 0 is 0, element 1 is 239 / 255,
        // element 2 is 222 / 255. As 7919 is odd, all 256 byte values occur before the pattern
        // repeats.
        for (size_t i = 0; i < n; ++i) in[i] = static_cast<float>((i * 7919) % 256) / 255.0f;
    }
    // Three runs go untimed first, so one-off costs such as cold caches stay out of the figures.
    for (int i = 0; i < 3; ++i) net.run();
    std::vector<double> ms(runs);
    for (int i = 0; i < runs; ++i) {
        // steady_clock never steps back, so a change of the system time cannot give a negative
        // duration.
        const auto t0 = std::chrono::steady_clock::now();
        net.run();
        ms[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    std::sort(ms.begin(), ms.end());
    // With an even count the two middle times are averaged: 1, 2, 3 and 9 ms give 2.5. With five
    // runs it is ms[2]. Both need the sorted order, as does ms.front() as the minimum.
    const double median = runs % 2 ? ms[runs / 2] : 0.5 * (ms[runs / 2 - 1] + ms[runs / 2]);
    // Each multiply-add counts as two operations. Milliseconds times 1e6 are nanoseconds, and
    // operations per nanosecond are GFLOP/s: 100 million multiply-adds in 4 ms give 2e8 / 4e6 =
    // 50.
    const double gflops = 2.0 * static_cast<double>(fx::convMultiplyAdds(net)) / (median * 1e6);
    std::printf(
        "model %s  path %s  runs %d  median %.3f ms  min %.3f ms  %.2f GFLOP/s  tensors %.1f MB in a %.1f MB "
        "arena  weights %.2f MB\n",
        choice->name, fx::kernelPathName(fx::kernelPath()), runs, median, ms.front(), gflops,
        fx::unsharedTensorBytes(net) / 1e6, fx::tensorBytes(net) / 1e6, fx::weightBytes(net) / 1e6);
    if (profile) {
        std::printf("\n");
        fx::printNetProfile(stdout, net, runs);
    }
    return fx::kSuccess;
}

// The net is loaded but never run here: netTiles takes the loaded net and the current kernel path,
// which loadChosenNet has already set if --path was given.
int listTiles(int argc, char** argv) {
    std::string model, path;
    fx::ArgParser args("orbfx net", kTilesUsage);
    args.option("--model", model, fx::ArgParser::kRequired);
    args.option("--path", path);
    if (!args.parse(argc, argv)) return args.exitCode();
    fx::Net net;
    int failed = 0;
    const NetChoice* choice = loadChosenNet(args, model, path, net, failed);
    if (!choice) return failed;
    const std::vector<fx::TileUse> tiles = fx::netTiles(net, fx::kernelPath());
    // The column widths of this heading are repeated in the row format below; change both together
    // to keep the table aligned.
    std::printf("model %s  path %s  %zu tile bodies\n%-14s %5s %7s %6s %4s %5s %8s %9s\n", choice->name,
                fx::kernelPathName(fx::kernelPath()), tiles.size(), "kind", "lanes", "vectors", "pixels", "step",
                "tail", "calls", "values");
    for (const fx::TileUse& t : tiles)
        std::printf("%-14s %5d %7d %6d %4d %5s %8zu %9zu\n", fx::kindName(t.kind), t.shape.lanes, t.shape.vectors,
                    t.shape.pixels, t.shape.step, t.shape.tail ? "yes" : "no", t.calls, t.values);
    return fx::kSuccess;
}

// Only findNet is used, since the export works on the model's records: no net is loaded and no
// kernel path matters.
int exportOnnx(int argc, char** argv) {
    std::string model, out;
    fx::ArgParser args("orbfx net", kOnnxUsage);
    args.option("--model", model, fx::ArgParser::kRequired);
    args.option("--out", out, fx::ArgParser::kRequired);
    if (!args.parse(argc, argv)) return args.exitCode();
    const NetChoice* choice = findNet(model);
    if (!choice) return args.badArguments("unknown model '" + model + "'");
    std::string error;
    const std::string bytes = fx::onnxModel(*choice->model, error);
    // An empty string is how onnxModel reports failure. Testing it before the file is opened
    // leaves an existing file as it was, since opening would truncate it.
    if (bytes.empty()) return fail("model '" + model + "': " + error);
    std::ofstream f(out, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) return fail("cannot write '" + out + "'");
    return fx::kSuccess;
}

}  // namespace

const char kNetUsage[] =
    "net run|bench|tiles|onnx ...   one network on a file, in a timing loop, its tile bodies or as ONNX ('orbfx net "
    "--help')";

// Here argc and argv already start after "net", so they go on unshifted, unlike in main.
int runNetCommand(int argc, char** argv) {
    return fx::dispatch("orbfx net", ORBFX_VERSION,
                        {{"run", runNet, kRunUsage},
                         {"bench", benchNet, kBenchUsage},
                         {"tiles", listTiles, kTilesUsage},
                         {"onnx", exportOnnx, kOnnxUsage}},
                        argc, argv);
}
