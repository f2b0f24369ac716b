#include "host/process_pipe.h"

#ifdef _WIN32
#include <io.h>
#define popen _popen
#define pclose _pclose
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fx {

ProcessPipe::~ProcessPipe() { abandon(); }

#ifdef _WIN32
namespace {

// cmd.exe and the C runtime's argument splitting: double quotes, inner ones
// escaped by backslashes, and one more pair around the whole line, which
// cmd /c strips.
std::string commandLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        line += line.empty() ? "\"" : " \"";
        for (char c : w) line += c == '"' ? std::string("\\\"") : std::string(1, c);
        line += "\"";
    }
    return "\"" + line + "\"";
}

}  // namespace

bool ProcessPipe::open(const std::vector<std::string>& words, bool write) {
    close();
    pipe = popen(commandLine(words).c_str(), write ? "wb" : "rb");
    return pipe != nullptr;
}

void ProcessPipe::abandon() { close(); }

bool ProcessPipe::close() {
    if (!pipe) return false;
    const int status = pclose(pipe);
    pipe = nullptr;
    return status == 0;
}
#else
bool ProcessPipe::open(const std::vector<std::string>& words, bool write) {
    close();
    // A child that stops reading must fail our writes, not end this process.
    if (write) std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    const int ours = write ? ends[1] : ends[0], theirs = write ? ends[0] : ends[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, write ? 0 : 1);
    // Its own process group, so a Ctrl-C at the terminal reaches only this
    // program, which then stops the child itself; default signals in the child.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(theirs);
    if (spawned != 0 || !(pipe = fdopen(ours, write ? "w" : "r"))) {
        ::close(ours);
        if (spawned == 0) waitpid(child, nullptr, 0);
        child = 0;
        return false;
    }
    return true;
}

void ProcessPipe::abandon() {
    if (child > 0) kill(child, SIGKILL);
    close();
}

bool ProcessPipe::close() {
    if (!pipe) return false;
    std::fclose(pipe);
    pipe = nullptr;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    child = 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

bool ProcessPipe::readExactly(void* dst, size_t size) { return pipe && std::fread(dst, 1, size, pipe) == size; }

bool ProcessPipe::write(const void* src, size_t size) { return pipe && std::fwrite(src, 1, size, pipe) == size; }

std::string ProcessPipe::readAll() {
    std::string text;
    char buf[4096];
    for (size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
    return text;
}

bool isTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

}  // namespace fx
