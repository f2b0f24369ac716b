// ffgl-host render on clips: a pan and zoom over the sample, made by ffmpeg
// with a tone, goes through the plugin and keeps its frames, length and audio.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    for (const char* pacing : {"", "--offline"}) {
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
