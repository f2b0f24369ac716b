// orbfx: developer commands around the plugin's engine.
#include "host/args/arg_parser.h"
#include "tools/orbfx/commands.h"

// The program's own name is skipped, so dispatch finds the subcommand first; the table pairs each
// name with its handler and usage text.
int main(int argc, char** argv) {
    return fx::dispatch("orbfx", ORBFX_VERSION,
                        {
                            {"analyse", runAnalyseCommand, kAnalyseUsage},
                            {"measure", runMeasureCommand, kMeasureUsage},
                            {"net", runNetCommand, kNetUsage},
                        },
                        argc - 1, argv + 1);
}
