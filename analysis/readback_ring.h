// The subject's asynchronous readbacks: three pixel-pack buffers with a fence
// each, so a readback is mapped only once the GPU has finished it and the
// render thread never waits for it. Render thread, GL current.
#pragma once
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "render/fbo.h"
#include "render/scope_exit.h"

struct __GLsync;

namespace fx {

class ReadbackRing {
public:
    struct Slot {
        uint32_t buffer = 0;
        __GLsync* fence = nullptr;  // null = free
        int32_t width = 0;
        int32_t height = 0;
        bool hasFaceCrop = false;
        float faceRoi[4] = {0.f, 0.f, 0.f, 0.f};
    };

    ReadbackRing() = default;
    ReadbackRing(const ReadbackRing&) = delete;
    ReadbackRing& operator=(const ReadbackRing&) = delete;
    // Buffers and fences go only by release(), on the GL thread.
    ~ReadbackRing() {
        assert(std::none_of(std::begin(slots), std::end(slots), [](const Slot& s) { return s.buffer || s.fence; }) &&
               "fx::ReadbackRing destroyed without release()");
    }

    void create();
    void release();

    // The lowest free slot, or null when all three are in flight.
    Slot* freeSlot();
    int inFlight() const;

    // Reads the network-size picture (and the face crop after it) into the
    // slot's buffer and fences it.
    void read(Slot& slot, const Fbo& picture, int32_t width, int32_t height, const Fbo* faceCrop,
              const float faceRoi[4]);

    // Each slot whose readback has finished is freed and handed to
    // `finished(slot)`, in slot order.
    template <class Finished>
    void poll(Finished finished) {
        for (Slot& slot : slots)
            if (slot.fence && signalled(slot)) {
                free(slot);
                finished(slot);
            }
    }

    // Waits for the slot's readback; false when the wait failed (the slot is
    // then left to a later poll). True frees the slot.
    bool wait(Slot& slot);

    // Calls use(bytes, size) with the slot's bytes mapped for reading (not
    // when the mapping fails); the buffer is unmapped however use ends.
    template <class Use>
    void map(const Slot& slot, Use use) {
        const size_t size = byteSize(slot);
        const uint8_t* bytes = mapBuffer(slot.buffer, size);
        if (!bytes) return;
        const auto unmap = atScopeExit(&unmapBuffer);
        use(bytes, size);
    }

private:
    static bool signalled(Slot& slot);
    static void free(Slot& slot);
    static size_t byteSize(const Slot& slot);
    static const uint8_t* mapBuffer(uint32_t buffer, size_t size);
    static void unmapBuffer();

    Slot slots[3];
};

}  // namespace fx
