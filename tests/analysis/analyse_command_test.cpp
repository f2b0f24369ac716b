#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/picture_io.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

ToolRun orbfx(const std::string& args) {
    ToolRun r;
    FILE* p = popen((ORBFX_BUILD_DIR "/orbfx " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(AnalyseCommand, PrintsTheRecordAndWritesTheMask) {
    const std::string mask = std::string(ORBFX_BUILD_DIR) + "/analyse_command_test_mask.png";
    const ToolRun r = orbfx("analyse " ORBFX_SOURCE_DIR "/samples/astronaut.png --frames 2 --mask " + mask);
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"hasPerson\": true,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"frameLuma\": ["), std::string::npos);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(fx::readPicture(mask, w, h, rgba));
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 256);
    EXPECT_EQ(rgba[(30 * 256 + 115) * 4], 255);  // the head
    EXPECT_EQ(rgba[(5 * 256 + 5) * 4], 0);       // the top-left corner is room
    std::remove(mask.c_str());
}

TEST(AnalyseCommand, RefusesBadArgumentsAndMissingFiles) {
    EXPECT_EQ(orbfx("analyse").status, 2);
    EXPECT_EQ(orbfx("analyse x.png --frames 0").status, 2);
    EXPECT_EQ(orbfx("analyse x.png --bogus").status, 2);
    EXPECT_EQ(orbfx("analyse /nonexistent/picture.png").status, 1);
}

}  // namespace
