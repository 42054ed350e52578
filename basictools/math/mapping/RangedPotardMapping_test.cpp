/*
 * Checks the curve-with-range struct from three sides: position to value and back, ownership of
 * the curve pointer through copies and moves, and value texts with the free helpers around them.
 * Many tests walk a table of rows and trace the row's name or inputs, so that a failure tells
 * which row broke. Two sets of expectations are plain functions, so that the locale test can run
 * them again under a comma-decimal locale. Curves are chosen by kind number, and GetIndex reports
 * that number back.
 */
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/math/mapping/TablePotardMapping.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

using namespace Vellmar::MappingTools;

namespace {

// Takes its argument by value, so the caller's mapping stays as it was. Returning the parameter
// moves it, so the reversed rows below also depend on the move constructor pointing `mapping` at
// the new object's curve.
RangedPotardMapping Reversed(RangedPotardMapping mapping)
{
    mapping.isReversed = true;
    return mapping;
}

} // namespace

TEST(RangedPotardMapping, DefaultIsLinearOverTheUnitRange)
{
    const RangedPotardMapping mapping;
    EXPECT_EQ(mapping.variant.GetIndex(), 1);
    // The pointer must lead to this object's own variant, which shows that the default constructor
    // binds too.
    EXPECT_EQ(mapping.mapping, mapping.variant.Get());
    EXPECT_EQ(mapping.minValue, 0.f);
    EXPECT_EQ(mapping.maxValue, 1.f);
    EXPECT_EQ(mapping.precision, -1);
    EXPECT_EQ(mapping.finePrecision, -1);
    EXPECT_FALSE(mapping.isAbsolute);
    EXPECT_FALSE(mapping.isReversed);
}

TEST(RangedPotardMapping, PositionToValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        const char* what;
        RangedPotardMapping mapping;
        float position;
        float value;
    };
    // Linear at 0.3 is 10 + 0.3 * 10 = 13. Reversing comes before the clamp: -1 becomes 2, is
    // clamped to 1 and gives 20. NaN stays NaN through the reversal and is clamped to 0, so it
    // gives 10 even on a reversed knob, where position 0 gives 20. A descending range needs no
    // special case: 20 + 0.5 * -30 = 5. The harmonic curve is absolute, so its 4 is not spread
    // over 100..200.
    const Row rows[] = {
        {"kind 0 ignores the range", RangedPotardMapping(10.f, 20.f, 0, 3.f), 0.3f, 0.3f},
        {"linear", RangedPotardMapping(10.f, 20.f, 1, 0.f), 0.3f, 13.f},
        {"linear below", RangedPotardMapping(10.f, 20.f, 1, 0.f), -1.f, 10.f},
        {"linear above", RangedPotardMapping(10.f, 20.f, 1, 0.f), 2.f, 20.f},
        {"linear NaN", RangedPotardMapping(10.f, 20.f, 1, 0.f), nan, 10.f},
        {"reversed 0", Reversed(RangedPotardMapping(10.f, 20.f, 1, 0.f)), 0.f, 20.f},
        {"reversed -1", Reversed(RangedPotardMapping(10.f, 20.f, 1, 0.f)), -1.f, 20.f},
        {"reversed 2", Reversed(RangedPotardMapping(10.f, 20.f, 1, 0.f)), 2.f, 10.f},
        {"reversed NaN", Reversed(RangedPotardMapping(10.f, 20.f, 1, 0.f)), nan, 10.f},
        {"descending range", RangedPotardMapping(20.f, -10.f, 1, 0.f), 0.5f, 5.f},
        {"X(3)", RangedPotardMapping(0.f, 8.f, 2, 3.f), 0.5f, 1.f},
        {"harmonic ignores the range", RangedPotardMapping(100.f, 200.f, 12, 4.f), 1.f, 4.f},
        {"inverse curve", RangedPotardMapping(20.f, 20000.f, CreatePotardMapping(15, 20.f, 20000.f)), 1.f, 20.f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(row.mapping.NormalizedToValue(row.position), row.value, 1e-4f);
    }

    // The ends are given twice, to the curve and to the range, and must agree for the formula
    // below to hold. With a = 20 and b = 20000, position 0.5 gives 1 / 0.025025, about 39.96, far
    // below the arithmetic middle of the range.
    const RangedPotardMapping inverse(20.f, 20000.f, CreatePotardMapping(15, 20.f, 20000.f));
    // Spread over its range, the inverse curve gives 1 / ((1/a - 1/b) x + 1/b).
    EXPECT_NEAR(inverse.NormalizedToValue(0.5f), 1.f / ((1.f / 20.f - 1.f / 20000.f) * 0.5f + 1.f / 20000.f), 0.01f);
}

TEST(RangedPotardMapping, ValueToPosition)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        const char* what;
        RangedPotardMapping mapping;
        float value;
        float position;
    };
    // Normalizing divides by the signed width of the range: (5 - 20) / -30 = 0.5 for the
    // descending one, and 30 is first clamped to its nearer end, 20, which is position 0. Equal
    // ends have no width to divide by and must give 0, not NaN. The harmonic rows skip the range:
    // clamping 4 into 100..200 would lose it.
    const Row rows[] = {
        {"linear", RangedPotardMapping(10.f, 20.f, 1, 0.f), 13.f, 0.3f},
        {"below the range", RangedPotardMapping(10.f, 20.f, 1, 0.f), 5.f, 0.f},
        {"above the range", RangedPotardMapping(10.f, 20.f, 1, 0.f), 25.f, 1.f},
        {"NaN", RangedPotardMapping(10.f, 20.f, 1, 0.f), nan, 0.f},
        {"equal ends", RangedPotardMapping(5.f, 5.f, 1, 0.f), 5.f, 0.f},
        {"descending range", RangedPotardMapping(20.f, -10.f, 1, 0.f), 5.f, 0.5f},
        {"descending, outside", RangedPotardMapping(20.f, -10.f, 1, 0.f), 30.f, 0.f},
        {"reversed", Reversed(RangedPotardMapping(10.f, 20.f, 1, 0.f)), 13.f, 0.7f},
        {"harmonic", RangedPotardMapping(100.f, 200.f, 12, 4.f), 4.f, 1.f},
        {"harmonic NaN", RangedPotardMapping(100.f, 200.f, 12, 4.f), nan, 0.f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(row.mapping.ValueToNormalized(row.value), row.position, 1e-5f);
    }

    // A table above its last entry gives +infinity, clamped to 1.
    TablePotardMapping table({1.f, 2.f, 4.f});
    // The variant refers to the table by pointer, so the table is declared first and outlives the
    // mapping.
    const RangedPotardMapping tabled(0.f, 1.f, PotardMappingVariant(&table));
    EXPECT_TRUE(tabled.isAbsolute);
    EXPECT_EQ(tabled.ValueToNormalized(5.f), 1.f);
    // Three entries span two steps, so 0.75 lies 1.5 steps in, halfway from 2 to 4.
    EXPECT_EQ(tabled.NormalizedToValue(0.75f), 3.f);
}

// Starting from a position keeps the value inside the range, so no clamp can hide an error on the
// way back. The curves cover reversed knobs, a descending range, a range through zero and the
// inverse curve.
TEST(RangedPotardMapping, ValueToPositionUndoesPositionToValue)
{
    const RangedPotardMapping mappings[] = {
        Reversed(RangedPotardMapping(20.f, -10.f, 1, 0.f)),
        RangedPotardMapping(0.01f, 10.f, 4, 5.f),
        Reversed(RangedPotardMapping(-24.f, 24.f, 5, 2.f)),
        RangedPotardMapping(0.f, 100.f, 9, 0.f),
        RangedPotardMapping(20.f, 20000.f, CreatePotardMapping(15, 20.f, 20000.f)),
    };
    for (const RangedPotardMapping& mapping : mappings) {
        SCOPED_TRACE(mapping.variant.GetIndex());
        // Counting in integers reaches the end exactly, 20 / 20 = 1, where adding 0.05 repeatedly
        // could miss it.
        for (int i = 0; i <= 20; ++i) {
            const float n = static_cast<float>(i) / 20.f;
            EXPECT_NEAR(mapping.ValueToNormalized(mapping.NormalizedToValue(n)), n, 1e-4f) << n;
        }
    }
}

TEST(RangedPotardMapping, CopyAndMoveRebindToTheirOwnCurve)
{
    // Each setting differs from what a default-constructed mapping holds, so a member forgotten by
    // a copy or a move shows up in the checks.
    RangedPotardMapping source(100.f, 200.f, 12, 4.f);
    source.precision = 2;
    source.finePrecision = 4;
    source.isReversed = true;

    // A memberwise copy would leave `mapping` pointing at the source's curve, which the first
    // check catches. Position 0 on the reversed knob is curve position 1, where this harmonic
    // curve gives 4.
    const auto expectHarmonic = [](const RangedPotardMapping& m) {
        EXPECT_EQ(m.mapping, m.variant.Get());
        EXPECT_EQ(m.variant.GetIndex(), 12);
        EXPECT_TRUE(m.isAbsolute);
        EXPECT_TRUE(m.isReversed);
        EXPECT_EQ(m.precision, 2);
        EXPECT_EQ(m.finePrecision, 4);
        EXPECT_EQ(m.minValue, 100.f);
        EXPECT_EQ(m.maxValue, 200.f);
        EXPECT_FLOAT_EQ(m.NormalizedToValue(0.f), 4.f);
    };
    // The source stays usable with a linear curve, while its range and direction are kept:
    // reversed position 0 now spreads to 200 instead of giving 4.
    const auto expectMovedFrom = [](const RangedPotardMapping& m) {
        EXPECT_EQ(m.mapping, m.variant.Get());
        EXPECT_EQ(m.variant.GetIndex(), 1);
        EXPECT_FALSE(m.isAbsolute);
        EXPECT_TRUE(m.isReversed);
        EXPECT_EQ(m.precision, 2);
        EXPECT_EQ(m.minValue, 100.f);
        EXPECT_FLOAT_EQ(m.NormalizedToValue(0.f), 200.f);
    };

    {
        SCOPED_TRACE("copy construction");
        RangedPotardMapping copy(source);
        expectHarmonic(copy);
    }
    {
        SCOPED_TRACE("copy assignment");
        RangedPotardMapping copy;
        copy = source;
        expectHarmonic(copy);
        expectHarmonic(source);
    }
    {
        SCOPED_TRACE("move construction");
        RangedPotardMapping from(source);
        RangedPotardMapping moved(std::move(from));
        expectHarmonic(moved);
        expectMovedFrom(from);
    }
    {
        SCOPED_TRACE("move assignment");
        RangedPotardMapping from(source);
        RangedPotardMapping moved;
        moved = std::move(from);
        expectHarmonic(moved);
        expectMovedFrom(from);
    }
    {
        SCOPED_TRACE("self assignment");
        RangedPotardMapping self(source);
        RangedPotardMapping& alias = self;
        self = alias;
        expectHarmonic(self);
        // A move onto itself must not apply the moved-from rule, or the object would end up
        // linear.
        self = std::move(alias);
        expectHarmonic(self);
    }
    {
        SCOPED_TRACE("custom curve is shared, not copied");
        TablePotardMapping table({1.f, 2.f, 4.f});
        const RangedPotardMapping first(0.f, 1.f, PotardMappingVariant(&table));
        const RangedPotardMapping second(first);
        // Both mappings point at the same external table, so it has to outlive the copy as well as
        // the first one.
        EXPECT_EQ(second.mapping, &table);
        EXPECT_TRUE(second.isAbsolute);
    }
}

void ExpectFloatToStringFigures()
{
    struct Row
    {
        float value;
        int precision;
        const char* text;
    };
    // With precision -1 the number of decimals falls as the magnitude grows: three for 0.5, two
    // for 5, one for 50, none for 500, but two for zero and for 0.0001. A tie such as -2.5 rounds
    // away from zero to -3. A negative value that rounds to zero loses its sign, so -0.0004 at
    // three decimals is \"0.000\".
    const Row rows[] = {
        {0.0001f, -1, "0.00"}, {0.5f, -1, "0.500"},   {5.f, -1, "5.00"},    {50.f, -1, "50.0"},
        {500.f, -1, "500"},    {-0.0001f, 2, "0.00"}, {2.345f, 2, "2.35"},  {-2.5f, 0, "-3"},
        {0.f, 3, "0.000"},     {-0.f, -1, "0.00"},    {-0.0004f, 3, "0.000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " at " << row.precision);
        EXPECT_EQ(FloatToString(row.value, row.precision), row.text);
    }

    // The float nearest to 1e30 has 31 digits before the point. They must all be printed, and
    // reading them back gives exactly the same number.
    const std::string large = FloatToString(1e30f, 0);
    EXPECT_EQ(large.size(), 31u) << large;
    EXPECT_EQ(std::stod(large), static_cast<double>(1e30f));

    // Rounding at a precision beyond the float's digits leaves the value as it is.
    const std::string overflowing = FloatToString(1e30f, 10);
    EXPECT_EQ(overflowing, large + ".0000000000");
    // Eighty decimals would take 82 characters with the leading \"1.\", but the text is expected
    // to stop at 63.
    EXPECT_EQ(FloatToString(1.f, 80).size(), 63u);
}

TEST(RangedPotardMapping, FloatToStringFigures)
{
    ExpectFloatToStringFigures();
}

TEST(RangedPotardMapping, ValueTextModes)
{
    struct Row
    {
        int precision;
        int finePrecision;
        int mode;
        float value;
        const char* text;
    };
    // Mode 2 looks at the decimals that the fine text adds to the coarse one. With precisions 1
    // and 3, 2.500 adds only zeros, so \"2.5\" stays, while 2.125 adds 25 and is shown in full.
    // With 0 and 2, 2.50 adds 50 and is shown too. A fine precision below the coarse one adds
    // nothing, so the coarse text wins.
    const Row rows[] = {
        {1, 3, 0, 2.125f, "2.1"},   {1, 3, 1, 2.125f, "2.125"}, {1, 3, 2, 2.5f, "2.5"},
        {1, 3, 2, 2.125f, "2.125"}, {1, 3, 2, 2.f, "2.0"},      {0, 2, 2, 2.f, "2"},
        {0, 2, 2, 2.5f, "2.50"},    {3, 1, 2, 2.125f, "2.125"}, {-1, 4, 2, 5.f, "5.00"},
        {-1, -1, 2, 50.f, "50.0"},  {0, 2, 2, -2.f, "-2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.precision << "/" << row.finePrecision << " mode " << row.mode << " "
                                        << row.value);
        RangedPotardMapping mapping;
        mapping.precision = row.precision;
        mapping.finePrecision = row.finePrecision;
        EXPECT_EQ(mapping.GetValueText(row.value, row.mode), row.text);
    }

    RangedPotardMapping mapping;
    mapping.precision = 1;
    mapping.finePrecision = 3;
    // The texts are 2.125 and 2.1, hence 0.025; for 2.5 they are 2.500 and 2.5, which read back as
    // the same float.
    EXPECT_NEAR(mapping.PrecisionDifference(2.125f), 0.025f, 1e-6f);
    EXPECT_EQ(mapping.PrecisionDifference(2.5f), 0.f);
}

// Sliders show the fine precision exactly where this difference is not zero.
void ExpectPrecisionDifferences()
{
    // The sign tells which way the coarse text rounded: 0.26 prints as 0.3, so 0.260 - 0.3 is
    // negative, while 0.125 prints as 0.1 and leaves 0.025. Equal precisions print the same text
    // twice and must give zero for whatever value.
    const struct { int precision, finePrecision; float value, difference; } rows[] = {
        {1, 3, 0.26f, -0.04f}, {1, 3, 0.5f, 0.f},  {1, 3, 0.125f, 0.025f}, {2, 2, 0.26f, 0.f},
        {0, 0, 7.7f, 0.f},     {3, 3, 1.2345f, 0.f}, {-1, -1, 123.456f, 0.f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.precision << "/" << row.finePrecision << " " << row.value);
        RangedPotardMapping mapping;
        mapping.precision = row.precision;
        mapping.finePrecision = row.finePrecision;
        EXPECT_NEAR(mapping.PrecisionDifference(row.value), row.difference, 1e-6f);
    }
}

TEST(RangedPotardMapping, PrecisionDifferenceTellsWhenFineDigitsShow)
{
    ExpectPrecisionDifferences();
    EXPECT_EQ(GetLinearMappingName(), "linear");
}

// A host's comma-decimal locale changes neither the texts nor the differences
// (a text printed "2,13" used to read back as 2 elsewhere).
TEST(RangedPotardMapping, ACommaDecimalLocaleChangesNeitherTextsNorDifferences)
{
    // Created before the checks below, which prove nothing new unless the comma-decimal locale is
    // in force while they run.
    testsupport::ScopedCommaDecimalLocale locale;
    KESTROLYN_SKIP_WITHOUT_COMMA_LOCALE(locale);
    ExpectFloatToStringFigures();
    ExpectPrecisionDifferences();
    RangedPotardMapping mapping;
    mapping.precision = 1;
    mapping.finePrecision = 3;
    EXPECT_EQ(mapping.GetValueText(2.125f, 2), "2.125");
}

TEST(RangedPotardMapping, InterpolateCurve)
{
    // The arguments are the start point, the end point, x and the curve. Equal x ends leave no
    // slope, so the result is the mean of both y values, (2 + 4) / 2 = 3, wherever x lies.
    EXPECT_EQ(InterpolateCurve(1.f, 2.f, 1.f, 4.f, 7.f, 3.f), 3.f);
    EXPECT_EQ(InterpolateCurve(0.f, 2.f, 1.f, 4.f, 0.5f, 5000.f), 2.f);
    // At a curve of 1000 the bend is already a jump: halfway along, the result is still exactly
    // the start value.
    EXPECT_EQ(InterpolateCurve(0.f, 2.f, 1.f, 4.f, 0.5f, 1000.f), 2.f);
    EXPECT_EQ(InterpolateCurve(0.f, 2.f, 1.f, 4.f, 0.5f, -5000.f), 4.f);
    EXPECT_FLOAT_EQ(InterpolateCurve(0.f, 2.f, 2.f, 4.f, 1.f, 0.f), 3.f);
    // A curve of 0 is a straight line that goes on past its ends: at x = 3 the slope of 1/2 gives
    // 1.5, beyond the end value 1.
    EXPECT_FLOAT_EQ(InterpolateCurve(0.f, 0.f, 2.f, 1.f, 3.f, 0.f), 1.5f);

    // These curves run from nearly straight to just short of the jump at 1000, in both directions.
    for (float curve : {-999.f, -5.f, -0.001f, 0.001f, 5.f, 999.f}) {
        SCOPED_TRACE(curve);
        for (float y2 : {4.f, -4.f}) {
            EXPECT_NEAR(InterpolateCurve(1.f, 2.f, 3.f, y2, 1.f, curve), 2.f, 1e-5f);
            EXPECT_NEAR(InterpolateCurve(1.f, 2.f, 3.f, y2, 3.f, curve), y2, 1e-5f);
            // The sweep starts and ends two units outside 1..3: unlike the straight line, a bent
            // curve must stay between its end values there. A step of 0.25 is exact in binary, so
            // x reaches 5 without drift.
            for (float x = -1.f; x <= 5.f; x += 0.25f) {
                const float y = InterpolateCurve(1.f, 2.f, 3.f, y2, x, curve);
                EXPECT_GE(y, std::min(2.f, y2)) << x;
                EXPECT_LE(y, std::max(2.f, y2)) << x;
            }
        }
    }
    // A negative curve bends towards the end value, a positive one towards the start.
    EXPECT_GT(InterpolateCurve(0.f, 0.f, 1.f, 1.f, 0.5f, -5.f), 0.5f);
    EXPECT_LT(InterpolateCurve(0.f, 0.f, 1.f, 1.f, 0.5f, 5.f), 0.5f);
}

TEST(RangedPotardMapping, Steps)
{
    struct Row
    {
        float x;
        int n;
        int step;
    };
    // The unit range is cut into n equal parts: 0.99 * 4 = 3.96 gives step 3. Position 1 would
    // give step 4, so it is held at the last one, n - 1. A count of zero or less and a NaN
    // position give step 0.
    const Row rows[] = {{1.f, 4, 3},   {0.5f, 4, 2}, {-0.2f, 4, 0}, {0.99f, 4, 3},
                        {0.5f, 0, 0},  {0.5f, -3, 0}, {7.f, 4, 3},  {std::nanf(""), 4, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << " of " << row.n);
        EXPECT_EQ(NormalizedToStep(row.x, row.n), row.step);
    }
    // Going back, the steps are spread over n - 1 gaps, so that the last one lands exactly on 1.
    // Step 1 of 4 gives 1/3, which maps to 1.33 and so to step 1 again. A single step has no gap
    // to divide by and gives 0.
    EXPECT_EQ(StepToNormalized(3, 4), 1.f);
    EXPECT_FLOAT_EQ(StepToNormalized(1, 4), 1.f / 3.f);
    EXPECT_EQ(StepToNormalized(0, 1), 0.f);
}
