// person-pictures on a picture without a person gives up on its own clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "host/picture_io.h"
#include "tests/temp_folder.h"

namespace {

// Runs the built tool as a separate process and judges it by its exit code and the text it leaves
// on stderr.
TEST(PersonPictures, GivesUpWithoutAPerson) {
    const fx::test::TempFolder folder;
    const std::string dir = folder.path("");
    std::vector<uint8_t> gradient(64 * 36 * 4, 255);
    // Red and green ramp across the columns while blue and alpha stay 255: pixel 65 is column 1,
    // so both become 4.
    for (size_t i = 0; i < gradient.size(); i += 4) gradient[i] = gradient[i + 1] = uint8_t(i / 4 % 64 * 4);
    ASSERT_TRUE(fx::writePng(dir + "gradient.png", 64, 36, 4, gradient.data()));
    const std::string command = std::string(ORBFX_BUILD_DIR) + "/person-pictures " + dir + "gradient.png " + dir +
                                "gradient 2>" + dir + "person_pictures.err";
    // std::system returns a wait status, so WEXITSTATUS takes the exit code out of it.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    std::ifstream err(dir + "person_pictures.err");
    const std::string text(std::istreambuf_iterator<char>(err), {});
    EXPECT_NE(text.find("person-pictures: no person found in 8 s"), std::string::npos) << text;
}

}  // namespace
