// ffgl-host: a headless FFGL host for trying plugins from the command line.
#include <cstdio>
#include <cstring>

#include "host/cli/commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* usage;
};

const Command kCommands[] = {
    {"info", runInfo, "info PLUGIN.so                 print the plugin's information and parameters as JSON"},
    {"render", runRender, "render PLUGIN.so --in PICTURE --out PICTURE.png [--set NAME=VALUE ...] [--frames N] [--size WxH]"},
};

int usage() {
    std::fprintf(stderr, "usage: ffgl-host COMMAND ...\n");
    for (const Command& c : kCommands) std::fprintf(stderr, "  ffgl-host %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
    return usage();
}
