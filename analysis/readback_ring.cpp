#include "analysis/readback_ring.h"

#include <GL/glew.h>

#include <algorithm>
#include <iterator>

#include "analysis/face_detection.h"
#include "analysis/subject_sizes.h"
#include "render/pixel_alignment.h"
#include "render/scope_exit.h"

namespace fx {
namespace {

constexpr int32_t kFace = kFaceCropSize;
constexpr GLsizeiptr kSlotBytes = kNetworkWidth * kSquareNetworkHeight * 4 + kFace * kFace * 4;

}  // namespace

void ReadbackRing::create() {
    GLuint buffers[3];
    glGenBuffers(3, buffers);
    for (int i = 0; i < 3; ++i) {
        slots[i].buffer = buffers[i];
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers[i]);
        glBufferData(GL_PIXEL_PACK_BUFFER, kSlotBytes, nullptr, GL_STREAM_READ);
        slots[i].fence = nullptr;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void ReadbackRing::release() {
    for (Slot& slot : slots) {
        if (slot.fence) glDeleteSync(slot.fence);
        slot.fence = nullptr;
    }
    if (slots[0].buffer) {
        const GLuint buffers[3] = {slots[0].buffer, slots[1].buffer, slots[2].buffer};
        glDeleteBuffers(3, buffers);
    }
    for (Slot& slot : slots) slot.buffer = 0;
}

ReadbackRing::Slot* ReadbackRing::freeSlot() {
    for (Slot& slot : slots)
        if (!slot.fence) return &slot;
    return nullptr;
}

int ReadbackRing::inFlight() const {
    return static_cast<int>(
        std::count_if(std::begin(slots), std::end(slots), [](const Slot& s) { return s.fence != nullptr; }));
}

void ReadbackRing::read(Slot& slot, const Fbo& picture, int32_t width, int32_t height, const Fbo* faceCrop,
                        const float faceRoi[4]) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    const auto unbind = atScopeExit([] { glBindBuffer(GL_PIXEL_PACK_BUFFER, 0); });
    const PixelAlignment pack(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.fbo);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (faceCrop) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, faceCrop->fbo);
        glReadPixels(0, 0, kFace, kFace, GL_RGBA, GL_UNSIGNED_BYTE,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(width) * height * 4));
    }
    slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    slot.width = width;
    slot.height = height;
    slot.hasFaceCrop = faceCrop != nullptr;
    std::copy(faceRoi, faceRoi + 4, slot.faceRoi);
}

bool ReadbackRing::wait(Slot& slot) {
    constexpr GLuint64 kSecond = 1000000000;
    GLenum state;
    do state = glClientWaitSync(slot.fence, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
    while (state == GL_TIMEOUT_EXPIRED);
    if (state == GL_WAIT_FAILED) return false;
    free(slot);
    return true;
}

bool ReadbackRing::signalled(Slot& slot) {
    const GLenum state = glClientWaitSync(slot.fence, 0, 0);
    return state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED;
}

void ReadbackRing::free(Slot& slot) {
    glDeleteSync(slot.fence);
    slot.fence = nullptr;
}

size_t ReadbackRing::byteSize(const Slot& slot) {
    return size_t(slot.width) * slot.height * 4 + (slot.hasFaceCrop ? size_t(kFace) * kFace * 4 : 0);
}

const uint8_t* ReadbackRing::mapBuffer(uint32_t buffer, size_t size) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(size), GL_MAP_READ_BIT);
    if (!mapped) glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return static_cast<const uint8_t*>(mapped);
}

// After a hand-over, also one that throws: a buffer left mapped would fail
// every later readback into it.
void ReadbackRing::unmapBuffer() {
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

}  // namespace fx
