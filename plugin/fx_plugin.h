// The plugin instance: one per host use of the effect, plus the prototype the
// FFGL layer only queries.
#pragma once
#include <memory>
#include <vector>

#include "analysis/subject.h"
#include "ffgl/ffgl_plugin.h"
#include "ffgl/offline_render.h"
#include "plugin/descriptor.h"
#include "plugin/frame_clock.h"
#include "plugin/look_clock.h"
#include "render/effect.h"
#include "render/program.h"
#include "render/texture.h"

class FxPlugin : public CFFGLPlugin, public OfflineRenderHooks {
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

    FFResult InitGL(const FFGLViewportStruct* viewport) override;
    FFResult DeInitGL() override;
    FFResult ProcessOpenGL(ProcessOpenGLStruct* pGL) override;
    void SetBeatInfo(float newBpm, float newBarPhase) override;
    FFResult EnableOfflineRender() override;
    FFResult GetRefinedMask(uint32_t& texture) override;

private:
    friend struct FxPluginTestAccess;  // swaps in a test clock and look

    void buildParameters();
    void gatherLookValues();
    void drawBypass(const fx::FrameInfo& f);
    void runPersonStage(fx::FrameInfo& f, const fx::FrameClock::Reading& capture);

    int32_t mixIndex = -1;
    int32_t personIndex = -1;
    int32_t edgeSoftIndex = -1;
    std::vector<float> values;  // in the host's order of rows
    std::vector<fx::ParamDef> paramDefs;
    std::vector<int32_t> lookRowHostIndex;  // by the look's own order of rows
    std::vector<float> lookValues;
    char displayText[128] = {};
    std::unique_ptr<fx::Effect> effect;
    fx::Subject subject;
    fx::Program copyProgram;
    uint32_t triangle = 0;
    bool bypassed = false;
    fx::Texture whiteMask;
    bool glReady = false;
    fx::LookClock clock;
    fx::FrameClock captureClock;  // live captures and their smoothing follow the wall
    bool beatSent = false;        // else the beat runs from the look's clock at the default tempo
    int64_t frameCount = 0;
    bool offline = false;  // frames follow the host's time alone (ffgl/offline_render.h)
    double (*readClock)() = &fx::moduleClockSeconds;
};
