// orbfx measure through the built module on a tiny offline clip: a still
// that then darkens, as a numbered picture sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "host/picture_io.h"
#include "host/pixel_ops.h"

namespace {

namespace fs = std::filesystem;

struct StatsRender : ::testing::Test {
    void SetUp() override {
        // One folder per test: CTest runs them side by side.
        folder = fs::path(ORBFX_BUILD_DIR) / "tests" /
                 ("stats_render_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A command of a built tool on the module.
    int run(const std::string& tool, const std::string& command, const std::string& args) {
        const std::string line = std::string("'") + ORBFX_BUILD_DIR + "/" + tool + "' " + command + " '" +
                                 ORBFX_MODULE_PATH + "' " + args + " >/dev/null 2>" + (folder / "stderr.txt").string();
        return WEXITSTATUS(std::system(line.c_str()));
    }
    int measure(const std::string& args) { return run("orbfx", "measure", args); }
    std::string err() {
        std::ifstream in(folder / "stderr.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Rows of the CSV, each split at its commas; the header first.
    std::vector<std::vector<std::string>> rows(const fs::path& csv) {
        std::vector<std::vector<std::string>> out;
        std::ifstream in(csv);
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::stringstream s(line);
            for (std::string f; std::getline(s, f, ',');) fields.push_back(f);
            if (!line.empty() && line.back() == ',') fields.emplace_back();
            out.push_back(fields);
        }
        return out;
    }
    fs::path folder;
};

// Frames 0-3 show the sample; 4 and 5 show it at a quarter of its brightness.
TEST_F(StatsRender, RowsPerFrameAndAStillFlipsNoCells) {
    int pw = 0, ph = 0;
    std::vector<uint8_t> sample;
    ASSERT_TRUE(fx::readPicture(ORBFX_SOURCE_DIR "/samples/astronaut.png", pw, ph, sample));
    const int w = 96, h = 64;
    const std::vector<uint8_t> still = fx::stretchPicture(sample, pw, ph, w, h);
    std::vector<uint8_t> dark = still;
    for (size_t i = 0; i < dark.size(); ++i)
        if (i % 4 != 3) dark[i] /= 4;
    for (int f = 0; f < 6; ++f) {
        const std::string name = (folder / ("in-" + std::to_string(f) + ".png")).string();
        ASSERT_TRUE(fx::writePng(name, w, h, 4, (f < 4 ? still : dark).data()));
    }
    const std::string in = (folder / "in-%d.png").string(), out = (folder / "out.mp4").string();
    for (const char* person : {"Whole Frame", "AI Person"}) {
        SCOPED_TRACE(person);
        const fs::path csv = folder / "stats.csv", tones = folder / "tones.txt";
        ASSERT_EQ(measure("--in " + in + " --out " + out + " --offline --set 'Person=" + person + "' --stats " +
                          csv.string() + " --tones " + tones.string()),
                  0)
            << err();
        const auto table = rows(csv);
        ASSERT_EQ(table.size(), 7u) << "a header and six rows";
        EXPECT_EQ(table[0], (std::vector<std::string>{"frame", "cells_changed_pct", "edge_band_pixels",
                                                      "edge_moved_pct", "picture_change", "mask_centroid_x"}));
        std::vector<std::string> lines;
        std::ifstream tonesIn(tones);
        for (std::string line; std::getline(tonesIn, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), 6u) << "a line of tones per frame";
        ASSERT_FALSE(lines[0].empty());
        EXPECT_EQ(lines[0].find_first_not_of("01234567"), std::string::npos) << lines[0].substr(0, 40);
        for (int f = 0; f < 6; ++f) {
            const auto& row = table[size_t(f) + 1];
            ASSERT_EQ(row.size(), 6u) << "frame " << f;
            EXPECT_EQ(std::stoi(row[0]), f);
            const double cells = std::stod(row[1]), change = std::stod(row[4]);
            const long band = std::stol(row[2]);
            if (f == 4) {
                EXPECT_GT(cells, 10.0) << "the darkened frame";
                EXPECT_GT(change, 0.05);
            } else if (std::string(person) == "Whole Frame" || f == 0) {
                EXPECT_EQ(cells, 0.0) << "frame " << f;
                EXPECT_EQ(change, 0.0) << "frame " << f;
            }
            if (f > 0) {
                EXPECT_EQ(lines[size_t(f)].size(), lines[0].size()) << "frame " << f;
                size_t differ = 0;
                for (size_t i = 0; i < std::min(lines[size_t(f)].size(), lines[0].size()); ++i)
                    differ += lines[size_t(f)][i] != lines[size_t(f) - 1][i];
                EXPECT_NEAR(100.0 * double(differ) / double(lines[0].size()), cells, 1e-4)
                    << "frame " << f << ": the tones and the CSV disagree";
            }
            if (std::string(person) == "Whole Frame") {
                EXPECT_EQ(band, 0) << "frame " << f << ": the 1x1 white mask has no edge";
                EXPECT_EQ(row[5], "0.500000") << "frame " << f;
            } else if (f > 0) {
                EXPECT_GT(band, 0) << "frame " << f << ": the person's edge";
                EXPECT_FALSE(row[5].empty()) << "frame " << f;
            }
        }
    }
    EXPECT_EQ(measure("--in " + (folder / "in-0.png").string() + " --out " + (folder / "out.png").string() +
                      " --stats " + (folder / "still.csv").string()),
              2)
        << "a picture has no frames to compare";
    EXPECT_NE(err().find("--stats is for clips"), std::string::npos) << err();
    EXPECT_FALSE(fs::exists(folder / "still.csv"));
    EXPECT_EQ(measure("--in " + (folder / "in-%d.png").string() + " --out " + (folder / "out.mp4").string() +
                      " --offline --tones " + (folder / "tones.txt").string()),
              2)
        << "--tones without --stats";
    EXPECT_NE(err().find("missing --stats"), std::string::npos) << err();
}

// Measuring leaves the render as it is: the frames equal ffgl-host render's.
TEST_F(StatsRender, WritesTheFramesRenderWrites) {
    const std::string clip = (folder / "clip.mp4").string();
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=96x64:rate=15 -frames:v 5 -pix_fmt yuv420p '" +
                           clip + "'")
                              .c_str()),
              0);
    const std::string common = "--in " + clip + " --offline --set Columns=0.3";
    ASSERT_EQ(run("ffgl-host", "render", common + " --out " + (folder / "r-%d.png").string()), 0) << err();
    ASSERT_EQ(measure(common + " --out " + (folder / "m-%d.png").string() + " --stats " + (folder / "m.csv").string()),
              0)
        << err();
    for (int f = 1; f <= 5; ++f) {
        const std::string name = "-" + std::to_string(f) + ".png";
        std::ifstream r(folder / ("r" + name), std::ios::binary), m(folder / ("m" + name), std::ios::binary);
        const std::string rendered(std::istreambuf_iterator<char>(r), {}),
            measured(std::istreambuf_iterator<char>(m), {});
        ASSERT_FALSE(rendered.empty()) << "frame " << f << " of ffgl-host render";
        EXPECT_TRUE(rendered == measured) << "frame " << f << " differs from ffgl-host render's";
    }
}

}  // namespace
