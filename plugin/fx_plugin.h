// The plugin instance: one per host use of the effect, plus the prototype the
// FFGL layer only queries.
#pragma once
#include <memory>
#include <vector>

#include "ffgl/ffgl_plugin.h"
#include "plugin/look_desc.h"
#include "render/effect.h"

class FxPlugin : public CFFGLPlugin {
public:
    FxPlugin();
    ~FxPlugin() override;
    FxPlugin(const FxPlugin&) = delete;
    FxPlugin& operator=(const FxPlugin&) = delete;

    static FFResult create(CFFGLPlugin** instance);

    char* GetParameterDisplay(FFUInt32 index) override;
    FFResult SetFloatParameter(FFUInt32 index, float value) override;
    FFResult SetTextParameter(FFUInt32 index, const char* value) override;
    float GetFloatParameter(FFUInt32 index) override;
    char* GetTextParameter(FFUInt32 index) override;

private:
    void buildParameters();

    int32_t mixIndex = -1;
    int32_t personIndex = -1;
    int32_t edgeSoftIndex = -1;
    std::vector<float> values;
    std::vector<fx::ParamDef> paramDefs;
    char displayText[128] = {};
    std::unique_ptr<fx::Effect> effect;
};
