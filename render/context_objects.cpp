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

// The context's shared name of a kind, with one more reference to it; made
// by `make` when the context has none or its object is gone. 0 when make fails.
template <class IsAlive, class Make>
uint32_t acquireShared(PerContext& objects, const void* context, IsAlive isAlive, Make make) {
    std::lock_guard<std::mutex> lock(gMutex);
    // The entry first: when it cannot be had, nothing is made.
    Shared& shared = objects[context];
    if (!shared.users || !isAlive(shared.name)) {
        shared = {make(), 0};
        if (!shared.name) {
            objects.erase(context);
            return 0;
        }
    }
    ++shared.users;
    return shared.name;
}

}  // namespace

bool acquireTriangle(uint32_t& vao) {
    if (vao) return true;
    const void* context = currentGlContext();
    if (!context) return ensureTriangle(vao);
    vao = acquireShared(
        gTriangles, context, [](uint32_t name) { return glIsVertexArray(name) == GL_TRUE; },
        [] {
            uint32_t made = 0;
            return makeTriangle(made) ? made : 0u;
        });
    return vao != 0;
}

void releaseTriangle(uint32_t& vao) {
    if (vao && lastReference(gTriangles, vao)) deleteTriangle(vao);
    vao = 0;
}

bool acquireWhiteMask(Texture& mask) {
    if (mask.id) return true;
    const void* context = currentGlContext();
    if (!context) return makeWhiteMask(mask);
    const uint32_t id = acquireShared(
        gWhiteMasks, context, [](uint32_t name) { return glIsTexture(name) == GL_TRUE; },
        [&] { return makeWhiteMask(mask) ? mask.id : 0u; });
    if (id) describeWhiteMask(mask, id);
    return id != 0;
}

void releaseWhiteMask(Texture& mask) {
    if (mask.id && lastReference(gWhiteMasks, mask.id)) mask.release();
    describeWhiteMask(mask, 0);
}

}  // namespace fx
