// A child process with a pipe to its standard input or from its standard
// output: how the host drives ffmpeg and ffprobe without linking them. The
// only place that knows the platform's popen and shell quoting.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace fx {

// One argument quoted for the platform's shell.
std::string shellQuote(const std::string& arg);
// The words quoted and joined into one command line.
std::string commandLine(const std::vector<std::string>& words);

class ProcessPipe {
public:
    ProcessPipe() = default;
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
    bool isOpen() const { return pipe != nullptr; }

private:
    std::FILE* pipe = nullptr;
};

// Whether a stream is an interactive terminal.
bool isTerminal(std::FILE* stream);

}  // namespace fx
