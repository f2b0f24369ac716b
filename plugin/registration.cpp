// The module's identity and factory, registered while the module loads.
#include "plugin/fx_plugin.h"
#include "plugin/descriptor.h"
#include "render/log.h"

namespace {

// Instantiation runs on the host's GL thread, so the line goes out at once.
void logInstantiation(const char* line) {
    flushLog();
    fx::logMessage("%s: %s", fx::kLook->name, line);
}

const CFFGLPluginInfo kPluginInfo(&FxPlugin::create, fx::kLook->id, fx::kLook->name, 2, 1, 1, 0, FF_EFFECT,
                                  fx::kLook->description, fx::kLook->about, &logInstantiation);

}  // namespace
