#include "looks/teletext.h"

#include "looks/param_defines.h"

namespace fx {

const ParamDef kTeletextParams[kTeletextParamCount] = {
    {"Columns", ParamFloat, 0.45f, "Look", nullptr, {40.f, 240.f, 0}},
    {"Colours",
     ParamOption,
     0.f,
     "Look",
     "Black/Yellow/Cyan|Full 8 Colours|White/Blue|Red/Yellow|Green/Black|Magenta/Cyan",
     {}},
    {"Dark Cut", ParamFloat, 0.36f, "Look", nullptr, {0.f, 100.f, 0}},
    {"Bright Cut", ParamFloat, 0.52f, "Look", nullptr, {0.f, 100.f, 0}},
    {"Separated", ParamBool, 0.f, "Look", nullptr, {}},
    {"Flash", ParamFloat, 0.f, "Look", nullptr, kPercentDisplay},
    {"Person Bias", ParamFloat, 0.6f, "Look", nullptr, kPercentDisplay},
    {"Scanlines", ParamFloat, 0.6f, "Look", nullptr, kPercentDisplay},
};

const ParamDef kTeletextLaterParams[kTeletextLaterParamCount] = {
    {"Steady", ParamFloat, 0.4f, "Look", nullptr, kPercentDisplay},
};

std::string teletextParamDefines() {
    return paramDefines(kTeletextParams, kTeletextParamCount, TeletextColumns) +
           paramDefines(kTeletextLaterParams, kTeletextLaterParamCount, TeletextSteady);
}

}  // namespace fx
