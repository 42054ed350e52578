/*
 * Checks the text helpers against small tables of inputs and expected results. Where a test loops
 * over a table, it labels the row with SCOPED_TRACE before calling the helper, so a failure names
 * its input. Helpers that edit their argument get a copy, which leaves the table row intact. The
 * tests share no state and can run in any order.
 */
#include "basictools/text/stlutils.h"

#include <gtest/gtest.h>

#include <regex>
#include <tuple>

using Pieces = std::vector<std::string>;

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanningInsertedText)
{
    struct Case
    {
        std::string text, search, replacement, expected;
        bool replaced;
    };
    // In the "xyx" row the first x becomes "xy" and the search resumes behind it, at the old y, so
    // only the last x is still replaced: "xyyxy". In the "aaa" row a search that looked at
    // inserted text again would never end.
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa", true},
        {"abc", "x", "y", "abc", false},
        {"a-b--c", "-", "", "abc", true},
        {"a-b--c", "--", "+", "a-b+c", true},
        {"xyx", "x", "xy", "xyyxy", true},
        {"abc", "", "z", "abc", false}, // empty search text never matches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.search);
        std::string text = c.text;
        EXPECT_EQ(stlutils::ReplaceAllInPlace(text, c.search, c.replacement), c.replaced);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.expected);
    }
}

TEST(Split, ExactDelimiterKeepsEmptyPiecesButNoLeadingOne)
{
    struct Case
    {
        std::string text, delimiter;
        Pieces expected;
    };
    // In ",a,,b," the leading comma gives nothing, the double comma gives the empty piece between
    // a and b, and the final comma gives the empty last piece. A lone "," drops its leading piece
    // but keeps the one after it, hence one empty string.
    const Case cases[] = {
        {",a,,b,", ",", {"a", "", "b", ""}},
        {"a", ",", {"a"}},
        {"", ",", {""}},
        {",", ",", {""}},
        {"x::y::", "::", {"x", "y", ""}},
        {"a:b", "", {"a:b"}}, // empty delimiter never matches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "' at '" + c.delimiter + "'");
        EXPECT_EQ(stlutils::Split(c.text, c.delimiter, true), c.expected);
    }
}

TEST(Split, CharacterSetSkipsRunsAndEnds)
{
    struct Case
    {
        std::string text, delimiters;
        Pieces expected;
    };
    const Case cases[] = {
        {"\t a  b\t", "\t ", {"a", "b"}},
        {"a;b;;c", ";", {"a", "b", "c"}},
        {"", ";", {}},
        {";;;", ";", {}},
        {"a b", "", {"a b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "' at '" + c.delimiters + "'");
        EXPECT_EQ(stlutils::Split(c.text, c.delimiters), c.expected);

        const auto views = stlutils::SplitViews(c.text, c.delimiters);
        // Must stop the test on a mismatch, because the loop below indexes the expected pieces by
        // the view count.
        ASSERT_EQ(views.size(), c.expected.size());
        for (size_t i = 0; i < views.size(); ++i) {
            EXPECT_EQ(views[i], c.expected[i]);
            // The address bounds prove that the views point into the source text and not into a
            // copy; a view may end exactly at the text's end.
            EXPECT_GE(views[i].data(), c.text.data());
            EXPECT_LE(views[i].data() + views[i].size(), c.text.data() + c.text.size());
        }
    }
}

TEST(Split, AppendsToTheCallersList)
{
    Pieces out{"kept"};
    // A string literal selects the const char* overload, while the std::string in the next call
    // selects the string_view one, so both appending forms are run.
    stlutils::Split("a,b", out, ",");
    stlutils::Split(",c", out, std::string(","), true);
    EXPECT_EQ(out, (Pieces{"kept", "a", "b", "c"}));

    std::vector<std::string_view> views{"kept"};
    stlutils::SplitViews("x.y", views, ".");
    EXPECT_EQ(views, (std::vector<std::string_view>{"kept", "x", "y"}));
}

TEST(IsNumber, WholeTextMustBeOneFloat)
{
    // The sign alone fails because no digit follows it; "3.5x" and "3.5 " read a float but leave a
    // character over.
    const std::pair<std::string, bool> cases[] = {
        {"3.5", true},   {"12", true},   {"-0.5", true},  {"1e5", true},  {" 3.5", false},
        {"3.5 ", false}, {"", false},    {"3.5x", false}, {"abc", false}, {"-", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("'" + text + "'");
        EXPECT_EQ(IsNumber(text), expected);
    }
}

TEST(JoinExtensionWildcards, StarBeforeEachExtensionAsWritten)
{
    // An empty extension still takes its place in the list, so the separators on both sides of its
    // star remain.
    const std::tuple<std::string, std::vector<std::string>, std::string> cases[] = {
        {";", {".wav"}, "*.wav"},
        {";", {".wav", ".aif", ".flac"}, "*.wav;*.aif;*.flac"},
        {";", {}, ""},
        {", ", {}, ""},
        {";", {".wav", "", ".aif"}, "*.wav;*;*.aif"}, // an empty extension is a bare star
        {";", {"", ".wav"}, "*;*.wav"},
        {";", {".wav", ".wav"}, "*.wav;*.wav"},   // kept twice
        {" ", {"wav", ".AIF"}, "*wav *.AIF"},     // no dot added, case kept
    };
    for (const auto& [separator, extensions, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(JoinExtensionWildcards(separator, extensions), expected);
    }
}

TEST(HexToBytes, ReadsPairsByHexadecimalExtraction)
{
    // Expected values holding a zero byte need the explicit length, since a plain literal would
    // end at that byte. A bad pair still yields one byte: "1g" stops after the 1, "g1" reads 0.
    const std::pair<std::string, std::string> cases[] = {
        {"0aFF", std::string("\x0a\xff", 2)},
        {"abc", ""}, // odd length
        {"", ""},
        {"1g", "\x01"},                   // leading digit only
        {"g1", std::string("\x00", 1)},   // no leading digit reads 0
        {"0a0", ""},
        {"F07E", "\xf0\x7e"},
    };
    for (const auto& [hex, expected] : cases) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(HexToBytes(hex), expected);
    }
}

TEST(UppercaseDriveLetter, OnlyLetterColonSeparator)
{
    // The colon must be the second character, so "/c:/x" stays as it is; "c:" and "c:x" have no
    // separator in third place.
    const std::pair<std::string, std::string> cases[] = {
        {"c:/x", "C:/x"}, {"d:\\y", "D:\\y"}, {"c:", "c:"}, {"/c:/x", "/c:/x"}, {"c:x", "c:x"}, {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        std::string text = path;
        UppercaseDriveLetter(text);
        EXPECT_EQ(text, expected);
    }
}

TEST(FillRandomHex, ReplacesOnlyPercentSignsWithLowercaseDigits)
{
    EXPECT_TRUE(std::regex_match(FillRandomHex("%%-x"), std::regex("[0-9a-f]{2}-x")));

    const std::regex uuid("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}");
    const std::string first = FillRandomHex("%%%%-%%%%-%%%%-%%%%");
    const std::string second = FillRandomHex("%%%%-%%%%-%%%%-%%%%");
    EXPECT_TRUE(std::regex_match(first, uuid)) << first;
    EXPECT_TRUE(std::regex_match(second, uuid)) << second;
    // Rests on probability, as two random results could in principle be equal.
    EXPECT_NE(first, second); // freshly seeded per call
}

TEST(ReplaceNamesByValues, DefaultStreamFormattingAndExclusions)
{
    const std::map<std::string, double> values{{"PW", 3.0}, {"x", 0.5}, {"y", 1000000.0}, {"z", 1.0 / 3.0}};
    EXPECT_EQ(ReplaceNamesByValues("PW+x*y-z", values, {"PW", "PH"}), "PW+0.5*1e+06-0.333333");

    // Entries apply in table order, each on the text left by the previous one.
    const std::map<std::string, double> ordered{{"a", 1.0}, {"ab", 2.0}};
    // Replacing a first turns "ab" into "1b", so the entry "ab" finds nothing. With a excluded,
    // "ab" is still whole and becomes "2".
    EXPECT_EQ(ReplaceNamesByValues("ab", ordered, {}), "1b");
    EXPECT_EQ(ReplaceNamesByValues("ab", ordered, {"a"}), "2");

    // The iteration order of a hashed table is unspecified, so neither name may occur in the other
    // or in its value; the result is then the same in either order.
    const std::unordered_map<std::string, double> hashed{{"W", 10.0}, {"H", 2.5}};
    EXPECT_EQ(ReplaceNamesByValues("W*H", hashed, {}), "10*2.5");
}

TEST(GetBaseName, PartAfterTheLastSeparator)
{
    // Evaluated during compilation, so a wrong result, or a body that is no longer constexpr,
    // breaks the build.
    static_assert(GetBaseName("basictools/math/ArithmeticExpression.h") == "ArithmeticExpression.h");
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a/b/c.cpp", "c.cpp"}, {"a\\b.cpp", "b.cpp"}, {"dir/", ""}, {"file", "file"}, {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(GetBaseName(path, "/\\"), expected);
    }
    // With only "/" as separator the backslash is an ordinary character and stays in the name.
    EXPECT_EQ(GetBaseName("a/b\\c", "/"), "b\\c");
}
