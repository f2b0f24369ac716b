// The network-size copy of a picture made on the CPU the way the "subject-down"
// pass makes it on the GPU, for tools and benchmarks that have no GL.
#pragma once
#include <cstdint>
#include <vector>

namespace fx {

// rgba: width x height straight-alpha RGBA8, top row first (as picture files
// decode). Returns outW x outH RGBA8, bottom row first: per output pixel the
// mean of 4 x 4 bilinear samples over its footprint, edges repeated,
// un-premultiplied.
std::vector<uint8_t> squeezePicture(const uint8_t* rgba, int width, int height, int outW, int outH);
// The same over roi (x, y, w, h in frame uv, y up), as the face crop is drawn;
// parts of the region outside the picture repeat its edge.
std::vector<uint8_t> squeezeRegion(const uint8_t* rgba, int width, int height, const float (&roi)[4], int outW,
                                   int outH);

}  // namespace fx
