#pragma once

namespace fx {

// The teletext look's GLSL (looks/glsl/, embedded at build time): the colour
// table tt() and effect(), which reads each cell's colour from uCells.
extern const char kTeletextBody[];
// The pass before it: one texel per cell, the colour the cell shows.
extern const char kTeletextCellBody[];

}  // namespace fx
