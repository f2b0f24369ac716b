// plugMain: decodes the host's function codes. Global codes are answered from
// the registration and the prototype instance; instance codes only reach
// instances this module handed out and has not yet destroyed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ffgl/ffgl_plugin.h"
#include "ffgl/glew_init.h"
#include "ffgl/offline_render.h"

namespace {

std::mutex gMutex;
CFFGLPlugin* gPrototype = nullptr;
std::vector<CFFGLPlugin*> gInstances;

FFMixed uintResult(FFUInt32 v) {
    FFMixed r;
    r.PointerValue = nullptr;
    r.UIntValue = v;
    return r;
}

FFMixed pointerResult(const void* p) {
    FFMixed r;
    r.PointerValue = const_cast<void*>(p);
    return r;
}

FFMixed floatResult(float f) {
    FFUInt32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    return uintResult(bits);
}

const FFMixed kFail = uintResult(FF_FAIL);
const FFMixed kSuccess = uintResult(FF_SUCCESS);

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

// Option-element codes may come with or without an instance.
const CFFGLPluginManager* paramSource(void* instance) {
    if (CFFGLPlugin* live = liveInstance(instance)) return live;
    return prototype();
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

FFMixed globalCall(FFUInt32 code, FFMixed input, void* instanceArg) {
    const CFFGLPluginInfo* info = CFFGLPluginInfo::registered();
    switch (code) {
        case FF_GET_INFO: return info ? pointerResult(info->info()) : kFail;
        case FF_GET_EXTENDED_INFO: return info ? pointerResult(info->extendedInfo()) : kFail;
        case FF_INITIALISE: return kFail;  // FFGL 1.x initialise; a 2.x plugin refuses it
        case FF_INITIALISE_V2: return prototype() ? kSuccess : kFail;
        case FF_DEINITIALISE: {
            std::lock_guard<std::mutex> lock(gMutex);
            delete gPrototype;
            gPrototype = nullptr;
            return kSuccess;
        }
        case FF_GET_PLUGIN_CAPS: return capability(input.UIntValue, prototype());
        case FF_GET_PLUGIN_SHORT_NAME: return pointerResult(nullptr);
        case FF_INSTANTIATE_GL: return instantiate(static_cast<const FFGLViewportStruct*>(input.PointerValue));
        case FF_GET_THUMBNAIL: return kFail;
        default: break;
    }

    const CFFGLPluginManager* p = code == FF_GET_NUM_PARAMETER_ELEMENTS || code == FF_GET_PARAMETER_ELEMENT_NAME ||
                                          code == FF_GET_PARAMETER_ELEMENT_DEFAULT || code == FF_GET_PARAM_VISIBILITY
                                      ? paramSource(instanceArg)
                                      : prototype();
    if (!p) return kFail;
    const FFUInt32 index = input.UIntValue;
    switch (code) {
        case FF_GET_NUM_PARAMETERS: return uintResult(p->GetNumParams());
        case FF_GET_PARAMETER_NAME: return pointerResult(p->GetParamName(index));
        case FF_GET_PARAMETER_DEFAULT: {
            float v = 0.f;
            return p->GetParamDefault(index, v) ? floatResult(v) : kFail;
        }
        case FF_GET_PARAMETER_TYPE: {
            FFUInt32 type = 0;
            return p->GetParamType(index, type) ? uintResult(type) : kFail;
        }
        case FF_GET_PARAMETER_USAGE:
        case FF_GET_PARAM_VISIBILITY: {
            FFUInt32 type = 0;
            if (!p->GetParamType(index, type)) return kFail;
            return uintResult(code == FF_GET_PARAMETER_USAGE ? 0 : FF_TRUE);
        }
        case FF_GET_NUM_PARAMETER_ELEMENTS: {
            FFUInt32 type = 0;
            return p->GetParamType(index, type) ? uintResult(p->GetNumParamElements(index)) : kFail;
        }
        case FF_GET_PARAMETER_ELEMENT_NAME: {
            auto* q = static_cast<const GetParameterElementNameStruct*>(input.PointerValue);
            return q ? pointerResult(p->GetParamElementName(q->ParameterNumber, q->ElementNumber))
                     : pointerResult(nullptr);
        }
        case FF_GET_PARAMETER_ELEMENT_DEFAULT: {
            auto* q = static_cast<const GetParameterElementValueStruct*>(input.PointerValue);
            float v = 0.f;
            return q && p->GetParamElementValue(q->ParameterNumber, q->ElementNumber, v) ? floatResult(v) : kFail;
        }
        case FF_GET_RANGE: {
            auto* q = static_cast<GetRangeStruct*>(input.PointerValue);
            FFUInt32 type = 0;
            if (!q || !p->GetParamType(q->parameterNumber, type)) return kFail;
            q->range.min = 0.f;
            q->range.max = 1.f;
            return kSuccess;
        }
        case FF_GET_PARAMETER_GROUP: {
            auto* q = static_cast<GetGroupStruct*>(input.PointerValue);
            const char* group = q ? p->GetParamGroup(q->parameterNumber) : nullptr;
            if (!group) return kFail;
            if (q->groupName.buffer)
                std::memcpy(q->groupName.buffer, group, std::min<size_t>(std::strlen(group), q->groupName.maxToWrite));
            return kSuccess;
        }
        default: return kFail;
    }
}

FFMixed instanceCall(FFUInt32 code, FFMixed input, CFFGLPlugin* plugin) {
    const FFUInt32 index = input.UIntValue;
    switch (code) {
        case FF_GET_PARAMETER_DISPLAY: return pointerResult(plugin->GetParameterDisplay(index));
        case FF_SET_PARAMETER: {
            auto* q = static_cast<const SetParameterStruct*>(input.PointerValue);
            if (!q) return kFail;
            FFUInt32 type = FF_TYPE_STANDARD;
            plugin->GetParamType(q->ParameterNumber, type);
            if (type == FF_TYPE_TEXT || type == FF_TYPE_FILE)
                return uintResult(plugin->SetTextParameter(
                    q->ParameterNumber, static_cast<const char*>(q->NewParameterValue.PointerValue)));
            float v;
            const FFUInt32 bits = q->NewParameterValue.UIntValue;
            std::memcpy(&v, &bits, sizeof v);
            return uintResult(plugin->SetFloatParameter(q->ParameterNumber, v));
        }
        case FF_GET_PARAMETER: {
            FFUInt32 type = FF_TYPE_STANDARD;
            if (!plugin->GetParamType(index, type)) return kFail;
            if (type == FF_TYPE_TEXT || type == FF_TYPE_FILE) return pointerResult(plugin->GetTextParameter(index));
            return floatResult(plugin->GetFloatParameter(index));
        }
        case FF_GET_INPUT_STATUS: return uintResult(plugin->GetInputStatus(index));
        case FF_PROCESS_OPENGL:
            return uintResult(plugin->ProcessOpenGL(static_cast<ProcessOpenGLStruct*>(input.PointerValue)));
        case FF_DEINSTANTIATE_GL: return deinstantiate(plugin);
        case FF_SET_TIME: {
            auto* t = static_cast<const double*>(input.PointerValue);
            return t ? uintResult(plugin->SetTime(*t)) : kFail;
        }
        case FF_CONNECT: return uintResult(plugin->Connect());
        case FF_DISCONNECT: return uintResult(plugin->Disconnect());
        case FF_RESIZE: return uintResult(plugin->Resize(static_cast<const FFGLViewportStruct*>(input.PointerValue)));
        case FF_SET_BEAT_INFO: {
            auto* q = static_cast<const SetBeatinfoStruct*>(input.PointerValue);
            if (!q) return kFail;
            plugin->SetBeatInfo(q->bpm, q->barPhase);
            return kSuccess;
        }
        case FF_SET_HOST_INFO: {
            auto* q = static_cast<const SetHostinfoStruct*>(input.PointerValue);
            if (!q) return kFail;
            plugin->SetHostInfo(q->name, q->version);
            return kSuccess;
        }
        case FF_SET_SAMPLE_RATE: plugin->SetSampleRate(index); return kSuccess;
        case FF_GET_PARAM_EVENTS: return input.PointerValue ? kSuccess : kFail;
        case FF_SET_PARAMETER_ELEMENT_VALUE: return kFail;  // option elements are fixed
        case kOfflineRenderCode: {
            auto* q = static_cast<const OfflineRenderRecord*>(input.PointerValue);
            return q && q->key == kOfflineRenderKey ? uintResult(plugin->EnableOfflineRender()) : kFail;
        }
        case kRefinedMaskCode: {
            auto* q = static_cast<RefinedMaskRecord*>(input.PointerValue);
            return q && q->key == kOfflineRenderKey ? uintResult(plugin->GetRefinedMask(q->texture)) : kFail;
        }
        case FF_ENABLE_PLUGIN_CAP:
            return index == FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION && plugin->SupportsTopLeftTextureOrientation()
                       ? kSuccess
                       : kFail;
        default: return kFail;
    }
}

bool isInstanceCode(FFUInt32 code) {
    switch (code) {
        case FF_GET_PARAMETER_DISPLAY:
        case FF_SET_PARAMETER:
        case FF_GET_PARAMETER:
        case FF_GET_INPUT_STATUS:
        case FF_PROCESS_OPENGL:
        case FF_DEINSTANTIATE_GL:
        case FF_SET_TIME:
        case FF_CONNECT:
        case FF_DISCONNECT:
        case FF_RESIZE:
        case FF_SET_BEAT_INFO:
        case FF_SET_HOST_INFO:
        case FF_SET_SAMPLE_RATE:
        case FF_GET_PARAM_EVENTS:
        case FF_SET_PARAMETER_ELEMENT_VALUE:
        case FF_ENABLE_PLUGIN_CAP:
        case kOfflineRenderCode:
        case kRefinedMaskCode: return true;
        default: return false;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) FFMixed plugMain(FFUInt32 code, FFMixed input, void* instance) {
    // An exception must not unwind into the host's C frames: that ends the host.
    try {
        if (!isInstanceCode(code)) return globalCall(code, input, instance);
        CFFGLPlugin* plugin = liveInstance(instance);
        if (!plugin) return code == FF_GET_PARAMETER_DISPLAY ? pointerResult(nullptr) : kFail;
        return instanceCall(code, input, plugin);
    } catch (...) {
        return kFail;
    }
}
