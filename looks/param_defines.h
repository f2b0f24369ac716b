// A look's shaders read its values by name rather than by their place in uP:
// the names follow the rows, so a row added or moved cannot leave a shader
// reading another row's value.
#pragma once
#include "looks/look_desc.h"

#include <cstdint>
#include <string>

namespace fx {

// One "#define pName uP[ i ]" line for each of the `count` rows, row i read
// from uP[ i ]. The name is "p" and the row's letters and digits: "Dark Cut"
// is pDarkCut.
std::string paramDefines(const ParamDef* rows, int32_t count);

}  // namespace fx
