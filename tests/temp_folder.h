// A folder of its own in the system's temporary folder, removed with
// everything in it when the holder goes. Its name is random: CTest runs test
// programs side by side.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace fx::test {

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        const std::string name = "orbfx_" + std::to_string(random()) + "_" + std::to_string(random());
        folder = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::create_directories(folder);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return (folder / name).string(); }

private:
    std::filesystem::path folder;
};

// One folder for the whole test program, removed when it exits.
inline const TempFolder& programTempFolder() {
    static const TempFolder folder;
    return folder;
}

}  // namespace fx::test
