#pragma once

// Each subcommand gets the arguments after its name.
int runInfo(int argc, char** argv);
int runRender(int argc, char** argv);
