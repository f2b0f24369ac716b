// Fixture for the layer check: render/ may not include plugin/.
#pragma once
#include "plugin/fx_plugin.h"
