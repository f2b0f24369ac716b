// Our FFGL 2.x plugin layer: parameter bookkeeping, the plugin base class and
// the module's registration record. plugMain (ffgl/plug_main.cpp) drives them.
#pragma once
#include <string>
#include <vector>

#include "ffgl/ffgl.h"

// What the host learns about each parameter. Every instance (and the prototype)
// registers the same list in its constructor.
class CFFGLPluginManager {
public:
    virtual ~CFFGLPluginManager() = default;

    FFUInt32 GetNumParams() const { return FFUInt32(params_.size()); }
    FFUInt32 GetMinInputs() const { return minInputs_; }
    FFUInt32 GetMaxInputs() const { return maxInputs_; }
    bool SupportsTopLeftTextureOrientation() const { return topLeft_; }

    // Null / FF_FAIL style answers are left to plugMain; these return false or
    // null for an index that was never registered.
    const char* GetParamName(FFUInt32 index) const;
    bool GetParamType(FFUInt32 index, FFUInt32& type) const;
    bool GetParamDefault(FFUInt32 index, float& value) const;
    const char* GetParamGroup(FFUInt32 index) const;
    FFUInt32 GetNumParamElements(FFUInt32 index) const;
    const char* GetParamElementName(FFUInt32 index, FFUInt32 element) const;
    bool GetParamElementValue(FFUInt32 index, FFUInt32 element, float& value) const;

protected:
    explicit CFFGLPluginManager(bool supportTopLeftTextureOrientation) : topLeft_(supportTopLeftTextureOrientation) {}

    void SetMinInputs(FFUInt32 n) { minInputs_ = n; }
    void SetMaxInputs(FFUInt32 n) { maxInputs_ = n; }

    // Standard-type parameter whose default is clamped into 0..1.
    void SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, float defaultValue);
    void SetParamInfo(FFUInt32 index, const char* name, FFUInt32 type, bool defaultValue);
    void SetOptionParamInfo(FFUInt32 index, const char* name, FFUInt32 elementCount, float defaultValue);
    void SetParamElementInfo(FFUInt32 index, FFUInt32 element, const char* name, float value);
    void SetParamGroup(FFUInt32 index, const char* group);
    // Replaces a registered default without clamping.
    void OverrideParamDefault(FFUInt32 index, float value);

private:
    struct Element {
        std::string name;
        float value = 0.f;
    };
    struct Param {
        bool registered = false;
        std::string name;
        FFUInt32 type = FF_TYPE_STANDARD;
        float defaultValue = 0.f;
        std::string group;
        std::vector<Element> elements;
    };
    Param* slot(FFUInt32 index);
    const Param* find(FFUInt32 index) const;

    std::vector<Param> params_;
    FFUInt32 minInputs_ = 0;
    FFUInt32 maxInputs_ = 0;
    bool topLeft_ = false;
};

class CFFGLPlugin : public CFFGLPluginManager {
public:
    explicit CFFGLPlugin(bool supportTopLeftTextureOrientation)
        : CFFGLPluginManager(supportTopLeftTextureOrientation) {}
    ~CFFGLPlugin() override = default;

    virtual FFResult InitGL(const FFGLViewportStruct* viewport);
    virtual FFResult DeInitGL() { return FF_SUCCESS; }
    virtual char* GetParameterDisplay(FFUInt32 index);
    virtual FFResult SetFloatParameter(FFUInt32 index, float value) { return FF_FAIL; }
    virtual FFResult SetTextParameter(FFUInt32 index, const char* value) { return FF_FAIL; }
    virtual float GetFloatParameter(FFUInt32 index) { return 0.f; }
    virtual char* GetTextParameter(FFUInt32 index);
    virtual FFResult ProcessOpenGL(ProcessOpenGLStruct* pGL) { return FF_FAIL; }
    virtual FFResult SetTime(double time);
    virtual void SetBeatInfo(float bpm, float barPhase);
    virtual void SetHostInfo(const char* name, const char* version) {}
    virtual void SetSampleRate(FFUInt32 rate) {}
    virtual FFUInt32 GetInputStatus(FFUInt32 channel);
    virtual char* GetShortName() { return nullptr; }
    virtual FFResult Connect() { return FF_SUCCESS; }
    virtual FFResult Disconnect() { return FF_SUCCESS; }
    virtual FFResult Resize(const FFGLViewportStruct* viewport);

protected:
    FFGLViewportStruct currentViewport = {0, 0, 0, 0};
    double hostTime = 0.0;
    bool hostTimeSent = false;  // the host has sent a time: it drives the clock
    float bpm = 120.f;
    float barPhase = 0.f;
};

using FFGLPluginFactory = FFResult (*)(CFFGLPlugin** instance);
// One line for the host's log, called on the host's GL thread.
using FFGLLogFunction = void (*)(const char* line);

// The module's one registration: constructed while the module loads. `log`
// tells the host why an instantiation failed before the instance's InitGL.
class CFFGLPluginInfo {
public:
    CFFGLPluginInfo(FFGLPluginFactory factory, const char* uniqueId, const char* name, FFUInt32 apiMajor,
                    FFUInt32 apiMinor, FFUInt32 pluginMajor, FFUInt32 pluginMinor, FFUInt32 pluginType,
                    const char* description, const char* about, FFGLLogFunction log);

    static const CFFGLPluginInfo* registered();

    FFGLPluginFactory factory() const { return factory_; }
    FFGLLogFunction log() const { return log_; }
    const PluginInfoStruct* info() const { return &info_; }
    const PluginExtendedInfoStruct* extendedInfo() const { return &extended_; }

private:
    FFGLPluginFactory factory_;
    FFGLLogFunction log_;
    PluginInfoStruct info_;
    PluginExtendedInfoStruct extended_;
};
