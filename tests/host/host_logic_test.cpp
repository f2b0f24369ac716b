// The host's decisions that need no GL: what a file name stands for, when a
// still render has settled, the progress line and what ffprobe says.
#include <gtest/gtest.h>

#include "host/contact_sheet.h"
#include "host/media_path.h"
#include "host/progress_line.h"
#include "host/sequence_pattern.h"
#include "host/settle_tracker.h"
#include "host/video_io.h"

namespace {

TEST(MediaPath, KindsByExtensionAndFramePattern) {
    using fx::MediaKind;
    struct Case {
        const char* path;
        MediaKind in, out;
    } cases[] = {
        {"a.png", MediaKind::Picture, MediaKind::Png},
        {"dir.v2/A.PNG", MediaKind::Picture, MediaKind::Png},
        {"a.jpg", MediaKind::Picture, MediaKind::Jpeg},
        {"a.JPEG", MediaKind::Picture, MediaKind::Jpeg},
        {"a.bmp", MediaKind::Picture, MediaKind::Unknown},
        {"a", MediaKind::Picture, MediaKind::Unknown},
        {"clip.mp4", MediaKind::Video, MediaKind::Video},
        {"clip.MOV", MediaKind::Video, MediaKind::Video},
        {"clip.webm", MediaKind::Video, MediaKind::Video},
        {"frames/f-%04d.png", MediaKind::Video, MediaKind::Video},
        {"f-%d.jpg", MediaKind::Video, MediaKind::Video},
        {"100%.png", MediaKind::Picture, MediaKind::Png},
        {"50%x.png", MediaKind::Picture, MediaKind::Png},
        {"%04d/a.png", MediaKind::Picture, MediaKind::Png},  // only the file name counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fx::inputKind(c.path), c.in) << c.path;
        EXPECT_EQ(fx::outputKind(c.path), c.out) << c.path;
    }
}

// The file names a pattern's frames get, exactly as printf writes them.
TEST(SequencePattern, MatchesTheNamesItsFramesGet) {
    fx::SequencePattern padded, plain;
    ASSERT_TRUE(fx::parseSequencePattern("out/f-%04d.png", padded));
    ASSERT_TRUE(fx::parseSequencePattern("f%d.png", plain));
    EXPECT_EQ(padded.folder, "out");
    EXPECT_EQ(plain.folder, ".");
    struct Case {
        const char* name;
        bool padded, plain;
    } cases[] = {
        {"f-0001.png", true, false}, {"f-0000.png", true, false},   {"f-12345.png", true, false},
        {"f-001.png", false, false}, {"f-00001.png", false, false}, {"f-0001.jpg", false, false},
        {"f-.png", false, false},    {"f-00a1.png", false, false},  {"f7.png", false, true},
        {"f0.png", false, true},     {"f07.png", false, false},     {"f-7.png", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(padded.matches(c.name), c.padded) << c.name;
        EXPECT_EQ(plain.matches(c.name), c.plain) << c.name;
    }
    fx::SequencePattern none;
    EXPECT_FALSE(fx::parseSequencePattern("f-%s.png", none));
}

TEST(SettleTracker, NeedsTheMinimumAndAStableStretchOfFrames) {
    const fx::SettleRule rule{/*minFrames*/ 4, /*stableFrames*/ 3, /*capFrames*/ 8};
    struct Case {
        const char* what;
        std::vector<uint64_t> digests;
        bool settled, timedOut;
    } cases[] = {
        {"too few frames", {1, 1, 1}, false, false},
        {"stable long enough", {1, 1, 1, 1}, true, false},
        {"late change restarts", {1, 1, 1, 2, 2, 2}, false, false},
        {"changed then steady", {1, 2, 2, 2, 2}, true, false},
        {"never steady", {1, 2, 3, 4, 5, 6, 7, 8}, false, true},
    };
    for (const Case& c : cases) {
        fx::SettleTracker t(rule);
        for (uint64_t digest : c.digests) t.frame(digest);
        EXPECT_EQ(t.settled(), c.settled) << c.what;
        EXPECT_EQ(t.timedOut(), c.timedOut) << c.what;
    }
    const uint8_t a[] = {1, 2, 3}, b[] = {1, 2, 4};
    EXPECT_NE(fx::pixelDigest(a, 3), fx::pixelDigest(b, 3));
}

TEST(ProgressLine, FrameRateAndTimeLeft) {
    EXPECT_EQ(fx::progressText(120, 300, 2.0), "frame 120/300  60.0 fps  ETA 0:03");
    EXPECT_EQ(fx::progressText(10, 10000, 1.0), "frame 10/10000  10.0 fps  ETA 16:39");
    EXPECT_EQ(fx::progressText(300, 300, 5.0), "frame 300/300  60.0 fps");
    EXPECT_EQ(fx::progressText(5, 0, 0.0), "frame 5  0.0 fps");
}

TEST(ParseProbe, FirstVideoStreamAudioAndFrameCount) {
    fx::VideoInfo clip;
    ASSERT_TRUE(
        fx::parseProbe("codec_type=audio\nr_frame_rate=0/0\navg_frame_rate=0/0\nnb_frames=94\n"
                       "codec_type=video\nwidth=320\nheight=180\nr_frame_rate=30000/1001\n"
                       "avg_frame_rate=30000/1001\nnb_frames=60\n"
                       "codec_type=video\nwidth=64\nheight=64\nr_frame_rate=5/1\navg_frame_rate=5/1\n"
                       "nb_frames=3\nduration=2.002000\n",
                       clip));
    EXPECT_EQ(clip.width, 320);
    EXPECT_EQ(clip.height, 180);
    EXPECT_EQ(clip.rate, "30000/1001");
    EXPECT_NEAR(clip.fps, 29.97, 0.01);
    EXPECT_EQ(clip.frames, 60);
    EXPECT_TRUE(clip.hasAudio);

    // A picture sequence: no frame count, a duration; no average rate.
    fx::VideoInfo seq;
    ASSERT_TRUE(
        fx::parseProbe("codec_type=video\nwidth=8\nheight=6\nr_frame_rate=25/1\navg_frame_rate=0/0\n"
                       "nb_frames=N/A\nduration=0.400000\n",
                       seq));
    EXPECT_EQ(seq.rate, "25/1");
    EXPECT_EQ(seq.frames, 10);
    EXPECT_FALSE(seq.hasAudio);

    fx::VideoInfo none;
    EXPECT_FALSE(fx::parseProbe("codec_type=audio\nduration=3.0\n", none));
}

}  // namespace

namespace {

TEST(ContactSheet, VaryValuesAndCellOrder) {
    fx::SheetAxis colours, separated, bad;
    std::string error;
    ASSERT_TRUE(fx::parseVary("Colours=Full 8 Colours,White/Blue", colours, error));
    EXPECT_EQ(colours.name, "Colours");
    EXPECT_EQ(colours.values, (std::vector<std::string>{"Full 8 Colours", "White/Blue"}));
    ASSERT_TRUE(fx::parseVary("Separated=0,1,0.5", separated, error));
    for (const char* text : {"Colours", "=1,2", "Mix=", "Mix=1,,2", "Mix=1,"}) {
        EXPECT_FALSE(fx::parseVary(text, bad, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // The first axis runs across: it changes fastest.
    const std::vector<std::vector<std::string>> cells = fx::sheetCells({colours, separated});
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[0], (std::vector<std::string>{"Colours=Full 8 Colours", "Separated=0"}));
    EXPECT_EQ(cells[1], (std::vector<std::string>{"Colours=White/Blue", "Separated=0"}));
    EXPECT_EQ(cells[5], (std::vector<std::string>{"Colours=White/Blue", "Separated=0.5"}));
}

TEST(ContactSheet, CellsAndLabelsLandInTheirPlaces) {
    fx::SheetCanvas sheet(2, 1, 40, 30, 1);
    ASSERT_GT(sheet.width(), 80);
    const std::vector<uint8_t> red = [] {
        std::vector<uint8_t> px(40 * 30 * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;
        return px;
    }();
    sheet.place(1, red);
    sheet.label(1, {"A=1"}, sheet.labelScale({{"A=1"}}));
    const std::vector<uint8_t>& px = sheet.pixels();
    int redPixels = 0, inkPixels = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const uint8_t* p = &px[(size_t(y) * sheet.width() + x) * 4];
            if (p[0] == 255 && p[1] == 0) {
                ++redPixels;
                EXPECT_GE(x, sheet.width() / 2) << "the second cell is on the right";
                EXPECT_LT(y, 40);
            }
            if (p[0] > 200 && p[1] > 200) {
                ++inkPixels;
                EXPECT_GE(x, sheet.width() / 2) << "its label is under it";
                EXPECT_GE(y, 30);
            }
        }
    EXPECT_EQ(redPixels, 40 * 30);
    EXPECT_GT(inkPixels, 20);
    EXPECT_EQ(sheet.labelScale({{"A=1"}}), 2);
    EXPECT_EQ(sheet.labelScale({{"Colours=Black/Yellow/Cyan"}}), 1);
}

}  // namespace
