#include <gtest/gtest.h>

#include "plugin/param_display.h"

namespace {

std::string shown(const fx::ParamDef& row, float value) {
    char out[128];
    fx::formatParamDisplay(row, value, out);
    return out;
}

fx::ParamDef slider(fx::ParamDisplay display) { return {"S", fx::ParamFloat, 0.f, nullptr, nullptr, display}; }

TEST(ParamDisplay, MapsSlidersThroughTheirRange) {
    struct Case {
        fx::ParamDisplay display;
        float value;
        const char* expected;
    };
    const fx::ParamDisplay columns = {40.f, 240.f, 0}, cut = {0.f, 100.f, 0};
    const Case cases[] = {
        {columns, 0.45f, "130"},
        {columns, 0.f, "40"},
        {columns, 1.f, "240"},
        {fx::kPercentDisplay, 1.f, "100 %"},
        {fx::kPercentDisplay, 0.25f, "25 %"},
        {cut, 0.36f, "36"},
        {{5.f, 10.f}, 0.5f, "7.50"},  // two places unless told
        {{}, 0.25f, "0.25"},          // no range: the value itself
    };
    for (const Case& c : cases) {
        const fx::ParamDisplay& d = c.display;
        EXPECT_EQ(shown(slider(d), c.value), c.expected)
            << d.lo << ".." << d.hi << ", " << d.decimals << " places, unit '" << d.unit << "'";
    }
}

TEST(ParamDisplay, NonSlidersPrintTheStoredValue) {
    const fx::ParamDef option = {"O", fx::ParamOption, 0.f, nullptr, "a|b|c", {0.f, 100.f, 0}};
    const fx::ParamDef boolean = {"B", fx::ParamBool, 0.f, nullptr, nullptr, {}};
    EXPECT_EQ(shown(option, 2.f), "2.00");
    EXPECT_EQ(shown(boolean, 1.f), "1.00");
}

TEST(ParamDisplay, LongUnitsAreCut) {
    const std::string unit(200, 'x');
    EXPECT_EQ(shown(slider({0.f, 1.f, 1, unit.c_str()}), 0.5f), "0.5" + std::string(124, 'x'));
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
