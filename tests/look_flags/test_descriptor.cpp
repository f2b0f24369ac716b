// The teletext look under a test descriptor whose flags come from the build.
#include "looks/teletext.h"
#include "plugin/descriptor.h"

namespace fx {
namespace {

const LookDesc kTestLook = {"Tst0",
                            kTeletextName,
                            "teletext under test flags",
                            ORBFX_TEST_LOOK_FLAGS,
                            kTeletextParams,
                            kTeletextFirstRowCount,
                            &createTeletext};

}  // namespace

const LookDesc* const kLook = &kTestLook;

}  // namespace fx
