#include "analysis/module_pin.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <mutex>

namespace fx {

void pinModuleOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
#ifdef _WIN32
        // FROM_ADDRESS finds the module holding this function without loading
        // anything; PIN keeps it until the process ends, whatever FreeLibrary follows.
        HMODULE module = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&pinModuleOnce), &module);
#else
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&pinModuleOnce), &info) == 0 || !info.dli_fname) return;
        // RTLD_NOLOAD: only mark the module that is already loaded; never map a
        // file (linked into a program, the name would be the program itself).
        // The handle is never closed: RTLD_NODELETE keeps the module even if it were.
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
    });
}

}  // namespace fx
