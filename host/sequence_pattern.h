// A numbered picture sequence's name ("shots/f-%04d.png"): which file names
// in its folder belong to it, exactly as ffmpeg writes them.
//
//   fx::SequencePattern p;
//   if (fx::parseSequencePattern("out/f-%04d.png", p))
//       for (const std::string& frame : p.existingFrames()) ...   // "out/f-0001.png", ...
#pragma once
#include <string>
#include <vector>

namespace fx {

struct SequencePattern {
    std::string folder;  // "." when the name has none
    std::string prefix, suffix;
    int width = 0;  // digits at least, zero-padded ("%04d"); 0 for "%d"

    // True when `fileName` (no folder) is the pattern's name of some frame number.
    bool matches(const std::string& fileName) const;
    // The folder's files that match, as paths, sorted.
    std::vector<std::string> existingFrames() const;
};

// False when `path` holds no "%d" or "%0Nd".
bool parseSequencePattern(const std::string& path, SequencePattern& out);

}  // namespace fx
