#include "host/process_pipe.h"

#ifdef _WIN32
#include <io.h>
#define popen _popen
#define pclose _pclose
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fx {

std::string shellQuote(const std::string& arg) {
#ifdef _WIN32
    // cmd.exe and the C runtime's argument splitting: double quotes, inner ones doubled up by backslashes.
    std::string q = "\"";
    for (char c : arg) q += c == '"' ? std::string("\\\"") : std::string(1, c);
    return q + "\"";
#else
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
#endif
}

std::string commandLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + shellQuote(w);
#ifdef _WIN32
    // cmd /c strips one pair of outer quotes from the whole line.
    line = "\"" + line + "\"";
#endif
    return line;
}

ProcessPipe::~ProcessPipe() { close(); }

bool ProcessPipe::open(const std::vector<std::string>& words, bool write) {
    close();
#ifdef _WIN32
    pipe = popen(commandLine(words).c_str(), write ? "wb" : "rb");
#else
    // A child that stops reading must fail our writes, not end this process.
    if (write) std::signal(SIGPIPE, SIG_IGN);
    pipe = popen(commandLine(words).c_str(), write ? "w" : "r");
#endif
    return pipe != nullptr;
}

bool ProcessPipe::readExactly(void* dst, size_t size) {
    return pipe && std::fread(dst, 1, size, pipe) == size;
}

bool ProcessPipe::write(const void* src, size_t size) {
    return pipe && std::fwrite(src, 1, size, pipe) == size;
}

std::string ProcessPipe::readAll() {
    std::string text;
    char buf[4096];
    for (size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
    return text;
}

bool ProcessPipe::close() {
    if (!pipe) return false;
    const int status = pclose(pipe);
    pipe = nullptr;
#ifdef _WIN32
    return status == 0;
#else
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

bool isTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

}  // namespace fx
