#pragma once
#include "looks/look_desc.h"

namespace fx {

constexpr char kTeletextName[] = "Orb FX Teletext";

// The look's parameters: rows of kTeletextParams, elements of "uP" in its shader.
enum TeletextParam : int32_t {
    TeletextColumns,
    TeletextColours,
    TeletextDarkCut,
    TeletextBrightCut,
    TeletextSeparated,
    TeletextFlash,
    TeletextPersonBias,
    TeletextScanlines,
};
constexpr int32_t kTeletextParamCount = TeletextScanlines + 1;
extern const ParamDef kTeletextParams[kTeletextParamCount];

// Makes the teletext look; no GL work.
Effect* createTeletext();

}  // namespace fx
