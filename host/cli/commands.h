#pragma once

// Each subcommand gets the arguments after its name; its usage is the line
// after "ffgl-host ".
extern const char kInfoUsage[];
int runInfo(int argc, char** argv);
extern const char kRenderUsage[];
int runRender(int argc, char** argv);
extern const char kSheetUsage[];
int runSheet(int argc, char** argv);
extern const char kEncodeUsage[];
int runEncode(int argc, char** argv);
