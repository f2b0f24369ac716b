#include "plugin/fx_plugin.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

#include "plugin/param_display.h"

namespace {

const fx::ParamDef kMixRow = {"Mix", fx::ParamFloat, 1.0f, "Mix", nullptr, "0|100|%.0f %%"};
const fx::ParamDef kPersonRow = {"Person", fx::ParamOption, 0.f, "Person", "Auto|AI Person|Input Alpha|Whole Frame",
                                 nullptr};
const fx::ParamDef kEdgeSoftRow = {"Edge Soft", fx::ParamFloat, 0.25f, "Person", nullptr, "0|100|%.0f %%"};

}  // namespace

FxPlugin::FxPlugin() : CFFGLPlugin(false) {
    SetMinInputs(1);
    SetMaxInputs(1);
    buildParameters();
    effect.reset(fx::kLook->factory ? fx::kLook->factory() : nullptr);
}

// The look goes first; the analyser's destructor then joins a worker that still runs.
FxPlugin::~FxPlugin() {
    assert(triangle == 0 && "FxPlugin destroyed without DeInitGL()");
    effect.reset();
}

FFResult FxPlugin::create(CFFGLPlugin** instance) {
    *instance = new FxPlugin();
    return FF_SUCCESS;
}

// The host's rows: the look's first rows, the plugin's own, then the rows
// the look added later, so that every published row keeps its index.
void FxPlugin::buildParameters() {
    const fx::LookDesc& look = *fx::kLook;
    const int32_t firstRows = std::max(look.paramCount, 0), laterRows = std::max(look.laterParamCount, 0);
    paramDefs.assign(look.paramTable, look.paramTable + firstRows);
    mixIndex = int32_t(paramDefs.size());
    paramDefs.push_back(kMixRow);
    if (look.flags & fx::LookUsesPerson) {
        personIndex = int32_t(paramDefs.size());
        paramDefs.push_back(kPersonRow);
        edgeSoftIndex = int32_t(paramDefs.size());
        paramDefs.push_back(kEdgeSoftRow);
    }
    const int32_t laterStart = int32_t(paramDefs.size());
    paramDefs.insert(paramDefs.end(), look.laterParams, look.laterParams + laterRows);
    lookRowHostIndex.clear();
    for (int32_t i = 0; i < firstRows; ++i) lookRowHostIndex.push_back(i);
    for (int32_t i = 0; i < laterRows; ++i) lookRowHostIndex.push_back(laterStart + i);
    lookValues.assign(lookRowHostIndex.size(), 0.f);

    values.assign(paramDefs.size(), 0.f);
    for (size_t i = 0; i < paramDefs.size(); ++i) {
        const fx::ParamDef& row = paramDefs[i];
        const FFUInt32 index = FFUInt32(i);
        values[i] = row.defaultValue;
        switch (row.kind) {
            case fx::ParamFloat:
                SetParamInfo(index, row.name, FF_TYPE_STANDARD, GetFloatParameter(index));
                OverrideParamDefault(index, row.defaultValue);
                break;
            case fx::ParamBool: SetParamInfo(index, row.name, FF_TYPE_BOOLEAN, row.defaultValue > 0.5f); break;
            case fx::ParamEvent: SetParamInfo(index, row.name, FF_TYPE_EVENT, false); break;
            case fx::ParamOption: {
                const std::vector<std::string> pieces = fx::splitOptions(row.options);
                SetOptionParamInfo(index, row.name, FFUInt32(pieces.size()), row.defaultValue);
                for (size_t j = 0; j < pieces.size(); ++j)
                    SetParamElementInfo(index, FFUInt32(j), pieces[j].c_str(), float(j));
                break;
            }
            default: continue;
        }
        if (row.group && row.group[0]) SetParamGroup(index, row.group);
    }
}

void FxPlugin::gatherLookValues() {
    for (size_t i = 0; i < lookRowHostIndex.size(); ++i) lookValues[i] = values[size_t(lookRowHostIndex[i])];
}

FFResult FxPlugin::SetFloatParameter(FFUInt32 index, float value) {
    if (index >= values.size() || std::isnan(value) || std::fabs(value) > FLT_MAX) return FF_FAIL;
    float hi = 1.f;
    if (paramDefs[index].kind == fx::ParamOption)
        hi = float(std::max<int64_t>(int64_t(GetNumParamElements(index)) - 1, 0));
    values[index] = std::min(std::max(value, 0.f), hi);
    return FF_SUCCESS;
}

FFResult FxPlugin::SetTextParameter(FFUInt32, const char*) { return FF_FAIL; }

float FxPlugin::GetFloatParameter(FFUInt32 index) { return index < values.size() ? values[index] : 0.f; }

char* FxPlugin::GetTextParameter(FFUInt32) {
    static char empty[1] = {0};
    return empty;
}

char* FxPlugin::GetParameterDisplay(FFUInt32 index) {
    displayText[0] = 0;
    if (index < paramDefs.size() && index < values.size())
        fx::formatParamDisplay(paramDefs[index], values[index], displayText);
    return displayText;
}
