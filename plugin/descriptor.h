// The one look this module carries. Each module defines kLook in a file its
// build generates (cmake: orbfx_look_module), so the plugin names no look.
#pragma once
#include "looks/look_desc.h"

namespace fx {

extern const LookDesc* const kLook;

}  // namespace fx
