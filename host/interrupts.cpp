#include "host/interrupts.h"

#include <csignal>

namespace fx {

namespace {

volatile std::sig_atomic_t gSignal = 0;

extern "C" void recordSignal(int signal) { gSignal = signal; }

}  // namespace

void catchInterrupts() {
    std::signal(SIGINT, recordSignal);
    std::signal(SIGTERM, recordSignal);
#ifdef SIGHUP
    std::signal(SIGHUP, recordSignal);  // the terminal closed
#endif
}

int interruptSignal() { return gSignal; }

int interruptedExitCode() { return 128 + gSignal; }

}  // namespace fx
