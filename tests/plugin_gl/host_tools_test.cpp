// The test host's own parts: parameter assignments, pixel conversions, the GL
// state check, and the render and sheet commands end to end (and orbfx
// measure where it shares render's checks): their outputs and their errors.
#include "tests/host_rows.h"
#include "host/gl_state_check.h"
#include "host/param_assignment.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "tests/plugin_gl/module_fixture.h"
#include "tests/temp_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>

namespace {

using namespace fx::test;

TEST(ParamAssignment, NamesNumbersAndOptionNames) {
    const fx::HostPluginInfo info = teletextModule().describe();
    struct Case {
        const char* text;
        bool ok;
        FFUInt32 index;
        float value;
        const char* error;  // the start of the message when refused
    } cases[] = {
        {"Mix=0.5", true, fx::test::HostMix, 0.5f, ""},
        {"Columns=0", true, fx::test::HostColumns, 0.f, ""},
        {"Columns=1", true, fx::test::HostColumns, 1.f, ""},
        {"Colours=Full 8 Colours", true, fx::test::HostColours, 1.f, ""},
        {"Colours=5", true, fx::test::HostColours, 5.f, ""},
        {"Colours=0.4", true, fx::test::HostColours, 0.4f, ""},
        {"Person=Whole Frame", true, fx::test::HostPerson, 3.f, ""},
        {"Separated=on", true, fx::test::HostSeparated, 1.f, ""},
        {"Separated=off", true, fx::test::HostSeparated, 0.f, ""},
        {"Bright Cut=0.45", true, fx::test::HostBrightCut, 0.45f, ""},
        {"Columns=45", false, 0, 0, "Columns takes 0..1"},
        {"Dark Cut=-0.01", false, 0, 0, "Dark Cut takes 0..1"},
        {"Colours=6", false, 0, 0, "Colours takes 0..5 or a name: Black/Yellow/Cyan, Full 8 Colours,"},
        {"Separated=2", false, 0, 0, "Separated takes 0..1, on or off"},
        {"Bright Cut=", false, 0, 0, "'' is not a number"},
        {"Columns=lots", false, 0, 0, "'lots' is not a number"},
        {"Colours=Sepia", false, 0, 0, "'Sepia' is not a number or an option"},
        {"Mix=on", false, 0, 0, "'on' is not a number"},
        {"Nothing=1", false, 0, 0, "no parameter named"},
        {"Columns", false, 0, 0, "expected NAME=VALUE"},
    };
    for (const Case& c : cases) {
        FFUInt32 index = 99;
        float value = -1.f;
        std::string error;
        EXPECT_EQ(fx::resolveAssignment(info, c.text, index, value, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(index, c.index) << c.text;
            EXPECT_FLOAT_EQ(value, c.value) << c.text;
        } else {
            EXPECT_EQ(error.find(c.error), 0u) << c.text << ": " << error;
        }
    }
}

TEST(PixelOps, PremultiplyRoundsAndUnpremultiplyRestores) {
    std::vector<uint8_t> px = {255, 128, 0, 128, 200, 100, 50, 0, 10, 20, 30, 255};
    fx::premultiply(px);
    EXPECT_EQ(px, (std::vector<uint8_t>{128, 64, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255}));
    fx::unpremultiply(px);
    EXPECT_EQ(px, (std::vector<uint8_t>{255, 128, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255}));

    std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6};
    fx::flipRows(rows, 2);
    EXPECT_EQ(rows, (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));
}

TEST(GlStateCheck, ReportsEachDifference) {
    ASSERT_GL_CONTEXT();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(fx::defaultGlStateDifferences(0), std::vector<std::string>{});
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, tex);
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    const std::vector<std::string> diffs = fx::defaultGlStateDifferences(0);
    EXPECT_EQ(diffs, (std::vector<std::string>{"active texture unit is 3, not 0",
                                               "texture " + std::to_string(tex) + " bound on unit 3",
                                               "blending is 1, not 0", "colour mask is not all on"}));
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDeleteTextures(1, &tex);
}

std::string tempPath(const std::string& name) { return fx::test::programTempFolder().path(name); }
const std::string kSample = std::string(ORBFX_SOURCE_DIR) + "/samples/astronaut.png";

struct HostRun {
    int status;
    std::string err;
};

// A built tool with its standard error, run from `folder`.
HostRun tool(const std::string& program, const std::string& args, const std::string& folder) {
    // One file per test: CTest runs them in parallel.
    const std::string errFile =
        tempPath(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".err");
    const std::string command =
        "cd '" + folder + "' && '" + ORBFX_BUILD_DIR + "/" + program + "' " + args + " >/dev/null 2>'" + errFile + "'";
    const int status = std::system(command.c_str());
    std::ifstream f(errFile);
    return {WEXITSTATUS(status), std::string(std::istreambuf_iterator<char>(f), {})};
}

HostRun host(const std::string& args, const std::string& folder = ORBFX_BUILD_DIR) {
    return tool("ffgl-host", args, folder);
}

HostRun render(const std::string& args) { return host(std::string("render ") + ORBFX_MODULE_PATH + " " + args); }

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string fileHead(const std::string& path, size_t n) {
    std::ifstream f(path, std::ios::binary);
    std::string bytes(n, '\0');
    f.read(bytes.data(), std::streamsize(n));
    bytes.resize(size_t(f.gcount()));
    return bytes;
}

TEST(RenderCommand, WritesTheLastFrameAsPngOrJpeg) {
    const std::string png = tempPath("out.png"), jpeg = tempPath("out.jpg");
    // The square sample in a 64x48 frame: kept square between transparent bars, or stretched.
    for (const bool stretch : {false, true}) {
        std::remove(png.c_str());
        ASSERT_EQ(render("--in " + kSample + " --out " + png + " --frames 2 --size 64x48 --set 'Bright Cut=0.45'" +
                         (stretch ? " --stretch" : ""))
                      .status,
                  0);
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        ASSERT_TRUE(fx::readPicture(png, w, h, px));
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 48);
        auto alpha = [&](int x, int y) { return int(px[(size_t(y) * w + x) * 4 + 3]); };
        for (int y : {0, 47}) {
            for (int x : {0, 7, 56, 63}) EXPECT_EQ(alpha(x, y), stretch ? 255 : 0) << x << "," << y;
            for (int x : {8, 32, 55}) EXPECT_EQ(alpha(x, y), 255) << x << "," << y;
        }
    }

    ASSERT_EQ(render("--in " + kSample + " --out " + jpeg + " --frames 2 --size 64x48").status, 0);
    EXPECT_EQ(fileHead(jpeg, 3), "\xFF\xD8\xFF");
}

// --bpm sets the beat sent with each frame: at frame 19 (0.32 s) the second
// half of a beat at 120 bpm, the first half at 60 bpm, where nothing flashes.
TEST(RenderCommand, TheTempoSetsTheBeatFlashSyncFollows) {
    const std::string plain = tempPath("plain.png"), slow = tempPath("slow.png"), fast = tempPath("fast.png");
    const std::string common =
        "--in " + kSample + " --frames 20 --size 64x64 --set Columns=1 --set 'Person=Whole Frame'";
    const std::string flash = common + " --set Flash=1 --set 'Flash Sync=Beat'";
    ASSERT_EQ(render(common + " --out " + plain).status, 0);
    ASSERT_EQ(render(flash + " --bpm 60 --out " + slow).status, 0);
    ASSERT_EQ(render(flash + " --out " + fast).status, 0);
    EXPECT_EQ(fileHead(slow, 1 << 20), fileHead(plain, 1 << 20)) << "60 bpm: the first half of the beat";
    EXPECT_NE(fileHead(fast, 1 << 20), fileHead(plain, 1 << 20)) << "120 bpm: the second half";
    for (const std::string& f : {plain, slow, fast}) std::remove(f.c_str());
}

// Every mistake is reported with its cause before a frame is drawn.
TEST(RenderCommand, ErrorsNameTheirCause) {
    const std::string dir = tempPath("dir.png");
    std::filesystem::create_directories(dir);
    const std::string sampleBytes = fileHead(kSample, 1 << 20);
    writeFile(tempPath("empty.png"), "");
    writeFile(tempPath("text.png"), "not a picture\n");
    writeFile(tempPath("truncated.png"), sampleBytes.substr(0, 4000));
    const char jpegHead[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xFF\xDB";
    writeFile(tempPath("truncated.jpg"), std::string(jpegHead, sizeof jpegHead - 1));
    const std::string out = " --out " + tempPath("unused.png");
    struct Case {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"--in " + tempPath("missing.png") + out, 1, "missing.png: no such file"},
        {"--in " + dir + out, 1, "dir.png: is a directory"},
        {"--in " + tempPath("empty.png") + out, 1, "empty.png: empty file"},
        {"--in " + tempPath("text.png") + out, 1, "text.png: not a picture"},
        {"--in " + tempPath("truncated.png") + out, 1, "truncated.png: damaged or truncated PNG"},
        {"--in " + tempPath("truncated.jpg") + out, 1, "truncated.jpg: damaged or truncated JPEG"},
        {"--in " + kSample + out + " --size 16385x16 --stretch", 1, "16385x16 is larger than this GL draws: GL_MAX_"},
        {"--in " + kSample + " --out " + tempPath("out.txt"), 2, "out.txt: unknown output format"},
        {"--in " + kSample + " --out " + tempPath("out.mp4"), 2, "a picture renders to .png or .jpg"},
        {"--in " + kSample + " --out " + tempPath("no/such/folder/out.png"), 1, "out.png: cannot be written"},
        {"--in " + kSample + " --out " + dir, 1, "dir.png: is a directory"},
        {"--in " + kSample + out + " --set Nothing=1", 1, "no parameter named 'Nothing'"},
        {"--in " + kSample + out + " --set Columns=lots", 1, "'lots' is not a number of 'Columns'"},
        {"--in " + kSample + out + " --set Columns=45", 1, "Columns takes 0..1; 0.45 shows as 130\n"},
        {"--in " + kSample + out + " --set 'Dark Cut=36'", 1, "Dark Cut takes 0..1; 0.36 shows as 36\n"},
        {"--in " + kSample + out + " --size 64", 2, "--size takes WxH, not '64'"},
        {"--in " + kSample + out + " --size 99999999999x1", 2, "--size takes WxH"},
        {"--in " + kSample + out + " --size 64x-1", 2, "--size takes WxH"},
        {"--in " + kSample + out + " --frames 0", 2, "--frames takes a whole number"},
        {"--in " + kSample + out + " --offline", 2, "--offline and --live are for clips"},
        {"--in " + kSample + out + " --codec hap", 2, "--codec and --quality are for clips"},
        {"--in c.mp4 --out o.mp4 --codec vp9", 2, "--codec takes h264, hap, hap-alpha, prores or prores-alpha"},
        {"--in c.mp4 --out o.mp4 --codec hap", 2, "hap goes into .mov, .mkv files, not .mp4"},
        {"--in c.mp4 --out o.webm --quality 20", 2, "--quality needs --codec h264, prores or prores-alpha"},
        {"--in c.mp4 --out o.mov --codec hap --quality 3", 2, "hap has no --quality"},
        {"--in c.mp4 --out o.mov --codec prores --quality 4", 2, "--quality for prores is 0..3"},
        {"--in c.mp4 --out f-%04d.png --codec h264", 2, "a numbered sequence is written as pictures"},
        {"--in c.mp4 --out o.mp4 --live --range 0:5", 2, "--range renders offline, not with --live"},
        {"--in c.mp4 --out o.mp4 --live --offline", 2, "--offline or --live, not both"},
        {"--in " + kSample + out + " --stretch", 2, "--stretch goes with --size"},
        {"--in c.mp4 --out o.mp4 --stats s.csv", 2, "unknown option '--stats'"},  // orbfx measure has it
        {"--in " + kSample, 2, "missing --out"},
    };
    for (const Case& c : cases) {
        const HostRun r = render(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(tempPath("unused.png"))) << c.args;
    }
    const HostRun noPlugin = host("render " + tempPath("nothing.so") + " --in " + kSample + out);
    EXPECT_EQ(noPlugin.status, 1) << noPlugin.err;
}

TEST(RenderCommand, PluginFileInTheCurrentFolderLoadsByName) {
    const std::filesystem::path module(ORBFX_MODULE_PATH);
    const HostRun info = host("info " + module.filename().string(), module.parent_path().string());
    EXPECT_EQ(info.status, 0) << info.err;
    const HostRun still = host("render " + module.filename().string() + " --in " + kSample + " --out " +
                                   tempPath("by_name.png") + " --frames 1",
                               module.parent_path().string());
    EXPECT_EQ(still.status, 0) << still.err;
}

std::string fileBytes(const std::string& path) { return fileHead(path, size_t(1) << 26); }

// An output that is one of the command's inputs, however it is spelled, is
// refused in one line before any work, and the input stays as it was.
TEST(RenderCommand, NeverWritesOverItsInput) {
    namespace fs = std::filesystem;
    const fs::path dir = tempPath("same");
    fs::create_directories(dir / "seq");
    const std::string d = dir.string();
    fs::copy_file(kSample, dir / "src.png", fs::copy_options::overwrite_existing);
    fs::create_symlink("src.png", dir / "link.png");
    fs::create_hard_link(dir / "src.png", dir / "hard.png");
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -frames:v 3 -pix_fmt yuv420p '" +
                           d + "/clip.mp4' && ffmpeg -v error -y -i '" + d + "/clip.mp4' '" + d + "/seq/f-%04d.png'")
                              .c_str()),
              0);
    const std::string module = ORBFX_MODULE_PATH;
    struct Case {
        const char* what;
        std::string args;
        std::string source;  // the input that must stay as it was
        std::string folder = ORBFX_BUILD_DIR;
        std::string program = "ffgl-host";
    } cases[] = {
        {"still", "render " + module + " --in " + d + "/src.png --out " + d + "/src.png", d + "/src.png"},
        {"./", "render " + module + " --in src.png --out ./src.png", d + "/src.png", d},
        {"symlink out", "render " + module + " --in " + d + "/src.png --out " + d + "/link.png", d + "/src.png"},
        {"symlink in", "render " + module + " --in " + d + "/link.png --out " + d + "/src.png", d + "/src.png"},
        {"hard link", "render " + module + " --in " + d + "/src.png --out " + d + "/hard.png", d + "/src.png"},
        {"clip", "render " + module + " --in " + d + "/clip.mp4 --out " + d + "/seq/../clip.mp4", d + "/clip.mp4"},
        {"sequence", "render " + module + " --in " + d + "/seq/f-%04d.png --out " + d + "/./seq/f-%04d.png",
         d + "/seq/f-0002.png"},
        {"stats", "measure " + module + " --in " + d + "/clip.mp4 --out " + d + "/o.mp4 --stats " + d + "/clip.mp4",
         d + "/clip.mp4", ORBFX_BUILD_DIR, "orbfx"},
        {"sheet", "sheet " + module + " --in " + d + "/src.png --out " + d + "/src.png --vary Separated=0,1",
         d + "/src.png"},
    };
    for (const Case& c : cases) {
        const std::string before = fileBytes(c.source);
        const HostRun r = tool(c.program, c.args, c.folder);
        EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("would overwrite the input"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_TRUE(fileBytes(c.source) == before) << c.what << ": " << c.source << " changed";
    }
    fs::remove_all(dir);
}

// A sequence render replaces every frame of its pattern: none of an earlier,
// longer render is left after the new last one, and other files stay.
TEST(RenderCommand, ASequenceReplacesTheEarlierFramesOfItsPattern) {
    namespace fs = std::filesystem;
    const fs::path dir = tempPath("resequence");
    fs::create_directories(dir);
    const std::string d = dir.string();
    for (const char* name : {"f-0001.png", "f-0002.png", "f-0003.png", "f-0004.png", "f-0005.png", "g-0009.png"})
        writeFile(d + "/" + name, "earlier");
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10 -frames:v 3 -pix_fmt yuv420p '" +
                           d + "/clip.mp4'")
                              .c_str()),
              0);
    const HostRun r = render("--in " + d + "/clip.mp4 --out " + d + "/f-%04d.png --offline");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"clip.mp4", "f-0001.png", "f-0002.png", "f-0003.png", "g-0009.png"}));
    EXPECT_NE(fileHead(d + "/f-0001.png", 4), "earl");
    fs::remove_all(dir);
}

TEST(SheetCommand, LabelledCellsOfEveryCombination) {
    const std::string out = tempPath("sheet.png");
    std::remove(out.c_str());
    const HostRun r =
        host(std::string("sheet ") + ORBFX_MODULE_PATH + " --in " + kSample + " --out " + out +
             " --size 48x40 --frames 2 --vary 'Colours=Full 8 Colours,White/Blue,4' --vary Separated=0,1");
    ASSERT_EQ(r.status, 0) << r.err;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(fx::readPicture(out, w, h, px));
    EXPECT_GT(w, 3 * 48);
    EXPECT_GT(h, 2 * 40);

    struct Case {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"--vary Nothing=1,2", 1, "no parameter named 'Nothing'"},
        {"--vary Colours=Sepia,1", 1, "'Sepia' is not a number or an option of 'Colours'"},
        {"--vary Colours", 2, "--vary takes NAME=V1,V2"},
        {"", 2, "missing --vary"},
    };
    for (const Case& c : cases) {
        const HostRun bad = host(std::string("sheet ") + ORBFX_MODULE_PATH + " --in " + kSample + " --out " +
                                 tempPath("no_sheet.png") + " " + c.args);
        EXPECT_EQ(bad.status, c.status) << c.args << "\n" << bad.err;
        EXPECT_NE(bad.err.find(c.message), std::string::npos) << c.args << "\n" << bad.err;
        EXPECT_FALSE(std::filesystem::exists(tempPath("no_sheet.png"))) << c.args;
    }
}

}  // namespace
