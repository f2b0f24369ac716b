// Command-line parsing shared by ffgl-host, orbfx and model-convert.
//
//   fx::ArgParser args("ffgl-host", "render PLUGIN --in PICTURE --out PICTURE [--set NAME=VALUE ...]");
//   args.positional("PLUGIN", plugin);
//   args.option("--in", in, fx::ArgParser::kRequired);
//   args.repeated("--set", sets);
//   args.integer("--frames", frames, 1, 100000);
//   args.flag("--offline", offline);
//   args.needs("--preroll", "--range", "--preroll needs --range");
//   if (!args.parse(argc, argv)) return args.exitCode();
//   isClip = ...;  // what an onlyIf relation asks
//   if (!args.checkRelations()) return args.exitCode();
//
// Options take their value from the next argument ("--in x.png"); positionals
// are all required, in order. The usage is the text after the program's name.
// "--help" or "-h" prints it to stdout and
// ends with exit code 0; any other mistake prints "PROGRAM: what" and the usage
// to stderr and ends with kBadArguments. Targets keep their values when absent.
#pragma once
#include <string>
#include <vector>

namespace fx {

// Exit codes of every tool.
enum ExitCode { kSuccess = 0, kFailure = 1, kBadArguments = 2 };

class ArgParser {
public:
    static constexpr bool kRequired = true;

    ArgParser(std::string program, std::string usage);

    void positional(const char* name, std::string& target);
    void option(const char* name, std::string& target, bool required = false);
    void repeated(const char* name, std::vector<std::string>& target);
    void integer(const char* name, int& target, int min, int max);
    void flag(const char* name, bool& target);

    // How options relate, checked in the order stated by checkRelations():
    // `option` given without `other`; both given; given while `condition`,
    // known only after parsing (what the input is, say), is false.
    void needs(const char* option, const char* other, const char* message);
    void excludes(const char* option, const char* other, const char* message);
    void onlyIf(const char* option, const bool& condition, const char* message);

    // False on --help or a mistake; exitCode() then says how to end.
    bool parse(int argc, char** argv);
    // After parse: false, reported like the parser's own mistakes, when a
    // relation is broken (the first one stated).
    bool checkRelations();
    int exitCode() const { return code; }
    // Whether an option was on the command line.
    bool given(const char* name) const;
    // A mistake found after parsing (a value of the wrong form): reported like
    // the parser's own; returns kBadArguments.
    int badArguments(const std::string& message);

private:
    enum class Kind { Positional, Option, Repeated, Integer, Flag };
    struct Entry {
        std::string name;
        Kind kind;
        void* target;
        bool required = false;
        int min = 0, max = 0;
        bool seen = false;
    };
    struct Relation {
        enum Kind { Needs, Excludes, OnlyIf } kind;
        const char* option;
        const char* other;      // Needs, Excludes
        const bool* condition;  // OnlyIf
        const char* message;
    };
    Entry* find(const std::string& name);
    bool store(Entry& entry, const std::string& value);

    std::string program, usage;
    std::vector<Entry> entries;
    std::vector<Relation> relations;
    int code = kSuccess;
};

// Prints "PROGRAM: message" to stderr; returns kFailure.
int reportFailure(const std::string& program, const std::string& message);
// The same for a request refused before any work; returns kBadArguments.
int refuse(const std::string& program, const std::string& message);

// A tool made of subcommands: each run gets the arguments after its name.
struct SubCommand {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;  // the text after "PROGRAM "; lines after the first are for --help
};

// Runs the subcommand named by argv[0]; lists the first usage line of each on
// --help, when none is given or the name is unknown; prints "PROGRAM VERSION"
// on --version.
int dispatch(const std::string& program, const char* version, const std::vector<SubCommand>& commands, int argc,
             char** argv);

}  // namespace fx
