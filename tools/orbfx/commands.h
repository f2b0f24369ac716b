// Subcommands of the orbfx tool; each gets argv from its own name on and
// returns the process exit code (0 success, 1 failure, 2 bad arguments).
#pragma once

int runNetCommand(int argc, char** argv);
int runAnalyseCommand(int argc, char** argv);
