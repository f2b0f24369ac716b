/*
 * Gathers formatted messages in one file-level vector, which takeLog empties by swapping it out,
 * so a second call returns nothing until more is logged. The fixed buffer cuts a message after
 * 2047 characters. kLook points at a constant descriptor.
 */
#include "tests/render/test_module.h"

#include "plugin/log.h"
#include "plugin/look_desc.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::vector<std::string> logged;

const fx::LookDesc kTestLook = {"Test", fx::test::kTestLookName, "render tests", 0, nullptr,
                                fx::test::kTestLookParams, nullptr};

}  // namespace

void logMessage(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logged.emplace_back(text);
}

namespace fx {

const LookDesc* const kLook = &kTestLook;

namespace test {

const char kTestLookName[] = "Test Look";

std::vector<std::string> takeLog() {
    std::vector<std::string> taken;
    taken.swap(logged);
    return taken;
}

}  // namespace test
}  // namespace fx
