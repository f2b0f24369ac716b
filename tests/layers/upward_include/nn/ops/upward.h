// Fixture for the layer check: the kernels may not include the interpreter.
#pragma once
#include "nn/net.h"
