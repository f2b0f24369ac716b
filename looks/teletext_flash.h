// When flashing blocks are dark: in the second half of each period of the
// look's clock (a second), of the host's beat or of its bar.
#pragma once
#include <cstdint>

namespace fx {

enum FlashSync : int32_t { FlashByClock, FlashByBeat, FlashByBar };

// How far into its period a flashing block is, 0..1: dark from 0.5. `sync`
// is the "Flash Sync" value (rounded; anything else is the clock); the bar
// phase holds four beats.
float flashPhase(float sync, double time, float barPhase);

}  // namespace fx
