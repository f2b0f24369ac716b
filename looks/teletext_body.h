#pragma once

namespace fx {

// The teletext look's GLSL: the colour table tt() and effect().
extern const char kTeletextBody[];

}  // namespace fx
