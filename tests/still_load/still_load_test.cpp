// ffgl-host render on a busy machine: a still is drawn until the person mask
// has arrived and steadied, so twenty renders under load give one picture.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(RenderCommand, StillUnderLoadGivesOnePicture) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    // Two threads spin for the whole series of renders, competing with the child process for
    // processor time.
    for (int i = 0; i < 2; ++i)
        load.emplace_back([&stop] {
            // volatile keeps the compiler from removing a computation whose result nobody reads.
            volatile uint64_t x = 1;
            while (!stop) x = x * 6364136223846793005ull + 1;
        });
    const std::string out = std::string(ORBFX_BUILD_DIR) + "/tests/still_load.png";
    const std::string err = std::string(ORBFX_BUILD_DIR) + "/tests/still_load.err";
    const std::string command = std::string(ORBFX_BUILD_DIR) + "/ffgl-host render " + ORBFX_MODULE_PATH +
                                " --in " ORBFX_SOURCE_DIR "/samples/astronaut.png --out " + out +
                                " --size 128x128 >/dev/null 2>" + err;
    std::vector<std::string> pictures;
    for (int run = 0; run < 20; ++run) {
        // Removing the last picture first means a run that writes nothing can't pass by comparing
        // its predecessor's file.
        std::remove(out.c_str());
        const int status = std::system(command.c_str());
        // The shell sends stderr to this file and truncates it on each run, so the text belongs to
        // this run alone.
        const std::string messages = readFile(err);
        ASSERT_EQ(WEXITSTATUS(status), 0) << messages;
        // A warning fails the test even when the exit status is 0.
        EXPECT_EQ(messages.find("warning"), std::string::npos) << messages;
        pictures.push_back(readFile(out));
    }
    stop = true;
    for (std::thread& t : load) t.join();
    // Files are compared byte for byte against the first run, after the load threads have been
    // joined.
    for (int run = 1; run < 20; ++run) EXPECT_EQ(pictures[run], pictures[0]) << "run " << run;
}

}  // namespace
