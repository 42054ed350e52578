#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/math/mapping/TablePotardMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Vellmar::MappingTools;

namespace {

// The CException text is the message followed by "(<source>:<line>)".
void ExpectCException(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const Vellmar::CException& e) {
        EXPECT_EQ(std::string(e.what()).rfind(message + "(", 0), 0u) << e.what();
    }
}

struct NamedCurve
{
    const char* name;
    std::function<PotardMappingVariant()> make;
};

std::shared_ptr<TablePotardMapping> MakeTable()
{
    return std::make_shared<TablePotardMapping>(std::vector<float>{1.f, 2.f, 4.f});
}

// Every curve kind, with the parameters the content uses most.
const std::vector<NamedCurve>& AllCurves()
{
    static const std::shared_ptr<TablePotardMapping> table = MakeTable();
    static const std::vector<NamedCurve> curves = {
        {"linear", [] { return CreatePotardMapping(1, 0.f); }},
        {"reverse", [] { return CreatePotardMapping(13, 0.f); }},
        {"X(3)", [] { return CreatePotardMapping(2, 3.f); }},
        {"X(0.5)", [] { return CreatePotardMapping(2, 0.5f); }},
        {"InvX(3)", [] { return CreatePotardMapping(3, 3.f); }},
        {"Exp(3)", [] { return CreatePotardMapping(4, 3.f); }},
        {"Exp(-2)", [] { return CreatePotardMapping(4, -2.f); }},
        {"BipolarExp(2)", [] { return CreatePotardMapping(5, 2.f); }},
        {"BipolarExp(-2)", [] { return CreatePotardMapping(5, -2.f); }},
        {"BipolarX(3)", [] { return CreatePotardMapping(6, 3.f); }},
        {"BipolarVariableCenterInvPow(2,0.3)", [] { return CreatePotardMapping(7, 2.f, 0.3f); }},
        {"PotA", [] { return CreatePotardMapping(8, 0.f); }},
        {"EnveloppeTime", [] { return CreatePotardMapping(9, 0.f); }},
        {"MixerTime", [] { return CreatePotardMapping(10, 0.f); }},
        {"VuMeter", [] { return CreatePotardMapping(11, 0.f); }},
        {"Harmonic(4)", [] { return CreatePotardMapping(12, 4.f); }},
        {"PiecewiseLinear(0.2)", [] { return CreatePotardMapping(14, 0.2f); }},
        {"Inverse(20,20000)", [] { return CreatePotardMapping(15, 20.f, 20000.f); }},
        {"StToFreq(440,13)", [] { return CreatePotardMapping(16, 440.f, 13.f); }},
        {"table {1,2,4}", [] { return PotardMappingVariant(table.get()); }},
    };
    return curves;
}

} // namespace

TEST(PotardMappings, ForwardAndInverseFigures)
{
    const float inf = std::numeric_limits<float>::infinity();
    const auto table = MakeTable();
    const TablePotardMapping single({1.f});
    const PotardMappingVariant tableVariant(table.get());
    const PotardMappingVariant singleVariant(&single);

    struct Row
    {
        const char* what;
        PotardMappingVariant curve;
        bool inverse;
        float input;
        float expected;
        float tolerance;
    };
    const Row rows[] = {
        {"reverse", CreatePotardMapping(13, 0.f), false, 0.25f, 0.75f, 0.f},
        {"reverse inverse", CreatePotardMapping(13, 0.f), true, 0.25f, 0.75f, 0.f},
        {"X(3)", CreatePotardMapping(2, 3.f), false, 0.5f, 0.125f, 1e-7f},
        {"InvX(3)", CreatePotardMapping(3, 3.f), false, 0.5f, 0.875f, 1e-7f},
        {"BipolarX(3) upper", CreatePotardMapping(6, 3.f), false, 0.75f, 0.5625f, 1e-7f},
        {"BipolarX(3) lower", CreatePotardMapping(6, 3.f), false, 0.25f, 0.4375f, 1e-7f},
        {"BipolarX(3) centre", CreatePotardMapping(6, 3.f), false, 0.5f, 0.5f, 0.f},
        {"BipolarExp(2) centre", CreatePotardMapping(5, 2.f), false, 0.5f, 0.5f, 1e-7f},
        {"BipolarExp(2) top", CreatePotardMapping(5, 2.f), false, 1.f, 1.f, 1e-6f},
        {"BipolarExp(2) bottom", CreatePotardMapping(5, 2.f), false, 0.f, 0.f, 1e-6f},
        {"BipolarExp(2) 0.75", CreatePotardMapping(5, 2.f), false, 0.75f, 0.6344707f, 1e-6f},
        {"BipolarExp(2) 0.25", CreatePotardMapping(5, 2.f), false, 0.25f, 0.3655293f, 1e-6f},
        {"BVCIP lower", CreatePotardMapping(7, 2.f, 0.3f), false, 0.15f, 0.075f, 1e-7f},
        {"BVCIP centre", CreatePotardMapping(7, 2.f, 0.3f), false, 0.3f, 0.3f, 1e-7f},
        {"BVCIP upper", CreatePotardMapping(7, 2.f, 0.3f), false, 0.65f, 0.825f, 1e-6f},
        {"PotA at 0", CreatePotardMapping(8, 0.f), false, 0.f, 0.f, 0.f},
        {"PotA at 0.5", CreatePotardMapping(8, 0.f), false, 0.5f, 0.0984f, 5e-5f},
        {"PotA at 1", CreatePotardMapping(8, 0.f), false, 1.f, 1.f, 2e-6f},
        {"EnveloppeTime 0.5", CreatePotardMapping(9, 0.f), false, 0.5f, 0.037835404f, 1e-8f},
        {"EnveloppeTime 0.525", CreatePotardMapping(9, 0.f), false, 0.525f, 0.043687014f, 1e-6f},
        {"EnveloppeTime 0", CreatePotardMapping(9, 0.f), false, 0.f, 0.f, 0.f},
        {"EnveloppeTime -1", CreatePotardMapping(9, 0.f), false, -1.f, 0.f, 0.f},
        {"EnveloppeTime 1", CreatePotardMapping(9, 0.f), false, 1.f, 1.f, 0.f},
        {"EnveloppeTime 2", CreatePotardMapping(9, 0.f), false, 2.f, 1.f, 0.f},
        {"EnveloppeTime inverse", CreatePotardMapping(9, 0.f), true, 0.5333717f, 0.9f, 1e-6f},
        {"MixerTime 0.5", CreatePotardMapping(10, 0.f), false, 0.5f, 0.0288217f, 1e-6f},
        {"MixerTime -0.1", CreatePotardMapping(10, 0.f), false, -0.1f, 0.f, 0.f},
        {"MixerTime inverse", CreatePotardMapping(10, 0.f), true, 0.55262184f, 8.f / 9.f, 1e-6f},
        {"VuMeter 0 dB", CreatePotardMapping(11, 0.f), true, 0.f, 0.f, 1e-6f},
        {"VuMeter +20 dB", CreatePotardMapping(11, 0.f), true, -1.f / 3.f, -0.5f, 1e-5f},
        {"VuMeter -20 dB", CreatePotardMapping(11, 0.f), true, 1.f / 3.f, 0.5f, 1e-5f},
        {"VuMeter -30 dB", CreatePotardMapping(11, 0.f), true, 0.5f, 0.7f, 1e-5f},
        {"VuMeter -40 dB", CreatePotardMapping(11, 0.f), true, 2.f / 3.f, 0.85f, 1e-5f},
        {"VuMeter -50 dB", CreatePotardMapping(11, 0.f), true, 5.f / 6.f, 0.925f, 1e-5f},
        {"VuMeter -60 dB", CreatePotardMapping(11, 0.f), true, 1.f, 0.95f, 1e-5f},
        {"VuMeter -70 dB", CreatePotardMapping(11, 0.f), true, 7.f / 6.f, 1.f, 1e-5f},
        {"VuMeter -120 dB", CreatePotardMapping(11, 0.f), true, 2.f, 1.f, 0.f},
        {"VuMeter forward 0.5", CreatePotardMapping(11, 0.f), false, 0.5f, 0.f, 0.f},
        {"VuMeter forward 1", CreatePotardMapping(11, 0.f), false, 1.f, 1.f, 0.f},
        {"Harmonic(4) 0", CreatePotardMapping(12, 4.f), false, 0.f, 0.25f, 1e-7f},
        {"Harmonic(4) 0.5", CreatePotardMapping(12, 4.f), false, 0.5f, 1.f, 0.f},
        {"Harmonic(4) 1", CreatePotardMapping(12, 4.f), false, 1.f, 4.f, 1e-6f},
        {"Harmonic(4) inverse 1", CreatePotardMapping(12, 4.f), true, 1.f, 0.5f, 0.f},
        {"Harmonic(4) inverse 0.25", CreatePotardMapping(12, 4.f), true, 0.25f, 0.f, 1e-7f},
        {"PiecewiseLinear(0.2) knee", CreatePotardMapping(14, 0.2f), false, 0.75f, 0.2f, 1e-7f},
        {"PiecewiseLinear(0.2) inverse clamped", CreatePotardMapping(14, 0.2f), true, 1.5f, 1.f, 0.f},
        {"Inverse(20,20000) 0", CreatePotardMapping(15, 20.f, 20000.f), false, 0.f, 1.f, 1e-6f},
        {"Inverse(20,20000) 1", CreatePotardMapping(15, 20.f, 20000.f), false, 1.f, 0.f, 1e-6f},
        {"StToFreq(440,13) 1", CreatePotardMapping(16, 440.f, 13.f), false, 1.f, 880.f, 1e-3f},
        {"StToFreq(440,13) 0.5", CreatePotardMapping(16, 440.f, 13.f), false, 0.5f, 622.25397f, 1e-3f},
        {"StToFreq(440,13) inverse 440", CreatePotardMapping(16, 440.f, 13.f), true, 440.f, 0.f, 1e-6f},
        {"table 0.5", tableVariant, false, 0.5f, 2.f, 0.f},
        {"table 0.75", tableVariant, false, 0.75f, 3.f, 0.f},
        {"table 1", tableVariant, false, 1.f, 4.f, 0.f},
        {"table inverse 3", tableVariant, true, 3.f, 0.75f, 0.f},
        {"table inverse 1", tableVariant, true, 1.f, 0.f, 0.f},
        {"table inverse 0.5", tableVariant, true, 0.5f, 0.f, 0.f},
        {"table inverse 5", tableVariant, true, 5.f, inf, 0.f},
        {"one-entry table 0", singleVariant, false, 0.f, 1.f, 0.f},
        {"one-entry table 0.5", singleVariant, false, 0.5f, 1.f, 0.f},
        {"one-entry table 1", singleVariant, false, 1.f, 1.f, 0.f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const IPotardMapping* curve = row.curve.Get();
        const float result = row.inverse ? curve->ValueToNormalized(row.input) : curve->NormalizedToValue(row.input);
        if (std::isinf(row.expected))
            EXPECT_EQ(result, row.expected);
        else
            EXPECT_NEAR(result, row.expected, row.tolerance);
    }
}

TEST(PotardMappings, InverseUndoesForwardOverTheKnobRange)
{
    for (const NamedCurve& named : AllCurves()) {
        if (std::string(named.name) == "VuMeter")
            continue; // its two directions are different laws
        SCOPED_TRACE(named.name);
        const PotardMappingVariant variant = named.make();
        const IPotardMapping* curve = variant.Get();
        for (int i = 0; i <= 40; ++i) {
            const float x = static_cast<float>(i) / 40.f;
            SCOPED_TRACE(x);
            EXPECT_NEAR(curve->ValueToNormalized(curve->NormalizedToValue(x)), x, 2e-4f);
        }
    }
}

TEST(PotardMappings, BlockGivesWhatSingleCallsGive)
{
    // Eight chosen positions, then a fine grid; odd counts check the tail.
    std::vector<float> positions = {0.f, 0.1f, 0.25f, 0.3f, 0.5f, 0.50001f, 0.75f, 1.f};
    for (int i = 0; i <= 200; ++i)
        positions.push_back(static_cast<float>(i) / 200.f);
    positions.push_back(0.6f); // 210 positions: not a multiple of four

    for (const NamedCurve& named : AllCurves()) {
        SCOPED_TRACE(named.name);
        const PotardMappingVariant variant = named.make();
        const IPotardMapping* curve = variant.Get();
        for (unsigned count : {8u, static_cast<unsigned>(positions.size())}) {
            std::vector<float> block(positions.begin(), positions.begin() + count);
            curve->NormalizedToValueBlock(block.data(), count);
            for (unsigned i = 0; i < count; ++i) {
                const float expected = curve->NormalizedToValue(positions[i]);
                SCOPED_TRACE(positions[i]);
                EXPECT_NEAR(block[i], expected, 4e-7f * std::max(1.f, std::fabs(expected)));
            }
        }
    }
}

TEST(PotardMappings, InverseRangeIsValidated)
{
    const std::string crossing = "Inverse Mapping range should not cross 0 value";
    const std::string ordering = "Max value must be bigger than min value";
    struct Row
    {
        float a;
        float b;
        const std::string* message;
    };
    const Row rows[] = {{-1.f, 1.f, &crossing}, {0.f, 1.f, &crossing}, {-1.f, 0.f, &crossing},
                        {2.f, 1.f, &ordering},  {1.f, 1.f, &ordering}, {-1.f, -2.f, &ordering}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << ", " << row.b);
        ExpectCException([&] { InversePotardMapping(row.a, row.b); }, *row.message);
    }
    try {
        InversePotardMapping(0.f, 1.f);
    } catch (const Vellmar::CException& e) {
        EXPECT_NE(std::string(e.what()).find("InversePotardMapping.h:"), std::string::npos) << e.what();
    }

    const InversePotardMapping negative(-2.f, -1.f);
    EXPECT_NEAR(negative.NormalizedToValue(0.f), 1.f, 1e-6f);
    EXPECT_NEAR(negative.NormalizedToValue(1.f), 0.f, 1e-6f);
}

TEST(PotardMappings, TableIsValidated)
{
    struct Row
    {
        std::vector<float> table;
        const char* message;
    };
    const Row rows[] = {
        {{}, "TablePotardMapping: empty table."},
        {{1.f, 1.f}, "TablePotardMapping: table is not striclty increasing."},
        {{1.f, 3.f, 2.f}, "TablePotardMapping: table is not striclty increasing."},
        {{1.f, std::nanf(""), 2.f}, "TablePotardMapping: table is not striclty increasing."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        try {
            TablePotardMapping table(row.table);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), row.message);
        }
    }

    const TablePotardMapping table({1.f, 2.f, 4.f});
    EXPECT_EQ(table.GetMinValue(), 1.f);
    EXPECT_EQ(table.GetMaxValue(), 4.f);
    EXPECT_TRUE(table.IsAbsolute());
}

TEST(PotardMappings, TablePositionsOutsideTheKnobRangeStayOnTheTable)
{
    const TablePotardMapping table({1.f, 2.f, 4.f});
    EXPECT_EQ(table.NormalizedToValue(-3.f), 1.f);
    EXPECT_EQ(table.NormalizedToValue(7.f), 4.f);
    EXPECT_EQ(table.NormalizedToValue(std::nanf("")), 1.f);
    EXPECT_EQ(table.ValueToNormalized(std::nanf("")), 0.f);
}

// Parameters that would make a curve or its inverse infinite or NaN are refused.
TEST(PotardMappings, UndefinedCurveParametersThrow)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Row
    {
        const char* what;
        int type;
        float order;
        float center;
    };
    const Row refused[] = {
        {"Exp(0)", 4, 0.f, 0.5f},
        {"Exp(1e-9)", 4, 1e-9f, 0.5f},
        {"Exp(100)", 4, 100.f, 0.5f},
        {"Exp(nan)", 4, std::nanf(""), 0.5f},
        {"BipolarExp(0)", 5, 0.f, 0.5f},
        {"X(0)", 2, 0.f, 0.5f},
        {"X(-1)", 2, -1.f, 0.5f},
        {"X(inf)", 2, inf, 0.5f},
        {"InvX(0)", 3, 0.f, 0.5f},
        {"BipolarX(0)", 6, 0.f, 0.5f},
        {"BipolarVariableCenterInvPow(0,0.5)", 7, 0.f, 0.5f},
        {"BipolarVariableCenterInvPow(2,0)", 7, 2.f, 0.f},
        {"BipolarVariableCenterInvPow(2,1)", 7, 2.f, 1.f},
        {"Harmonic(1)", 12, 1.f, 0.5f},
        {"Harmonic(0)", 12, 0.f, 0.5f},
        {"Harmonic(-1)", 12, -1.f, 0.5f},
        {"PiecewiseLinear(0)", 14, 0.f, 0.5f},
        {"PiecewiseLinear(1)", 14, 1.f, 0.5f},
        {"Inverse(1,inf)", 15, 1.f, inf},
        {"StToFreq(0,13)", 16, 0.f, 13.f},
        {"StToFreq(440,1)", 16, 440.f, 1.f},
        {"StToFreq(440,3000)", 16, 440.f, 3000.f},
    };
    for (const Row& row : refused) {
        SCOPED_TRACE(row.what);
        EXPECT_THROW(CreatePotardMapping(row.type, row.order, row.center), Vellmar::CException);
    }
    EXPECT_THROW(TablePotardMapping({1.f, inf}), Vellmar::CException);
    EXPECT_THROW(TablePotardMapping({-3e38f, 3e38f}), Vellmar::CException);

    // Near the limits the curves still run from 0 to 1, block form included.
    const Row accepted[] = {{"Exp(80)", 4, 80.f, 0.5f},
                            {"Exp(-80)", 4, -80.f, 0.5f},
                            {"BipolarExp(80)", 5, 80.f, 0.5f},
                            {"X(40)", 2, 40.f, 0.5f}};
    for (const Row& row : accepted) {
        SCOPED_TRACE(row.what);
        const PotardMappingVariant variant = CreatePotardMapping(row.type, row.order, row.center);
        float block[4] = {0.f, 0.5f, 0.999f, 1.f};
        variant.Get()->NormalizedToValueBlock(block, 4);
        EXPECT_NEAR(variant.Get()->NormalizedToValue(0.f), 0.f, 1e-6f);
        EXPECT_NEAR(variant.Get()->NormalizedToValue(1.f), 1.f, 1e-5f);
        for (float value : block)
            EXPECT_TRUE(value >= 0.f && value <= 1.00001f) << value;
    }
}
