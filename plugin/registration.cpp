// The module's identity and factory, registered while the module loads.
#include "plugin/fx_plugin.h"
#include "plugin/descriptor.h"

namespace {

const CFFGLPluginInfo kPluginInfo(&FxPlugin::create, fx::kLook->id, fx::kLook->name, 2, 1, 1, 0, FF_EFFECT,
                                  fx::kLook->description,
                                  "Orb FX Teletext 1.0 - teletext mosaic graphics that know where the person is");

}  // namespace
