// orbfx: developer commands around the plugin's engine.
#include <cstdio>
#include <cstring>

#include "tools/orbfx/commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* usage;
};

const Command kCommands[] = {
    {"analyse", runAnalyseCommand, "analyse PICTURE [--mask OUT.png] [--frames N]"},
    {"net", runNetCommand,
     "net run --model seg|seg-landscape|face --input PICTURE|IN.f32 --output OUT.f32 [--png OUT.png]\n"
     "  orbfx net bench --model seg|seg-landscape|face [--runs N] [--path generic|avx2|avx512] [--input PICTURE|IN.f32]"},
};

int usage() {
    std::fprintf(stderr, "usage: orbfx COMMAND ...\n");
    for (const Command& c : kCommands) std::fprintf(stderr, "  orbfx %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "orbfx: unknown command '%s'\n", argv[1]);
    return usage();
}
