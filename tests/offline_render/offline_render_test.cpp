// ffgl-host renders that are the same on any machine at any load: stills,
// offline clips, sheet cells and chunks of a clip, several of them while the
// test keeps every core busy; and renders stopped by a signal, which must
// leave an earlier output as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/contact_sheet.h"
#include "host/picture_io.h"
#include "host/settle_tracker.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kHost = std::string(ORBFX_BUILD_DIR) + "/ffgl-host";
const std::string kSample = ORBFX_SOURCE_DIR "/samples/astronaut.png";

// A folder of the test's own under build/tests, removed with everything in it.
struct Scratch {
    fs::path dir = fs::path(ORBFX_BUILD_DIR) / "tests" /
                   ("offline_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

// Busy loops on four threads while it lives: more work than the machine has cores.
struct Load {
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    Load() {
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([this] {
                volatile uint64_t x = 1;
                while (!stop) x = x * 6364136223846793005ull + 1;
            });
    }
    ~Load() {
        stop = true;
        for (std::thread& t : threads) t.join();
    }
};

int shell(const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); }

// ffgl-host with the module; its messages go to `log`.
int host(const std::string& args, const std::string& log) {
    return shell("'" + kHost + "' " + args + " >/dev/null 2>'" + log + "'");
}
int render(const std::string& args, const std::string& log) {
    return host(std::string("render '") + ORBFX_MODULE_PATH + "' " + args, log);
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

uint64_t fileDigest(const std::string& path) {
    const std::string bytes = readFile(path);
    return fx::pixelDigest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Digests of the numbered pictures f-0001.png ... in a folder, in order.
std::vector<uint64_t> sequenceDigests(const std::string& folder) {
    std::vector<uint64_t> digests;
    for (int i = 1;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f-%04d.png", i);
        if (!fs::exists(folder + name)) return digests;
        digests.push_back(fileDigest(folder + name));
    }
}

// A pan and zoom over the sample, `seconds` long at 30 frames per second.
std::string movingClip(const Scratch& scratch, int seconds, int width, int height) {
    const std::string path = scratch / "moving.mp4";
    const int frames = seconds * 30;
    EXPECT_EQ(shell("ffmpeg -v error -y -loop 1 -i '" + kSample +
                    "' -filter_complex \"[0:v]zoompan=z='1.3+0.002*on':"
                    "x='200+150*sin(on/40)':y='ih/2-(ih/zoom/2)+40*cos(on/30)':d=" +
                    std::to_string(frames) + ":s=" + std::to_string(width) + "x" + std::to_string(height) +
                    ":fps=30[v]\" -map '[v]' -t " + std::to_string(seconds) + " -c:v libx264 -pix_fmt yuv420p '" +
                    path + "'"),
              0)
        << "ffmpeg could not make the clip";
    return path;
}

// Equal digests, or which run differs from the first, with both digests.
::testing::AssertionResult allEqual(const std::vector<uint64_t>& digests, const char* what) {
    for (size_t i = 1; i < digests.size(); ++i)
        if (digests[i] != digests[0])
            return ::testing::AssertionFailure() << what << " " << i << " has digest " << std::hex << digests[i] << ", "
                                                 << what << " 0 has " << digests[0];
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameFrames(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b,
                                      size_t offsetInA = 0) {
    if (a.size() < offsetInA + b.size())
        return ::testing::AssertionFailure() << a.size() << " frames cannot hold " << b.size() << " from " << offsetInA;
    for (size_t i = 0; i < b.size(); ++i)
        if (a[offsetInA + i] != b[i])
            return ::testing::AssertionFailure() << "frame " << offsetInA + i << " differs: digest " << std::hex
                                                 << a[offsetInA + i] << " against " << b[i];
    return ::testing::AssertionSuccess();
}

TEST(RenderCommand, StillUnderLoadGivesOnePicture) {
    Scratch scratch;
    Load load;
    std::vector<uint64_t> digests;
    for (int run = 0; run < 10; ++run) {
        const std::string out = scratch / ("still-" + std::to_string(run) + ".png");
        ASSERT_EQ(render("--in '" + kSample + "' --out '" + out + "' --size 128x128", scratch / "log"), 0)
            << readFile(scratch / "log");
        // A slow machine also shows a progress line; a still that never settles warns.
        const std::string log = readFile(scratch / "log");
        EXPECT_EQ(log.find("warning"), std::string::npos) << "run " << run << ": " << log;
        digests.push_back(fileDigest(out));
    }
    EXPECT_TRUE(allEqual(digests, "run"));
}

TEST(RenderCommand, OfflineClipUnderLoadGivesOneClip) {
    Scratch scratch;
    const std::string clip = movingClip(scratch, 2, 160, 90);
    Load load;
    std::vector<std::vector<uint64_t>> runs;
    for (int run = 0; run < 2; ++run) {
        const std::string folder = scratch / ("run" + std::to_string(run));
        fs::create_directories(folder);
        ASSERT_EQ(render("--in '" + clip + "' --out '" + folder + "/f-%04d.png' --offline", scratch / "log"), 0)
            << readFile(scratch / "log");
        runs.push_back(sequenceDigests(folder));
    }
    ASSERT_EQ(runs[0].size(), 60u);
    EXPECT_TRUE(sameFrames(runs[0], runs[1]));
}

// Each cell is drawn by a fresh instance: "Input Alpha" after "AI Person" is
// the same as "Input Alpha" first.
TEST(SheetCommand, CellsDoNotDependOnTheirOrder) {
    Scratch scratch;
    Load load;
    const int side = 96;
    std::vector<std::vector<uint8_t>> sheets;
    for (const char* order : {"AI Person,Input Alpha,Whole Frame", "Whole Frame,Input Alpha,AI Person"}) {
        const std::string out = scratch / "sheet.png";
        ASSERT_EQ(host(std::string("sheet '") + ORBFX_MODULE_PATH + "' --in '" + kSample + "' --out '" + out +
                           "' --size 96x96 --vary 'Person=" + order + "'",
                       scratch / "log"),
                  0)
            << readFile(scratch / "log");
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        ASSERT_TRUE(fx::readPicture(out, w, h, px));
        sheets.push_back(px);
    }
    const fx::SheetCanvas layout(3, 1, side, side, 1);
    auto cellDigest = [&](const std::vector<uint8_t>& sheet, int cell) {
        std::vector<uint8_t> rows;
        for (int y = 0; y < side; ++y) {
            const size_t start = (size_t(layout.cellY(cell) + y) * layout.width() + layout.cellX(cell)) * 4;
            rows.insert(rows.end(), sheet.begin() + start, sheet.begin() + start + side * 4);
        }
        return fx::pixelDigest(rows.data(), rows.size());
    };
    // (cell in the first sheet, the same setting's cell in the second)
    for (auto [a, b] : {std::pair{0, 2}, {1, 1}, {2, 0}})
        EXPECT_EQ(cellDigest(sheets[0], a), cellDigest(sheets[1], b)) << "cell " << a << " against cell " << b;
}

// A chunk with the default pre-roll gives the whole render's frames. The clip
// is longer than the pre-roll, so the chunk really starts later.
TEST(RenderCommand, ChunksEqualTheWholeRender) {
    Scratch scratch;
    const std::string clip = movingClip(scratch, 6, 160, 90);
    fs::create_directories(scratch / "whole");
    ASSERT_EQ(render("--in '" + clip + "' --out '" + scratch / "whole" + "/f-%04d.png' --offline", scratch / "log"), 0)
        << readFile(scratch / "log");
    const std::vector<uint64_t> whole = sequenceDigests(scratch / "whole");
    ASSERT_EQ(whole.size(), 180u);
    for (auto [first, end] : {std::pair{150, 180}, {0, 10}, {131, 149}}) {
        const std::string folder = scratch / ("chunk" + std::to_string(first));
        fs::create_directories(folder);
        ASSERT_EQ(render("--in '" + clip + "' --out '" + folder + "/f-%04d.png' --offline --range " +
                             std::to_string(first) + ":" + std::to_string(end),
                         scratch / "log"),
                  0)
            << readFile(scratch / "log");
        const std::vector<uint64_t> chunk = sequenceDigests(folder);
        EXPECT_EQ(chunk.size(), size_t(end - first)) << "chunk " << first << ":" << end;
        EXPECT_TRUE(sameFrames(whole, chunk, first)) << "chunk " << first << ":" << end;
    }
}

// Starts ffgl-host with the arguments; its stderr goes to `log`.
pid_t startHost(const std::vector<std::string>& args, const std::string& log) {
    std::vector<std::string> words = {kHost};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, kHost.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Files in the folder other than the ones named.
std::vector<std::string> strayFiles(const fs::path& dir, const std::vector<std::string>& known) {
    std::vector<std::string> stray;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) stray.push_back(name);
    }
    return stray;
}

// A live-paced render of a minute-long clip is stopped as soon as its
// temporary output exists: the earlier file of that name is untouched,
// nothing else is left, and one line says so.
TEST(RenderCommand, SignalLeavesTheEarlierOutput) {
    Scratch scratch;
    const std::string clip = scratch / "long.mp4";
    ASSERT_EQ(shell("ffmpeg -v error -y -f lavfi -i testsrc=size=64x36:rate=10 -t 60 -pix_fmt yuv420p '" + clip + "'"),
              0);
    const std::string out = scratch / "out.mp4";
    fs::copy_file(clip, out);  // the earlier render
    const uint64_t before = fileDigest(out);
    // SIGHUP: the terminal closed.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const pid_t pid =
            startHost({"render", ORBFX_MODULE_PATH, "--in", clip, "--out", out, "--live"}, scratch / "log");
        ASSERT_GT(pid, 0);
        // Waits for an event, not a time: the temporary output appears once
        // ffmpeg has the first frames; the render itself would take a minute.
        bool started = false;
        for (int i = 0; i < 60000 && !started; ++i) {
            started = !strayFiles(scratch.dir, {"long.mp4", "out.mp4", "log"}).empty();
            if (!started) usleep(1000);
        }
        ASSERT_TRUE(started) << "no temporary output appeared";
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        // One line says so; only progress lines of a slow machine may come before it.
        const std::string log = readFile(scratch / "log");
        const std::string line = "ffgl-host: interrupted; " + out + " was left as it was\n";
        EXPECT_TRUE(log.size() >= line.size() && log.compare(log.size() - line.size(), line.size(), line) == 0) << log;
        for (size_t at = 0; at + line.size() < log.size(); at = log.find('\n', at) + 1)
            EXPECT_EQ(log.compare(at, 6, "frame "), 0) << log;
        EXPECT_EQ(fileDigest(out), before);
        EXPECT_EQ(strayFiles(scratch.dir, {"long.mp4", "out.mp4", "log"}), std::vector<std::string>{});
    }
}

}  // namespace
