#pragma once

namespace fx {

// The teletext look's GLSL (looks/glsl/, embedded at build time): effect(),
// which reads each cell's colour from uCells, or with sextants its tones and
// sixels from uSextants.
extern const char kTeletextBody[];
// The pass before it: one texel per sample (a cell, or a sixel), the colour it shows.
extern const char kTeletextCellBody[];
// With sextants, between the two: one texel per cell, its two tones and its sixels.
extern const char kTeletextSextantBody[];

}  // namespace fx
