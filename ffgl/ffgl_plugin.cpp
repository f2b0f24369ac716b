/*
 * Keeps the parameter list a plugin registers, the base class's default answers to host calls, and
 * the module's single registration record. Registration writes through slot(), which creates
 * entries, while the getters read through find(), which refuses indices that were never
 * registered. Options are declared before their elements are filled in. The record's constructor
 * publishes its own address, which registered() later hands out.
 */
#include "ffgl/ffgl_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Registering index 5 first makes six entries, 0 to 4 staying unregistered, yet GetNumParams
// counts them all. Growth moves the entries, so the pointer holds only until the next call.
CFFGLPluginManager::Param* CFFGLPluginManager::slot(FFUInt32 index) {
    if (index >= params_.size()) params_.resize(size_t(index) + 1);
    Param& p = params_[index];
    p.registered = true;
    return &p;
}

const CFFGLPluginManager::Param* CFFGLPluginManager::find(FFUInt32 index) const {
    if (index >= params_.size() || !params_[index].registered) return nullptr;
    return &params_[index];
}

void CFFGLPluginManager::SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue) {
    Param* p = slot(index);
    p->name = name ? name : "";
    p->type = type;
    p->defaultValue = std::min(std::max(defaultValue, 0.f), 1.f);
}

// The default's type picks the overload: 1.f or true. A plain int converts equally well to either
// and does not compile.
void CFFGLPluginManager::SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, bool defaultValue) {
    Param* p = slot(index);
    p->name = name ? name : "";
    p->type = type;
    p->defaultValue = defaultValue ? 1.f : 0.f;
}

void CFFGLPluginManager::SetOptionParamInfo(FFUInt32 index, const char* name, FFUInt32 elementCount,
                                            float defaultValue) {
    Param* p = slot(index);
    p->name = name ? name : "";
    p->type = FF_TYPE_OPTION;
    // Not clamped to 0..1, since an option's default may be an element value such as 3.
    p->defaultValue = defaultValue;
    // Drops elements set earlier, so this call must come before SetParamElementInfo, which ignores
    // elements beyond this count.
    p->elements.assign(elementCount, Element{});
}

void CFFGLPluginManager::SetParamElementInfo(FFUInt32 index, FFUInt32 element, const char* name, float value) {
    if (index >= params_.size() || element >= params_[index].elements.size()) return;
    Element& e = params_[index].elements[element];
    e.name = name ? name : "";
    e.value = value;
}

void CFFGLPluginManager::SetParamGroup(FFUInt32 index, const char* group) {
    if (index < params_.size()) params_[index].group = group ? group : "";
}

// Must follow SetParamInfo, which would otherwise overwrite the value; an index beyond the list is
// ignored and does not grow it.
void CFFGLPluginManager::OverrideParamDefault(FFUInt32 index, float value) {
    if (index < params_.size()) params_[index].defaultValue = value;
}

const char* CFFGLPluginManager::GetParamName(FFUInt32 index) const {
    const Param* p = find(index);
    // The pointer refers to the stored string, so it is good only until the parameter is renamed
    // or the list grows.
    return p ? p->name.c_str() : nullptr;
}

bool CFFGLPluginManager::GetParamType(FFUInt32 index, FFUInt32& type) const {
    const Param* p = find(index);
    // On failure the caller's variable is left untouched; the return value alone tells whether it
    // was set.
    if (p) type = p->type;
    return p != nullptr;
}

bool CFFGLPluginManager::GetParamDefault(FFUInt32 index, float& value) const {
    const Param* p = find(index);
    if (p) value = p->defaultValue;
    return p != nullptr;
}

const char* CFFGLPluginManager::GetParamGroup(FFUInt32 index) const {
    const Param* p = find(index);
    return p ? p->group.c_str() : nullptr;
}

FFUInt32 CFFGLPluginManager::GetNumParamElements(FFUInt32 index) const {
    const Param* p = find(index);
    return p ? FFUInt32(p->elements.size()) : 0;
}

const char* CFFGLPluginManager::GetParamElementName(FFUInt32 index, FFUInt32 element) const {
    const Param* p = find(index);
    if (!p || element >= p->elements.size()) return nullptr;
    return p->elements[element].name.c_str();
}

bool CFFGLPluginManager::GetParamElementValue(FFUInt32 index, FFUInt32 element, float& value) const {
    const Param* p = find(index);
    if (!p || element >= p->elements.size()) return false;
    value = p->elements[element].value;
    return true;
}

FFResult CFFGLPlugin::InitGL(const FFGLViewportStruct* viewport) {
    // A null viewport keeps the current one and still succeeds, whereas Resize rejects it.
    if (viewport) currentViewport = *viewport;
    return FF_SUCCESS;
}

char* CFFGLPlugin::GetParameterDisplay(FFUInt32) {
    // Static, so the returned pointer outlives the call; the buffer is shared by all instances and
    // must stay empty.
    static char empty[1] = {0};
    return empty;
}

char* CFFGLPlugin::GetTextParameter(FFUInt32) {
    static char empty[1] = {0};
    return empty;
}

FFResult CFFGLPlugin::SetTime(double time) {
    // A NaN or infinite time would stop the look's clock for good.
    if (!std::isfinite(time)) return FF_FAIL;
    hostTime = time;
    hostTimeSent = true;
    return FF_SUCCESS;
}

void CFFGLPlugin::SetBeatInfo(float newBpm, float newBarPhase) {
    bpm = newBpm;
    barPhase = newBarPhase;
}

// Judged by the channel number alone: with one input at most, channel 0 gives 1 and channel 1
// gives FF_FAIL.
FFUInt32 CFFGLPlugin::GetInputStatus(FFUInt32 channel) { return channel < GetMaxInputs() ? 1u : FF_FAIL; }

FFResult CFFGLPlugin::Resize(const FFGLViewportStruct* viewport) {
    if (!viewport) return FF_FAIL;
    currentViewport = *viewport;
    return FF_SUCCESS;
}

namespace {
// Set to null before any constructor runs, so a record built while the module loads can safely
// store itself here. A later record would replace it.
const CFFGLPluginInfo* gRegistered = nullptr;

// Byte by byte, stopping after a terminating zero or at the field's end.
void copyField(char* field, size_t size, const char* text) {
    // Clearing first leaves no stray bytes after a short text, and makes a null text an all-zero
    // field. A text as long as the field gets no terminator.
    std::memset(field, 0, size);
    for (size_t i = 0; text && i < size; ++i) {
        field[i] = text[i];
        if (text[i] == 0) break;
    }
}
}  // namespace

CFFGLPluginInfo::CFFGLPluginInfo(FFGLPluginFactory factory, const char* uniqueId, const char* name, FFUInt32 apiMajor,
                                 FFUInt32 apiMinor, FFUInt32 pluginMajor, FFUInt32 pluginMinor, FFUInt32 pluginType,
                                 const char* description, const char* about, FFGLLogFunction log)
    : factory_(factory), log_(log) {
    info_.APIMajorVersion = apiMajor;
    info_.APIMinorVersion = apiMinor;
    copyField(info_.PluginUniqueID, sizeof(info_.PluginUniqueID), uniqueId);
    copyField(info_.PluginName, sizeof(info_.PluginName), name);
    info_.PluginType = pluginType;
    extended_.PluginMajorVersion = pluginMajor;
    extended_.PluginMinorVersion = pluginMinor;
    // Only the pointers are kept, so both texts must live as long as the record; string literals
    // do.
    extended_.Description = description;
    extended_.About = about;
    extended_.FreeFrameExtendedDataSize = 0;
    extended_.FreeFrameExtendedDataBlock = nullptr;
    gRegistered = this;
}

const CFFGLPluginInfo* CFFGLPluginInfo::registered() { return gRegistered; }
