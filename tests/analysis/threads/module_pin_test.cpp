#include <gtest/gtest.h>

#include <dlfcn.h>

#include "analysis/module_pin.h"

namespace {

bool loaded(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

TEST(ModulePin, KeepsTheModuleLoadedAfterTheHostClosesIt) {
    const char* probe = ORBFX_PIN_PROBE;
    void* first = dlopen(probe, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(first, nullptr) << dlerror();
    dlclose(first);
    ASSERT_FALSE(loaded(probe));  // unpinned, closing unloads it

    void* handle = dlopen(probe, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto pin = reinterpret_cast<void (*)()>(dlsym(handle, "pinProbe"));
    ASSERT_NE(pin, nullptr);
    pin();
    dlclose(handle);
    EXPECT_TRUE(loaded(probe));
}

TEST(ModulePin, InAProgramLoadsNothing) {
    dlerror();
    fx::pinModuleOnce();
    const char* error = dlerror();
    EXPECT_EQ(error, nullptr) << (error ? error : "");
}

}  // namespace
