#include "plugin/descriptor.h"

#include "looks/teletext.h"

namespace fx {
namespace {

const LookDesc kTeletextLook = {
    "Ob18",
    kTeletextName,
    "Chunky teletext mosaic graphics in the broadcast colours, separated / flashing modes "
    "(https://orbfx.example.org)",
    LookUsesPerson,
    kTeletextParams,
    kTeletextParamCount,
    &createTeletext,
    kTeletextLaterParams,
    kTeletextLaterParamCount,
};

}  // namespace

const LookDesc* const kLook = &kTeletextLook;

}  // namespace fx
