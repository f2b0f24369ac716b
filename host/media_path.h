// What a file name on the command line stands for, by its extension, and
// whether an output can be written, checked before any frame is drawn.
#pragma once
#include <string>

namespace fx {

enum class MediaKind {
    Picture,  // read through stb; written as PNG or JPEG
    Png,
    Jpeg,
    Video,    // a video file or a numbered picture sequence ("frame-%04d.png"), through ffmpeg
    Unknown,  // an output extension nothing writes
};

// The kind of an input: Video or Picture.
MediaKind inputKind(const std::string& path);
// The kind of an output: Png, Jpeg, Video or Unknown.
MediaKind outputKind(const std::string& path);
// The file name's extension in lower case, with its dot (".mp4"); empty when none.
std::string lowerExtension(const std::string& path);
// True for names with a printf frame number ("%d", "%04d").
bool isNumberedSequence(const std::string& path);

// Why `path` cannot be read as a file: missing, a directory, not a regular
// file or empty; empty when it can.
std::string inputProblem(const std::string& path);
// Why `path` cannot be written; empty when it can. Tries the file itself
// (removed again when it did not exist) or, for a sequence, its folder.
std::string outputProblem(const std::string& path);

// A path that names an existing file, made absolute so that module loaders
// take it as a path and not as a name to search for.
std::string existingFileAsPath(const std::string& path);

}  // namespace fx
