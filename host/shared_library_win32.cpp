#include "host/shared_library.h"

#include <windows.h>

#include "host/windows_text.h"

namespace fx {

void* openSharedLibrary(const std::string& path, std::string& error) {
    // A missing dependency (opengl32, say) must come back as an error code,
    // not as the loader's message box.
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE library = LoadLibraryW(widen(path).c_str());
    const DWORD code = GetLastError();
    SetThreadErrorMode(oldMode, nullptr);
    if (!library) error = "cannot load " + path + ": " + windowsErrorText(code);
    return reinterpret_cast<void*>(library);
}

void* sharedLibrarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeSharedLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace fx
