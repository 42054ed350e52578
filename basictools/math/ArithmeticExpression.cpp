/*
 * Computes a formula in one left-to-right pass, with one method per precedence level that calls
 * the next tighter level for its operands. Control runs from EvaluateAll through ParseOr down to
 * ParseUnary, which reads a number, a count or a constant, or climbs back to ParseOr for a
 * parenthesis. The parsing methods share the cursor position and move it past what they consume,
 * so a level returns at the first character it can't use and its caller tries that character next.
 * Errors throw, which abandons the half-done parser.
 */
#include "basictools/math/ArithmeticExpression.h"

#include "basictools/CException.h"
#include "basictools/text/stlutils.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters that end a plain constant name ('$' and '{' open groups instead).
constexpr std::string_view kNameDelimiters = " ()*/\\%+-<>=!&|";

// Recovers the table type hidden behind the void pointer, so the parser itself needs no template.
// The cast is unchecked: the instance must match the table passed beside it. Null means the name
// is absent.
template <typename Table>
const double* LookUp(const void* constants, const std::string& name)
{
    const auto& table = *static_cast<const Table*>(constants);
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

double Truth(bool value) { return value ? 1.0 : 0.0; }

// Rounds toward minus infinity: -7\2 is -3.5 and gives -4. From 2^63 up a double has no fraction
// left to floor, so such quotients pass unchanged, as do infinity and NaN, for which the
// comparison is false.
double FlooredQuotient(double a, double b)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    const double quotient = a / b;
    return std::fabs(quotient) < limit ? std::floor(quotient) : quotient;
}

} // namespace

double ArithmeticExpression::Evaluate(std::string_view expression, const OrderedConstants& constants)
{
    return ArithmeticExpression(expression, &LookUp<OrderedConstants>, &constants).EvaluateAll();
}

double ArithmeticExpression::Evaluate(std::string_view expression, const HashedConstants& constants)
{
    return ArithmeticExpression(expression, &LookUp<HashedConstants>, &constants).EvaluateAll();
}

ArithmeticExpression::NameScan ArithmeticExpression::ReadName(std::string_view text, size_t position)
{
    position = std::min(position, text.size());
    const std::string_view rest = text.substr(position);
    if (rest.starts_with("${")) {
        const size_t close = rest.find('}', 2);
        if (close == std::string_view::npos)
            return {rest.substr(2), 2};
        return {rest.substr(2, close - 2), close + 1};
    }
    size_t end = 0;
    while (end < rest.size()) {
        const char c = rest[end];
        // In "a{b+c}*2" the brace at 1 finds its close at 5, so end jumps to 6 and the inner "+"
        // can't end the name; the "*" does.
        if (c == '$' || c == '{') {
            const size_t close = rest.find('}', end + 1);
            end = close == std::string_view::npos ? end + 1 : close + 1;
        } else if (kNameDelimiters.find(c) != std::string_view::npos) {
            break;
        } else {
            // Operator characters that are not delimiters join the name: "x^2" is one constant,
            // while "x ^2" is a power. Word operators likewise need a blank after a plain name.
            ++end;
        }
    }
    return {rest.substr(0, end), end};
}

std::string ArithmeticExpression::FormatErrorPosition(std::string_view message, std::string_view expression,
                                                      size_t position)
{
    std::string result;
    result.reserve(message.size() + expression.size() + position + 20);
    result.append(message).append(" in expression:\n").append(expression).append("\n");
    result.append(position, ' ').append("^\n");
    return result;
}

ArithmeticExpression::ArithmeticExpression(std::string_view expression, Lookup lookup_, const void* constants_)
    : text(expression), lookup(lookup_), constants(constants_)
{
}

void ArithmeticExpression::Fail(const std::string& message, int line) const
{
    throw Vellmar::CException(FormatErrorPosition(message, text, position), kSource, line);
}

void ArithmeticExpression::SkipBlanks()
{
    while (!AtEnd() && Current() == ' ')
        ++position;
}

double ArithmeticExpression::EvaluateAll()
{
    // ParseOr has already skipped trailing blanks, so whatever is left is a character that no
    // level accepts: "1+2)" stops at 3.
    const double value = ParseOr();
    if (!AtEnd())
        Fail("Unknown character or missing operator", 49);
    return value;
}

// Matches word one character at a time with blanks allowed between, so "= =" reads as "==". On a
// mismatch the cursor stays on the offending character and the message quotes what came before: "1
// = 2" quotes "= " and points at 4.
void ArithmeticExpression::Expect(std::string_view word)
{
    const size_t start = position;
    for (const char expected : word) {
        SkipBlanks();
        if (AtEnd() || Current() != expected) {
            const size_t readLength = std::max<size_t>(1, position - start);
            Fail("Unknown operator '" + std::string(text.substr(start, readLength)) + "', did you mean '" +
                     std::string(word) + "' ?",
                 __LINE__);
        }
        ++position;
    }
}

double ArithmeticExpression::ParseOr()
{
    double value = ParseAnd();
    for (;;) {
        SkipBlanks();
        if (AtEnd())
            return value;
        if (Current() == 'o')
            Expect("or");
        else if (Current() == '|')
            Expect("||");
        else
            return value;
        // The right side is parsed even when the left already decides the result, because the
        // cursor must pass it; an unknown constant there still throws. Without an operator, value
        // is returned as it is, not reduced to 0 or 1.
        const double right = ParseAnd();
        value = Truth(value != 0.0 || right != 0.0);
    }
}

double ArithmeticExpression::ParseAnd()
{
    double value = ParseEquality();
    for (;;) {
        SkipBlanks();
        if (AtEnd())
            return value;
        if (Current() == 'a')
            Expect("and");
        else if (Current() == '&')
            Expect("&&");
        else
            return value;
        const double right = ParseEquality();
        value = Truth(value != 0.0 && right != 0.0);
    }
}

double ArithmeticExpression::ParseEquality()
{
    double value = ParseRelational();
    for (;;) {
        SkipBlanks();
        if (AtEnd())
            return value;
        bool equal;
        switch (Current()) {
        case '=': Expect("=="); equal = true; break;
        // An 'e' right after a number lands here too, so "1e5" is not an exponent but a failed
        // "eq".
        case 'e': Expect("eq"); equal = true; break;
        case '!': Expect("!="); equal = false; break;
        case 'n': Expect("ne"); equal = false; break;
        default: return value;
        }
        const double right = ParseRelational();
        value = Truth(equal ? value == right : value != right);
    }
}

double ArithmeticExpression::ParseRelational()
{
    double value = ParseAdditive();
    for (;;) {
        SkipBlanks();
        if (AtEnd())
            return value;
        const char first = Current();
        bool less;
        bool inclusive = false;
        if (first == '<' || first == '>') {
            less = first == '<';
            ++position;
            SkipBlanks();
            if (!AtEnd() && Current() == '=') {
                inclusive = true;
                ++position;
            }
        } else if (first == 'l' || first == 'g') {
            less = first == 'l';
            ++position;
            SkipBlanks();
            // The cursor is on the second letter by now, so "5 g 3" quotes "g3" and points at the
            // 3.
            if (AtEnd() || (Current() != 't' && Current() != 'e')) {
                std::string read(1, first);
                if (!AtEnd())
                    read += Current();
                Fail("Unknown operator '" + read + "', did you mean " + (less ? "'lt' or 'le'" : "'gt' or 'ge'") + " ?",
                     __LINE__);
            }
            inclusive = Current() == 'e';
            ++position;
        } else {
            return value;
        }
        const double right = ParseAdditive();
        // A chain compares the previous truth value: "3 > 2 > 1" becomes 1 > 1, which is 0.
        if (less)
            value = Truth(inclusive ? value <= right : value < right);
        else
            value = Truth(inclusive ? value >= right : value > right);
    }
}

double ArithmeticExpression::ParseAdditive()
{
    double value = ParseMultiplicative();
    for (;;) {
        SkipBlanks();
        if (AtEnd())
            return value;
        const char op = Current();
        if (op != '+' && op != '-')
            return value;
        ++position;
        const double right = ParseMultiplicative();
        // Folding each result in at once groups to the left: "10-4-3" is 6-3.
        value = op == '+' ? value + right : value - right;
    }
}

double ArithmeticExpression::ParseMultiplicative()
{
    double value = ParseUnary();
    for (;;) {
        SkipBlanks();
        if (AtEnd())
            return value;
        const char op = Current();
        // Power shares this level, so "2*3^2" is 6^2, or 36. An 'm' or 'M' is an operator only
        // here, after an operand; where an operand is due, ParseUnary takes it as the start of a
        // name.
        if (std::string_view("*/%\\^mM").find(op) == std::string_view::npos)
            return value;
        ++position;
        const double right = ParseUnary();
        switch (op) {
        case '*': value *= right; break;
        case '/': value /= right; break;
        case '%': value = std::fmod(value, right); break;
        case '\\': value = FlooredQuotient(value, right); break;
        case '^': value = std::pow(value, right); break;
        case 'm': value = std::min(value, right); break;
        default: value = std::max(value, right); break;
        }
    }
}

double ArithmeticExpression::ParseNested(double (ArithmeticExpression::*parse)())
{
    // The count is checked before recursing, so the 101st level fails without using more stack. A
    // throw leaves nesting raised, which doesn't matter because the parser object ends with the
    // failed evaluation.
    if (++nesting > kMaxNesting)
        Fail("Expression nested too deeply", __LINE__);
    const double value = (this->*parse)();
    --nesting;
    return value;
}

// Prefixes bind tighter than the binary operators, so "-2^2" is (-2)^2, or 4.
double ArithmeticExpression::ParseUnary()
{
    for (;;) {
        SkipBlanks();
        if (AtEnd())
            Fail("Unexpected end", __LINE__);
        const char c = Current();
        switch (c) {
        case '+':
            // A plus changes nothing, so it loops instead of recursing and doesn't count as
            // nesting.
            ++position;
            continue;
        case '!':
            ++position;
            return Truth(ParseNested(&ArithmeticExpression::ParseUnary) == 0.0);
        case '-':
            ++position;
            return -ParseNested(&ArithmeticExpression::ParseUnary);
        case '(': {
            ++position;
            const double value = ParseNested(&ArithmeticExpression::ParseOr);
            SkipBlanks();
            if (AtEnd() || Current() != ')')
                Fail("Mismatched parentheses", __LINE__);
            ++position;
            return value;
        }
        default:
            break;
        }
        if (IsDigit(c) || c == '.')
            return ReadNumber();
        // The parenthesis must follow directly; a bare "count" is looked up as an ordinary
        // constant.
        if (text.substr(position).starts_with("count("))
            return ReadCount();
        return ReadConstant();
    }
}

double ArithmeticExpression::ReadNumber()
{
    // The position ends after the last digit or point read; blanks between
    // them are skipped.
    const auto nextNonBlank = [this](size_t from) {
        while (from < text.size() && text[from] == ' ')
            ++from;
        return from;
    };
    double value = 0.0;
    size_t next = nextNonBlank(position);
    while (next < text.size() && IsDigit(text[next])) {
        // "1 2" gives 1, then 1*10+2, which is 12.
        value = value * 10.0 + (text[next] - '0');
        position = next + 1;
        next = nextNonBlank(position);
    }
    if (next < text.size() && text[next] == '.') {
        position = next + 1;
        double factor = 0.1;
        next = nextNonBlank(position);
        while (next < text.size() && IsDigit(text[next])) {
            value += (text[next] - '0') * factor;
            factor *= 0.1;
            position = next + 1;
            next = nextNonBlank(position);
        }
    }
    return value;
}

// Counts commas up to the first ")" and neither evaluates nor looks up the items: "count(a,b,c)"
// has two commas and gives 3. Only an empty list gives 0, so "count( )" is 1.
double ArithmeticExpression::ReadCount()
{
    const size_t itemsStart = position + 6;
    const size_t close = text.find(')', itemsStart);
    if (close == std::string_view::npos) {
        position = itemsStart;
        Fail("Mismatched parentheses for count().", __LINE__);
    }
    const std::string_view items = text.substr(itemsStart, close - itemsStart);
    position = close + 1;
    return items.empty() ? 0.0 : static_cast<double>(std::count(items.begin(), items.end(), ',') + 1);
}

double ArithmeticExpression::ReadConstant()
{
    const NameScan scan = ReadName(text, position);
    if (scan.name.empty())
        Fail("Missing operand", __LINE__);
    const std::string name(scan.name);
    const double* value = lookup(constants, name);
    if (value == nullptr)
        Fail("Unknown constant: " + name, __LINE__);
    // The cursor moves only after a successful lookup, so both failures above point at the start
    // of the name.
    position += scan.consumed;
    return *value;
}
