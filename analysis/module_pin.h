// Keeps this module loaded for the rest of the process, so a host that unloads
// the plugin cannot pull the code out from under a running worker.
#pragma once

namespace fx {

// Once per process; harmless where the code is not in a loadable module.
void pinModuleOnce();

}  // namespace fx
