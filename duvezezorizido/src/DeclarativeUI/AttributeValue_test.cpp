/*
 * Checks attribute values from both sides: which conversions fail and with what exact message, and
 * what the successful ones return. Failures are run through a helper that turns the two expected
 * exception types into a comparable outcome, so one table can hold failing and succeeding
 * conversions alike. The remaining tests cover the mapping from alternatives to kinds, equality
 * between different alternatives, and explicit parsing and formatting. A changed message text
 * breaks the table even if the exception type stays the same.
 */
#include "duvezezorizido/src/DeclarativeUI/AttributeValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Invalid stands for std::invalid_argument and Range for std::out_of_range, the two exception
// types the conversions throw on purpose.
enum class Failure { None, Invalid, Range };

struct Outcome
{
    Failure failure = Failure::None;
    std::string message;
};

// Runs the call and records how it ended. The two caught types are siblings under
// std::logic_error, so the order of the handlers does not matter. Any other exception passes
// through and fails the running test.
template <typename Call>
Outcome Attempt(Call&& call)
{
    try {
        call();
    } catch (const std::invalid_argument& error) {
        return {Failure::Invalid, error.what()};
    } catch (const std::out_of_range& error) {
        return {Failure::Range, error.what()};
    }
    return {};
}

// Lives at namespace scope because values made with Referencing keep only a reference to it. The
// address check in ConvertedValues also relies on this one object.
const std::string kReferenced = "ref";
const juce::Colour kRed(0xFFFF0000u);

// One value converted to one target; an empty message means it converts.
struct Row
{
    const char* label;
    AttributeValue value;
    // Takes the value by const reference, so a conversion that returns a reference to text works
    // on the row's own value and not on a copy.
    std::function<void(const AttributeValue&)> convert;
    Failure failure;
    const char* message;
};

// Builds the conversion for a target type as a function object, which lets rows with different
// targets share one array. The result is discarded, since the table only looks at whether and how
// the conversion fails.
template <typename T>
std::function<void(const AttributeValue&)> To()
{
    return [](const AttributeValue& value) { (void)static_cast<T>(value); };
}

TEST(AttributeValue, ConversionFailuresAndTheirTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Many rows sit right at a limit: 2^63 is one more than an int64 holds, 2^31 one more than an
    // int, and -2^31-1 one less. The last three rows are the largest accepted values for int,
    // float and int64 and expect no failure. Messages quote doubles with six decimals, hence the
    // long digits of 1e39, while narrowed integers are quoted without any.
    const Row rows[] = {
        {"text to bool", std::string("abc"), To<bool>(), Failure::Invalid,
         "std::string attribute 'abc' can't convert to bool."},
        {"ref to bool", AttributeValue::Referencing(kReferenced), To<bool>(), Failure::Invalid,
         "std::string attribute 'ref' can't convert to bool."},
        {"colour to bool", kRed, To<bool>(), Failure::Invalid, "Colour attribute 'FFFF0000' can't convert to bool"},
        {"uint64 to int64", uint64_t(1) << 63, To<int64_t>(), Failure::Range,
         "Attribute value '9223372036854775808' doesn't fit in an int64."},
        {"double to int64", 1e19, To<int64_t>(), Failure::Range,
         "Attribute value '10000000000000000000.000000' doesn't fit in an int64."},
        {"nan to int64", nan, To<int64_t>(), Failure::Range, "Attribute value 'nan' doesn't fit in an int64."},
        {"text to int64", std::string("5"), To<int64_t>(), Failure::Invalid,
         "std::string attribute '5' can't implicitly convert to int. Use ToInt()"},
        {"colour to int64", kRed, To<int64_t>(), Failure::Invalid, "Colour attribute 'FFFF0000' can't convert to int"},
        {"negative to uint64", int64_t(-1), To<uint64_t>(), Failure::Range,
         "Attribute value '-1' doesn't fit in an uint64."},
        {"negative double to uint64", -0.5, To<uint64_t>(), Failure::Range,
         "Attribute value '-0.500000' doesn't fit in an uint64."},
        {"text to uint64", std::string("5"), To<uint64_t>(), Failure::Invalid,
         "std::string attribute '5' can't implicitly convert to unsigned. Use ToUnsigned()"},
        {"colour to uint64", kRed, To<uint64_t>(), Failure::Invalid,
         "Colour attribute 'FFFF0000' can't convert to unsigned"},
        {"text to double", std::string("5"), To<double>(), Failure::Invalid,
         "std::string attribute '5' can't implicitly convert to double. Use ToDouble()"},
        {"colour to double", kRed, To<double>(), Failure::Invalid, "Colour attribute 'FFFF0000' can't convert to double"},
        {"bool to text", true, To<const std::string&>(), Failure::Invalid,
         "Number attribute '1' can't implicitly convert to string. Use ToString()."},
        {"double to text view", 2.5, To<std::string_view>(), Failure::Invalid,
         "Number attribute '2.500000' can't implicitly convert to string. Use ToString()."},
        {"colour to text", kRed, To<const std::string&>(), Failure::Invalid,
         "Colour attribute 'FFFF0000' can't implicitly convert to string. Use ToString()."},
        {"int to colour", int64_t(3), To<juce::Colour>(), Failure::Invalid,
         "Number attribute '3' can't convert to juce::Colour."},
        {"text to colour", std::string("FF00FF00"), To<juce::Colour>(), Failure::Invalid,
         "std::string attribute 'FF00FF00' can't implicitly convert to Colour. Use ToColour()"},
        {"2^31 to int", int64_t(1) << 31, To<int>(), Failure::Range, "Attribute value '2147483648' doesn't fit in an int."},
        {"-2^31-1 to int", -(int64_t(1) << 31) - 1, To<int>(), Failure::Range,
         "Attribute value '-2147483649' doesn't fit in an int."},
        {"2^32 to unsigned", uint64_t(1) << 32, To<unsigned int>(), Failure::Range,
         "Attribute value '4294967296' doesn't fit in an unsigned."},
        {"1e39 to float", 1e39, To<float>(), Failure::Range,
         "Attribute value '999999999999999939709166371603178586112.000000' doesn't fit in a float."},
        {"nan to float", nan, To<float>(), Failure::Range, "Attribute value 'nan' doesn't fit in a float."},
        {"infinity to float", std::numeric_limits<double>::infinity(), To<float>(), Failure::Range,
         "Attribute value 'inf' doesn't fit in a float."},
        {"2^31-1 to int", int64_t(2147483647), To<int>(), Failure::None, ""},
        {"largest float", double(std::numeric_limits<float>::max()), To<float>(), Failure::None, ""},
        {"2^63-1 to int64", uint64_t(9223372036854775807ull), To<int64_t>(), Failure::None, ""},
    };
    for (const Row& row : rows) {
        // Adds the row's label to failure output, since the expectations below are the same two
        // statements for the whole table.
        SCOPED_TRACE(row.label);
        const Outcome outcome = Attempt([&] { row.convert(row.value); });
        EXPECT_EQ(outcome.failure, row.failure);
        // For a successful row both sides are empty, so the message needs no special case.
        EXPECT_EQ(outcome.message, row.message);
    }
}

TEST(AttributeValue, ConvertedValues)
{
    // NaN is false and -0.1 is true: the test is for being below or above zero, not for truncating
    // to a nonzero integer.
    EXPECT_FALSE(static_cast<bool>(AttributeValue(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(static_cast<bool>(AttributeValue(-0.1)));
    EXPECT_FALSE(static_cast<bool>(AttributeValue(0.0)));
    EXPECT_TRUE(static_cast<bool>(AttributeValue(uint64_t(2))));
    EXPECT_EQ(static_cast<int64_t>(AttributeValue(true)), 1);
    // Truncation goes towards zero, so -7.9 becomes -7 and not -8.
    EXPECT_EQ(static_cast<int64_t>(AttributeValue(-7.9)), -7);
    EXPECT_EQ(static_cast<uint64_t>(AttributeValue(7.9)), 7u);
    EXPECT_EQ(static_cast<double>(AttributeValue(int64_t(-3))), -3.0);
    EXPECT_EQ(static_cast<float>(AttributeValue(0.5)), 0.5f);
    EXPECT_EQ(static_cast<juce::Colour>(AttributeValue(kRed)), kRed);
    const AttributeValue referenced = AttributeValue::Referencing(kReferenced);
    // Comparing addresses, not characters, proves that the conversion hands out the original
    // string without copying it.
    EXPECT_EQ(&static_cast<const std::string&>(referenced), &kReferenced);
    // The view points into a temporary value, which lives until the end of this full expression,
    // so the comparison still reads valid text.
    EXPECT_EQ(static_cast<std::string_view>(AttributeValue(std::string("owned"))), "owned");
}

TEST(AttributeValue, KindsFollowAlternatives)
{
    // A plain int literal is stored as an int64, so it shares index 1 with the explicit one. Index
    // and kind part ways from the referenced text on: index 5 has kind 4, and the colour at index
    // 6 has kind 5.
    const struct { AttributeValue value; size_t index; int32_t kind; } rows[] = {
        {true, 0, kAttributeBool},
        {int64_t(1), 1, kAttributeInt},
        {1, 1, kAttributeInt},
        {uint64_t(1), 2, kAttributeUnsigned},
        {1.0, 3, kAttributeDouble},
        {std::string("a"), 4, kAttributeString},
        {AttributeValue::Referencing(kReferenced), 5, kAttributeString},
        {kRed, 6, kAttributeColour}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(row.value.Index(), row.index);
        EXPECT_EQ(row.value.Kind(), row.kind);
    }
}

// The operand order matters in these cases, as the left value decides the type in which the two
// are compared.
TEST(AttributeValue, EqualityConvertsTheRightValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The right side becomes the int64 1 before the comparison.
    EXPECT_TRUE(AttributeValue(int64_t(1)) == AttributeValue(true));
    EXPECT_TRUE(AttributeValue(2.0) == AttributeValue(int64_t(2)));
    // NaN is neither less nor greater than 5.0, which this equality takes as equal, unlike the
    // built-in operator.
    EXPECT_TRUE(AttributeValue(nan) == AttributeValue(5.0));
    EXPECT_FALSE(AttributeValue(1.0) == AttributeValue(1.5));
    // Owned and referenced text compare by content, although they are different alternatives.
    EXPECT_TRUE(AttributeValue(std::string("ref")) == AttributeValue::Referencing(kReferenced));
    EXPECT_FALSE(AttributeValue(std::string("re")) == AttributeValue::Referencing(kReferenced));
    EXPECT_TRUE(AttributeValue(kRed) == AttributeValue(juce::Colour(0xFFFF0000u)));
    // With a bool on the left the text has to convert to bool, so the comparison throws instead of
    // returning false.
    EXPECT_EQ(Attempt([] { (void)(AttributeValue(true) == AttributeValue(std::string("x"))); }).failure, Failure::Invalid);
}

TEST(AttributeValue, ExplicitConversionsParseAndFormat)
{
    // Blanks on both sides of the number are accepted, whereas the trailing x in "4x" below makes
    // the whole text invalid.
    EXPECT_EQ(AttributeValue(std::string(" 42 ")).ToInt(), 42);
    EXPECT_EQ(AttributeValue(std::string("2.5")).ToDouble(), 2.5);
    EXPECT_EQ(AttributeValue(std::string("7")).ToUnsigned(), 7u);
    EXPECT_EQ(Attempt([] { (void)AttributeValue(std::string("4x")).ToInt(); }).failure, Failure::Invalid);
    // The text is a proper number, so parsing succeeds and the failure comes from the range check:
    // 3000000000 is above 2147483647.
    EXPECT_EQ(Attempt([] { (void)AttributeValue(std::string("3000000000")).ToInt(); }).failure, Failure::Range);
    EXPECT_EQ(AttributeValue(2.5).ToString(), "2.500000");
    EXPECT_EQ(AttributeValue(false).ToString(), "0");
    EXPECT_EQ(AttributeValue(kRed).ToString(), "FFFF0000");
    // Eight digits carry the alpha first, here 80, so the colour is half transparent.
    EXPECT_EQ(AttributeValue(std::string("80112233")).ToColour(), juce::Colour(0x80112233u));
    EXPECT_EQ(AttributeValue(std::string("zz")).ToColour(), juce::Colour(0x00FFFFFFu));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
