/*
 * Checks the evaluator's results, error texts, nesting limit and name scanning through its public
 * static functions. Value and error cases are rows that ForBothTables evaluates against an ordered
 * and a hashed table holding the same constants. For errors, ErrorText turns the exception into
 * text, whose start is compared with what Expected builds.
 */
#include "basictools/math/ArithmeticExpression.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Several names overlap with the syntax: "M" is also the max operator, "count" also begins
// count(...), and "x^2" and "a{b+c}" contain operator characters. Their values show which reading
// was taken.
const ArithmeticExpression::OrderedConstants kOrdered{{"width", 100.0}, {"a", 7.0},   {"a${b}c", 8.0}, {"a{b+c}", 9.0},
                                                      {"x^2", 4.0},     {"count", 9.0}, {"M", 1000.0}};
const ArithmeticExpression::HashedConstants kHashed(kOrdered.begin(), kOrdered.end());

// Both table types must agree on every result and every error.
template <typename Check>
void ForBothTables(const Check& check)
{
    {
        SCOPED_TRACE("ordered map");
        check(kOrdered);
    }
    {
        SCOPED_TRACE("hash map");
        check(kHashed);
    }
}

// The "no error" result can't match an expected message, so a text that evaluates without throwing
// makes the comparison fail.
template <typename Table>
std::string ErrorText(const std::string& expression, const Table& constants)
{
    try {
        ArithmeticExpression::Evaluate(expression, constants);
    } catch (const Vellmar::CException& e) {
        return e.what();
    }
    return "no error";
}

// The expected message, caret block and the start of the location.
std::string Expected(const std::string& message, const std::string& expression, size_t caret)
{
    // Ends before the line number, which differs between failures and moves when the source is
    // edited, so callers compare only this prefix.
    return message + " in expression:\n" + expression + "\n" + std::string(caret, ' ') + "^\n" +
           "(basictools/math/ArithmeticExpression:";
}

} // namespace

TEST(ArithmeticExpression, Values)
{
    // "M M 1" reads the constant M, the max operator and 1, giving max(1000, 1). "1 < 2 < 3" is 1
    // < 3 after its first step. "-7\\2" holds a single backslash once compiled, and floors -3.5 to
    // -4.
    const std::pair<std::string, double> cases[] = {
        {"1+2*3", 7},          {"(1+2)*3", 9},       {"2^3^2", 64},         {"2*3^2", 36},
        {"-2^2", 4},           {"7\\2", 3},          {"-7\\2", -4},         {"7%4", 3},
        {"3 m 5", 3},          {"3 M 5", 5},         {"1 2 + 1", 13},       {"1 . 5", 1.5},
        {".5*2", 1},           {"1 == 1 or 0", 1},   {"!0", 1},             {"1 < 2 and 2 lt 3", 1},
        {"!3", 0},             {"2 eq 2.0", 1},      {"1 = = 1", 1},        {"1 < 2 < 3", 1},
        {"3 > 2 > 1", 0},      {"2 <= 2", 1},        {"2 < = 1", 0},        {"3 ge 3", 1},
        {"3 gt 3", 0},         {"2 le 1", 0},        {"1 != 2", 1},         {"1 ne 1", 0},
        {"0 || 0", 0},         {"2 && 3", 1},        {"1 & & 0", 0},        {"+ + 3", 3},
        {"-(1+2)", -3},        {"- -2", 2},          {"10-4-3", 3},         {"8/4/2", 1},
        {"count(a,b,c)", 3},   {"count()", 0},       {"count(a)", 1},       {"count( )", 1},
        {"width/2", 50},       {"${width}+1", 101},  {" width ", 100},      {"a${b}c*2", 16},
        {"1+x^2", 5},          {"count", 9},         {"M M 1", 1000},       {"  42  ", 42},
        {"a*2", 14},           {"a{b+c}*2", 18},
    };
    ForBothTables([&](const auto& table) {
        for (const auto& [text, expected] : cases) {
            SCOPED_TRACE(text);
            EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate(text, table), expected);
        }
    });
}

TEST(ArithmeticExpression, DivisionByZeroAndPower)
{
    // Divisors are not checked, so results follow floating-point rules: 1/0 is infinite and 0/0 is
    // NaN. The infinite quotient of "1\\0" bypasses the floor.
    ForBothTables([](const auto& table) {
        EXPECT_TRUE(std::isinf(ArithmeticExpression::Evaluate("1/0", table)));
        EXPECT_TRUE(std::isnan(ArithmeticExpression::Evaluate("0/0", table)));
        EXPECT_TRUE(std::isinf(ArithmeticExpression::Evaluate("1\\0", table)));
        EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate("2 ^ 0.5", table), std::sqrt(2.0));
        EXPECT_DOUBLE_EQ(ArithmeticExpression::Evaluate("5.5 % 2", table), 1.5);
    });
}

TEST(ArithmeticExpression, ErrorsShowTheCaretUnderTheFailingPosition)
{
    struct Case
    {
        std::string text, message;
        size_t caret;
    };
    // The caret marks where the cursor stopped, which need not be where the mistake starts: "1 =
    // 2" points at the 2, but "1 + ${height}" at the start of the name, both index 4. In
    // "count(a,(b))" the list closes at the first ")", index 10, leaving the one at 11.
    const Case cases[] = {
        {"", "Unexpected end", 0},
        {"   ", "Unexpected end", 3},
        {"1 +", "Unexpected end", 3},
        {"(", "Unexpected end", 1},
        {"(1+2", "Mismatched parentheses", 4},
        {"1+2)", "Unknown character or missing operator", 3},
        {"1\t+1", "Unknown character or missing operator", 1},
        {"width width", "Unknown character or missing operator", 6},
        {"count(a,(b))", "Unknown character or missing operator", 11},
        {"${width", "Unknown character or missing operator", 2},
        {"count(a", "Mismatched parentheses for count().", 6},
        {"3 * )", "Missing operand", 4},
        {"()", "Missing operand", 1},
        {"${}", "Missing operand", 0},
        {"height", "Unknown constant: height", 0},
        {"1 + ${height}", "Unknown constant: height", 4},
        {"a$b", "Unknown constant: a$b", 0},
        {"a${b", "Unknown constant: a${b", 0},
        {"1 = 2", "Unknown operator '= ', did you mean '==' ?", 4},
        {"1 !2", "Unknown operator '!', did you mean '!=' ?", 3},
        {"1e", "Unknown operator 'e', did you mean 'eq' ?", 2},
        {"1 n 1", "Unknown operator 'n ', did you mean 'ne' ?", 4},
        {"2 apple", "Unknown operator 'a', did you mean 'and' ?", 3},
        {"1 & 1", "Unknown operator '& ', did you mean '&&' ?", 4},
        {"1 o", "Unknown operator 'o', did you mean 'or' ?", 3},
        {"1 | 1", "Unknown operator '| ', did you mean '||' ?", 4},
        {"1 lx 2", "Unknown operator 'lx', did you mean 'lt' or 'le' ?", 3},
        {"5 g 3", "Unknown operator 'g3', did you mean 'gt' or 'ge' ?", 4},
    };
    ForBothTables([&](const auto& table) {
        for (const Case& c : cases) {
            SCOPED_TRACE("'" + c.text + "'");
            const std::string expected = Expected(c.message, c.text, c.caret);
            const std::string text = ErrorText(c.text, table);
            EXPECT_EQ(text.substr(0, expected.size()), expected);
            // Characters left over name their fixed line.
            if (c.message == "Unknown character or missing operator") {
                // What follows the prefix is the line and a closing parenthesis. EvaluateAll
                // passes a literal 49 instead of __LINE__, so here the rest can be compared too.
                EXPECT_EQ(text.substr(expected.size()), "49)");
            }
        }
    });
}

TEST(ArithmeticExpression, DeepNestingFailsCleanly)
{
    const int limit = ArithmeticExpression::kMaxNesting;
    const std::string withinLimit = std::string(limit, '(') + "1" + std::string(limit, ')');
    // A hundred levels bring the counter exactly to the limit, which still passes. In the next
    // check the even number of minus signs cancels out to 1.
    EXPECT_EQ(ArithmeticExpression::Evaluate(withinLimit, kOrdered), 1.0);
    EXPECT_EQ(ArithmeticExpression::Evaluate(std::string(limit, '-') + "1", kOrdered), 1.0);

    // The last text is one level over the limit, the shallowest that must fail; the others show
    // that recursion stops early however long the text is.
    const std::string deep[] = {
        std::string(100000, '(') + "1" + std::string(100000, ')'),
        std::string(100000, '-') + "1",
        std::string(100000, '!') + "0",
        std::string(limit + 1, '(') + "1" + std::string(limit + 1, ')'),
    };
    for (const std::string& text : deep) {
        SCOPED_TRACE(text.substr(0, 8) + "... of " + std::to_string(text.size()));
        const std::string error = ErrorText(text, kOrdered);
        // With a start of 0, rfind can match only at the beginning, which makes this a prefix
        // test. The error repeats the whole expression, so the failure output is cut to 80
        // characters.
        EXPECT_EQ(error.rfind("Expression nested too deeply in expression:\n", 0), 0u) << error.substr(0, 80);
    }
}

TEST(ArithmeticExpression, ReadNameScansConstantNames)
{
    struct Case
    {
        std::string text;
        size_t position;
        std::string name;
        size_t consumed;
    };
    // In "${open" the name is "open" but only the two opening characters are consumed. In "a{b c"
    // the unclosed brace counts as one character and the blank ends the name. "(x)" gives an empty
    // name, which ReadConstant reports as a missing operand.
    const Case cases[] = {
        {"width+1", 0, "width", 5},
        {"${w h}+1", 0, "w h", 6},
        {"${open", 0, "open", 2},
        {"a{b+c}*2", 0, "a{b+c}", 6},
        {"a${b}c d", 0, "a${b}c", 6},
        {"a{b c", 0, "a{b", 3},
        {"a$b", 0, "a$b", 3},
        {"a${b", 0, "a${b", 4},
        {"x^2,y.z", 0, "x^2,y.z", 7},
        {"1+rest", 2, "rest", 4},
        {"(x)", 0, "", 0},
        {"", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto scan = ArithmeticExpression::ReadName(c.text, c.position);
        EXPECT_EQ(scan.name, c.name);
        EXPECT_EQ(scan.consumed, c.consumed);
    }
}
