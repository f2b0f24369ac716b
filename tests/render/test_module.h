// Stand-ins for what the plugin module gives the render library: the log
// channel (messages are collected here) and the look descriptor.
#pragma once
#include <string>
#include <vector>

namespace fx::test {

extern const char kTestLookName[];
constexpr int kTestLookParams = 8;

// Messages logged since the last call, oldest first.
std::vector<std::string> takeLog();

}  // namespace fx::test
