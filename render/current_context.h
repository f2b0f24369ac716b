// Which GL context is current on the calling thread, as an identity to key
// objects by that belong to one context (vertex arrays are not shared, not
// even within a share group).
#pragma once

namespace fx {

// Null when no context is current or the platform cannot say which one is.
// Windows: wglGetCurrentContext. macOS: CGLGetCurrentContext. Linux: EGL's or
// GLX's current context, from whichever the host has loaded; with contexts
// of both current, null, as the GL calls could reach either.
const void* currentGlContext();

}  // namespace fx
