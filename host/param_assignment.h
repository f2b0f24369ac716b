// "NAME=VALUE" from the command line, resolved against a plugin's parameters.
#pragma once
#include <string>

#include "host/ffgl_module.h"

namespace fx {

// VALUE is a number (the value the host sends), or for option parameters one
// of the option names. False with a message when nothing matches.
bool resolveAssignment(const HostPluginInfo& info, const std::string& text, FFUInt32& index, float& value,
                       std::string& error);

}  // namespace fx
