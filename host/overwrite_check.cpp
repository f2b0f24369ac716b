#include "host/overwrite_check.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "host/sequence_pattern.h"

namespace fx {

namespace fs = std::filesystem;

namespace {

// The files a name stands for: itself, or a sequence's existing frames.
std::vector<std::string> filesOf(const std::string& path) {
    SequencePattern pattern;
    if (parseSequencePattern(path, pattern)) return pattern.existingFrames();
    std::error_code ec;
    return fs::exists(fs::u8path(path), ec) ? std::vector<std::string>{path} : std::vector<std::string>{};
}

}  // namespace

std::string overwriteProblem(const std::string& output, const std::vector<std::string>& inputs) {
    // Only files of one size can be one file: sequences of thousands of
    // frames compare a few pairs, not every one with every other.
    std::multimap<uintmax_t, std::pair<std::string, std::string>> bySize;  // size -> (file, as named)
    std::error_code ec;
    for (const std::string& input : inputs)
        for (const std::string& file : filesOf(input)) {
            const uintmax_t size = fs::file_size(fs::u8path(file), ec);
            if (!ec) bySize.emplace(size, std::make_pair(file, input));
        }
    for (const std::string& file : filesOf(output)) {
        const uintmax_t size = fs::file_size(fs::u8path(file), ec);
        if (ec) continue;
        const auto [first, last] = bySize.equal_range(size);
        for (auto it = first; it != last; ++it)
            if (fs::equivalent(fs::u8path(file), fs::u8path(it->second.first), ec))
                return output + " would overwrite the input " +
                       (it->second.first == it->second.second ? it->second.second
                                                              : it->second.first + " (of " + it->second.second + ")");
    }
    return {};
}

}  // namespace fx
