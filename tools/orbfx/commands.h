// Subcommands of the orbfx tool; each gets the arguments after its name and
// returns the process exit code (fx::ExitCode). The usage is the text after "orbfx ".
#pragma once

extern const char kNetUsage[];
int runNetCommand(int argc, char** argv);
extern const char kAnalyseUsage[];
int runAnalyseCommand(int argc, char** argv);
extern const char kMeasureUsage[];
int runMeasureCommand(int argc, char** argv);
