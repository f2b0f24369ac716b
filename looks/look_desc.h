// A look as a module carries it: its identity, parameters and factory.
#pragma once
#include <cstdint>

namespace fx {

class Effect;

enum ParamKind : int32_t { ParamFloat = 0, ParamBool = 1, ParamEvent = 2, ParamOption = 3 };

struct ParamDef {
    const char* name;
    int32_t kind;
    float defaultValue;   // 0..1 for kinds 0-2, the option index for kind 3
    const char* group;    // may be null
    const char* options;  // kind 3: names separated by '|'
    const char* display;  // kind 0: "lo|hi|printf format"
};

enum LookFlags : int32_t { LookUsesPerson = 1 << 0, LookUsesFace = 1 << 1 };

struct LookDesc {
    const char* id;
    const char* name;
    const char* description;
    int32_t flags;
    const ParamDef* paramTable;
    int32_t paramCount;
    Effect* (*factory)();
    // Rows added in later versions. The look reads them after its first rows;
    // the host lists them after the plugin's own, so that every published row
    // keeps its index and saved host settings load.
    const ParamDef* laterParams = nullptr;
    int32_t laterParamCount = 0;
    const char* about = "";  // the host's one-line "about" text
};

}  // namespace fx
