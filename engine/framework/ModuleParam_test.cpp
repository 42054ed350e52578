/*
 * Checks parameter conversions against hand-computed values, in scalar and block form, for raw,
 * stepped, curve and reversed mappings. Further tests follow the stale-value record through
 * setters, peeks and getters, and check what survives a throw, a move, a copy or a change of
 * mapping. A fixture with a hand-built modulation buffer covers connected and unconnected inputs.
 */
#include "engine/framework/ModuleParam.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

struct Conversion
{
    float normalized;
    float plain;
};

// Runs each row through NormalizedToPlain, then all rows through one block call, so the two forms
// can't drift apart. `rows` must not be empty, because its last element is used as padding.
void ExpectConversions(const ModuleParam& parameter, const std::vector<Conversion>& rows)
{
    std::vector<float> source;
    for (const Conversion& row : rows)
    {
        SCOPED_TRACE(row.normalized);
        EXPECT_FLOAT_EQ(parameter.NormalizedToPlain(row.normalized), row.plain);
        source.push_back(row.normalized);
    }
    // Rounds the sample count up to a multiple of four by repeating the last input: 5 rows become
    // 8 samples, 3 become 4. The padding results are not compared.
    source.resize((source.size() + 3) / 4 * 4, rows.back().normalized);
    std::vector<float> block(source.size());
    parameter.NormalizedToPlainBlock(block.data(), source.data(), static_cast<uint32_t>(block.size()));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE("block " + std::to_string(rows[i].normalized));
        // The tolerance grows with the expected value, about 0.2 at 20000; the fixed 1e-6 leaves
        // some room where the expected value is 0.
        EXPECT_NEAR(block[i], rows[i].plain, std::fabs(rows[i].plain) * 1e-5f + 1e-6f);
    }
}

TEST(ModuleParamTest, SteppedParametersLandOnTheirPositions)
{
    ModuleParam ascending("Mode", 4.0f, 1.0f, 1.0f);
    EXPECT_EQ(ascending.GetKind(), ModuleParam::kSteppedKind);
    EXPECT_FLOAT_EQ(ascending.GetLowerBound(), 1.0f);
    EXPECT_FLOAT_EQ(ascending.GetUpperBound(), 4.0f);
    EXPECT_FLOAT_EQ(ascending.GetPlain(), 1.0f);
    // The rows sit on both sides of a slice edge: 0.24 * 4 = 0.96 floors to position 0, while 0.25
    // * 4 = 1 reaches position 1. Input 1.0 checks the cap at the last position.
    ExpectConversions(ascending, {{0.0f, 1.0f}, {0.24f, 1.0f}, {0.25f, 2.0f}, {0.99f, 4.0f}, {1.0f, 4.0f}});

    ModuleParam descending("Order", 3.0f, 2.0f, -1.0f);
    EXPECT_FLOAT_EQ(descending.GetLowerBound(), 0.0f);
    EXPECT_FLOAT_EQ(descending.GetUpperBound(), 2.0f);
    EXPECT_FLOAT_EQ(descending.GetPlain(), 2.0f);
    // Descending positions count down from the upper bound: 0.4 * 3 = 1.2 floors to 1, and 2 - 1 =
    // 1.
    ExpectConversions(descending, {{0.0f, 2.0f}, {0.4f, 1.0f}, {1.0f, 0.0f}});
    EXPECT_FLOAT_EQ(descending.PlainToNormalized(1.0f), 0.5f);
}

TEST(ModuleParamTest, RawAndCurveKindsMapBetweenTheirBounds)
{
    ModuleParam raw("Raw");
    EXPECT_EQ(raw.GetKind(), ModuleParam::kRawKind);
    // Inputs outside 0 to 1 must come back unchanged, since raw parameters skip the clamp in both
    // forms.
    ExpectConversions(raw, {{1.5f, 1.5f}, {-0.5f, -0.5f}, {0.25f, 0.25f}});

    ModuleParam linear("Cutoff", 1, 20.0f, 20000.0f, 0.0f);
    // The row at 2.0 shows that a curve kind clamps its input: the result stays at the upper
    // bound. The next check shows the same for the inverse, where 30000 reads as 1.
    ExpectConversions(linear, {{0.5f, 10010.0f}, {0.0f, 20.0f}, {1.0f, 20000.0f}, {2.0f, 20000.0f}});
    EXPECT_FLOAT_EQ(linear.PlainToNormalized(30000.0f), 1.0f);

    ModuleParam exponential("Time", 4, 0.0f, 1.0f, 6.0f);
    // With curve parameter 6 the expected shape is (e^(6x) - 1) / (e^6 - 1), so the midpoint is
    // about 0.047 rather than 0.5.
    ExpectConversions(exponential, {{0.5f, (std::exp(3.0f) - 1.0f) / (std::exp(6.0f) - 1.0f)}, {1.0f, 1.0f}});

    ModuleParam reversed("Level");
    reversed.SetMapping(1, 0.0f, 10.0f, 0.0f, 0.5f, true);
    // Position 0.25 is flipped to 0.75 before scaling, which gives 7.5.
    ExpectConversions(reversed, {{0.0f, 10.0f}, {0.25f, 7.5f}, {1.0f, 0.0f}});
    // SetMapping restarts the plain value at the lower bound, also when reversed.
    ModuleParam restarted("Level");
    restarted.SetMapping(1, 0.0f, 10.0f, 0.0f, 0.5f, true);
    EXPECT_FLOAT_EQ(restarted.GetPlain(), 0.0f);
}

TEST(ModuleParamTest, UnknownMappingKindThrows)
{
    // Kind 17 lies between the curve kinds, which end at 16, and the stepped kind 18.
    EXPECT_THROW(ModuleParam("Bad", 17, 0.0f, 1.0f, 1.0f), CException);
    ModuleParam parameter("Kept");
    EXPECT_THROW(parameter.SetMapping(17, 0.0f, 1.0f, 1.0f, 0.5f, false), CException);
    // The kind is still raw because SetMapping throws before it assigns any member.
    EXPECT_EQ(parameter.GetKind(), ModuleParam::kRawKind);
}

TEST(ModuleParamTest, StaleFormIsConvertedOnlyWhenRead)
{
    ModuleParam parameter("Cutoff", 1, 20.0f, 20000.0f, 0.0f);
    // 10010 is the middle of 20 to 20000: (10010 - 20) / 19980 = 0.5.
    parameter.SetPlain(10010.0f);
    EXPECT_EQ(parameter.GetNewer(), ModuleParam::kPlainNewer);
    EXPECT_FLOAT_EQ(parameter.PeekNormalized(), 0.5f);
    // Peeking must leave the record untouched; only the GetNormalized call below brings the two
    // forms in step.
    EXPECT_EQ(parameter.GetNewer(), ModuleParam::kPlainNewer);
    EXPECT_FLOAT_EQ(parameter.GetNormalized(), 0.5f);
    EXPECT_EQ(parameter.GetNewer(), ModuleParam::kInStep);

    parameter.SetNormalized(1.0f);
    EXPECT_EQ(parameter.GetNewer(), ModuleParam::kNormalizedNewer);
    EXPECT_FLOAT_EQ(parameter.GetPlain(), 20000.0f);
    EXPECT_EQ(parameter.GetNewer(), ModuleParam::kInStep);
}

TEST(ModuleParamTest, MovedFromParameterKeepsALinearMapping)
{
    ModuleParam source("Time", 4, 0.0f, 1.0f, 6.0f);
    ModuleParam target(std::move(source));
    EXPECT_EQ(target.GetName(), "Time");
    EXPECT_FLOAT_EQ(target.NormalizedToPlain(0.5f), (std::exp(3.0f) - 1.0f) / (std::exp(6.0f) - 1.0f));
    // The moved-from parameter must still hold a usable curve object. A result of 0.5 shows it is
    // linear, as the exponential curve would give about 0.047.
    EXPECT_FLOAT_EQ(source.GetMapping().mapping->NormalizedToValue(0.5f), 0.5f);
}

// Holds a linear 0 to 100 parameter at 0.5 and an eight-sample ramp from 0.0 to 0.7. Input 0 is
// null and input 1 is the ramp. The context points into the fixture's own arrays, so tests can
// edit them between calls.
class ModulatedParamTest : public ::testing::Test
{
protected:
    ModulatedParamTest() : parameter("Cutoff", 1, 0.0f, 100.0f, 0.0f)
    {
        parameter.SetNormalized(0.5f);
        // The connection marker is the last header float, directly before the first sample; the
        // input pointer set below skips the header.
        modulation[kModulationHeaderFloats - 1] = kConnectedMarker;
        for (int i = 0; i < 8; ++i)
            modulation[kModulationHeaderFloats + i] = 0.1f * static_cast<float>(i);
        inputs[0] = nullptr;
        inputs[1] = modulation + kModulationHeaderFloats;
        context.inputs = inputs;
        context.inputCount = 2;
        context.sampleCount = 8;
    }

    ModuleParam parameter;
    float modulation[kModulationHeaderFloats + 8] = {};
    float* inputs[2];
    ProcessContext context;
};

TEST_F(ModulatedParamTest, UnconnectedInputsGiveTheUnmodulatedValue)
{
    // Shows first that input 1 does modulate, 0.5 + 0.25 = 0.75, so the 0.5 expected in the cases
    // below can only come from the missing connection.
    modulation[kModulationHeaderFloats] = 0.25f;
    EXPECT_FLOAT_EQ(parameter.GetModulatedNormalized(context, 1), 0.75f);

    struct Case
    {
        const char* what;
        uint32_t input;
        uint32_t inputCount;
        float marker;
    };
    // Each row breaks just one condition for a connected input and leaves the others met.
    const Case cases[] = {{"null buffer", 0, 2, kConnectedMarker},
                          {"index beyond inputCount", 1, 1, kConnectedMarker},
                          {"marker 0", 1, 2, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both settings are written anew for each case, so none inherits the previous one's state.
        context.inputCount = c.inputCount;
        modulation[kModulationHeaderFloats - 1] = c.marker;
        EXPECT_FLOAT_EQ(parameter.GetModulatedNormalized(context, c.input), 0.5f);
        float block[8];
        parameter.FillModulatedBlock(context, c.input, block);
        for (float value : block)
            EXPECT_FLOAT_EQ(value, 50.0f);
    }
}

TEST_F(ModulatedParamTest, ConnectedInputModulatesEverySampleWithinTheRange)
{
    float block[8];
    parameter.FillModulatedBlock(context, 1, block);
    // Sample i is 0.5 + 0.1 * i before scaling; from i = 5 the sum reaches 1 and the clamp holds
    // the result at 100.
    const float expected[8] = {50.0f, 60.0f, 70.0f, 80.0f, 90.0f, 100.0f, 100.0f, 100.0f};
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(block[i], expected[i], 1e-4f);
    }
    // 0.5 - 0.75 is clamped to 0 before conversion. The next call still starts from 0.5 and gives
    // 75, so an offset is not stored.
    EXPECT_FLOAT_EQ(parameter.GetPlainWithOffset(-0.75f), 0.0f);
    EXPECT_FLOAT_EQ(parameter.GetPlainWithOffset(0.25f), 75.0f);
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp {
namespace {

TEST(ModuleParamNonFinite, NaNAndInfinitiesAreNotStored)
{
    ModuleParam volume("Volume", kLinearKind, -80.0f, 24.0f, 1.0f);
    volume.SetNormalized(0.5f);
    for (const float value : {NAN, INFINITY, -INFINITY})
    {
        SCOPED_TRACE(value);
        volume.SetNormalized(value);
        EXPECT_EQ(volume.GetNormalized(), 0.5f);
        volume.SetPlain(value);
        // Had SetPlain taken the value, this read would convert it; an exact 0.5 shows that
        // neither the value nor the record changed.
        EXPECT_EQ(volume.GetNormalized(), 0.5f);
        // The midpoint of -80 to 24 is -80 + 0.5 * 104 = -28.
        EXPECT_FLOAT_EQ(volume.GetPlain(), -28.0f);
    }
}

TEST(ModuleParamWrittenByEngine, TheMarkStaysWithTheParameter)
{
    ModuleParam meter("Level", kLinearKind, -80.0f, 0.0f, 1.0f);
    EXPECT_FALSE(meter.IsWrittenByEngine());
    meter.MarkWrittenByEngine();
    // SetMapping and MakeStepped change kind, bounds and values but leave the mark alone, and the
    // copy below carries it along.
    meter.SetMapping(kExponentialKind, -60.0f, 0.0f, 2.0f, 0.5f, false);
    EXPECT_TRUE(meter.IsWrittenByEngine());
    meter.MakeStepped(5.0f, 0.0f, 1.0f);
    EXPECT_TRUE(meter.IsWrittenByEngine());
    const ModuleParam copy = meter;
    EXPECT_TRUE(copy.IsWrittenByEngine());
}

// A raw parameter's mapping spans 0..1 whatever bounds it was given, which it
// keeps; a curve kind maps over its bounds.
TEST(ModuleParamMapping, ARawParametersMappingSpansZeroToOneAndKeepsItsBounds)
{
    struct Row
    {
        int32_t kind;
        float lower, upper;
        float mappingMin, mappingMax;
    };
    const Row rows[] = {
        {0, 20.0f, 20000.0f, 0.0f, 1.0f}, {0, -5.0f, 5.0f, 0.0f, 1.0f}, {4, 20.0f, 20000.0f, 20.0f, 20000.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.kind) + " " + std::to_string(row.lower));
        const ModuleParam mapped("Mapped", row.kind, row.lower, row.upper, 2.0f);
        ModuleParam set("Set");
        set.SetMapping(row.kind, row.lower, row.upper, 2.0f, 0.5f, false);
        // The constructor and SetMapping must agree on each row. The cast gives both pointers the
        // same type, which the braced list needs.
        for (const ModuleParam* parameter : {&mapped, static_cast<const ModuleParam*>(&set)})
        {
            EXPECT_FLOAT_EQ(parameter->GetMapping().minValue, row.mappingMin);
            EXPECT_FLOAT_EQ(parameter->GetMapping().maxValue, row.mappingMax);
            EXPECT_FLOAT_EQ(parameter->GetLowerBound(), row.lower);
            EXPECT_FLOAT_EQ(parameter->GetUpperBound(), row.upper);
            EXPECT_EQ(parameter->GetKind(), row.kind);
        }
    }
}

}  // namespace
}  // namespace Vellmar::dsp
