#include "analysis/module_pin.h"

#include <dlfcn.h>

#include <mutex>

namespace fx {

void pinModuleOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&pinModuleOnce), &info) == 0 || !info.dli_fname) return;
        // RTLD_NOLOAD: only mark the module that is already loaded; never map a
        // file (linked into a program, the name would be the program itself).
        // The handle is never closed: RTLD_NODELETE keeps the module even if it were.
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    });
}

}  // namespace fx
