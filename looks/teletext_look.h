// The teletext look as a module carries it (cmake: orbfx_look_module).
#pragma once
#include "looks/look_desc.h"

namespace fx {

extern const LookDesc kTeletextLook;

}  // namespace fx
