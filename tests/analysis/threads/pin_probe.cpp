// A loadable module around the module pin, for module_pin_test.cpp.
#include "analysis/module_pin.h"

extern "C" __attribute__((visibility("default"))) void pinProbe() { fx::pinModuleOnce(); }
