#include "host/sequence_pattern.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fx {

namespace fs = std::filesystem;

bool parseSequencePattern(const std::string& path, SequencePattern& out) {
    const fs::path p = fs::u8path(path);
    const std::string name = p.filename().u8string();
    for (size_t at = name.find('%'); at != std::string::npos; at = name.find('%', at + 1)) {
        size_t d = at + 1;
        while (d < name.size() && std::isdigit(static_cast<unsigned char>(name[d]))) ++d;
        if (d >= name.size() || name[d] != 'd') continue;
        out.folder = p.has_parent_path() ? p.parent_path().u8string() : ".";
        out.prefix = name.substr(0, at);
        out.suffix = name.substr(d + 1);
        out.width = d > at + 1 ? std::atoi(name.substr(at + 1, d - at - 1).c_str()) : 0;
        return true;
    }
    return false;
}

bool SequencePattern::matches(const std::string& fileName) const {
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    // What printf writes: at least `width` digits, and no leading zero beyond them.
    const size_t least = size_t(std::max(width, 1));
    return digits.size() >= least && (digits.size() == least || digits[0] != '0');
}

std::vector<std::string> SequencePattern::existingFrames() const {
    std::vector<std::string> frames;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::u8path(folder), ec))
        if (matches(e.path().filename().u8string())) frames.push_back(e.path().u8string());
    std::sort(frames.begin(), frames.end());
    return frames;
}

}  // namespace fx
