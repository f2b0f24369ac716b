#pragma once
#include "looks/look_desc.h"

#include <string>

namespace fx {

constexpr char kTeletextName[] = "Orb FX Teletext";

// The look's rows in its own order, their places in FrameInfo::lookValues:
// the first rows (kTeletextParams), then the rows added later
// (kTeletextLaterParams). Only the first rows reach the shaders' uP.
enum TeletextRow : int32_t {
    TeletextColumns,
    TeletextColours,
    TeletextDarkCut,
    TeletextBrightCut,
    TeletextSeparated,
    TeletextFlash,
    TeletextPersonBias,
    TeletextScanlines,
    TeletextSteady,
    TeletextFlashSync,
    TeletextMosaic,
};
constexpr int32_t kTeletextFirstRowCount = TeletextScanlines + 1;
constexpr int32_t kTeletextRowCount = TeletextMosaic + 1;

// "Mosaic": one colour per cell, or 2 x 3 sixels in two colours.
enum TeletextMosaicOption : int32_t { MosaicBlocks = 0, MosaicSextants = 1 };
constexpr int32_t kTeletextLaterRowCount = kTeletextRowCount - kTeletextFirstRowCount;
extern const ParamDef kTeletextParams[kTeletextFirstRowCount];
extern const ParamDef kTeletextLaterParams[kTeletextLaterRowCount];

// The "#define" lines that name the first rows in the look's shaders
// (pColumns ... pScanlines); they go before each body. "Steady" reaches the
// cell pass as its hold (TeletextCells), "Flash Sync" the look as the flash
// phase (teletext_flash.h) and "Mosaic" both as uSixels.
std::string teletextParamDefines();

// Makes the teletext look; no GL work.
Effect* createTeletext();

}  // namespace fx
