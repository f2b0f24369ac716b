// "NAME=VALUE" from the command line, resolved against a plugin's parameters.
#pragma once
#include <functional>
#include <string>

#include "host/ffgl_module.h"

namespace fx {

// What the plugin shows for a value of a parameter (its display text).
using DisplayLookup = std::function<std::string(FFUInt32 index, float value)>;

// VALUE is a number the host sends: within the parameter's range (0..1), for
// option parameters within their element values; or an option's name, or on /
// off for on/off parameters. False with a message when nothing matches; a
// number out of range is named with what the default shows as, when `display`
// is given ("Columns takes 0..1; 0.45 shows as 130").
bool resolveAssignment(const HostPluginInfo& info, const std::string& text, FFUInt32& index, float& value,
                       std::string& error, const DisplayLookup& display = {});

}  // namespace fx
