// Ctrl-C and termination requests for the long-running commands: the handler
// only records the signal; the frame loops look at it between frames, stop
// their pipes and leave the outputs as they were.
#pragma once

namespace fx {

// From now on SIGINT, SIGTERM and (where there is one) SIGHUP are recorded
// instead of ending the program.
void catchInterrupts();
// The signal that arrived, or 0.
int interruptSignal();
// The exit status a shell gives a program that signal ended: 128 + signal.
int interruptedExitCode();

}  // namespace fx
