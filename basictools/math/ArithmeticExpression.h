#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

// Evaluates a formula text to a double while parsing it (recursive descent, no
// tree). Operators, loosest first: "||"/"or"; "&&"/"and"; "=="/"eq", "!="/"ne";
// "<"/"lt", "<="/"le", ">"/"gt", ">="/"ge"; "+", "-"; "*", "/", "%" (fmod),
// "\" (floored quotient), "^" (pow), "m" (min), "M" (max); all left-associative.
// Operands: "!", "-", "+" prefixes, parentheses, numbers (digits with an
// optional fraction), "count(...)" and constant names looked up in the table.
// Only ' ' is a blank, skipped even inside numbers and operator words.
// Every error throws Vellmar::CException showing the expression with a caret
// under the failing position. State lives on the stack and the table is only
// read: concurrent evaluations are safe while the table is unchanged.
class ArithmeticExpression
{
public:
    using OrderedConstants = std::map<std::string, double>;
    using HashedConstants = std::unordered_map<std::string, double>;

    static double Evaluate(std::string_view expression, const OrderedConstants& constants);
    static double Evaluate(std::string_view expression, const HashedConstants& constants);

    // Constant name at `position` (no blanks skipped). "${NAME}" names NAME and
    // consumes the braces ("${" without "}" names the rest and consumes two
    // characters); otherwise the name runs to the first of
    // " ()*/\%+-<>=!&|", where a "$" or "{" met on the way opens a group up to
    // the next "}" (one character without one), so "a{b+c}" is one name.
    struct NameScan
    {
        std::string_view name;
        size_t consumed = 0;
    };
    static NameScan ReadName(std::string_view text, size_t position = 0);

    // message + " in expression:\n" + expression + "\n" + `position` blanks + "^\n".
    static std::string FormatErrorPosition(std::string_view message, std::string_view expression, size_t position);

    // Deepest nesting of parentheses and "!"/"-" prefixes accepted; deeper
    // texts fail instead of exhausting the stack.
    static constexpr int kMaxNesting = 100;

private:
    using Lookup = const double* (*)(const void* constants, const std::string& name);

    ArithmeticExpression(std::string_view expression, Lookup lookup, const void* constants);

    double EvaluateAll();
    double ParseOr();
    double ParseAnd();
    double ParseEquality();
    double ParseRelational();
    double ParseAdditive();
    double ParseMultiplicative();
    double ParseUnary();
    double ParseNested(double (ArithmeticExpression::*parse)());

    double ReadNumber();
    double ReadConstant();
    double ReadCount();
    void Expect(std::string_view word);

    void SkipBlanks();
    bool AtEnd() const { return position >= text.size(); }
    char Current() const { return text[position]; }
    // Throws the message with the caret block, at the line given.
    [[noreturn]] void Fail(const std::string& message, int line) const;

    // The source that error locations name.
    static constexpr const char* kSource = "basictools/math/ArithmeticExpression";

    std::string_view text;
    size_t position = 0;
    int nesting = 0;
    Lookup lookup;
    const void* constants;
};
