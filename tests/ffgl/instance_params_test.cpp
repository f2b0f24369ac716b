// The parameter model of a live instance, through plugMain on a real GL context.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/host_rows.h"
#include "host/gl_context.h"
#include "host/ffgl_module.h"

namespace {

// Drives one live plugin instance through plugMain and checks what it stores, shows and refuses.
// The fixture builds a GL context, loads the module and instantiates it, in that order, since
// instantiation needs both; gtest makes a fresh fixture for each test, so a value set in one test
// never reaches another. The tests go through small helpers that pack and unpack the host's call
// records, and call the module directly where the raw answer code matters.
class InstanceParams : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.create()) << gl.error();
        std::string error;
        ASSERT_TRUE(module.load(ORBFX_MODULE_PATH, nullptr, error)) << error;
        FFGLViewportStruct viewport = {0, 0, 64, 36};
        FFMixed r = module.call(FF_INSTANTIATE_GL, &viewport);
        // A failed ASSERT returns from SetUp with `instance` still null. gtest runs TearDown even
        // then, which is why TearDown checks the pointer before deinstantiating.
        ASSERT_NE(r.UIntValue, FF_FAIL);
        instance = r.PointerValue;
        ASSERT_NE(instance, nullptr);
    }
    void TearDown() override {
        if (instance) {
            EXPECT_EQ(module.call(FF_DEINSTANTIATE_GL, 0u, instance).UIntValue, FF_SUCCESS);
        }
    }

    FFResult set(FFUInt32 index, float value) {
        // Parameter values cross the host interface inside an FFMixed, so the float is packed here
        // and unpacked again in get().
        SetParameterStruct s = {index, fx::ffMixedFloat(value)};
        return module.call(FF_SET_PARAMETER, &s, instance).UIntValue;
    }
    float get(FFUInt32 index) { return fx::ffFloat(module.call(FF_GET_PARAMETER, index, instance)); }
    std::string display(FFUInt32 index) {
        auto* text = static_cast<const char*>(module.call(FF_GET_PARAMETER_DISPLAY, index, instance).PointerValue);
        // Building a std::string from a null pointer is undefined, so null becomes a visible
        // marker. That also keeps it apart from the empty text expected for indices out of range.
        return text ? text : "(null)";
    }

    // Members are destroyed in reverse order, so the context outlives the module.
    fx::GlContext gl;
    fx::FfglModule module;
    void* instance = nullptr;
};

// The same indices as HostRow, limited to the rows used here; the gaps at 3, 5 and 7 are real
// parameters, so the values must be written out.
enum : FFUInt32 {
    Columns = 0,
    Colours = 1,
    DarkCut = 2,
    Separated = 4,
    PersonBias = 6,
    Mix = 8,
    Person = 9,
    EdgeSoft = 10,
    Steady = 11
};

// get() returns the stored value while display() returns its mapped text: Columns is stored as
// 0.45 and reads "130".
TEST_F(InstanceParams, StartsAtDefaultsAndDisplaysMappedValues) {
    EXPECT_FLOAT_EQ(get(Columns), 0.45f);
    EXPECT_EQ(display(Columns), "130");
    EXPECT_EQ(display(Mix), "100 %");
    EXPECT_EQ(display(EdgeSoft), "25 %");
    EXPECT_EQ(display(DarkCut), "36");
    EXPECT_EQ(display(PersonBias), "60 %");
    EXPECT_EQ(display(Steady), "40 %");
    ASSERT_EQ(set(Colours, 2.f), FF_SUCCESS);
    EXPECT_EQ(display(Colours), "2.00");
    ASSERT_EQ(set(Separated, 1.f), FF_SUCCESS);
    EXPECT_EQ(display(Separated), "1.00");
    // The row count is the first index past the end; the answer is empty text, not null.
    EXPECT_EQ(display(fx::test::kHostRowCount), "");
    EXPECT_EQ(display(1000), "");
}

TEST_F(InstanceParams, ClampsOptionsAndSlidersAndRefusesNonFinite) {
    // Options clamp to their last index, so Person with four choices turns 7 into 3, and sliders
    // clamp to 0..1. A fractional option such as 1.4 is kept unrounded.
    struct Case {
        FFUInt32 index;
        float in, stored;
    };
    const Case cases[] = {
        {Person, 7.f, 3.f}, {Person, -1.f, 0.f}, {Person, 1.4f, 1.4f},  {Colours, 9.f, 5.f},
        {Mix, 1.5f, 1.f},   {Mix, -0.5f, 0.f},   {Columns, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(set(c.index, c.in), FF_SUCCESS);
        EXPECT_EQ(get(c.index), c.stored) << c.index << " <- " << c.in;
    }
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    // A known value goes in first, to show that a refused set leaves it alone; an infinity that
    // was clamped instead would read back as 1.
    ASSERT_EQ(set(Mix, 0.5f), FF_SUCCESS);
    for (float v : bad) {
        EXPECT_EQ(set(Mix, v), FF_FAIL);
        EXPECT_EQ(get(Mix), 0.5f);
    }
    EXPECT_EQ(set(fx::test::kHostRowCount, 0.5f), FF_FAIL);
    // Compared as a raw code, because get() would reinterpret the failure as a float.
    EXPECT_EQ(module.call(FF_GET_PARAMETER, fx::test::kHostRowCount, instance).UIntValue, FF_FAIL);
}

TEST_F(InstanceParams, InstanceScopedAnswers) {
    EXPECT_EQ(module.call(FF_GET_INPUT_STATUS, 0u, instance).UIntValue, 1u);
    // The plugin takes a single input, so index 1 is already out of range.
    EXPECT_EQ(module.call(FF_GET_INPUT_STATUS, 1u, instance).UIntValue, FF_FAIL);
    EXPECT_EQ(module.call(FF_GET_NUM_PARAMETER_ELEMENTS, Person, instance).UIntValue, 4u);
    EXPECT_EQ(module.call(FF_ENABLE_PLUGIN_CAP, 16u, instance).UIntValue, FF_FAIL);
    double t = 1.5;
    EXPECT_EQ(module.call(FF_SET_TIME, &t, instance).UIntValue, FF_SUCCESS);
    EXPECT_EQ(module.call(FF_SET_TIME, nullptr, instance).UIntValue, FF_FAIL);
    FFGLViewportStruct resized = {0, 0, 32, 32};
    EXPECT_EQ(module.call(FF_RESIZE, &resized, instance).UIntValue, FF_SUCCESS);
    EXPECT_EQ(module.call(FF_CONNECT, 0u, instance).UIntValue, FF_SUCCESS);
    EXPECT_EQ(module.call(FF_DISCONNECT, 0u, instance).UIntValue, FF_SUCCESS);

    SetBeatinfoStruct beat = {128.f, 0.5f};
    SetHostinfoStruct host = {"test host", "1.0"};
    // Well-formed, yet refused below: a host cannot change the value behind an option's element.
    SetParameterElementValueStruct element = {Person, 1, fx::ffMixedFloat(5.f)};
    ParamEventsStruct events = {0, nullptr};
    EXPECT_EQ(module.call(FF_SET_BEAT_INFO, &beat, instance).UIntValue, FF_SUCCESS);
    EXPECT_EQ(module.call(FF_SET_HOST_INFO, &host, instance).UIntValue, FF_SUCCESS);
    EXPECT_EQ(module.call(FF_SET_SAMPLE_RATE, 48000u, instance).UIntValue, FF_SUCCESS);
    EXPECT_EQ(module.call(FF_GET_PARAM_EVENTS, &events, instance).UIntValue, FF_SUCCESS);
    EXPECT_EQ(module.call(FF_SET_PARAMETER_ELEMENT_VALUE, &element, instance).UIntValue, FF_FAIL);
    EXPECT_EQ(module.call(FF_ENABLE_PLUGIN_CAP, 5u, instance).UIntValue, FF_FAIL);
    EXPECT_EQ(module.call(FF_GET_PARAM_VISIBILITY, Mix, instance).UIntValue, 1u);
}

}  // namespace
