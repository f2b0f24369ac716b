/*
 * Makes chosen allocations, thread starts and GL calls fail on demand. The global operator new and
 * delete and pthread_create are replaced for the whole process, and the caller's return address
 * decides whether a call is affected; GL faults instead swap GLEW's function pointers for
 * wrappers. The module must be loaded before setFaultTarget finds its code range, and GLEW must be
 * initialised before the first injectGlFault saves the real pointers. Atomics carry the allocation
 * and thread settings, because worker threads allocate while a test changes them.
 */
#include "tests/faults/fault_seams.h"

#include <GL/glew.h>
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_set>

namespace {

// The module's code: [lo, hi).
std::atomic<uintptr_t> gLo{0}, gHi{0};

// Until a target is set both bounds are 0 and no address matches, so nothing is failed or
// recorded.
bool fromModule(const void* caller) {
    const auto at = reinterpret_cast<uintptr_t>(caller);
    return at >= gLo.load(std::memory_order_relaxed) && at < gHi.load(std::memory_order_relaxed);
}

// Matching allocations that still succeed before one fails; negative means disarmed. With 2, the
// calls see 2, 1 and 0, and the third throws.
std::atomic<long> gCountdown{-1};
std::atomic<bool> gFailed{false};
std::atomic<bool> gOtherThreads{false};
std::atomic<std::thread::id> gArmThread{};

// The tracking set allocates with malloc, so recording never recurses.
template <class T>
struct MallocAllocator {
    using value_type = T;
    MallocAllocator() = default;
    template <class U>
    MallocAllocator(const MallocAllocator<U>&) {}
    T* allocate(size_t n) {
        if (void* p = std::malloc(n * sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) { std::free(p); }
    bool operator==(const MallocAllocator&) const { return true; }
    bool operator!=(const MallocAllocator&) const { return false; }
};
std::atomic<bool> gTracking{false};
std::mutex gTrackedMutex;
std::unordered_set<void*, std::hash<void*>, std::equal_to<void*>, MallocAllocator<void*>>& tracked() {
    // Built in malloc memory and never destroyed, so deletes that run during static destruction
    // can still use it.
    static auto* set = new (
        std::malloc(sizeof(std::unordered_set<void*, std::hash<void*>, std::equal_to<void*>, MallocAllocator<void*>>)))
        std::unordered_set<void*, std::hash<void*>, std::equal_to<void*>, MallocAllocator<void*>>();
    return *set;
}
std::atomic<long> gTrackedCount{0};

void* allocate(size_t size, const void* caller) {
    if (gCountdown.load(std::memory_order_relaxed) >= 0 && fromModule(caller)) {
        const bool onArmThread = std::this_thread::get_id() == gArmThread.load();
        // The inequality picks the arming thread when gOtherThreads is false and the remaining
        // threads when it is true. Only one caller can see 0 from fetch_sub, and the counter is
        // then -1, so a fault fires once per arming.
        if (onArmThread != gOtherThreads.load() && gCountdown.fetch_sub(1) == 0) {
            gFailed = true;
            throw std::bad_alloc();
        }
    }
    // operator new must return a non-null pointer even for size 0, where malloc may return null.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    if (gTracking.load(std::memory_order_relaxed) && fromModule(caller)) {
        std::lock_guard<std::mutex> lock(gTrackedMutex);
        tracked().insert(p);
        ++gTrackedCount;
    }
    return p;
}

void release(void* p) {
    if (!p) return;
    // Skips the mutex while no block is recorded. The test does not look at gTracking, so blocks
    // recorded earlier are still removed after tracking is turned off.
    if (gTrackedCount.load(std::memory_order_relaxed) > 0) {
        std::lock_guard<std::mutex> lock(gTrackedMutex);
        // Erased before the free: afterwards another thread could be given the same address and
        // record it, and this erase would remove that new entry.
        if (tracked().erase(p)) --gTrackedCount;
    }
    std::free(p);
}

std::atomic<bool> gFailThreads{false};

// dladdr names the loaded object that contains the address; its path is then searched for the
// library's name.
bool fromStandardLibrary(const void* caller) {
    Dl_info info;
    return dladdr(caller, &info) && info.dli_fname && std::strstr(info.dli_fname, "libstdc++");
}

// GL fault state.
fx::test::GlFault gGlFault = fx::test::GlFault::None;
std::atomic<int> gGlNth{0};
std::atomic<int> gGlHits{0};
PFNGLCHECKFRAMEBUFFERSTATUSPROC realCheckFramebufferStatus;
PFNGLGETSHADERIVPROC realGetShaderiv;
PFNGLGETPROGRAMIVPROC realGetProgramiv;
PFNGLMAPBUFFERRANGEPROC realMapBufferRange;

GLenum GLAPIENTRY incompleteFramebuffer(GLenum target) {
    // The real query still runs, so a GL error it raises is not hidden by the fault.
    realCheckFramebufferStatus(target);
    ++gGlHits;
    return GL_FRAMEBUFFER_UNSUPPORTED;
}

// True for one query only, counted from 0; later ones see negative values and keep their real
// result.
bool nthStatusQuery() { return gGlNth.fetch_sub(1) == 0; }

void GLAPIENTRY failingShaderStatus(GLuint shader, GLenum pname, GLint* value) {
    realGetShaderiv(shader, pname, value);
    // The name is compared first, so other queries, such as the info log length, do not use up the
    // count.
    if (pname == GL_COMPILE_STATUS && nthStatusQuery()) {
        *value = GL_FALSE;
        ++gGlHits;
    }
}

void GLAPIENTRY failingProgramStatus(GLuint program, GLenum pname, GLint* value) {
    realGetProgramiv(program, pname, value);
    if (pname == GL_LINK_STATUS && nthStatusQuery()) {
        *value = GL_FALSE;
        ++gGlHits;
    }
}

void* GLAPIENTRY failingMap(GLenum, GLintptr, GLsizeiptr, GLbitfield) {
    ++gGlHits;
    return nullptr;
}

// The copy into the worker's frame is the next allocation after a mapping.
void* GLAPIENTRY mapThenFailAllocation(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access) {
    void* p = realMapBufferRange(target, offset, length, access);
    if (p) {
        ++gGlHits;
        // Armed only after a successful mapping, and for the calling thread, so the exception
        // strikes while the buffer is mapped.
        fx::test::failAllocation(0);
    }
    return p;
}

int dlCallback(dl_phdr_info* info, size_t, void* data) {
    const char* wanted = static_cast<const char*>(data);
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, wanted)) return 0;
    // The range grows over the executable segments; without one it stays inverted and matches no
    // address.
    uintptr_t lo = UINTPTR_MAX, hi = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        lo = std::min<uintptr_t>(lo, info->dlpi_addr + ph.p_vaddr);
        hi = std::max<uintptr_t>(hi, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
    }
    gLo = lo;
    gHi = hi;
    // A nonzero result ends dl_iterate_phdr, so the first matching object wins.
    return 1;
}

}  // namespace

// The return address has to be read here, in the operator itself; inside allocate it would point
// into this file instead of at the caller.
void* operator new(size_t size) { return allocate(size, __builtin_return_address(0)); }
void* operator new[](size_t size) { return allocate(size, __builtin_return_address(0)); }
// Defined separately because the library's default forwards to the plain operator, which would
// then see the library as the caller.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }

// Other callers, such as a GL driver, still get their threads. std::thread turns the EAGAIN into a
// std::system_error.
extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                                                                     void* (*start)(void*), void* arg) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    // std::thread starts its threads from inside the standard library.
    if (gFailThreads.load() && fromStandardLibrary(__builtin_return_address(0))) return EAGAIN;
    return real(thread, attr, start, arg);
}

namespace fx::test {

void setFaultTarget(const std::string& moduleFileName) {
    dl_iterate_phdr(dlCallback, const_cast<char*>(moduleFileName.c_str()));
}

void failAllocation(long n, bool otherThreads) {
    gFailed = false;
    gOtherThreads = otherThreads;
    gArmThread = std::this_thread::get_id();
    // Set last, because it arms the fault: an allocation on another thread must not find the old
    // thread choice.
    gCountdown = n;
}

bool allocationFailed() { return gFailed.load(); }

// gFailed is kept, so allocationFailed can still be asked after disarming.
void disarmAllocation() { gCountdown = -1; }

void trackAllocations(bool on) { gTracking = on; }

size_t liveTrackedAllocations() { return size_t(gTrackedCount.load()); }

void failThreadStart(bool on) { gFailThreads = on; }

void injectGlFault(GlFault fault, int n) {
    if (!realMapBufferRange) {
        realCheckFramebufferStatus = glCheckFramebufferStatus;
        realGetShaderiv = glGetShaderiv;
        realGetProgramiv = glGetProgramiv;
        realMapBufferRange = glMapBufferRange;
    }
    // Restoring every pointer first leaves at most one fault in place, and None simply stops here.
    glCheckFramebufferStatus = realCheckFramebufferStatus;
    glGetShaderiv = realGetShaderiv;
    glGetProgramiv = realGetProgramiv;
    glMapBufferRange = realMapBufferRange;
    gGlFault = fault;
    gGlNth = n;
    // The hits start again with each call, even for None, so read glFaultHits before switching a
    // fault off.
    gGlHits = 0;
    switch (fault) {
        case GlFault::None: break;
        case GlFault::IncompleteFramebuffer: glCheckFramebufferStatus = incompleteFramebuffer; break;
        case GlFault::CompileFails: glGetShaderiv = failingShaderStatus; break;
        case GlFault::LinkFails: glGetProgramiv = failingProgramStatus; break;
        case GlFault::MapFails: glMapBufferRange = failingMap; break;
        case GlFault::MapThenAllocationFails: glMapBufferRange = mapThenFailAllocation; break;
    }
}

int glFaultHits() { return gGlHits.load(); }

bool GlObjectCount::within(const GlObjectCount& o) const {
    return textures <= o.textures && buffers <= o.buffers && framebuffers <= o.framebuffers &&
           vertexArrays <= o.vertexArrays && programs <= o.programs && shaders <= o.shaders;
}

std::string GlObjectCount::text() const {
    return std::to_string(textures) + " textures, " + std::to_string(buffers) + " buffers, " +
           std::to_string(framebuffers) + " framebuffers, " + std::to_string(vertexArrays) + " vertex arrays, " +
           std::to_string(programs) + " programs, " + std::to_string(shaders) + " shaders";
}

GlObjectCount countGlObjects() {
    GlObjectCount c;
    // Only names below 4096 are looked at. A name counts once per kind, as texture 1 and buffer 1
    // are different objects.
    for (GLuint name = 1; name < 4096; ++name) {
        c.textures += glIsTexture(name);
        c.buffers += glIsBuffer(name);
        c.framebuffers += glIsFramebuffer(name);
        c.vertexArrays += glIsVertexArray(name);
        c.programs += glIsProgram(name);
        c.shaders += glIsShader(name);
    }
    return c;
}

int mappedBuffers() {
    GLint previous = 0;
    glGetIntegerv(GL_COPY_READ_BUFFER_BINDING, &previous);
    int mapped = 0;
    for (GLuint name = 1; name < 4096; ++name) {
        // Binding a name that is not a buffer could create one or raise an error. The caller's
        // binding is put back after the loop.
        if (!glIsBuffer(name)) continue;
        glBindBuffer(GL_COPY_READ_BUFFER, name);
        GLint isMapped = GL_FALSE;
        glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_MAPPED, &isMapped);
        mapped += isMapped == GL_TRUE;
    }
    glBindBuffer(GL_COPY_READ_BUFFER, GLuint(previous));
    return mapped;
}

}  // namespace fx::test
