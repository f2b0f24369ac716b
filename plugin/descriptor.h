// The one look this module carries, the teletext look; the plugin reads its
// identity only through kLook.
#pragma once
#include "looks/look_desc.h"
#include "looks/teletext.h"

namespace fx {

extern const LookDesc* const kLook;

// Host indices of the plugin's own rows in this module, after the look's rows.
enum PluginParam : int32_t { PluginMix = kTeletextParamCount, PluginPerson, PluginEdgeSoft };
static_assert(TeletextSteady == PluginEdgeSoft + 1, "the look's later rows follow the plugin's own");

}  // namespace fx
