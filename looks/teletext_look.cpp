#include "looks/teletext_look.h"

#include "looks/teletext.h"

namespace fx {

const LookDesc kTeletextLook = {
    "Ob18",
    kTeletextName,
    "Chunky teletext mosaic graphics in the broadcast colours, separated / flashing modes "
    "(https://orbfx.example.org)",
    LookUsesPerson,
    kTeletextParams,
    kTeletextFirstRowCount,
    &createTeletext,
    kTeletextLaterParams,
    kTeletextLaterRowCount,
    "Orb FX Teletext 1.0 - teletext mosaic graphics that know where the person is",
};

}  // namespace fx
