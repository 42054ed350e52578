#include "basictools/text/ConstantSubstitution.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

using stlutils::ConstantTable;

namespace {

const ConstantTable kTable{{"A", "1"},     {"B", "x"},       {"A_x", "ok"}, {"W", "100"},
                           {"WIDTH", "200"}, {"E", ""},        {"V", "${A}"}, {"R", "}"}};

// The exception text is the message followed by "(<source>:<line>)".
void ExpectThrowsMessage(const std::function<void()>& call, const std::string& message)
{
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const Vellmar::CException& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.substr(0, message.size() + 1), message + "(") << text;
    }
}

} // namespace

TEST(ReplaceConstants, ResolvesReferencesLeftToRightAndNested)
{
    const std::pair<std::string, std::string> cases[] = {
        {"${A}", "1"},
        {"a${A}b${A}", "a1b1"},
        {"${A_${B}}", "ok"},
        {"${A${E}}", "1"},     // resumes right after the empty value
        {"$A", "$A"},
        {"{A}", "{A}"},
        {"A}", "A}"},
        {"no refs", "no refs"},
        {"${V}", "${A}"},      // inserted values are not expanded again
        {"}${A}{", "}1{"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(stlutils::ReplaceConstants(text, kTable), expected);
    }
}

TEST(ReplaceConstants, ErrorsCiteTheTextAsPassed)
{
    const std::pair<std::string, std::string> cases[] = {
        {"${C}", "In string \"${C}\", constant not found: C"},
        {"x${A_${C}}", "In string \"x${A_${C}}\", constant not found: C"},
        {"${}", "In string \"${}\", constant not found: "},
        {"${A", "Brackets mismatch in string: ${A"},
        {"abc${", "Brackets mismatch in string: abc${"},
        {"${A}${B", "Brackets mismatch in string: ${A}${B"},
        {"${A_${R}", "Brackets mismatch in string: ${A_${R}"}, // the inserted "}" closes nothing
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        ExpectThrowsMessage([&] { stlutils::ReplaceConstants(text, kTable); }, message);
    }
}

TEST(ReplaceConstants, DeepNestingNeedsNoRecursion)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "${";
    text += "E";
    for (int i = 0; i < 20000; ++i)
        text += "}";
    // Innermost ${E} is empty, so every enclosing reference names the empty text.
    ExpectThrowsMessage([&] { stlutils::ReplaceConstants(text, kTable); },
                        "In string \"" + text + "\", constant not found: ");
    ConstantTable withEmpty = kTable;
    withEmpty[""] = "";
    EXPECT_EQ(stlutils::ReplaceConstants(text, withEmpty), "");
}

TEST(ReplaceKnownConstants, KeepsUnknownReferencesAsWritten)
{
    const std::pair<std::string, std::string> cases[] = {
        {"${C}", "${C}"},
        {"${A}${C}${A}", "1${C}1"},
        {"${A_${C}}", "${A_${C}}"},
        {"${A_${B}}", "ok"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(stlutils::ReplaceKnownConstants(text, kTable), expected);
    }
    ExpectThrowsMessage([] { stlutils::ReplaceKnownConstants("${C", kTable); },
                        "Brackets mismatch in string: ${C");
}

TEST(ExpandWithMap, WholeTextFirstThenKeysInAscendingOrder)
{
    const std::pair<std::string, std::string> cases[] = {
        {"A", "1"},
        {"WIDTH", "200"},
        {"W+1", "100+1"},
        {"WIDTH+1", "100IDTH+1"}, // W is applied before WIDTH
        {"none here", "none here"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(stlutils::ExpandWithMap(text, kTable), expected);
    }

    // A replaced text that is itself a key gives that key's value.
    const ConstantTable chained{{"P", "Q"}, {"QQ", "done"}};
    EXPECT_EQ(stlutils::ExpandWithMap("PP", chained), "done");
    EXPECT_EQ(stlutils::ExpandWithMap("P+", chained), "Q+");
}

TEST(ExpandWithMap, EmptyKeyOnlyMatchesTheEmptyText)
{
    const ConstantTable table{{"", "z"}, {"A", "1"}};
    EXPECT_EQ(stlutils::ExpandWithMap("xAx", table), "x1x");
    EXPECT_EQ(stlutils::ExpandWithMap("", table), "z");
}
