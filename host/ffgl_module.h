// A loaded FFGL plugin module, spoken to only through its exported plugMain
// and SetLogCallback, exactly as a host does.
#pragma once
#include <string>
#include <vector>

#include "ffgl/ffgl.h"

namespace fx {

struct HostParamInfo {
    FFUInt32 index = 0;
    std::string name;
    FFUInt32 type = 0;
    float defaultValue = 0.f;
    float rangeMin = 0.f, rangeMax = 1.f;
    std::string group;
    struct Element {
        std::string name;
        float value = 0.f;
    };
    std::vector<Element> elements;  // option parameters only
};

struct HostPluginInfo {
    FFUInt32 apiMajor = 0, apiMinor = 0;
    std::string id, name;
    FFUInt32 type = 0;
    FFUInt32 versionMajor = 0, versionMinor = 0;
    std::string description, about;
    FFUInt32 minInputs = 0, maxInputs = 0;
    bool setTime = false, topLeft = false;
    std::vector<HostParamInfo> params;
};

class FfglModule {
public:
    using PlugMain = FFMixed (*)(FFUInt32, FFMixed, void*);
    using LogCallback = void (*)(const char*);
    using SetLogCallbackFn = void (*)(LogCallback);

    FfglModule() = default;
    ~FfglModule();
    FfglModule(const FfglModule&) = delete;
    FfglModule& operator=(const FfglModule&) = delete;

    // Load the library, resolve plugMain, install `log` through SetLogCallback when exported,
    // then get info (API major >= 2) and initialise (code 34).
    bool load(const std::string& path, LogCallback log, std::string& error);
    // Deinitialise (code 2) and unload the library.
    void unload();

    FFMixed call(FFUInt32 code, FFMixed input, void* instance = nullptr) const;
    FFMixed call(FFUInt32 code, FFUInt32 value, void* instance = nullptr) const;
    FFMixed call(FFUInt32 code, const void* pointer, void* instance = nullptr) const;

    // Reads the metadata in the order a host does (13, 10, 4, then 5, 15, 6, 41, 50, 31/35/36).
    HostPluginInfo describe() const;

    void* handle() const { return handle_; }
    bool loaded() const { return plugMain_ != nullptr; }

private:
    void* handle_ = nullptr;
    PlugMain plugMain_ = nullptr;
};

float ffFloat(FFMixed m);
FFMixed ffMixedFloat(float f);

}  // namespace fx
