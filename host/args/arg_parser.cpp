#include "host/args/arg_parser.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fx {

namespace {

bool isHelp(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

}  // namespace

ArgParser::ArgParser(std::string program, std::string usage) : program(std::move(program)), usage(std::move(usage)) {}

void ArgParser::positional(const char* name, std::string& target) {
    entries.push_back({name, Kind::Positional, &target, true});
}
void ArgParser::option(const char* name, std::string& target, bool required) {
    entries.push_back({name, Kind::Option, &target, required});
}
void ArgParser::repeated(const char* name, std::vector<std::string>& target) {
    entries.push_back({name, Kind::Repeated, &target});
}
void ArgParser::integer(const char* name, int& target, int min, int max) {
    entries.push_back({name, Kind::Integer, &target, false, min, max});
}
void ArgParser::flag(const char* name, bool& target) { entries.push_back({name, Kind::Flag, &target}); }

ArgParser::Entry* ArgParser::find(const std::string& name) {
    for (Entry& s : entries)
        if (s.kind != Kind::Positional && s.name == name) return &s;
    return nullptr;
}

void ArgParser::needs(const char* option, const char* other, const char* message) {
    relations.push_back({Relation::Needs, option, other, nullptr, message});
}

void ArgParser::excludes(const char* option, const char* other, const char* message) {
    relations.push_back({Relation::Excludes, option, other, nullptr, message});
}

void ArgParser::onlyIf(const char* option, const bool& condition, const char* message) {
    relations.push_back({Relation::OnlyIf, option, nullptr, &condition, message});
}

bool ArgParser::checkRelations() {
    for (const Relation& r : relations) {
        if (!given(r.option)) continue;
        const bool broken = r.kind == Relation::Needs      ? !given(r.other)
                            : r.kind == Relation::Excludes ? given(r.other)
                                                           : !*r.condition;
        if (broken) {
            badArguments(r.message);
            return false;
        }
    }
    return true;
}

bool ArgParser::given(const char* name) const {
    for (const Entry& s : entries)
        if (s.name == name) return s.seen;
    return false;
}

bool ArgParser::store(Entry& entry, const std::string& value) {
    if (entry.seen && entry.kind != Kind::Repeated) {
        badArguments(entry.name + " given twice");
        return false;
    }
    entry.seen = true;
    switch (entry.kind) {
        case Kind::Repeated: static_cast<std::vector<std::string>*>(entry.target)->push_back(value); return true;
        case Kind::Integer: {
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || errno || n < entry.min || n > entry.max) {
                badArguments(entry.name + " takes a whole number from " + std::to_string(entry.min) + " to " +
                             std::to_string(entry.max) + ", not '" + value + "'");
                return false;
            }
            *static_cast<int*>(entry.target) = int(n);
            return true;
        }
        default: *static_cast<std::string*>(entry.target) = value; return true;
    }
}

bool ArgParser::parse(int argc, char** argv) {
    size_t nextPositional = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (isHelp(argv[i])) {
            std::printf("usage: %s %s\n", program.c_str(), usage.c_str());
            code = kSuccess;
            return false;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            Entry* entry = find(arg);
            if (!entry) {
                badArguments("unknown option '" + arg + "'");
                return false;
            }
            if (entry->kind == Kind::Flag) {
                *static_cast<bool*>(entry->target) = true;
                entry->seen = true;
                continue;
            }
            if (i + 1 >= argc) {
                badArguments(arg + " needs a value");
                return false;
            }
            if (!store(*entry, argv[++i])) return false;
            continue;
        }
        while (nextPositional < entries.size() && entries[nextPositional].kind != Kind::Positional) ++nextPositional;
        if (nextPositional == entries.size()) {
            badArguments("unexpected argument '" + arg + "'");
            return false;
        }
        store(entries[nextPositional++], arg);
    }
    for (const Entry& s : entries)
        if (s.required && !s.seen) {
            badArguments(s.kind == Kind::Positional ? "missing " + s.name : "missing " + s.name + " option");
            return false;
        }
    return true;
}

int ArgParser::badArguments(const std::string& message) {
    // The first line of the usage; the rest is for --help.
    const size_t firstLine = usage.find('\n');
    std::fprintf(stderr, "%s: %s\nusage: %s %s%s\n", program.c_str(), message.c_str(), program.c_str(),
                 usage.substr(0, firstLine).c_str(), firstLine == std::string::npos ? "" : " (--help tells more)");
    code = kBadArguments;
    return code;
}

int reportFailure(const std::string& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
    return kFailure;
}

int refuse(const std::string& program, const std::string& message) {
    reportFailure(program, message);
    return kBadArguments;
}

int dispatch(const std::string& program, const char* version, const std::vector<SubCommand>& commands, int argc,
             char** argv) {
    if (argc >= 1) {
        for (const SubCommand& c : commands)
            if (std::strcmp(argv[0], c.name) == 0) return c.run(argc - 1, argv + 1);
        if (std::strcmp(argv[0], "--version") == 0) {
            std::printf("%s %s\n", program.c_str(), version);
            return kSuccess;
        }
    }
    const bool help = argc >= 1 && isHelp(argv[0]);
    if (argc < 1)
        std::fprintf(stderr, "%s: missing subcommand\n", program.c_str());
    else if (!help)
        std::fprintf(stderr, "%s: unknown subcommand '%s'\n", program.c_str(), argv[0]);
    std::FILE* to = help ? stdout : stderr;
    std::fprintf(to, "usage:\n");
    for (const SubCommand& c : commands) {
        const std::string usage = c.usage;
        std::fprintf(to, "  %s %s\n", program.c_str(), usage.substr(0, usage.find('\n')).c_str());
    }
    std::fprintf(to, "'%s COMMAND --help' tells more of one; '%s --version' prints the version.\n", program.c_str(),
                 program.c_str());
    return help ? kSuccess : kBadArguments;
}

}  // namespace fx
