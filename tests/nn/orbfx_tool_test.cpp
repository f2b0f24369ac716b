// The `orbfx net` command, run as a process on real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "host/picture_io.h"
#include "nn/net.h"
#include "nn_test_util.h"
#include "tests/temp_folder.h"

namespace fx::test {
namespace {

// A process that did not exit normally gives exitCode -1, which matches none of the codes the
// tests expect. err holds what the run wrote to stderr.
struct Result {
    int exitCode;
    std::string err;
};

// Each test's files go with its folder when it ends.
class OrbfxNet : public ::testing::Test {
protected:
    std::string tempPath(const std::string& name) const { return folder.path(name); }
    Result orbfx(const std::string& args) const;

    // gtest builds a new fixture for each test, so file names need to be unique only within one
    // test.
    TempFolder folder;
};

// The command line goes through the shell and args is pasted in unquoted, so a path with a space
// or a shell character would be split or interpreted. stdout is dropped. Each call overwrites
// stderr.txt, and system() returns only after the process has ended, so the text read back belongs
// to this run alone.
Result OrbfxNet::orbfx(const std::string& args) const {
    const std::string errFile = tempPath("stderr.txt");
    const std::string cmd = std::string(ORBFX_BUILD_DIR) + "/orbfx " + args + " >/dev/null 2>" + errFile;
    const int status = std::system(cmd.c_str());
    std::ifstream f(errFile);
    std::stringstream ss;
    ss << f.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

// Opening at the end makes tellg() the file's size in bytes: 262144 bytes give 65536 floats. The
// seek back to 0 is needed before reading.
std::vector<float> readFloats(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    std::vector<float> v(static_cast<size_t>(f.tellg()) / sizeof(float));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(float)));
    return v;
}

// Raw floats in the machine's byte order, with no header. The temporary stream closes at the end
// of the statement, so the file is complete before a command opens it.
void writeFloats(const std::string& path, const std::vector<float>& v) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(float)));
}

// A path of this build that the CPU cannot run ("neon" on x86-64, "avx2" on ARM).
std::string unavailablePath() {
    for (KernelPath p : kKernelPaths)
        if (!kernelPathAvailable(p)) return kernelPathName(p);
    return "";
}

TEST_F(OrbfxNet, BadArgumentsFailWithAMessage) {
    const std::string astronaut = std::string(ORBFX_SOURCE_DIR) + "/samples/astronaut.png";
    struct Case {
        std::string args;
        // 2 is for a command line that is refused, 1 for a well-formed one that fails on a file or
        // on the CPU.
        int exitCode;
        const char* message;
    };
    // x.f32 is never created, so the cases that name it also check that bad arguments are reported
    // ahead of a missing input.
    const Case cases[] = {
        {"net", 2, "missing subcommand"},
        {"net fly", 2, "unknown subcommand"},
        {"net run --model seg --input x.f32", 2, "missing --output"},
        {"net run --model cat --input x.f32 --output y.f32", 2, "unknown model 'cat'"},
        {"net run --model seg --input", 2, "needs a value"},
        {"net run --model face --input x.f32 --output y.f32 --png m.png", 2, "--png is for the segmentation"},
        {"net bench --model seg --runs 0", 2, "--runs"},
        {"net bench --model seg --path sse9", 2, "unknown path"},
        {"net tiles --model cat", 2, "unknown model 'cat'"},
        {"net tiles --model face --path sse9", 2, "unknown path"},
        {"net onnx --model seg", 2, "missing --out"},
        {"net onnx --model cat --out x.onnx", 2, "unknown model 'cat'"},
        {"net onnx --model face --out " + tempPath("no-such-folder/face.onnx"), 1, "cannot write"},
        {"net run --model seg --input x.f32 --output y.f32 --path sse9", 2, "unknown path"},
        {"net run --model seg --input " + astronaut + " --output " + tempPath("o.f32") + " --path " + unavailablePath(),
         1, "this CPU cannot run the"},
        {"net run --model seg --input " + tempPath("missing.png") + " --output " + tempPath("o.f32"), 1,
         "missing.png: no such file"},
        {"net run --model seg --input " + std::string(ORBFX_SOURCE_DIR) + " --output " + tempPath("o.f32"), 1,
         "is a directory"},
    };
    for (const Case& c : cases) {
        const Result r = orbfx(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
    // 100 floats of 4 bytes make the 400 bytes in the message; the face input takes 128 * 128 * 3
    // floats, or 196608 bytes.
    writeFloats(tempPath("short.f32"), std::vector<float>(100));
    const Result r = orbfx("net run --model face --input " + tempPath("short.f32") + " --output " + tempPath("o.f32"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("holds 400 bytes"), std::string::npos) << r.err;
}

TEST_F(OrbfxNet, RawInputGivesTheNetsOutputsOnEveryPath) {
    Net net;
    ASSERT_TRUE(net.load(kFaceModel));
    const std::vector<float> in = randomValues(128 * 128 * 3, 21);
    writeFloats(tempPath("face_in.f32"), in);
    std::copy(in.begin(), in.end(), net.input());
    net.run();
    // The output file holds both outputs back to back: 14336 floats, then 896, 15360 in all.
    std::vector<float> expected(net.output(), net.output() + 14336);
    expected.insert(expected.end(), net.secondOutput(), net.secondOutput() + 896);
    // Every path writes the same face_out.f32, so the exit code is asserted first: a failed run
    // must not be judged by the file of the path before it.
    for (KernelPath path : availablePaths()) {
        const std::string name = kernelPathName(path);
        ASSERT_EQ(orbfx("net run --model face --input " + tempPath("face_in.f32") + " --output " +
                        tempPath("face_out.f32") + " --path " + name)
                      .exitCode,
                  0)
            << name;
        EXPECT_TRUE(sameBits(readFloats(tempPath("face_out.f32")), expected)) << name;
    }
}

TEST_F(OrbfxNet, PictureInputIsScaledAndMaskWrittenAsPng) {
    std::vector<uint8_t> rgba(256 * 144 * 4);
    // A row is 1024 bytes and 1024 * 37 is a multiple of 256, so without i / 1024 all rows would
    // be equal and a mix-up of rows would go unseen.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i * 37 + i / 1024) & 255);
    ASSERT_TRUE(writePng(tempPath("land.png"), 256, 144, 4, rgba.data()));
    ASSERT_EQ(orbfx("net run --model seg-landscape --input " + tempPath("land.png") + " --output " +
                    tempPath("land.f32") + " --png " + tempPath("mask.png"))
                  .exitCode,
              0);
    Net net;
    ASSERT_TRUE(net.load(kSegmentationLandscapeModel));
    // The picture already has the network's size, so each pixel maps to one input pixel, with
    // alpha skipped. The factor is multiplied, not divided by 255, because the two can round
    // differently and the outputs are compared bit for bit.
    for (size_t p = 0; p < 256 * 144; ++p)
        for (int c = 0; c < 3; ++c) net.input()[p * 3 + c] = static_cast<float>(rgba[p * 4 + c]) * (1.0f / 255.0f);
    net.run();
    EXPECT_TRUE(sameBits(readFloats(tempPath("land.f32")), std::vector<float>(net.output(), net.output() + 256 * 144)));
    int w = 0, h = 0;
    std::vector<uint8_t> mask;
    ASSERT_TRUE(readPicture(tempPath("mask.png"), w, h, mask));
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 144);
    // Clamping comes first so that the rounded value fits a byte: 0.5 gives 127.5 and rounds to
    // 128, and 1.2 gives 255.
    EXPECT_EQ(mask[0], static_cast<uint8_t>(std::lround(std::min(std::max(net.output()[0], 0.0f), 1.0f) * 255.0f)));
}

TEST_F(OrbfxNet, PicturesOfAnySizeAreSqueezedToTheNetwork) {
    // From a single pixel through very wide and very tall strips to a picture larger than the
    // network in both directions.
    for (const auto& [w, h] : {std::pair{1, 1}, {8, 8}, {1000, 3}, {3, 700}, {512, 512}}) {
        const std::string name = "any_" + std::to_string(w) + "x" + std::to_string(h);
        std::vector<uint8_t> rgba(size_t(w) * h * 4, 200);
        ASSERT_TRUE(writePng(tempPath(name + ".png"), w, h, 4, rgba.data()));
        ASSERT_EQ(
            orbfx("net run --model seg --input " + tempPath(name + ".png") + " --output " + tempPath(name + ".f32"))
                .exitCode,
            0)
            << name;
        // Only the count is checked: 65536 floats whatever the picture's size.
        EXPECT_EQ(readFloats(tempPath(name + ".f32")).size(), 256u * 256u) << name;
    }
}

}  // namespace
}  // namespace fx::test
