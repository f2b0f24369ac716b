// An output written under a temporary name in its own folder and moved into
// place only when complete, so that a failed or interrupted render never
// leaves half a file and never destroys an earlier one of the same name.
//
//   fx::PendingOutput out("clip.mp4");   // writes go to clip.partial-PID.mp4
//   ... write to out.path() ...
//   if (!out.commit(error)) fail(error); // else the destructor removes it
//
// A numbered sequence ("frame-%04d.png") is written into a temporary folder
// beside it; commit moves each file into place and removes the frames of
// that pattern it did not write (an earlier, longer render's).
#pragma once
#include <string>

namespace fx {

class PendingOutput {
public:
    explicit PendingOutput(const std::string& finalPath);
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    // Where to write: same folder and extension as the final name.
    const std::string& path() const { return temporary; }
    // Moves the output into place; false with a message.
    bool commit(std::string& error);

private:
    std::string finalPath, temporary, folder;  // folder: a sequence's temporary folder
    bool committed = false;
};

}  // namespace fx
