// Opening a plugin module and finding its exports: dlopen on Linux,
// LoadLibraryW on Windows (never with the system's error dialogs).
#pragma once
#include <string>

namespace fx {

// Null with a one-line reason in `error` when the library cannot be loaded.
void* openSharedLibrary(const std::string& path, std::string& error);
void* sharedLibrarySymbol(void* library, const char* name);
void closeSharedLibrary(void* library);

}  // namespace fx
