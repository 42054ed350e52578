/*
 * Checks the knob curves by calling them through IPotardMapping and comparing the results with
 * fixed figures, with the curve's own inverse or with its block form. Two static lists feed the
 * loops: AllCurves holds ordinary parameters and DegenerateCurves holds ones that break the plain
 * formulas, and both store functions that build a curve on demand. The loops leave a trace naming
 * the row or curve, so a failure inside them can be located. Other cases cover rejected parameters
 * and tables whose entries reach the limits of float.
 */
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
    // An exception of another type is not caught here; it travels on to GoogleTest, which reports
    // it as a failure of the running test.
    try {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const Vellmar::CException& e) {
        // With start position 0, rfind can match only at the beginning, so this is a prefix test.
        // The added bracket makes the message end exactly there: a longer message with the same
        // beginning fails, while source and line stay free to change.
        EXPECT_EQ(std::string(e.what()).rfind(message + "(", 0), 0u) << e.what();
    }
}

// A label for the failure trace and a function that builds the curve anew on each call, so tests
// share no curve object through the list.
struct NamedCurve
{
    const char* name;
    std::function<PotardMappingVariant()> make;
};

// Three entries sit at positions 0, 0.5 and 1. The steps 1 and 2 differ, so a table read as one
// straight line from 1 to 4 would show: position 0.5 must give 2, not 2.5.
std::shared_ptr<TablePotardMapping> MakeTable()
{
    return std::make_shared<TablePotardMapping>(std::vector<float>{1.f, 2.f, 4.f});
}

// Every curve kind, with the parameters the content uses most.
const std::vector<NamedCurve>& AllCurves()
{
    // Declared before the list and static as well, so the raw pointer handed out by the last entry
    // stays valid for as long as the list can be used. Being static, it needs no capture in the
    // lambda.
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

// Pins single forward and inverse results to known figures. A change to a formula shows up here
// even if forward and inverse change together, which the round trip test would not notice.
TEST(PotardMappings, ForwardAndInverseFigures)
{
    const float inf = std::numeric_limits<float>::infinity();
    const auto table = MakeTable();
    // One entry leaves no interval to interpolate over, so positions 0, 0.5 and 1 must all read
    // that entry.
    const TablePotardMapping single({1.f});
    // Both variants are built from pointers to the tables above, so the tables are declared first
    // and outlive them and the rows.
    const PotardMappingVariant tableVariant(table.get());
    const PotardMappingVariant singleVariant(&single);

    struct Row
    {
        const char* what;
        PotardMappingVariant curve;
        // Chooses the direction: true sends input through ValueToNormalized, false through
        // NormalizedToValue.
        bool inverse;
        float input;
        float expected;
        // Largest absolute difference accepted; 0 asks for the exact float.
        float tolerance;
    };
    // Some figures worked out. BipolarX(3) at 0.75: 2 * 0.75 - 1 = 0.5, cubed 0.125, back to (1 +
    // 0.125) / 2 = 0.5625. BVCIP with power 2 and centre 0.3 at 0.15, halfway to the centre: 0.3 *
    // 0.5^2 = 0.075; at 0.65, halfway above it: 0.3 + 0.7 * (1 - 0.5^2) = 0.825. Harmonic(4) is
    // 4^(2x - 1), so 0 gives 0.25 and 1 gives 4. The VuMeter inverse rows take the level divided
    // by -60, so -30 dB is entered as 0.5.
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
        // Infinity minus infinity is NaN, which no tolerance accepts, so the infinite row needs a
        // plain equality. That row is a value above the table's last entry.
        if (std::isinf(row.expected))
            EXPECT_EQ(result, row.expected);
        else
            EXPECT_NEAR(result, row.expected, row.tolerance);
    }
}

// Sends 41 knob positions forward and back. The bound is much wider than float rounding because
// flat stretches magnify it: InvX(3) at 0.975 has slope 3 * 0.025^2 = 0.001875, so a rounding step
// of 6e-8 in the value moves the position by about 3e-5.
TEST(PotardMappings, InverseUndoesForwardOverTheKnobRange)
{
    for (const NamedCurve& named : AllCurves()) {
        // Converted to std::string because comparing two const char pointers would compare
        // addresses, not text.
        if (std::string(named.name) == "VuMeter")
            continue; // its two directions are different laws
        SCOPED_TRACE(named.name);
        // Kept in a local for the whole loop body, since curve points to what this variant hands
        // out.
        const PotardMappingVariant variant = named.make();
        const IPotardMapping* curve = variant.Get();
        for (int i = 0; i <= 40; ++i) {
            // Dividing an integer counter avoids the drift of adding 0.025 repeatedly, so 0, 0.5
            // and 1 are hit exactly.
            const float x = static_cast<float>(i) / 40.f;
            SCOPED_TRACE(x);
            EXPECT_NEAR(curve->ValueToNormalized(curve->NormalizedToValue(x)), x, 2e-4f);
        }
    }
}

// The block form may use other arithmetic than the single call, so both are compared on the same
// positions. The chosen ones include places where a curve changes branch: 0.3 is the centre of the
// BVCIP curve, 0.5 the middle of the bipolar ones, with 0.50001 just past it, and 0.75 the knee of
// PiecewiseLinear.
TEST(PotardMappings, BlockGivesWhatSingleCallsGive)
{
    // Eight chosen positions, then a fine grid; odd counts check the tail.
    std::vector<float> positions = {0.f, 0.1f, 0.25f, 0.3f, 0.5f, 0.50001f, 0.75f, 1.f};
    for (int i = 0; i <= 200; ++i)
        positions.push_back(static_cast<float>(i) / 200.f);
    // The total is 8 + 201 + 1 = 210, that is 52 groups of four and a tail of two.
    positions.push_back(0.6f); // 210 positions: not a multiple of four

    for (const NamedCurve& named : AllCurves()) {
        SCOPED_TRACE(named.name);
        const PotardMappingVariant variant = named.make();
        const IPotardMapping* curve = variant.Get();
        // Eight positions fill whole groups of four, so this count runs without a tail; the full
        // list then adds one.
        for (unsigned count : {8u, static_cast<unsigned>(positions.size())}) {
            // The block call overwrites its input, so each count works on a fresh copy and
            // positions keeps the original inputs for the single calls.
            std::vector<float> block(positions.begin(), positions.begin() + count);
            curve->NormalizedToValueBlock(block.data(), count);
            for (unsigned i = 0; i < count; ++i) {
                const float expected = curve->NormalizedToValue(positions[i]);
                SCOPED_TRACE(positions[i]);
                // The allowance is absolute up to a magnitude of 1 and relative above it. For
                // StToFreq at 880 it is 880 * 4e-7, about 3.5e-4, where a fixed 4e-7 would be
                // finer than the spacing of floats.
                EXPECT_NEAR(block[i], expected, 4e-7f * std::max(1.f, std::fabs(expected)));
            }
        }
    }
}

// The range ends must lie strictly on one side of zero and be strictly increasing; the constructor
// throws a CException otherwise.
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
    // Each row breaks just one of the two rules. A zero at either end counts as crossing, equal
    // ends count as wrong order, and (-1, -2) shows that the order rule also holds below zero.
    const Row rows[] = {{-1.f, 1.f, &crossing}, {0.f, 1.f, &crossing}, {-1.f, 0.f, &crossing},
                        {2.f, 1.f, &ordering},  {1.f, 1.f, &ordering}, {-1.f, -2.f, &ordering}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << ", " << row.b);
        ExpectCException([&] { InversePotardMapping(row.a, row.b); }, *row.message);
    }
    // Looks at the part ExpectCException leaves open: the source named in the text has to be the
    // header of the class. A missing throw for this range is already reported by the second row
    // above.
    try {
        InversePotardMapping(0.f, 1.f);
    } catch (const Vellmar::CException& e) {
        EXPECT_NE(std::string(e.what()).find("InversePotardMapping.h:"), std::string::npos) << e.what();
    }

    // A range wholly below zero is accepted and still falls from 1 at the lower end to 0 at the
    // upper end.
    const InversePotardMapping negative(-2.f, -1.f);
    EXPECT_NEAR(negative.NormalizedToValue(0.f), 1.f, 1e-6f);
    EXPECT_NEAR(negative.NormalizedToValue(1.f), 0.f, 1e-6f);
}

// A table needs at least one entry and strictly rising values. Unlike the range check of the
// inverse curve, a bad table is reported as std::invalid_argument.
TEST(PotardMappings, TableIsValidated)
{
    struct Row
    {
        std::vector<float> table;
        const char* message;
    };
    // The NaN row matters because NaN compares false with everything: a check that looks for a
    // falling or level step would let it pass, while one that demands a rising step rejects it.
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
            // The whole text is compared, so a change to the wording in the class must be made in
            // these rows too.
            EXPECT_STREQ(e.what(), row.message);
        }
    }

    // The smallest and largest values are the first and last entries. The table reports itself as
    // absolute, which makes RangedPotardMapping hand out its values without scaling them.
    const TablePotardMapping table({1.f, 2.f, 4.f});
    EXPECT_EQ(table.GetMinValue(), 1.f);
    EXPECT_EQ(table.GetMaxValue(), 4.f);
    EXPECT_TRUE(table.IsAbsolute());
}

// Positions below 0 or above 1 take the nearest end entry. NaN has no nearest end and goes to the
// start in both directions: entry 1 forward, position 0 back.
TEST(PotardMappings, TablePositionsOutsideTheKnobRangeStayOnTheTable)
{
    const TablePotardMapping table({1.f, 2.f, 4.f});
    EXPECT_EQ(table.NormalizedToValue(-3.f), 1.f);
    EXPECT_EQ(table.NormalizedToValue(7.f), 4.f);
    EXPECT_EQ(table.NormalizedToValue(std::nanf("")), 1.f);
    EXPECT_EQ(table.ValueToNormalized(std::nanf("")), 0.f);
}

namespace {

// Curves whose parameters divide by zero or overflow in the formulas: each takes its
// limit form, or the linear curve outside its domain, and never gives an infinity or NaN.
struct DegenerateCurve
{
    // Also the key by which Degenerate finds the curve, so it must match the text in the test rows
    // exactly.
    const char* what;
    std::function<PotardMappingVariant()> make;
};

const std::vector<DegenerateCurve>& DegenerateCurves()
{
    // The list is built on the first call and used long after these locals are gone, so the
    // lambdas copy them with [=]; a capture by reference would dangle.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    static const std::vector<DegenerateCurve> curves = {
        {"Exp(0)", [] { return CreatePotardMapping(4, 0.f); }},
        {"Exp(1e-9)", [] { return CreatePotardMapping(4, 1e-9f); }},
        {"Exp(88)", [] { return CreatePotardMapping(4, 88.f); }},
        {"Exp(100)", [] { return CreatePotardMapping(4, 100.f); }},
        {"Exp(inf)", [=] { return CreatePotardMapping(4, inf); }},
        {"Exp(-inf)", [=] { return CreatePotardMapping(4, -inf); }},
        {"Exp(nan)", [=] { return CreatePotardMapping(4, nan); }},
        {"BipolarExp(0)", [] { return CreatePotardMapping(5, 0.f); }},
        {"BipolarExp(100)", [] { return CreatePotardMapping(5, 100.f); }},
        {"X(0)", [] { return CreatePotardMapping(2, 0.f); }},
        {"X(-1)", [] { return CreatePotardMapping(2, -1.f); }},
        {"X(inf)", [=] { return CreatePotardMapping(2, inf); }},
        {"X(nan)", [=] { return CreatePotardMapping(2, nan); }},
        {"InvX(0)", [] { return CreatePotardMapping(3, 0.f); }},
        {"InvX(-2)", [] { return CreatePotardMapping(3, -2.f); }},
        {"BipolarX(0)", [] { return CreatePotardMapping(6, 0.f); }},
        {"BipolarX(-1)", [] { return CreatePotardMapping(6, -1.f); }},
        {"BipolarVariableCenterInvPow(0,0.5)", [] { return CreatePotardMapping(7, 0.f, 0.5f); }},
        {"BipolarVariableCenterInvPow(2,0)", [] { return CreatePotardMapping(7, 2.f, 0.f); }},
        {"BipolarVariableCenterInvPow(2,1)", [] { return CreatePotardMapping(7, 2.f, 1.f); }},
        {"BipolarVariableCenterInvPow(2,inf)", [=] { return CreatePotardMapping(7, 2.f, inf); }},
        {"BipolarVariableCenterInvPow(-1,0.5)", [] { return CreatePotardMapping(7, -1.f, 0.5f); }},
        {"Harmonic(1)", [] { return CreatePotardMapping(12, 1.f); }},
        {"Harmonic(0)", [] { return CreatePotardMapping(12, 0.f); }},
        {"Harmonic(-1)", [] { return CreatePotardMapping(12, -1.f); }},
        {"Harmonic(1e-39)", [] { return CreatePotardMapping(12, 1e-39f); }},
        {"PiecewiseLinear(0)", [] { return CreatePotardMapping(14, 0.f); }},
        {"PiecewiseLinear(1)", [] { return CreatePotardMapping(14, 1.f); }},
        {"PiecewiseLinear(nan)", [=] { return CreatePotardMapping(14, nan); }},
        {"Inverse(1,inf)", [=] { return CreatePotardMapping(15, 1.f, inf); }},
        {"Inverse(1e-39,1)", [] { return CreatePotardMapping(15, 1e-39f, 1.f); }},
        {"StToFreq(440,1)", [] { return CreatePotardMapping(16, 440.f, 1.f); }},
        {"StToFreq(0,13)", [] { return CreatePotardMapping(16, 0.f, 13.f); }},
        {"StToFreq(440,3000)", [] { return CreatePotardMapping(16, 440.f, 3000.f); }},
        {"StToFreq(nan,13)", [=] { return CreatePotardMapping(16, nan, 13.f); }},
    };
    return curves;
}

// Finds a curve by its label and builds it. An unknown label is recorded as a failure and a
// default variant is returned, so a misspelt row does not pass unnoticed.
PotardMappingVariant Degenerate(const std::string& what)
{
    for (const DegenerateCurve& curve : DegenerateCurves())
        if (what == curve.what)
            return curve.make();
    ADD_FAILURE() << "no curve " << what;
    return {};
}

} // namespace

// Fixes which curve stands in when the plain formula divides by zero or overflows, in both
// directions.
TEST(PotardMappings, DegenerateParametersGiveTheLimitCurve)
{
    const float largest = std::numeric_limits<float>::max();
    // This is e^-1, the value of Exp(100) at 0.99, since 100 * (0.99 - 1) = -1. BipolarExp(100)
    // reaches the same point at 0.995, because 2 * 0.995 - 1 = 0.99, and gives (1 + 0.368) / 2 =
    // 0.684.
    const float e = std::exp(-1.f);
    struct Row
    {
        const char* curve;
        bool inverse;
        float input;
        float expected;
        float tolerance;
    };
    // The limits come from the largest float, about 3.4e38. e^88 is about 1.7e38 and still fits,
    // e^100 does not. 1 / 1e-39 is too large as well, which puts Harmonic(1e-39) and
    // Inverse(1e-39,1) here. StToFreq(440,3000) would end at 440 * 2^(2999 / 12), near 2^259. For
    // PiecewiseLinear(1) the rise ends at 0.75, so 0.5 gives 0.5 / 0.75 = 0.667 and the value 0.5
    // reads back as 0.375.
    const Row rows[] = {
        // Curvature 0, too small or undefined: linear.
        {"Exp(0)", false, 0.3f, 0.3f, 0.f},
        {"Exp(0)", true, 0.3f, 0.3f, 0.f},
        {"Exp(1e-9)", false, 0.3f, 0.3f, 0.f},
        {"Exp(nan)", false, 0.3f, 0.3f, 0.f},
        {"Exp(-inf)", false, 0.3f, 0.3f, 0.f},
        {"BipolarExp(0)", false, 0.8f, 0.8f, 0.f},
        {"BipolarExp(0)", true, 0.2f, 0.2f, 1e-7f},
        // Curvature beyond e^k: e^(k (x - 1)).
        {"Exp(100)", false, 1.f, 1.f, 0.f},
        {"Exp(100)", false, 0.99f, e, 1e-5f},
        {"Exp(100)", false, 0.f, 0.f, 1e-30f},
        {"Exp(100)", true, e, 0.99f, 1e-6f},
        {"Exp(100)", true, 0.f, 0.f, 0.f},
        {"Exp(inf)", false, 0.5f, 0.f, 0.f},
        {"Exp(inf)", false, 1.f, 1.f, 0.f},
        {"Exp(88)", false, 1.f, 1.f, 1e-5f},
        {"BipolarExp(100)", false, 0.5f, 0.5f, 1e-30f},
        {"BipolarExp(100)", false, 0.995f, (e + 1.f) * 0.5f, 1e-5f},
        {"BipolarExp(100)", false, 0.005f, (1.f - e) * 0.5f, 1e-5f},
        {"BipolarExp(100)", false, 1.f, 1.f, 0.f},
        {"BipolarExp(100)", true, (e + 1.f) * 0.5f, 0.995f, 1e-5f},
        // Power 0: x^0.
        {"X(0)", false, 0.f, 1.f, 0.f},
        {"X(0)", false, 0.5f, 1.f, 0.f},
        {"X(0)", true, 0.5f, 0.f, 0.f},
        {"X(0)", true, 1.f, 1.f, 0.f},
        {"X(inf)", false, 0.5f, 0.f, 0.f},
        {"InvX(0)", false, 0.5f, 0.f, 0.f},
        {"InvX(0)", false, 1.f, 0.f, 0.f},
        {"BipolarX(0)", false, 0.25f, 0.f, 0.f},
        {"BipolarX(0)", false, 0.5f, 1.f, 0.f},
        {"BipolarVariableCenterInvPow(0,0.5)", false, 0.2f, 0.5f, 0.f},
        {"BipolarVariableCenterInvPow(0,0.5)", false, 0.9f, 0.5f, 0.f},
        // Negative or undefined powers: linear.
        {"X(-1)", false, 0.f, 0.f, 0.f},
        {"X(-1)", true, 0.5f, 0.5f, 0.f},
        {"X(nan)", false, 0.5f, 0.5f, 0.f},
        {"InvX(-2)", false, 1.f, 1.f, 0.f},
        {"BipolarX(-1)", false, 0.5f, 0.5f, 0.f},
        {"BipolarVariableCenterInvPow(-1,0.5)", false, 0.f, 0.f, 0.f},
        // A centre at an end: that side has no width.
        {"BipolarVariableCenterInvPow(2,0)", false, 0.f, 0.f, 0.f},
        {"BipolarVariableCenterInvPow(2,0)", false, 0.5f, 0.75f, 1e-7f},
        {"BipolarVariableCenterInvPow(2,0)", true, 0.f, 0.f, 0.f},
        {"BipolarVariableCenterInvPow(2,0)", true, 0.75f, 0.5f, 1e-7f},
        {"BipolarVariableCenterInvPow(2,1)", false, 0.5f, 0.25f, 0.f},
        {"BipolarVariableCenterInvPow(2,1)", false, 1.f, 1.f, 0.f},
        {"BipolarVariableCenterInvPow(2,1)", false, 1.5f, 1.f, 0.f},
        {"BipolarVariableCenterInvPow(2,1)", true, 0.25f, 0.5f, 1e-7f},
        {"BipolarVariableCenterInvPow(2,1)", true, 1.5f, 1.f, 0.f},
        {"BipolarVariableCenterInvPow(2,inf)", false, 0.3f, 0.3f, 0.f},
        // Ratio 1, or none that is a finite positive number: 1 everywhere, read back as the centre.
        {"Harmonic(1)", false, 0.f, 1.f, 0.f},
        {"Harmonic(1)", false, 1.f, 1.f, 0.f},
        {"Harmonic(1)", true, 3.f, 0.5f, 0.f},
        {"Harmonic(1)", true, 0.25f, 0.5f, 0.f},
        {"Harmonic(0)", false, 0.f, 1.f, 0.f},
        {"Harmonic(-1)", false, 0.1f, 1.f, 0.f},
        {"Harmonic(1e-39)", false, 0.f, 1.f, 0.f},
        // A knee at an end: the flat segment reads back as the knee.
        {"PiecewiseLinear(0)", false, 0.5f, 0.f, 0.f},
        {"PiecewiseLinear(0)", false, 1.f, 1.f, 0.f},
        {"PiecewiseLinear(0)", true, 0.f, 0.75f, 0.f},
        {"PiecewiseLinear(0)", true, -1.f, 0.f, 0.f},
        {"PiecewiseLinear(1)", false, 0.5f, 0.6666667f, 1e-6f},
        {"PiecewiseLinear(1)", false, 0.9f, 1.f, 0.f},
        {"PiecewiseLinear(1)", true, 1.f, 0.75f, 0.f},
        {"PiecewiseLinear(1)", true, 2.f, 1.f, 0.f},
        {"PiecewiseLinear(1)", true, 0.5f, 0.375f, 1e-7f},
        {"PiecewiseLinear(nan)", false, 0.4f, 0.4f, 0.f},
        // Ends beyond the float range: the fraction falls linearly.
        {"Inverse(1,inf)", false, 0.25f, 0.75f, 0.f},
        {"Inverse(1,inf)", true, 0.75f, 0.25f, 0.f},
        {"Inverse(1e-39,1)", false, 0.f, 1.f, 0.f},
        // Span 0 or base 0: a constant, read back as 0; beyond the float range: the largest float.
        {"StToFreq(440,1)", false, 0.7f, 440.f, 0.f},
        {"StToFreq(440,1)", true, 880.f, 0.f, 0.f},
        {"StToFreq(440,1)", true, 440.f, 0.f, 0.f},
        {"StToFreq(0,13)", false, 0.5f, 0.f, 0.f},
        {"StToFreq(0,13)", true, 100.f, 0.f, 0.f},
        {"StToFreq(440,3000)", false, 0.f, 440.f, 0.f},
        {"StToFreq(440,3000)", false, 1.f, largest, 0.f},
        {"StToFreq(nan,13)", false, 0.5f, 0.f, 0.f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.curve << (row.inverse ? " inverse " : " ") << row.input);
        const PotardMappingVariant variant = Degenerate(row.curve);
        const IPotardMapping* curve = variant.Get();
        const float result = row.inverse ? curve->ValueToNormalized(row.input) : curve->NormalizedToValue(row.input);
        // A NaN result fails even the widest tolerance, because its difference never compares as
        // within it.
        EXPECT_NEAR(result, row.expected, row.tolerance);
    }
}

// Walks every degenerate curve over the knob range, where the test above looks at chosen points
// only. The 41 positions make ten groups of four and one left over, so the block tail runs too.
TEST(PotardMappings, DegenerateCurvesStayFiniteAndTheirBlocksGiveTheSingleValues)
{
    std::vector<float> positions;
    for (int i = 0; i <= 40; ++i)
        positions.push_back(static_cast<float>(i) / 40.f);
    for (const DegenerateCurve& named : DegenerateCurves()) {
        SCOPED_TRACE(named.what);
        const PotardMappingVariant variant = named.make(); // built from whatever the content gives, no throw
        const IPotardMapping* curve = variant.Get();
        std::vector<float> block = positions;
        curve->NormalizedToValueBlock(block.data(), static_cast<unsigned>(block.size()));
        for (size_t i = 0; i < positions.size(); ++i) {
            SCOPED_TRACE(positions[i]);
            const float single = curve->NormalizedToValue(positions[i]);
            EXPECT_TRUE(std::isfinite(single)) << single;
            // For results near the largest float the allowance grows to about 1.4e32; the
            // comparison itself is done in double, so the difference cannot overflow.
            EXPECT_NEAR(block[i], single, 4e-7f * std::max(1.f, std::fabs(single)));
        }
    }
}

// Builds curves from their text form instead of a type number, so that degenerate parameters are
// also accepted on that path. Only finiteness at the middle is asked for; the exact figures are
// covered above.
TEST(PotardMappings, DegenerateCurvesAreBuiltFromTheirTags)
{
    for (const char* tag : {"Exp(0)", "BipolarExp(0)", "X(0)", "InvX(0)", "BipolarX(0)",
                            "BipolarVariableCenterInvPow(2,0)", "BipolarVariableCenterInvPow(2,1)", "Harmonic(1)",
                            "PiecewiseLinear(0)", "PiecewiseLinear(1)", "StToFreq(440,1)"}) {
        SCOPED_TRACE(tag);
        const PotardMappingVariant variant = CreatePotardMappingByName(tag);
        EXPECT_TRUE(std::isfinite(variant.Get()->NormalizedToValue(0.5f)));
    }
}

// An infinite entry must read as the largest float, and entries far apart must not overflow while
// interpolating.
TEST(PotardMappings, TablesReachingTheFloatLimitsStayFinite)
{
    const float largest = std::numeric_limits<float>::max();
    const TablePotardMapping infinite({1.f, std::numeric_limits<float>::infinity()});
    EXPECT_EQ(infinite.NormalizedToValue(1.f), largest);
    EXPECT_EQ(infinite.GetMaxValue(), largest);
    EXPECT_NEAR(infinite.NormalizedToValue(0.5f), largest * 0.5f, largest * 1e-6f);

    // The span is 6e38, more than a float can hold, though both ends fit. Position 0.25 must still
    // give -3e38 + 0.25 * 6e38 = -1.5e38, and the value 1.5e38 must read back as 4.5 / 6 = 0.75.
    const TablePotardMapping wide({-3e38f, 3e38f});
    EXPECT_EQ(wide.NormalizedToValue(0.5f), 0.f);
    EXPECT_NEAR(wide.NormalizedToValue(0.25f), -1.5e38f, 1e32f);
    EXPECT_NEAR(wide.ValueToNormalized(0.f), 0.5f, 1e-7f);
    EXPECT_NEAR(wide.ValueToNormalized(1.5e38f), 0.75f, 1e-7f);
    // Four values make one full group of four for the block form.
    float block[4] = {0.f, 0.25f, 0.5f, 1.f};
    wide.NormalizedToValueBlock(block, 4);
    for (float value : block)
        EXPECT_TRUE(std::isfinite(value)) << value;
}

// Strong curvatures whose plain formulas still fit in a float: e^80 is about 5.5e34. They must
// keep their ends at 0 and 1 and not be cut short.
TEST(PotardMappings, CurvesNearTheLimitsStillRunFromZeroToOne)
{
    struct Row
    {
        const char* what;
        int type;
        float order;
    };
    const Row rows[] = {
        {"Exp(80)", 4, 80.f}, {"Exp(-80)", 4, -80.f}, {"BipolarExp(80)", 5, 80.f}, {"X(40)", 2, 40.f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const PotardMappingVariant variant = CreatePotardMapping(row.type, row.order);
        float block[4] = {0.f, 0.5f, 0.999f, 1.f};
        variant.Get()->NormalizedToValueBlock(block, 4);
        EXPECT_NEAR(variant.Get()->NormalizedToValue(0.f), 0.f, 1e-6f);
        EXPECT_NEAR(variant.Get()->NormalizedToValue(1.f), 1.f, 1e-5f);
        for (float value : block)
            EXPECT_TRUE(value >= 0.f && value <= 1.00001f) << value;
    }
}
