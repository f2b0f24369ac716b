#pragma once
#include "looks/look_desc.h"

namespace fx {

constexpr char kTeletextName[] = "Orb FX Teletext";
constexpr int kTeletextParamCount = 8;
extern const ParamDef kTeletextParams[kTeletextParamCount];

// Makes the teletext look; no GL work.
Effect* createTeletext();

}  // namespace fx
