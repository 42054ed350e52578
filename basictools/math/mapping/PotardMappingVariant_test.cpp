/*
 * Checks that kind numbers and tags lead to the right curve, that bad input throws the expected
 * message, and that copies of a variant behave as values except for a custom curve, which is
 * shared. The first tests are table driven: a row names the input and what GetIndex, GetOrder and
 * GetCenter must then report. Exact messages are compared, so rewording one in the factory code
 * means changing it here too.
 */
#include "basictools/math/mapping/PotardMappingVariant.h"
#include "basictools/math/mapping/TablePotardMapping.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Vellmar::MappingTools;

using testsupport::MessageOf;

TEST(PotardMappingVariant, KindNumbersBuildTheirCurves)
{
    struct Row
    {
        int type;
        float order;
        float center;
        int index;
        float expectedOrder;
        float expectedCenter;
        bool absolute;
    };
    // index follows the order of Storage, not the kind number: kind 13 (reverse) has index 2. The
    // NaN order in the row of kind 1 does no harm because a linear curve takes no parameter. Kind
    // 16 is built with a span of 12 but must report the 13 it was given.
    const Row rows[] = {
        {0, 7.f, 0.5f, 1, 0.f, 0.f, false},
        {1, std::nanf(""), 0.5f, 1, 0.f, 0.f, false},
        {2, 3.f, 0.5f, 3, 3.f, 0.f, false},
        {3, 3.f, 0.5f, 4, 3.f, 0.f, false},
        {4, 3.f, 0.5f, 5, 3.f, 0.f, false},
        {5, -2.f, 0.5f, 6, -2.f, 0.f, false},
        {6, 3.f, 0.5f, 7, 3.f, 0.f, false},
        {7, 2.f, 0.3f, 8, 2.f, 0.3f, false},
        {8, 0.f, 0.5f, 5, 4.429489f, 0.f, false},
        {9, 0.f, 0.5f, 9, 0.f, 0.f, false},
        {10, 0.f, 0.5f, 10, 0.f, 0.f, false},
        {11, 0.f, 0.5f, 11, 0.f, 0.f, false},
        {12, 4.f, 0.5f, 12, 4.f, 0.f, true},
        {13, 0.f, 0.5f, 2, 0.f, 0.f, false},
        {14, 0.2f, 0.5f, 13, 0.2f, 0.f, false},
        {15, 20.f, 20000.f, 14, 20.f, 20000.f, false},
        {16, 440.f, 13.f, 15, 440.f, 13.f, true},
    };
    for (const Row& row : rows) {
        // Adds the kind number to a failure message, since the rows share the same checks.
        SCOPED_TRACE(row.type);
        const PotardMappingVariant variant = CreatePotardMapping(row.type, row.order, row.center);
        EXPECT_EQ(variant.GetIndex(), row.index);
        EXPECT_FLOAT_EQ(variant.Get()->GetOrder(), row.expectedOrder);
        EXPECT_FLOAT_EQ(variant.Get()->GetCenter(), row.expectedCenter);
        EXPECT_EQ(variant.Get()->IsAbsolute(), row.absolute);
    }

    // Kind 8 has the same index as Exp, so the type is fetched to look at its scale. The
    // comparison is exact because the factory passes this constant in and does not derive it from
    // the order.
    const PotardMappingVariant potA = CreatePotardMapping(8, 0.f);
    const auto* exponential = potA.GetIf<ExponentialPotardMapping>();
    ASSERT_NE(exponential, nullptr);
    EXPECT_EQ(exponential->GetScale(), 0.012064393f);
    EXPECT_EQ(PotardMappingVariant().GetIndex(), 1);
}

TEST(PotardMappingVariant, UnknownKindAndInvalidInverseRangeThrow)
{
    // 17 and 18 lie just above the last kind and -1 just below the first.
    for (int type : {17, 18, -1}) {
        SCOPED_TRACE(type);
        try {
            CreatePotardMapping(type, 1.f);
            // Reached when nothing was thrown. The failure is not fatal, so the remaining kinds
            // are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const Vellmar::CException& e) {
            EXPECT_EQ(MessageOf(e), "Potard Mapping not found.");
        }
    }
    try {
        CreatePotardMapping(15, 20.f); // the centre defaults to 0.5, below the minimum
        ADD_FAILURE() << "accepted";
    } catch (const Vellmar::CException& e) {
        EXPECT_EQ(MessageOf(e), "Max value must be bigger than min value");
    }
}

TEST(PotardMappingVariant, TagsBuildTheirCurves)
{
    struct Row
    {
        const char* tag;
        int index;
        float order;
        float center;
    };
    // Several rows pin down how lenient the parser is. "Exp(3]" works because the last character
    // is dropped unseen, "Exp(3abc)" because reading stops after the number, and "PotA(anything at
    // all" because that name is matched before its parameters. Without parentheses the order is 1
    // and the center 0.5.
    const Row rows[] = {
        {"Exp(3)", 5, 3.f, 0.f},
        {"Exp", 5, 1.f, 0.f},
        {"Exp(3]", 5, 3.f, 0.f},
        {"Exp( 3 )", 5, 3.f, 0.f},
        {"Exp(3abc)", 5, 3.f, 0.f},
        {"BipolarVariableCenterInvPow(2,0.3)", 8, 2.f, 0.3f},
        {"BipolarVariableCenterInvPow", 8, 1.f, 0.5f},
        {"StToFreq(440,13)", 15, 440.f, 13.f},
        {"Inverse(20,20000)", 14, 20.f, 20000.f},
        {"PotA", 5, 4.429489f, 0.f},
        {"PotA(anything at all", 5, 4.429489f, 0.f},
        {"EnveloppeTime(x)", 9, 0.f, 0.f},
        {"MixerTime", 10, 0.f, 0.f},
        {"VuMeter()", 11, 0.f, 0.f},
        {"linear", 1, 0.f, 0.f},
        {"reverse", 2, 0.f, 0.f},
        {"X(2)", 3, 2.f, 0.f},
        {"InvX(2)", 4, 2.f, 0.f},
        {"BipolarExp(-2)", 6, -2.f, 0.f},
        {"BipolarX(3)", 7, 3.f, 0.f},
        {"Harmonic(4)", 12, 4.f, 0.f},
        {"PiecewiseLinear(0.2)", 13, 0.2f, 0.f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        const PotardMappingVariant variant = CreatePotardMappingByName(row.tag);
        EXPECT_EQ(variant.GetIndex(), row.index);
        EXPECT_FLOAT_EQ(variant.Get()->GetOrder(), row.order);
        EXPECT_FLOAT_EQ(variant.Get()->GetCenter(), row.center);
    }

    const PotardMappingVariant exp3 = CreatePotardMappingByName("Exp(3)");
    const auto* exponential = exp3.GetIf<ExponentialPotardMapping>();
    ASSERT_NE(exponential, nullptr);
    // The scale 1 / (e^3 - 1), about 0.0524, brings the curve to 1 at position 1.
    EXPECT_FLOAT_EQ(exponential->GetScale(), 1.f / (std::exp(3.f) - 1.f));
    // 13 means a span of 12 semitones, one octave, hence 440 doubled.
    EXPECT_FLOAT_EQ(CreatePotardMappingByName("StToFreq(440,13)").Get()->NormalizedToValue(1.f), 880.f);
}

TEST(PotardMappingVariant, BadTagsThrowTheirMessages)
{
    const auto malformed = [](const std::string& tag) {
        return "Not well formed mapping tag " + tag
               + " - Expected: Type(Order,Center), where order is a float and type can be "
                 "X,InvX,Exp,BipolarExp,BipolarX";
    };
    struct Row
    {
        std::string tag;
        std::string message;
    };
    // "Exp(3,)" and "Exp(,3)" fail on an empty number, and 1e40 is beyond float's range.
    // "linear(x)" is malformed even though a linear curve has no use for the number. The
    // "Inverse(0,1)" tag is well formed: its message comes from the constructor of
    // InversePotardMapping.
    const Row rows[] = {
        {"Exp(abc)", malformed("Exp(abc)")},
        {"Exp(", malformed("Exp(")},
        {"Exp()", malformed("Exp()")},
        {"Exp(3,)", malformed("Exp(3,)")},
        {"Exp(,3)", malformed("Exp(,3)")},
        {"Exp(1e40)", malformed("Exp(1e40)")},
        {"Foo(x)", malformed("Foo(x)")},
        {"linear(x)", malformed("linear(x)")},
        {"Foo(1)", "Potard Mapping not found Foo(1)"},
        {"exp(3)", "Potard Mapping not found exp(3)"},
        {"", "Potard Mapping not found "},
        {"Inverse(0,1)", "Inverse Mapping range should not cross 0 value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        try {
            CreatePotardMappingByName(row.tag);
            ADD_FAILURE() << "accepted";
        } catch (const Vellmar::CException& e) {
            EXPECT_EQ(MessageOf(e), row.message);
        }
    }
}

TEST(PotardMappingVariant, CopiesHoldTheirOwnCurveButShareACustomOne)
{
    // Starts out linear, so the index 5 expected below shows that assignment replaces the kind of
    // curve as well as its parameters.
    PotardMappingVariant copy;
    const IPotardMapping* original = nullptr;
    {
        const PotardMappingVariant source = CreatePotardMapping(4, 3.f);
        original = source.Get();
        copy = source;
        // Different addresses show that the curve was copied into the new variant. The comparison
        // stands inside the scope because original points into source, which ends with it.
        EXPECT_NE(copy.Get(), original);
    }
    EXPECT_EQ(copy.GetIndex(), 5);
    // Evaluated after source is gone; the expected value is 3.4817 / 19.0855, about 0.182.
    EXPECT_FLOAT_EQ(copy.Get()->NormalizedToValue(0.5f), (std::exp(1.5f) - 1.f) / (std::exp(3.f) - 1.f));

    // Declared outside the inner scope because the variants do not own the table and it must
    // outlive them.
    TablePotardMapping table({1.f, 2.f, 4.f});
    {
        const PotardMappingVariant custom(&table);
        const PotardMappingVariant sharing = custom;
        EXPECT_EQ(custom.GetIndex(), 16);
        EXPECT_EQ(sharing.Get(), &table);
    }
    // The three entries sit at positions 0, 0.5 and 1, so 0.75 is halfway between 2 and 4.
    EXPECT_EQ(table.NormalizedToValue(0.75f), 3.f); // the variants left it alive
}

TEST(PotardMappingVariant, LinearMappingName)
{
    EXPECT_EQ(GetLinearMappingName(), "linear");
    // Equal addresses prove that both calls return the same string and not a fresh copy.
    EXPECT_EQ(&GetLinearMappingName(), &GetLinearMappingName());
    // The name must also be a tag the factory accepts, and lead to the linear curve.
    EXPECT_EQ(CreatePotardMappingByName(GetLinearMappingName()).GetIndex(), 1);
}
