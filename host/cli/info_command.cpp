#include <cstdio>
#include <string>

#include "host/args/arg_parser.h"
#include "host/cli/commands.h"
#include "host/ffgl_module.h"
#include "host/json_writer.h"
#include "host/media_path.h"

namespace {

void printLog(const char* text) { std::fprintf(stderr, "[plugin] %s\n", text); }

const char* typeName(FFUInt32 type) {
    switch (type) {
        case FF_TYPE_BOOLEAN: return "boolean";
        case FF_TYPE_EVENT: return "event";
        case FF_TYPE_STANDARD: return "standard";
        case FF_TYPE_OPTION: return "option";
        case FF_TYPE_TEXT: return "text";
        case FF_TYPE_FILE: return "file";
        default: return "other";
    }
}

}  // namespace

const char kInfoUsage[] = "info PLUGIN.so                 print the plugin's information and parameters as JSON";

int runInfo(int argc, char** argv) {
    std::string plugin;
    fx::ArgParser args("ffgl-host", kInfoUsage);
    args.positional("PLUGIN", plugin);
    if (!args.parse(argc, argv)) return args.exitCode();
    fx::FfglModule module;
    std::string error;
    if (!module.load(fx::existingFileAsPath(plugin), printLog, error)) return fx::reportFailure("ffgl-host", error);
    const fx::HostPluginInfo info = module.describe();
    using fx::jsonNumber;
    using fx::jsonString;
    std::string out = "{\n";
    out += "  \"id\": " + jsonString(info.id) + ",\n";
    out += "  \"name\": " + jsonString(info.name) + ",\n";
    out += "  \"api\": \"" + std::to_string(info.apiMajor) + "." + std::to_string(info.apiMinor) + "\",\n";
    out += "  \"type\": " +
           std::string(info.type == FF_EFFECT   ? "\"effect\""
                       : info.type == FF_SOURCE ? "\"source\""
                                                : "\"mixer\"") +
           ",\n";
    out += "  \"version\": \"" + std::to_string(info.versionMajor) + "." + std::to_string(info.versionMinor) + "\",\n";
    out += "  \"description\": " + jsonString(info.description) + ",\n";
    out += "  \"about\": " + jsonString(info.about) + ",\n";
    out += "  \"minInputs\": " + std::to_string(info.minInputs) + ",\n";
    out += "  \"maxInputs\": " + std::to_string(info.maxInputs) + ",\n";
    out += "  \"parameters\": [";
    for (size_t i = 0; i < info.params.size(); ++i) {
        const fx::HostParamInfo& p = info.params[i];
        out += i ? ",\n    {" : "\n    {";
        out += "\"index\": " + std::to_string(p.index);
        out += ", \"name\": " + jsonString(p.name);
        out += ", \"type\": " + jsonString(typeName(p.type));
        out += ", \"ffglType\": " + std::to_string(p.type);
        out += ", \"default\": " + jsonNumber(p.defaultValue);
        out += ", \"range\": [" + jsonNumber(p.rangeMin) + ", " + jsonNumber(p.rangeMax) + "]";
        out += ", \"group\": " + jsonString(p.group);
        if (p.type == FF_TYPE_OPTION) {
            out += ", \"options\": [";
            for (size_t e = 0; e < p.elements.size(); ++e)
                out += (e ? ", {\"name\": " : "{\"name\": ") + jsonString(p.elements[e].name) +
                       ", \"value\": " + jsonNumber(p.elements[e].value) + "}";
            out += "]";
        }
        out += "}";
    }
    out += "\n  ]\n}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
