// ffgl-host's offline renders: a private instance code that asks the plugin
// to draw every frame from the host's time and frame order alone, waiting for
// its own analysis where a live plugin never would. No FFGL host sends this
// code, and the record must carry the key, so a live host cannot turn it on
// by accident; a plugin without the mode answers failure like any unknown code.
// An offline host sends its time (code 20) in milliseconds before every frame,
// from the first.
#pragma once
#include <cstdint>

#include "ffgl/ffgl.h"

// 'OFFL'; FFGL's own codes stay below 100.
constexpr FFUInt32 kOfflineRenderCode = 0x4F46464Cu;
constexpr uint64_t kOfflineRenderKey = 0x6F7262662D6F666Cull;  // "orbf-ofl"

struct OfflineRenderRecord {
    uint64_t key;
};

// 'OFMK': the GL name of the texture the instance's look samples as the
// person mask (on the host's context), for orbfx measure. Reading it changes
// nothing, so live-paced instances answer too: the mask's lag is measured
// live. The same key guards it.
constexpr FFUInt32 kRefinedMaskCode = 0x4F464D4Bu;

struct RefinedMaskRecord {
    uint64_t key;
    uint32_t texture;  // filled by the plugin
};

// What a plugin offers these calls; its class implements it beside
// CFFGLPlugin. An instance without it refuses both codes.
class OfflineRenderHooks {
public:
    virtual ~OfflineRenderHooks() = default;
    // Every later frame drawn from the host's time and frame order alone.
    virtual FFResult EnableOfflineRender() = 0;
    // The GL name of the mask texture the look samples.
    virtual FFResult GetRefinedMask(uint32_t& texture) = 0;
};
