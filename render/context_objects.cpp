#include "render/context_objects.h"

#include "render/current_context.h"
#include "render/triangle.h"

#include <GL/glew.h>

#include <map>
#include <mutex>

namespace fx {

namespace {

// One context's object of a kind and how many owners hold it.
struct Shared {
    uint32_t name = 0;
    int users = 0;
};
// A map, as its entries take their memory with them: once every owner has let
// go, nothing of the registry is left allocated. An entry whose object is gone
// is made again: its context was destroyed before its owners let go, and the
// current one has the same address.
using PerContext = std::map<const void*, Shared>;

std::mutex gMutex;
PerContext gTriangles;
PerContext gWhiteMasks;

// Bound once, the name is a vertex array that glIsVertexArray knows.
bool makeTriangle(uint32_t& vao) {
    if (!ensureTriangle(vao)) return false;
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    glBindVertexArray(vao);
    glBindVertexArray(GLuint(bound));
    return true;
}

bool makeWhiteMask(Texture& mask) {
    const uint8_t white = 255;
    return mask.allocate(1, 1, GL_R8, Filter::Linear, Wrap::Clamp, &white);
}

// The record of the shared white mask, or the empty record; no GL.
void describeWhiteMask(Texture& mask, uint32_t id) {
    mask.id = id;
    mask.width = mask.height = id ? 1 : 0;
    mask.internalFormat = id ? GL_R8 : 0;
}

// Drops one reference to `name` in the current context. True when the caller
// deletes the object: the last reference went, or the name is not the
// context's shared object but the owner's own.
bool lastReference(PerContext& objects, uint32_t name) {
    const void* context = currentGlContext();
    if (!context) return true;
    std::lock_guard<std::mutex> lock(gMutex);
    const auto it = objects.find(context);
    if (it == objects.end() || it->second.name != name) return true;
    if (--it->second.users > 0) return false;
    objects.erase(it);
    return true;
}

}  // namespace

bool acquireTriangle(uint32_t& vao) {
    if (vao) return true;
    const void* context = currentGlContext();
    if (!context) return ensureTriangle(vao);
    std::lock_guard<std::mutex> lock(gMutex);
    // The entry first: when it cannot be had, nothing is made.
    Shared& shared = gTriangles[context];
    if (!shared.users || !glIsVertexArray(shared.name)) {
        shared = Shared();
        if (!makeTriangle(shared.name)) {
            gTriangles.erase(context);
            return false;
        }
    }
    ++shared.users;
    vao = shared.name;
    return true;
}

void releaseTriangle(uint32_t& vao) {
    if (vao && lastReference(gTriangles, vao)) deleteTriangle(vao);
    vao = 0;
}

bool acquireWhiteMask(Texture& mask) {
    if (mask.id) return true;
    const void* context = currentGlContext();
    if (!context) return makeWhiteMask(mask);
    std::lock_guard<std::mutex> lock(gMutex);
    Shared& shared = gWhiteMasks[context];
    if (shared.users && glIsTexture(shared.name)) {
        ++shared.users;
        describeWhiteMask(mask, shared.name);
        return true;
    }
    if (!makeWhiteMask(mask)) {
        gWhiteMasks.erase(context);
        return false;
    }
    shared = {mask.id, 1};
    return true;
}

void releaseWhiteMask(Texture& mask) {
    if (mask.id && lastReference(gWhiteMasks, mask.id)) mask.release();
    describeWhiteMask(mask, 0);
}

}  // namespace fx
