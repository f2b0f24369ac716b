#include "host/ffgl_module.h"

#include <cstring>

#include "host/shared_library.h"

namespace fx {

float ffFloat(FFMixed m) {
    float f;
    std::memcpy(&f, &m.UIntValue, sizeof f);
    return f;
}

FFMixed ffMixedFloat(float f) {
    FFMixed m;
    m.PointerValue = nullptr;
    std::memcpy(&m.UIntValue, &f, sizeof f);
    return m;
}

FfglModule::~FfglModule() { unload(); }

bool FfglModule::load(const std::string& path, LogCallback log, std::string& error) {
    unload();
    handle_ = openSharedLibrary(path, error);
    if (!handle_) return false;
    plugMain_ = reinterpret_cast<PlugMain>(sharedLibrarySymbol(handle_, "plugMain"));
    if (!plugMain_) {
        error = "no plugMain export in " + path;
        unload();
        return false;
    }
    if (auto setLog = reinterpret_cast<SetLogCallbackFn>(sharedLibrarySymbol(handle_, "SetLogCallback"))) setLog(log);
    auto* info = static_cast<const PluginInfoStruct*>(call(FF_GET_INFO, 0u).PointerValue);
    if (!info || info->APIMajorVersion < 2) {
        error = "not an FFGL 2.x plugin: " + path;
        unload();
        return false;
    }
    if (call(FF_INITIALISE_V2, 0u).UIntValue != FF_SUCCESS) {
        error = "plugin refused to initialise: " + path;
        unload();
        return false;
    }
    return true;
}

void FfglModule::unload() {
    if (plugMain_) call(FF_DEINITIALISE, 0u);
    plugMain_ = nullptr;
    if (handle_) closeSharedLibrary(handle_);
    handle_ = nullptr;
}

FFMixed FfglModule::call(FFUInt32 code, FFMixed input, void* instance) const {
    return plugMain_(code, input, instance);
}

FFMixed FfglModule::call(FFUInt32 code, FFUInt32 value, void* instance) const {
    FFMixed m;
    m.PointerValue = nullptr;
    m.UIntValue = value;
    return call(code, m, instance);
}

FFMixed FfglModule::call(FFUInt32 code, const void* pointer, void* instance) const {
    FFMixed m;
    m.PointerValue = const_cast<void*>(pointer);
    return call(code, m, instance);
}

namespace {
std::string textOr(const void* p) { return p ? static_cast<const char*>(p) : ""; }
}  // namespace

HostPluginInfo FfglModule::describe() const {
    HostPluginInfo out;
    if (auto* info = static_cast<const PluginInfoStruct*>(call(FF_GET_INFO, 0u).PointerValue)) {
        out.apiMajor = info->APIMajorVersion;
        out.apiMinor = info->APIMinorVersion;
        out.id.assign(info->PluginUniqueID, strnlen(info->PluginUniqueID, 4));
        out.name.assign(info->PluginName, strnlen(info->PluginName, 16));
        out.type = info->PluginType;
    }
    if (auto* ext = static_cast<const PluginExtendedInfoStruct*>(call(FF_GET_EXTENDED_INFO, 0u).PointerValue)) {
        out.versionMajor = ext->PluginMajorVersion;
        out.versionMinor = ext->PluginMinorVersion;
        out.description = textOr(ext->Description);
        out.about = textOr(ext->About);
    }
    out.setTime = call(FF_GET_PLUGIN_CAPS, FFUInt32(FF_CAP_SET_TIME)).UIntValue == FF_TRUE;
    out.minInputs = call(FF_GET_PLUGIN_CAPS, FFUInt32(FF_CAP_MINIMUM_INPUT_FRAMES)).UIntValue;
    out.maxInputs = call(FF_GET_PLUGIN_CAPS, FFUInt32(FF_CAP_MAXIMUM_INPUT_FRAMES)).UIntValue;
    out.topLeft = call(FF_GET_PLUGIN_CAPS, FFUInt32(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION)).UIntValue == FF_TRUE;

    const FFUInt32 count = call(FF_GET_NUM_PARAMETERS, 0u).UIntValue;
    for (FFUInt32 i = 0; i < count && count != FF_FAIL; ++i) {
        HostParamInfo p;
        p.index = i;
        p.name = textOr(call(FF_GET_PARAMETER_NAME, i).PointerValue);
        p.type = call(FF_GET_PARAMETER_TYPE, i).UIntValue;
        if (p.type != FF_TYPE_TEXT && p.type != FF_TYPE_FILE)
            p.defaultValue = ffFloat(call(FF_GET_PARAMETER_DEFAULT, i));
        GetRangeStruct range = {i, {0.f, 1.f}};
        if (call(FF_GET_RANGE, &range).UIntValue == FF_SUCCESS) {
            p.rangeMin = range.range.min;
            p.rangeMax = range.range.max;
        }
        char group[64] = {};
        GetGroupStruct g = {i, {group, sizeof group - 1}};
        if (call(FF_GET_PARAMETER_GROUP, &g).UIntValue == FF_SUCCESS) p.group = group;
        if (p.type == FF_TYPE_OPTION) {
            const FFUInt32 n = call(FF_GET_NUM_PARAMETER_ELEMENTS, i).UIntValue;
            for (FFUInt32 e = 0; e < n && n != FF_FAIL; ++e) {
                GetParameterElementNameStruct q = {i, e};
                HostParamInfo::Element el;
                el.name = textOr(call(FF_GET_PARAMETER_ELEMENT_NAME, &q).PointerValue);
                el.value = ffFloat(call(FF_GET_PARAMETER_ELEMENT_DEFAULT, &q));
                p.elements.push_back(el);
            }
        }
        out.params.push_back(p);
    }
    return out;
}

}  // namespace fx
