// The platform's headless GL context for the command-line host: EGL's
// surfaceless platform on Linux, a hidden window's WGL context on Windows.
#pragma once

#ifdef _WIN32
#include "host/wgl_context.h"
namespace fx {
using GlContext = WglContext;
}
#else
#include "host/egl_context.h"
namespace fx {
using GlContext = EglContext;
}
#endif
