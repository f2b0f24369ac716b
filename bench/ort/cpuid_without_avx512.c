/* Preloaded into a process so that CPUID reports no AVX-512: runtimes that
 * pick their kernels from CPUID (ONNX Runtime's MLAS) then run their AVX2
 * code, as on a CPU without AVX-512. Needs CPUID faulting (the cpuid_fault
 * flag in /proc/cpuinfo): every CPUID then traps, and the handler runs the
 * real one with faulting off for a moment and clears the AVX-512 bits.
 * Without CPUID faulting the process stops at start with a message.
 * Build: cc -O2 -shared -fPIC -o cpuid_without_avx512.so cpuid_without_avx512.c */
#define _GNU_SOURCE
#include <asm/prctl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

static void cpuidFaulting(int on) { syscall(SYS_arch_prctl, ARCH_SET_CPUID, on ? 0 : 1); }

static void onSegv(int sig, siginfo_t* info, void* context) {
    ucontext_t* uc = (ucontext_t*)context;
    greg_t* r = uc->uc_mcontext.gregs;
    const uint8_t* ip = (const uint8_t*)r[REG_RIP];
    if (ip[0] != 0x0F || ip[1] != 0xA2) {  // not CPUID: a real fault
        signal(sig, SIG_DFL);
        return;
    }
    uint32_t leaf = (uint32_t)r[REG_RAX], sub = (uint32_t)r[REG_RCX], a, b, c, d;
    cpuidFaulting(0);
    __asm__ volatile("cpuid" : "=a"(a), "=b"(b), "=c"(c), "=d"(d) : "a"(leaf), "c"(sub));
    cpuidFaulting(1);
    if (leaf == 7 && sub == 0) {
        b &= ~((1u << 16) | (1u << 17) | (1u << 21) | (1u << 26) | (1u << 27) | (1u << 28) | (1u << 30) | (1u << 31));
        c &= ~((1u << 1) | (1u << 6) | (1u << 11) | (1u << 12) | (1u << 14));
        d &= ~((1u << 2) | (1u << 3) | (1u << 8) | (1u << 23));
    } else if (leaf == 7 && sub == 1) {
        a &= ~(1u << 5);   // AVX512_BF16
        d &= ~(1u << 19);  // AVX10
    } else if (leaf == 0xD && sub == 0) {
        a &= ~(7u << 5);  // opmask and ZMM state
    }
    r[REG_RAX] = a;
    r[REG_RBX] = b;
    r[REG_RCX] = c;
    r[REG_RDX] = d;
    r[REG_RIP] += 2;
    (void)info;
}

__attribute__((constructor)) static void start(void) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = onSegv;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGSEGV, &sa, NULL);
    if (syscall(SYS_arch_prctl, ARCH_SET_CPUID, 0) != 0) {
        fprintf(stderr, "cpuid_without_avx512: this CPU or kernel has no CPUID faulting\n");
        exit(1);
    }
}
