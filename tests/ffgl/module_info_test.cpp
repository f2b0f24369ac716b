// The module as a host sees it before any instance exists: dlopen + plugMain only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/host_rows.h"
#include "host/ffgl_module.h"

namespace {

// Checks what the module tells a host that has made no instance: identity, capabilities, the
// parameter list, and how bad requests are turned down. Each test loads the module afresh and
// sends plugMain codes without creating a GL context. Queries that answer with a pointer signal
// refusal by null, those that answer with a number by FF_FAIL, and the tests keep the two apart.
// The expected list is in host index order, so moving a row fails here.
class ModuleInfo : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(module.load(ORBFX_MODULE_PATH, nullptr, error)) << error;
    }
    fx::FfglModule module;
};

TEST_F(ModuleInfo, IdentityAndVersions) {
    auto* info = static_cast<const PluginInfoStruct*>(module.call(FF_GET_INFO, 0u).PointerValue);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->APIMajorVersion, 2u);
    EXPECT_EQ(info->APIMinorVersion, 1u);
    // The ID is four characters with no terminator, so the length has to be given.
    EXPECT_EQ(std::string(info->PluginUniqueID, 4), "Ob18");
    // The name field holds 16 bytes and need not be terminated when full; strnlen keeps the read
    // inside it. This name takes 15.
    EXPECT_EQ(std::string(info->PluginName, strnlen(info->PluginName, 16)), "Orb FX Teletext");
    EXPECT_EQ(info->PluginType, FF_EFFECT);

    auto* ext = static_cast<const PluginExtendedInfoStruct*>(module.call(FF_GET_EXTENDED_INFO, 0u).PointerValue);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->PluginMajorVersion, 1u);
    EXPECT_EQ(ext->PluginMinorVersion, 0u);
    // rfind from position 0 is a starts-with test, which leaves the text inside the parentheses
    // free to vary.
    EXPECT_EQ(std::string(ext->Description)
                  .rfind("Chunky teletext mosaic graphics in the broadcast colours, separated / flashing modes (", 0),
              0u);
    EXPECT_EQ(std::string(ext->Description).back(), ')');
    ASSERT_NE(ext->About, nullptr);
    EXPECT_GT(std::strlen(ext->About), 0u);
    EXPECT_EQ(ext->FreeFrameExtendedDataSize, 0u);
}

// An unsupported capability answers 0, not FF_FAIL.
TEST_F(ModuleInfo, Capabilities) {
    EXPECT_EQ(module.call(FF_GET_PLUGIN_CAPS, 10u).UIntValue, 1u);
    EXPECT_EQ(module.call(FF_GET_PLUGIN_CAPS, 11u).UIntValue, 1u);
    EXPECT_EQ(module.call(FF_GET_PLUGIN_CAPS, 5u).UIntValue, 1u);
    EXPECT_EQ(module.call(FF_GET_PLUGIN_CAPS, 16u).UIntValue, 0u);
    EXPECT_EQ(module.call(FF_GET_PLUGIN_CAPS, 0u).UIntValue, 0u);  // retired
}

TEST_F(ModuleInfo, ParameterList) {
    // For a row that is not an option, `options` stays empty, and the size check below then
    // demands that the module lists no elements.
    struct Expected {
        const char* name;
        FFUInt32 type;
        float defaultValue;
        const char* group;
        std::vector<const char*> options;
    };
    const Expected expected[] = {
        {"Columns", FF_TYPE_STANDARD, 0.45f, "Look", {}},
        {"Colours",
         FF_TYPE_OPTION,
         0.f,
         "Look",
         {"Black/Yellow/Cyan", "Full 8 Colours", "White/Blue", "Red/Yellow", "Green/Black", "Magenta/Cyan"}},
        {"Dark Cut", FF_TYPE_STANDARD, 0.36f, "Look", {}},
        {"Bright Cut", FF_TYPE_STANDARD, 0.52f, "Look", {}},
        {"Separated", FF_TYPE_BOOLEAN, 0.f, "Look", {}},
        {"Flash", FF_TYPE_STANDARD, 0.f, "Look", {}},
        {"Person Bias", FF_TYPE_STANDARD, 0.6f, "Look", {}},
        {"Scanlines", FF_TYPE_STANDARD, 0.6f, "Look", {}},
        {"Mix", FF_TYPE_STANDARD, 1.f, "Mix", {}},
        {"Person", FF_TYPE_OPTION, 0.f, "Person", {"Auto", "AI Person", "Input Alpha", "Whole Frame"}},
        {"Edge Soft", FF_TYPE_STANDARD, 0.25f, "Person", {}},
        {"Steady", FF_TYPE_STANDARD, 0.4f, "Time", {}},
        {"Flash Sync", FF_TYPE_OPTION, 0.f, "Time", {"Clock", "Beat", "Bar"}},
        {"Mosaic", FF_TYPE_OPTION, 0.f, "Time", {"Blocks", "Sextants"}},
    };
    const fx::HostPluginInfo info = module.describe();
    // Fatal on purpose: the loop indexes `expected` by the module's own count and would run past
    // its end if the module had more rows.
    ASSERT_EQ(info.params.size(), std::size(expected));
    for (size_t i = 0; i < info.params.size(); ++i) {
        const fx::HostParamInfo& p = info.params[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(p.name, expected[i].name);
        EXPECT_EQ(p.type, expected[i].type);
        EXPECT_EQ(p.defaultValue, expected[i].defaultValue);
        // The range is 0..1 for option rows too, although their element values are whole indices;
        // those of Colours go up to 5.
        EXPECT_EQ(p.rangeMin, 0.f);
        EXPECT_EQ(p.rangeMax, 1.f);
        EXPECT_EQ(p.group, expected[i].group);
        ASSERT_EQ(p.elements.size(), expected[i].options.size());
        for (size_t e = 0; e < p.elements.size(); ++e) {
            EXPECT_EQ(p.elements[e].name, expected[i].options[e]);
            EXPECT_EQ(p.elements[e].value, float(e));
        }
    }
    // A host that heads each run of one group shows every group name once.
    std::vector<std::string> runs;
    // Collapses neighbours with the same group into one entry, here Look, Mix, Person, Time. A new
    // row appended under "Look" after the Time rows would add a second "Look" run and fail the
    // count.
    for (const fx::HostParamInfo& p : info.params)
        if (runs.empty() || runs.back() != p.group) runs.push_back(p.group);
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(std::count(runs.begin(), runs.end(), runs[i]), 1) << "group " << runs[i];
}

TEST_F(ModuleInfo, GroupCopiesAtMostMaxToWriteWithoutTerminator) {
    char buffer[8];
    // The filler shows exactly which bytes the module writes. Row 10 belongs to "Person", so a
    // limit of 3 gives "Per" and leaves five x's; a terminator would have replaced the fourth
    // byte.
    std::memset(buffer, 'x', sizeof buffer);
    GetGroupStruct q = {10, {buffer, 3}};
    ASSERT_EQ(module.call(FF_GET_PARAMETER_GROUP, &q).UIntValue, FF_SUCCESS);
    EXPECT_EQ(std::string(buffer, 8), "Perxxxxx");
}

TEST_F(ModuleInfo, RefusesOldInitialiseUnknownCodesAndBadArguments) {
    EXPECT_EQ(module.call(FF_INITIALISE, 0u).UIntValue, FF_FAIL);
    for (FFUInt32 code : {3u, 11u, 12u, 14u, 43u, 44u, 47u, 48u, 51u, 999u})
        EXPECT_EQ(module.call(code, 0u).UIntValue, FF_FAIL) << code;
    EXPECT_EQ(module.call(FF_GET_PARAMETER_NAME, fx::test::kHostRowCount).PointerValue, nullptr);
    EXPECT_EQ(module.call(FF_GET_PARAMETER_TYPE, fx::test::kHostRowCount).UIntValue, FF_FAIL);
    EXPECT_EQ(module.call(FF_GET_PARAMETER_DEFAULT, 99u).UIntValue, FF_FAIL);
    GetRangeStruct range = {fx::test::kHostRowCount, {0.f, 0.f}};
    EXPECT_EQ(module.call(FF_GET_RANGE, &range).UIntValue, FF_FAIL);
    EXPECT_EQ(module.call(FF_GET_RANGE, nullptr).UIntValue, FF_FAIL);
    // Row 1, Colours, has six options numbered 0 to 5, so element 6 is the first invalid one.
    GetParameterElementNameStruct element = {1, 6};
    EXPECT_EQ(module.call(FF_GET_PARAMETER_ELEMENT_NAME, &element).PointerValue, nullptr);
    EXPECT_EQ(module.call(FF_GET_PARAMETER_ELEMENT_DEFAULT, &element).UIntValue, FF_FAIL);
    EXPECT_EQ(module.call(FF_INSTANTIATE_GL, nullptr).UIntValue, FF_FAIL);
}

TEST_F(ModuleInfo, UsageVisibilityShortNameAndThumbnail) {
    for (FFUInt32 index = 0; index < fx::test::kHostRowCount; ++index) {
        EXPECT_EQ(module.call(FF_GET_PARAMETER_USAGE, index).UIntValue, 0u) << index;
        EXPECT_EQ(module.call(FF_GET_PARAM_VISIBILITY, index).UIntValue, 1u) << index;
    }
    EXPECT_EQ(module.call(FF_GET_PARAMETER_USAGE, fx::test::kHostRowCount).UIntValue, FF_FAIL);
    EXPECT_EQ(module.call(FF_GET_PLUGIN_SHORT_NAME, 0u).PointerValue, nullptr);
    uint32_t rgba[4];
    // Size and buffer agree, four pixels for 2 by 2, so the refusal is not down to a malformed
    // request.
    GetThumbnailStruct thumbnail = {2, 2, rgba};
    EXPECT_EQ(module.call(FF_GET_THUMBNAIL, &thumbnail).UIntValue, FF_FAIL);
}

TEST_F(ModuleInfo, InstanceCodesRejectNullAndForeignInstances) {
    // Stands for a pointer that is not null but was never handed out by the module. Only an int
    // lies behind it, so using it as an instance would touch memory beyond it.
    int foreign = 0;
    SetParameterStruct set = {0, fx::ffMixedFloat(0.5f)};
    // The casts give both list entries the type void*, which the braced list needs to deduce its
    // element type.
    for (void* instance : {static_cast<void*>(nullptr), static_cast<void*>(&foreign)}) {
        EXPECT_EQ(module.call(FF_SET_PARAMETER, &set, instance).UIntValue, FF_FAIL);
        EXPECT_EQ(module.call(FF_GET_PARAMETER, 0u, instance).UIntValue, FF_FAIL);
        EXPECT_EQ(module.call(FF_PROCESS_OPENGL, nullptr, instance).UIntValue, FF_FAIL);
        EXPECT_EQ(module.call(FF_DEINSTANTIATE_GL, 0u, instance).UIntValue, FF_FAIL);
        EXPECT_EQ(module.call(FF_GET_PARAMETER_DISPLAY, 0u, instance).PointerValue, nullptr);
    }
}

}  // namespace
