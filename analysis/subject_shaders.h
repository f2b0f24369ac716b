// Fragment bodies of the subject stages (analysis/glsl/, embedded at build
// time), assembled with fx::stageFragmentSource.
#pragma once

namespace fx {

// Box-filtered, un-premultiplied copy of a frame region (uRoi) at network size.
extern const char kSubjectDownBody[];
// The picture at the mask cells' centres, for the refinement.
extern const char kSubjectGuideBody[];
// Edge-aware upsample of the low-resolution mask, guided by the full picture.
extern const char kSubjectRefineBody[];
// The input's alpha as the mask.
extern const char kSubjectAlphaBody[];

}  // namespace fx
