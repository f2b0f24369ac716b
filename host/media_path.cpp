#include "host/media_path.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fx {

namespace fs = std::filesystem;

std::string lowerExtension(const std::string& path) {
    std::string ext = fs::u8path(path).extension().u8string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

namespace {

bool isVideoExtension(const std::string& ext) {
    for (const char* v : {".mp4", ".mov", ".m4v", ".mkv", ".webm", ".avi", ".mpg", ".mpeg", ".ts"})
        if (ext == v) return true;
    return false;
}

}  // namespace

bool isNumberedSequence(const std::string& path) {
    const std::string name = fs::u8path(path).filename().u8string();
    for (size_t p = name.find('%'); p != std::string::npos; p = name.find('%', p + 1)) {
        size_t q = p + 1;
        while (q < name.size() && std::isdigit(static_cast<unsigned char>(name[q]))) ++q;
        if (q < name.size() && name[q] == 'd') return true;
    }
    return false;
}

MediaKind inputKind(const std::string& path) {
    return isNumberedSequence(path) || isVideoExtension(lowerExtension(path)) ? MediaKind::Video : MediaKind::Picture;
}

MediaKind outputKind(const std::string& path) {
    if (isNumberedSequence(path) || isVideoExtension(lowerExtension(path))) return MediaKind::Video;
    const std::string ext = lowerExtension(path);
    if (ext == ".png") return MediaKind::Png;
    if (ext == ".jpg" || ext == ".jpeg") return MediaKind::Jpeg;
    return MediaKind::Unknown;
}

std::string inputProblem(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(fs::u8path(path), ec);
    if (status.type() == fs::file_type::not_found) return path + ": no such file";
    if (ec) return path + ": " + ec.message();
    if (status.type() == fs::file_type::directory) return path + ": is a directory, not a file";
    if (status.type() != fs::file_type::regular) return path + ": not a regular file";
    if (fs::file_size(fs::u8path(path), ec) == 0) return path + ": empty file";
    return {};
}

std::string outputProblem(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::u8path(path);
    if (isNumberedSequence(path)) {
        const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
        if (!fs::is_directory(folder, ec)) return path + ": folder " + folder.u8string() + " does not exist";
        return {};
    }
    if (fs::is_directory(p, ec)) return path + ": is a directory";
    const bool existed = fs::exists(p, ec);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return path + ": cannot be written (" + std::strerror(errno) + ")";
    std::fclose(f);
    if (!existed) fs::remove(p, ec);
    return {};
}

std::string existingFileAsPath(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::u8path(path), ec)) return path;
    const fs::path absolute = fs::absolute(fs::u8path(path), ec);
    return ec ? path : absolute.u8string();
}

}  // namespace fx
