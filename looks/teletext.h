#pragma once
#include "looks/look_desc.h"

#include <string>

namespace fx {

constexpr char kTeletextName[] = "Orb FX Teletext";

// The look's parameters: rows of kTeletextParams and their places in FrameInfo::params.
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

// "Steady" and "Flash Sync", added later: after the plugin's "Mix", "Person"
// and "Edge Soft".
constexpr int32_t TeletextSteady = kTeletextParamCount + 3;
constexpr int32_t TeletextFlashSync = TeletextSteady + 1;
constexpr int32_t kTeletextLaterParamCount = 2;
extern const ParamDef kTeletextLaterParams[kTeletextLaterParamCount];
// How many values the look reads from FrameInfo::params, the plugin's own rows included.
constexpr int32_t kTeletextValueCount = TeletextFlashSync + 1;

// The "#define" lines that name the look's own rows in its shaders
// (pColumns ... pScanlines); they go before each body. Only these rows reach
// uP; "Steady" reaches the cell pass as its hold (TeletextCells) and
// "Flash Sync" the look as the flash phase (teletext_flash.h).
std::string teletextParamDefines();

// Makes the teletext look; no GL work.
Effect* createTeletext();

}  // namespace fx
