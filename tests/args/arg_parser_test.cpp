// The tools' shared argument parser: what each form of command line yields.
#include "host/args/arg_parser.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Parsed {
    bool ok = false;
    int code = -1;
    std::string plugin, in;
    std::vector<std::string> sets;
    int frames = 30;
    bool offline = false;
};

Parsed parse(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream split(line);
    for (std::string w; split >> w;) words.push_back(w);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());

    Parsed p;
    fx::ArgParser args("tool", "run PLUGIN --in FILE [--set X ...] [--frames N] [--offline]");
    args.positional("PLUGIN", p.plugin);
    args.option("--in", p.in, fx::ArgParser::kRequired);
    args.repeated("--set", p.sets);
    args.integer("--frames", p.frames, 1, 100);
    args.flag("--offline", p.offline);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    p.ok = args.parse(int(argv.size()), argv.data());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    p.code = args.exitCode();
    return p;
}

TEST(ArgParser, AcceptsOptionsInAnyOrderAndRefusesMistakes) {
    const Parsed full = parse("--set a=1 plug.so --frames 7 --in x.png --set b=2 --offline");
    ASSERT_TRUE(full.ok);
    EXPECT_EQ(full.plugin, "plug.so");
    EXPECT_EQ(full.in, "x.png");
    EXPECT_EQ(full.sets, (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_EQ(full.frames, 7);
    EXPECT_TRUE(full.offline);

    const Parsed defaults = parse("plug.so --in x.png");
    ASSERT_TRUE(defaults.ok);
    EXPECT_EQ(defaults.frames, 30);
    EXPECT_FALSE(defaults.offline);

    struct Case {
        const char* line;
        int code;
    } refused[] = {
        {"--help", 0},
        {"plug.so --in x.png -h", 0},
        {"--in x.png", 2},                     // no PLUGIN
        {"plug.so", 2},                        // no --in
        {"plug.so --in", 2},                   // no value
        {"plug.so --in x.png --in y.png", 2},  // twice
        {"plug.so --in x.png --bogus 1", 2},
        {"plug.so --in x.png extra", 2},
        {"plug.so --in x.png --frames 0", 2},
        {"plug.so --in x.png --frames 101", 2},
        {"plug.so --in x.png --frames 5x", 2},
        {"plug.so --in x.png --frames 99999999999999999999", 2},
    };
    for (const Case& c : refused) {
        const Parsed p = parse(c.line);
        EXPECT_FALSE(p.ok) << c.line;
        EXPECT_EQ(p.code, c.code) << c.line;
    }
}

int runA(int argc, char**) { return 10 + argc; }

TEST(Dispatch, RunsTheNamedSubcommandWithTheRest) {
    std::string a = "a", x = "x", y = "y", nope = "nope", help = "--help";
    char* withArgs[] = {a.data(), x.data(), y.data()};
    const std::vector<fx::SubCommand> commands = {{"a", runA, "a ..."}};
    EXPECT_EQ(fx::dispatch("tool", "1.2.3", commands, 3, withArgs), 12);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    char* unknown[] = {nope.data()};
    EXPECT_EQ(fx::dispatch("tool", "1.2.3", commands, 1, unknown), fx::kBadArguments);
    EXPECT_EQ(fx::dispatch("tool", "1.2.3", commands, 0, unknown), fx::kBadArguments);
    char* asked[] = {help.data()};
    EXPECT_EQ(fx::dispatch("tool", "1.2.3", commands, 1, asked), fx::kSuccess);
    std::string version = "--version";
    char* versionAsked[] = {version.data()};
    EXPECT_EQ(fx::dispatch("tool", "1.2.3", commands, 1, versionAsked), fx::kSuccess);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("tool a ..."), std::string::npos) << out;
    EXPECT_NE(out.find("tool 1.2.3\n"), std::string::npos) << out;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("tool: unknown subcommand 'nope'"), std::string::npos) << err;
    EXPECT_NE(err.find("tool: missing subcommand"), std::string::npos) << err;
}

}  // namespace

// Relations stated as data: each line breaks one, or none; a line that breaks
// several is told the first stated.
TEST(ArgParser, RelationsReportTheFirstOneBroken) {
    struct Case {
        const char* line;
        bool clip;
        const char* message;  // empty: accepted
    } cases[] = {
        {"--in a --tones t --stats s", true, ""},
        {"--in a --tones t", true, "--tones needs --stats"},
        {"--in a --live --range 0:5", true, "--range or --live, not both"},
        {"--in a --stats s", false, "--stats is for clips"},
        {"--in a --stats s --live --range 0:5", false, "--range or --live, not both"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::istringstream split(c.line);
        for (std::string w; split >> w;) words.push_back(w);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        std::string in, stats, tones, range;
        bool live = false, clip = false;
        fx::ArgParser args("tool", "run --in FILE [--stats F [--tones F]] [--live | --range A:B]");
        args.option("--in", in, fx::ArgParser::kRequired);
        args.option("--stats", stats);
        args.option("--tones", tones);
        args.option("--range", range);
        args.flag("--live", live);
        args.excludes("--range", "--live", "--range or --live, not both");
        args.needs("--tones", "--stats", "--tones needs --stats");
        args.onlyIf("--stats", clip, "--stats is for clips");
        testing::internal::CaptureStderr();
        ASSERT_TRUE(args.parse(int(argv.size()), argv.data())) << c.line;
        clip = c.clip;  // found after parsing, as the tools find what the input is
        const bool ok = args.checkRelations();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, *c.message == 0) << c.line << "\n" << err;
        if (*c.message) {
            EXPECT_EQ(args.exitCode(), fx::kBadArguments) << c.line;
            EXPECT_NE(err.find(std::string("tool: ") + c.message), std::string::npos) << c.line << "\n" << err;
        }
    }
}
