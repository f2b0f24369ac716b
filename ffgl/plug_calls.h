// plugMain's calls (ffgl/plug_main.cpp): one row per function code, saying
// whom the code is for and which handler answers it. plugMain resolves the
// scope, so a handler gets what it works on and nothing it must check.
#pragma once
#include <cstring>

#include "ffgl/ffgl_plugin.h"

namespace plugcall {

enum class Scope {
    Module,    // the registration alone
    Params,    // the prototype instance's parameters; refused without one
    Elements,  // the instance's parameters when the handle is a live instance, else the prototype's
    Instance,  // a live instance this module handed out; any other handle is refused
};

struct Call {
    FFMixed input;
    const CFFGLPluginManager* params;  // Params, Elements
    CFFGLPlugin* plugin;               // Instance
};

struct Row {
    FFUInt32 code;
    Scope scope;
    FFMixed (*handler)(const Call&);
    bool answersPointer;  // refused: a null pointer rather than FF_FAIL
};

inline FFMixed uintResult(FFUInt32 v) {
    FFMixed r;
    r.PointerValue = nullptr;
    r.UIntValue = v;
    return r;
}

inline FFMixed pointerResult(const void* p) {
    FFMixed r;
    r.PointerValue = const_cast<void*>(p);
    return r;
}

inline FFMixed floatResult(float f) {
    FFUInt32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    return uintResult(bits);
}

inline const FFMixed kFail = uintResult(FF_FAIL);
inline const FFMixed kSuccess = uintResult(FF_SUCCESS);

// The private rows of ffgl-host's offline renders (ffgl/offline_render.h).
extern const Row kOfflineRenderRows[];
extern const size_t kOfflineRenderRowCount;

}  // namespace plugcall
