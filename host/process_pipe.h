// A child process with a pipe to its standard input or from its standard
// output: how the host drives ffmpeg and ffprobe without linking them. The
// only place that knows the platform's process start (posix_spawn; popen and
// shell quoting on Windows).
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace fx {

class ProcessPipe {
public:
    ProcessPipe() = default;
    // A command not closed by then is abandoned: a render that fails midway
    // neither waits for it nor lets it print about the broken pipe.
    ~ProcessPipe();
    ProcessPipe(const ProcessPipe&) = delete;
    ProcessPipe& operator=(const ProcessPipe&) = delete;

    // Starts the command, reading its output (write false) or feeding its input.
    bool open(const std::vector<std::string>& words, bool write);
    // Reads exactly `size` bytes; false at the end of the output.
    bool readExactly(void* dst, size_t size);
    bool write(const void* src, size_t size);
    // Everything the command printed, when reading.
    std::string readAll();
    // Waits for the command; true when it exited with status 0.
    bool close();
    // Stops the command at once, without letting it finish its output.
    void abandon();
    bool isOpen() const { return pipe != nullptr; }

private:
    std::FILE* pipe = nullptr;
#ifndef _WIN32
    int child = 0;  // pid_t
#endif
};

// Whether a stream is an interactive terminal.
bool isTerminal(std::FILE* stream);

}  // namespace fx
