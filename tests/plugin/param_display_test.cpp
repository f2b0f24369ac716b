/*
 * Checks how a slider's stored value turns into display text and how an option string is split
 * into its pieces, as plain function calls that need no GL context. The display cases build a
 * parameter row, format it into a local buffer and compare the whole resulting string.
 */
#include <gtest/gtest.h>

#include "plugin/param_display.h"

namespace {

std::string shown(const fx::ParamDef& row, float value) {
    char out[128];
    fx::formatParamDisplay(row, value, out);
    return out;
}

fx::ParamDef slider(const char* display) { return {"S", fx::ParamFloat, 0.f, nullptr, nullptr, display}; }

TEST(ParamDisplay, MapsSlidersThroughTheirRange) {
    struct Case {
        const char* display;
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {"40|240|%.0f", 0.45f, "130"},    {"40|240|%.0f", 0.f, "40"},
        {"40|240|%.0f", 1.f, "240"},      {"0|100|%.0f %%", 1.f, "100 %"},
        {"0|100|%.0f %%", 0.25f, "25 %"}, {"0|100|%.0f", 0.36f, "36"},
        {"5|10", 0.5f, "7.50"},           {nullptr, 0.25f, "0.25"},
        {"junk", 0.5f, "0.50"},           {"7", 0.5f, "0.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(slider(c.display), c.value), c.expected) << (c.display ? c.display : "null");
}

TEST(ParamDisplay, NonSlidersPrintTheStoredValue) {
    const fx::ParamDef option = {"O", fx::ParamOption, 0.f, nullptr, "a|b|c", "0|100|%.0f"};
    const fx::ParamDef boolean = {"B", fx::ParamBool, 0.f, nullptr, nullptr, nullptr};
    EXPECT_EQ(shown(option, 2.f), "2.00");
    EXPECT_EQ(shown(boolean, 1.f), "1.00");
}

TEST(ParamDisplay, LongFormatsAreCut) {
    // The text stops at 47 characters although the caller's buffer holds 128, so the number after
    // the hundred letters is lost.
    const std::string display = "0|1|" + std::string(100, 'x') + "%.1f";
    EXPECT_EQ(shown(slider(display.c_str()), 0.5f), std::string(47, 'x'));
}

TEST(SplitOptions, KeepsEmptyPieces) {
    using V = std::vector<std::string>;
    EXPECT_EQ(fx::splitOptions("Auto|AI Person|Input Alpha|Whole Frame"),
              (V{"Auto", "AI Person", "Input Alpha", "Whole Frame"}));
    EXPECT_EQ(fx::splitOptions(""), (V{""}));
    EXPECT_EQ(fx::splitOptions(nullptr), (V{""}));
    EXPECT_EQ(fx::splitOptions("a||b|"), (V{"a", "", "b", ""}));
}

}  // namespace
