// The one look this module carries; the plugin reads its identity only through kLook.
#pragma once
#include "looks/look_desc.h"

namespace fx {

extern const LookDesc* const kLook;

}  // namespace fx
