#include "host/pending_output.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "host/media_path.h"
#include "host/sequence_pattern.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace fx {

PendingOutput::PendingOutput(const std::string& path) : finalPath(path) {
    const fs::path p = fs::u8path(path);
    const std::string tag = ".partial-" + std::to_string(getpid());
    if (isNumberedSequence(path)) {
        // Not named after the pattern: ffmpeg would fill in its "%04d".
        const fs::path dir = p.parent_path() / fs::u8path(tag);
        folder = dir.u8string();
        temporary = (dir / p.filename()).u8string();
        std::error_code ec;
        fs::create_directory(dir, ec);  // a failure shows when ffmpeg cannot write there
    } else {
        fs::path name = p.stem();
        name += fs::u8path(tag);
        name += p.extension();
        temporary = (p.parent_path() / name).u8string();
    }
}

PendingOutput::~PendingOutput() {
    if (committed) return;
    std::error_code ec;
    if (folder.empty())
        fs::remove(fs::u8path(temporary), ec);
    else
        fs::remove_all(fs::u8path(folder), ec);
}

bool PendingOutput::commit(std::string& error) {
    std::error_code ec;
    if (folder.empty()) {
        fs::rename(fs::u8path(temporary), fs::u8path(finalPath), ec);
    } else {
        const fs::path target = fs::u8path(finalPath).parent_path();
        std::set<std::string> written;
        for (const fs::directory_entry& e : fs::directory_iterator(fs::u8path(folder), ec)) {
            fs::rename(e.path(), target / e.path().filename(), ec);
            if (ec) break;
            written.insert(e.path().filename().u8string());
        }
        if (!ec) fs::remove(fs::u8path(folder), ec);
        // Frames of an earlier, longer render would follow the new last one.
        SequencePattern pattern;
        if (!ec && parseSequencePattern(finalPath, pattern))
            for (const std::string& frame : pattern.existingFrames())
                if (!written.count(fs::u8path(frame).filename().u8string())) fs::remove(fs::u8path(frame), ec);
    }
    if (ec) {
        error = "cannot move the finished output into " + finalPath + ": " + ec.message();
        return false;
    }
    committed = true;
    return true;
}

}  // namespace fx
