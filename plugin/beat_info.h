// Accepting the host's tempo and bar phase: nonsense values are ignored.
#pragma once

namespace fx {

// Tempo kept only when finite and in (0, 1000); the bar phase is wrapped into
// [0, 1) when finite and |phase| < 1e6, otherwise left as it was.
void acceptBeatInfo(float& bpm, float& barPhase, float newBpm, float newBarPhase);

// The bar phase of a host that sends no beat: bars of four beats at `bpm`
// from the look's time 0.
float clockBarPhase(double time, float bpm);

}  // namespace fx
