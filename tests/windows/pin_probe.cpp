// A DLL around the module pin, for module_pin_test.cpp.
#include "analysis/module_pin.h"

extern "C" __declspec(dllexport) void pinProbe() { fx::pinModuleOnce(); }
