// ffgl-host: a headless FFGL host for trying plugins from the command line.
#include "host/args/arg_parser.h"
#include "host/cli/commands.h"

int main(int argc, char** argv) {
    return fx::dispatch("ffgl-host", ORBFX_VERSION,
                        {
                            {"info", runInfo, kInfoUsage},
                            {"render", runRender, kRenderUsage},
                            {"sheet", runSheet, kSheetUsage},
                            {"encode", runEncode, kEncodeUsage},
                        },
                        argc - 1, argv + 1);
}
