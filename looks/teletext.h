#pragma once
#include "plugin/look_desc.h"

namespace fx {

constexpr int kTeletextParamCount = 8;
extern const ParamDef kTeletextParams[kTeletextParamCount];

// Makes the teletext look; no GL work.
Effect* createTeletext();

}  // namespace fx
