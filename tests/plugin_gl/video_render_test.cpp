// ffgl-host render on clips: a pan and zoom over the sample, made by ffmpeg
// with a tone, goes through the plugin and keeps its frames, length and audio.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include <sys/wait.h>

#include "host/video_io.h"
#include "tests/temp_folder.h"

namespace {

std::string tempPath(const std::string& name) { return fx::test::programTempFolder().path(name); }

int shell(const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); }

int render(const std::string& args) {
    return shell(std::string("'") + ORBFX_BUILD_DIR + "/ffgl-host' render '" + ORBFX_MODULE_PATH + "' " + args +
                 " >/dev/null");
}

// 2 s at 24 frames per second, 320x180, a 440 Hz tone; one file per test, as
// CTest runs them in parallel.
std::string sampleClip() {
    static const std::string clip = [] {
        const std::string path =
            tempPath(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".mp4");
        const int status =
            shell("ffmpeg -v error -y -loop 1 -i '" ORBFX_SOURCE_DIR
                  "/samples/astronaut.png' -f lavfi -i "
                  "sine=frequency=440:duration=2 -filter_complex "
                  "\"[0:v]zoompan=z='1+0.01*on':x='on*3':y='ih/2-(ih/zoom/2)':d=48:s=320x180:fps=24[v]\" "
                  "-map '[v]' -map 1:a -t 2 -c:v libx264 -pix_fmt yuv420p -c:a aac '" +
                  path + "'");
        EXPECT_EQ(status, 0) << "ffmpeg could not make the sample clip";
        return path;
    }();
    return clip;
}

double durationOf(const std::string& path) {
    FILE* p = popen(("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "'").c_str(), "r");
    char text[64] = {};
    const bool got = p && std::fgets(text, sizeof text, p);
    if (p) pclose(p);
    return got ? std::atof(text) : 0;
}

TEST(VideoRender, ClipKeepsFramesDurationAndAudio) {
    for (const char* pacing : {"--live", ""}) {
        const std::string out = tempPath("teletext.mp4");
        std::filesystem::remove(out);
        ASSERT_EQ(render("--in " + sampleClip() + " --out " + out + " " + pacing), 0) << pacing;
        fx::VideoInfo clip;
        std::string error;
        ASSERT_TRUE(fx::probeVideo(out, clip, error)) << error;
        EXPECT_EQ(clip.width, 320) << pacing;
        EXPECT_EQ(clip.height, 180) << pacing;
        EXPECT_EQ(clip.rate, "24/1") << pacing;
        EXPECT_EQ(clip.frames, 48) << pacing;
        EXPECT_TRUE(clip.hasAudio) << pacing;
        EXPECT_NEAR(durationOf(out), 2.0, 0.05) << pacing;
    }
}

// The first line ffmpeg or ffprobe prints for `command`.
std::string firstLine(const std::string& command) {
    FILE* p = popen(command.c_str(), "r");
    char text[256] = {};
    const bool got = p && std::fgets(text, sizeof text, p);
    if (p) pclose(p);
    std::string line = got ? text : "";
    return line.substr(0, line.find('\n'));
}

// Each codec writes a file players take (ffprobe's stream), padded to the
// sizes the codec needs, alpha where it can carry it, whose frames decode
// close to the lossless PNGs of the same render (PSNR over the frame's own
// size; the floors sit some 2 dB under what each gave when it was written:
// 4:2:0 and 4:2:2 lose the colour of the 2-pixel scan stripes).
TEST(VideoRender, EachCodecPlaysAndDecodesCloseToTheRender) {
    const std::string folder = tempPath("codecs");
    std::filesystem::create_directories(folder);
    const std::string common = " --frames 8 --size 321x181";
    ASSERT_EQ(render("--in " + sampleClip() + " --out " + folder + "/ref-%03d.png" + common), 0);
    struct Case {
        const char* codec;
        const char* file;  // its extension picks the codec when --codec is left out
        bool named;
        const char* stream;  // codec_name|width|height|pix_fmt
        double psnrFloor;
    } cases[] = {
        {"h264", "h.mp4", false, "h264|322|182|yuv420p", 20.0},
        {"hap", "hap.mov", false, "hap|324|184|rgb0", 23.0},
        {"hap-alpha", "hapa.mov", true, "hap|324|184|rgba", 23.0},
        {"prores", "p.mov", true, "prores|322|182|yuv422p10le", 21.5},
        {"prores-alpha", "pa.mkv", true, "prores|322|182|yuva444p12le", 50.0},
    };
    for (const Case& c : cases) {
        const std::string out = folder + "/" + c.file;
        ASSERT_EQ(render("--in " + sampleClip() + " --out " + out + common + (c.named ? " --codec " : "") +
                         (c.named ? c.codec : "")),
                  0)
            << c.codec;
        EXPECT_EQ(firstLine("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,pix_fmt,width,height "
                            "-of csv=p=0:s='|' '" +
                            out + "'"),
                  c.stream)
            << c.codec;
        const std::string psnr = firstLine(
            "ffmpeg -i '" + out + "' -framerate 24 -i '" + folder +
            "/ref-%03d.png' -lavfi '[0:v]format=rgb24,crop=321:181:0:0[a];[1:v]format=rgb24[b];[a][b]psnr' -f null - "
            "2>&1 | grep -o 'average:[0-9.]*' | cut -d: -f2");
        EXPECT_GE(std::atof(psnr.c_str()), c.psnrFloor) << c.codec << ": PSNR " << psnr << " dB";
    }
    std::filesystem::remove_all(folder);
}

// Frames rendered as pictures and encoded "like" their clip give the very
// file a whole render writes (padding, codec options and audio included):
// what joins the render farm's chunks.
TEST(VideoRender, EncodedFramesEqualTheWholeRender) {
    const std::string folder = tempPath("encode");
    std::filesystem::create_directories(folder);
    const std::string size = " --size 161x91 --stretch";
    ASSERT_EQ(render("--in " + sampleClip() + " --out " + folder + "/f-%06d.png" + size), 0);
    for (const std::string codec : {"", " --codec prores-alpha"}) {
        const std::string ext = codec.empty() ? ".mp4" : ".mov";
        const std::string whole = folder + "/whole" + ext, joined = folder + "/joined" + ext;
        ASSERT_EQ(render("--in " + sampleClip() + " --out " + whole + size + codec), 0) << codec;
        ASSERT_EQ(shell(std::string("'") + ORBFX_BUILD_DIR + "/ffgl-host' encode --in " + folder +
                        "/f-%06d.png --like " + sampleClip() + " --out " + joined + codec + " >/dev/null"),
                  0)
            << codec;
        std::ifstream a(whole, std::ios::binary), b(joined, std::ios::binary);
        const std::string wholeBytes{std::istreambuf_iterator<char>(a), {}},
            joinedBytes{std::istreambuf_iterator<char>(b), {}};
        EXPECT_TRUE(wholeBytes == joinedBytes)
            << codec << ": " << wholeBytes.size() << " against " << joinedBytes.size() << " bytes";
    }
    std::filesystem::remove_all(folder);
}

// The plain command renders a clip by the clip's own clock, however slow the
// machine: "Flash" goes dark once in each of a 5 s clip's seconds.
TEST(VideoRender, AClipRendersByItsOwnClockByDefault) {
    const std::string folder = tempPath("flash");
    std::filesystem::create_directories(folder);
    const std::string clip = folder + "/still.mp4";
    ASSERT_EQ(shell("ffmpeg -v error -y -loop 1 -i '" ORBFX_SOURCE_DIR "/samples/astronaut.png' -t 5 -r 10 -s 64x64 "
                    "-pix_fmt yuv420p '" +
                    clip + "'"),
              0);
    ASSERT_EQ(render("--in " + clip + " --out " + folder + "/f-%02d.png --set Flash=1 --set 'Person=Whole Frame'"), 0);
    // Frames are the same picture but for the flashing blocks: count the runs of frames unlike the first.
    std::vector<std::string> frames;
    for (int i = 1; i <= 50; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/f-%02d.png", i);
        std::ifstream f(folder + name, std::ios::binary);
        frames.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    int phases = 0;
    for (size_t i = 1; i < frames.size(); ++i) phases += frames[i] != frames[0] && frames[i - 1] == frames[0];
    EXPECT_EQ(phases, 5);
    std::filesystem::remove_all(folder);
}

TEST(VideoRender, NumberedSequencesInAndOut) {
    const std::string folder = tempPath("frames");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_EQ(render("--in " + sampleClip() + " --out " + folder + "/f-%03d.png --offline --size 160x90 --frames 10"),
              0);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.path().extension() == ".png";
    EXPECT_EQ(files, 10);

    const std::string out = tempPath("from_sequence.mp4");
    std::filesystem::remove(out);
    ASSERT_EQ(render("--in " + folder + "/f-%03d.png --out " + out + " --offline"), 0);
    fx::VideoInfo clip;
    std::string error;
    ASSERT_TRUE(fx::probeVideo(out, clip, error)) << error;
    EXPECT_EQ(clip.width, 160);
    EXPECT_EQ(clip.frames, 10);
    EXPECT_FALSE(clip.hasAudio);
}

}  // namespace
