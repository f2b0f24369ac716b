#include "looks/teletext.h"

#include "looks/param_defines.h"

namespace fx {

const ParamDef kTeletextParams[kTeletextFirstRowCount] = {
    {"Columns", ParamFloat, 0.45f, "Look", nullptr, "40|240|%.0f"},
    {"Colours", ParamOption, 0.f, "Look",
     "Black/Yellow/Cyan|Full 8 Colours|White/Blue|Red/Yellow|Green/Black|Magenta/Cyan", nullptr},
    {"Dark Cut", ParamFloat, 0.36f, "Look", nullptr, "0|100|%.0f"},
    {"Bright Cut", ParamFloat, 0.52f, "Look", nullptr, "0|100|%.0f"},
    {"Separated", ParamBool, 0.f, "Look", nullptr, nullptr},
    {"Flash", ParamFloat, 0.f, "Look", nullptr, "0|100|%.0f %%"},
    {"Person Bias", ParamFloat, 0.6f, "Look", nullptr, "0|100|%.0f %%"},
    {"Scanlines", ParamFloat, 0.6f, "Look", nullptr, "0|100|%.0f %%"},
};

// The host lists the rows added later after the plugin's "Person" rows: a
// group of their own, so a host that heads each run of one group shows no
// name twice.
const ParamDef kTeletextLaterParams[kTeletextLaterRowCount] = {
    {"Steady", ParamFloat, 0.4f, "Time", nullptr, "0|100|%.0f %%"},
    {"Flash Sync", ParamOption, 0.f, "Time", "Clock|Beat|Bar", nullptr},
    {"Mosaic", ParamOption, 0.f, "Time", "Blocks|Sextants", nullptr},
};

std::string teletextParamDefines() { return paramDefines(kTeletextParams, kTeletextFirstRowCount); }

}  // namespace fx
