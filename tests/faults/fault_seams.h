// Faults injected into the real module from outside, as seams a test turns on
// and off: GL entry points swapped in GLEW's pointer table, operator new and
// pthread_create replaced in this program (the module binds to them like any
// shared library does). Allocation and thread faults only hit calls made from
// the module's own code, never the GL driver's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fx::test {

// Limits the allocation and thread faults to callers inside the loaded module.
void setFaultTarget(const std::string& moduleFileName);

// The module's n-th allocation from now on (0 = the next), on the thread that
// arms it or, with otherThreads, on any other thread, throws std::bad_alloc. Once.
void failAllocation(long n, bool otherThreads = false);
// True when the allocation failure armed last has fired.
bool allocationFailed();
void disarmAllocation();

// While on, the module's new allocations are recorded until freed.
void trackAllocations(bool on);
size_t liveTrackedAllocations();

// Thread creation from the module fails with EAGAIN while on.
void failThreadStart(bool on);

// GL faults. Each swaps one entry point until cleared.
enum class GlFault { None, IncompleteFramebuffer, CompileFails, LinkFails, MapFails, MapThenAllocationFails };
// With CompileFails and LinkFails, only the n-th status query from now fails.
void injectGlFault(GlFault fault, int n = 0);
// How many times the fault changed a GL answer.
int glFaultHits();

// GL objects of each kind that exist, by probing names 1..4095. A name that
// was made but never bound does not count yet.
struct GlObjectCount {
    int textures = 0, buffers = 0, framebuffers = 0, vertexArrays = 0, programs = 0, shaders = 0;
    // No kind has more objects than in `o`.
    bool within(const GlObjectCount& o) const;
    std::string text() const;
};
GlObjectCount countGlObjects();
// Buffers among names 1..4095 that are still mapped.
int mappedBuffers();

}  // namespace fx::test
