// plugMain: the host's function codes, one row each (ffgl/plug_calls.h).
// Module and parameter codes are answered from the registration and the
// prototype instance; instance codes only reach instances this module handed
// out and has not yet destroyed; codes without a row fail.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ffgl/ffgl_plugin.h"
#include "ffgl/glew_init.h"
#include "ffgl/plug_calls.h"

namespace {

std::mutex gMutex;
CFFGLPlugin* gPrototype = nullptr;
std::vector<CFFGLPlugin*> gInstances;

using namespace plugcall;

CFFGLPlugin* createInstance() {
    const CFFGLPluginInfo* info = CFFGLPluginInfo::registered();
    if (!info || !info->factory()) return nullptr;
    CFFGLPlugin* instance = nullptr;
    try {
        if (info->factory()(&instance) != FF_SUCCESS) return nullptr;
    } catch (...) {
        return nullptr;
    }
    return instance;
}

CFFGLPlugin* prototype() {
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gPrototype) gPrototype = createInstance();
    return gPrototype;
}

CFFGLPlugin* liveInstance(void* p) {
    if (!p) return nullptr;
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = std::find(gInstances.begin(), gInstances.end(), static_cast<CFFGLPlugin*>(p));
    return it == gInstances.end() ? nullptr : *it;
}

// Owns an instance until the host gets it: however instantiation ends short
// (a failed or throwing InitGL, a throwing parameter set), the instance's GL
// objects and the instance itself go.
struct InstanceOwner {
    void operator()(CFFGLPlugin* plugin) const noexcept {
        try {
            if (glInitialised) plugin->DeInitGL();
        } catch (...) {
        }
        delete plugin;
    }
    bool glInitialised = false;
};

FFMixed instantiate(const FFGLViewportStruct* viewport) {
    if (!viewport) return kFail;
    {
        // Room for the entry first, so nothing can throw once InitGL has made GL objects.
        std::lock_guard<std::mutex> lock(gMutex);
        gInstances.reserve(gInstances.size() + 1);
    }
    std::unique_ptr<CFFGLPlugin, InstanceOwner> plugin(createInstance());
    if (!plugin) return kFail;
    // Every registered parameter starts at its registered default.
    for (FFUInt32 i = 0; i < plugin->GetNumParams(); ++i) {
        float value = 0.f;
        FFUInt32 type = 0;
        if (!plugin->GetParamDefault(i, value) || !plugin->GetParamType(i, type)) continue;
        if (type == FF_TYPE_TEXT || type == FF_TYPE_FILE) continue;
        if (plugin->SetFloatParameter(i, value) != FF_SUCCESS) return kFail;
    }
    // Before any shader is built: a context the shaders cannot run on fails
    // here with one line saying what it is, not with a compiler log.
    std::string problem;
    if (fx::initGlewOnce(&problem)) problem = fx::glVersionProblem();
    if (!problem.empty()) {
        const CFFGLPluginInfo* info = CFFGLPluginInfo::registered();
        if (info && info->log()) info->log()(problem.c_str());
        return kFail;
    }
    plugin.get_deleter().glInitialised = true;
    if (plugin->InitGL(viewport) != FF_SUCCESS) return kFail;
    std::lock_guard<std::mutex> lock(gMutex);
    gInstances.push_back(plugin.get());
    return pointerResult(plugin.release());
}

FFMixed deinstantiate(CFFGLPlugin* plugin) {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gInstances.erase(std::find(gInstances.begin(), gInstances.end(), plugin));
    }
    InstanceOwner{true}(plugin);
    return kSuccess;
}

FFMixed capability(FFUInt32 cap, const CFFGLPluginManager* p) {
    switch (cap) {
        case FF_CAP_SET_TIME: return uintResult(FF_TRUE);
        case FF_CAP_MINIMUM_INPUT_FRAMES: return uintResult(p ? p->GetMinInputs() : 1);
        case FF_CAP_MAXIMUM_INPUT_FRAMES: return uintResult(p ? p->GetMaxInputs() : 1);
        case FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION:
            return uintResult(p && p->SupportsTopLeftTextureOrientation() ? FF_TRUE : FF_FALSE);
        default: return uintResult(FF_FALSE);
    }
}

const CFFGLPluginInfo* info() { return CFFGLPluginInfo::registered(); }

// Module calls.
FFMixed getInfo(const Call&) { return info() ? pointerResult(info()->info()) : kFail; }
FFMixed getExtendedInfo(const Call&) { return info() ? pointerResult(info()->extendedInfo()) : kFail; }
FFMixed refuse(const Call&) { return kFail; }
FFMixed initialise(const Call&) { return prototype() ? kSuccess : kFail; }
FFMixed deinitialise(const Call&) {
    std::lock_guard<std::mutex> lock(gMutex);
    delete gPrototype;
    gPrototype = nullptr;
    return kSuccess;
}
FFMixed pluginCaps(const Call& c) { return capability(c.input.UIntValue, prototype()); }
FFMixed noShortName(const Call&) { return pointerResult(nullptr); }
FFMixed instantiateGL(const Call& c) {
    return instantiate(static_cast<const FFGLViewportStruct*>(c.input.PointerValue));
}

// Parameter calls, answered from the prototype or from the instance asked.
FFMixed numParameters(const Call& c) { return uintResult(c.params->GetNumParams()); }
FFMixed parameterName(const Call& c) { return pointerResult(c.params->GetParamName(c.input.UIntValue)); }
FFMixed parameterDefault(const Call& c) {
    float v = 0.f;
    return c.params->GetParamDefault(c.input.UIntValue, v) ? floatResult(v) : kFail;
}
FFMixed parameterType(const Call& c) {
    FFUInt32 type = 0;
    return c.params->GetParamType(c.input.UIntValue, type) ? uintResult(type) : kFail;
}
// Of a parameter that exists: usage 0, always visible.
FFMixed parameterUsage(const Call& c) {
    FFUInt32 type = 0;
    return c.params->GetParamType(c.input.UIntValue, type) ? uintResult(0) : kFail;
}
FFMixed parameterVisibility(const Call& c) {
    FFUInt32 type = 0;
    return c.params->GetParamType(c.input.UIntValue, type) ? uintResult(FF_TRUE) : kFail;
}
FFMixed numElements(const Call& c) {
    FFUInt32 type = 0;
    const FFUInt32 index = c.input.UIntValue;
    return c.params->GetParamType(index, type) ? uintResult(c.params->GetNumParamElements(index)) : kFail;
}
FFMixed elementName(const Call& c) {
    auto* q = static_cast<const GetParameterElementNameStruct*>(c.input.PointerValue);
    return q ? pointerResult(c.params->GetParamElementName(q->ParameterNumber, q->ElementNumber))
             : pointerResult(nullptr);
}
FFMixed elementDefault(const Call& c) {
    auto* q = static_cast<const GetParameterElementValueStruct*>(c.input.PointerValue);
    float v = 0.f;
    return q && c.params->GetParamElementValue(q->ParameterNumber, q->ElementNumber, v) ? floatResult(v) : kFail;
}
FFMixed range(const Call& c) {
    auto* q = static_cast<GetRangeStruct*>(c.input.PointerValue);
    FFUInt32 type = 0;
    if (!q || !c.params->GetParamType(q->parameterNumber, type)) return kFail;
    q->range.min = 0.f;
    q->range.max = 1.f;
    return kSuccess;
}
FFMixed group(const Call& c) {
    auto* q = static_cast<GetGroupStruct*>(c.input.PointerValue);
    const char* name = q ? c.params->GetParamGroup(q->parameterNumber) : nullptr;
    if (!name) return kFail;
    if (q->groupName.buffer)
        std::memcpy(q->groupName.buffer, name, std::min<size_t>(std::strlen(name), q->groupName.maxToWrite));
    return kSuccess;
}

// Instance calls.
FFMixed parameterDisplay(const Call& c) { return pointerResult(c.plugin->GetParameterDisplay(c.input.UIntValue)); }
FFMixed setParameter(const Call& c) {
    auto* q = static_cast<const SetParameterStruct*>(c.input.PointerValue);
    if (!q) return kFail;
    FFUInt32 type = FF_TYPE_STANDARD;
    c.plugin->GetParamType(q->ParameterNumber, type);
    if (type == FF_TYPE_TEXT || type == FF_TYPE_FILE)
        return uintResult(c.plugin->SetTextParameter(q->ParameterNumber,
                                                     static_cast<const char*>(q->NewParameterValue.PointerValue)));
    float v;
    const FFUInt32 bits = q->NewParameterValue.UIntValue;
    std::memcpy(&v, &bits, sizeof v);
    return uintResult(c.plugin->SetFloatParameter(q->ParameterNumber, v));
}
FFMixed getParameter(const Call& c) {
    const FFUInt32 index = c.input.UIntValue;
    FFUInt32 type = FF_TYPE_STANDARD;
    if (!c.plugin->GetParamType(index, type)) return kFail;
    if (type == FF_TYPE_TEXT || type == FF_TYPE_FILE) return pointerResult(c.plugin->GetTextParameter(index));
    return floatResult(c.plugin->GetFloatParameter(index));
}
FFMixed inputStatus(const Call& c) { return uintResult(c.plugin->GetInputStatus(c.input.UIntValue)); }
FFMixed processOpenGL(const Call& c) {
    return uintResult(c.plugin->ProcessOpenGL(static_cast<ProcessOpenGLStruct*>(c.input.PointerValue)));
}
FFMixed deinstantiateGL(const Call& c) { return deinstantiate(c.plugin); }
FFMixed setTime(const Call& c) {
    auto* t = static_cast<const double*>(c.input.PointerValue);
    return t ? uintResult(c.plugin->SetTime(*t)) : kFail;
}
FFMixed connect(const Call& c) { return uintResult(c.plugin->Connect()); }
FFMixed disconnect(const Call& c) { return uintResult(c.plugin->Disconnect()); }
FFMixed resize(const Call& c) {
    return uintResult(c.plugin->Resize(static_cast<const FFGLViewportStruct*>(c.input.PointerValue)));
}
FFMixed setBeatInfo(const Call& c) {
    auto* q = static_cast<const SetBeatinfoStruct*>(c.input.PointerValue);
    if (!q) return kFail;
    c.plugin->SetBeatInfo(q->bpm, q->barPhase);
    return kSuccess;
}
FFMixed setHostInfo(const Call& c) {
    auto* q = static_cast<const SetHostinfoStruct*>(c.input.PointerValue);
    if (!q) return kFail;
    c.plugin->SetHostInfo(q->name, q->version);
    return kSuccess;
}
FFMixed setSampleRate(const Call& c) {
    c.plugin->SetSampleRate(c.input.UIntValue);
    return kSuccess;
}
FFMixed paramEvents(const Call& c) { return c.input.PointerValue ? kSuccess : kFail; }
FFMixed enablePluginCap(const Call& c) {
    return c.input.UIntValue == FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION && c.plugin->SupportsTopLeftTextureOrientation()
               ? kSuccess
               : kFail;
}

const Row kRows[] = {
    {FF_GET_INFO, Scope::Module, getInfo, false},
    {FF_GET_EXTENDED_INFO, Scope::Module, getExtendedInfo, false},
    {FF_INITIALISE, Scope::Module, refuse, false},  // FFGL 1.x initialise; a 2.x plugin refuses it
    {FF_INITIALISE_V2, Scope::Module, initialise, false},
    {FF_DEINITIALISE, Scope::Module, deinitialise, false},
    {FF_GET_PLUGIN_CAPS, Scope::Module, pluginCaps, false},
    {FF_GET_PLUGIN_SHORT_NAME, Scope::Module, noShortName, false},
    {FF_INSTANTIATE_GL, Scope::Module, instantiateGL, false},
    {FF_GET_THUMBNAIL, Scope::Module, refuse, false},
    {FF_GET_NUM_PARAMETERS, Scope::Params, numParameters, false},
    {FF_GET_PARAMETER_NAME, Scope::Params, parameterName, false},
    {FF_GET_PARAMETER_DEFAULT, Scope::Params, parameterDefault, false},
    {FF_GET_PARAMETER_TYPE, Scope::Params, parameterType, false},
    {FF_GET_PARAMETER_USAGE, Scope::Params, parameterUsage, false},
    {FF_GET_RANGE, Scope::Params, range, false},
    {FF_GET_PARAMETER_GROUP, Scope::Params, group, false},
    {FF_GET_PARAM_VISIBILITY, Scope::Elements, parameterVisibility, false},
    {FF_GET_NUM_PARAMETER_ELEMENTS, Scope::Elements, numElements, false},
    {FF_GET_PARAMETER_ELEMENT_NAME, Scope::Elements, elementName, false},
    {FF_GET_PARAMETER_ELEMENT_DEFAULT, Scope::Elements, elementDefault, false},
    {FF_GET_PARAMETER_DISPLAY, Scope::Instance, parameterDisplay, true},
    {FF_SET_PARAMETER, Scope::Instance, setParameter, false},
    {FF_GET_PARAMETER, Scope::Instance, getParameter, false},
    {FF_GET_INPUT_STATUS, Scope::Instance, inputStatus, false},
    {FF_PROCESS_OPENGL, Scope::Instance, processOpenGL, false},
    {FF_DEINSTANTIATE_GL, Scope::Instance, deinstantiateGL, false},
    {FF_SET_TIME, Scope::Instance, setTime, false},
    {FF_CONNECT, Scope::Instance, connect, false},
    {FF_DISCONNECT, Scope::Instance, disconnect, false},
    {FF_RESIZE, Scope::Instance, resize, false},
    {FF_SET_BEAT_INFO, Scope::Instance, setBeatInfo, false},
    {FF_SET_HOST_INFO, Scope::Instance, setHostInfo, false},
    {FF_SET_SAMPLE_RATE, Scope::Instance, setSampleRate, false},
    {FF_GET_PARAM_EVENTS, Scope::Instance, paramEvents, false},
    {FF_SET_PARAMETER_ELEMENT_VALUE, Scope::Instance, refuse, false},  // option elements are fixed
    {FF_ENABLE_PLUGIN_CAP, Scope::Instance, enablePluginCap, false},
};

const Row* rowOf(FFUInt32 code) {
    for (const Row& r : kRows)
        if (r.code == code) return &r;
    for (size_t i = 0; i < kOfflineRenderRowCount; ++i)
        if (kOfflineRenderRows[i].code == code) return &kOfflineRenderRows[i];
    return nullptr;
}

FFMixed answer(const Row& row, FFMixed input, void* handle) {
    Call call{input, nullptr, nullptr};
    switch (row.scope) {
        case Scope::Module: break;
        case Scope::Params: call.params = prototype(); break;
        case Scope::Elements:
            call.plugin = liveInstance(handle);
            call.params = call.plugin ? call.plugin : prototype();
            break;
        case Scope::Instance: call.plugin = liveInstance(handle); break;
    }
    const bool refused = (row.scope == Scope::Instance && !call.plugin) ||
                         ((row.scope == Scope::Params || row.scope == Scope::Elements) && !call.params);
    if (refused) return row.answersPointer ? pointerResult(nullptr) : kFail;
    return row.handler(call);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) FFMixed plugMain(FFUInt32 code, FFMixed input, void* instance) {
    // An exception must not unwind into the host's C frames: that ends the host.
    try {
        const Row* row = rowOf(code);
        return row ? answer(*row, input, instance) : kFail;
    } catch (...) {
        return kFail;
    }
}
