/*
 * Loads the probe DLL twice. The first round is a control showing that a plain FreeLibrary unloads
 * it; the second calls pinProbe before freeing. GetModuleHandleA adds no reference, so looking
 * doesn't keep the DLL loaded.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "analysis/module_pin.h"

namespace {

bool loaded(const char* name) { return GetModuleHandleA(name) != nullptr; }

TEST(ModulePin, KeepsTheDllLoadedAfterTheHostFreesIt) {
    const char* probe = ORBFX_PIN_PROBE;
    HMODULE first = LoadLibraryA(probe);
    ASSERT_NE(first, nullptr) << GetLastError();
    FreeLibrary(first);
    ASSERT_FALSE(loaded(probe));  // unpinned, freeing unloads it

    HMODULE dll = LoadLibraryA(probe);
    ASSERT_NE(dll, nullptr) << GetLastError();
    auto pin = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(dll, "pinProbe")));
    ASSERT_NE(pin, nullptr);
    pin();
    FreeLibrary(dll);
    EXPECT_TRUE(loaded(probe));
}

}  // namespace
