/*
 * Expands a for element by stepping its variables in lockstep and publishing their values as
 * constants while the loop body runs. ParseForNode first turns the attributes into variables, from
 * comma lists, number ranges or letter ranges, and rejects sources whose counts differ. RunForLoop
 * then calls Next on the variables before each iteration and stops after the first pass in which
 * one runs out. The constants live in the BasicShared passed in, so Next and Remove need the same
 * defineNumbers value, or numeric constants would stay behind.
 */
#include "duvezezorizido/src/DeclarativeUI/ForLoop.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/CException.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

bool IsSingleLetter(const std::string& text)
{
    // The cast is needed because isalpha is undefined for negative char values.
    return text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

// One character other than a digit, '-' or '.' makes the whole list textual: 1,2.5,-3 is numeric,
// 1,a is not.
bool IsNumericText(const std::vector<std::string>& values)
{
    for (const std::string& value : values)
        for (const char c : value)
            if (std::isdigit(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '.')
                return false;
    return true;
}

// The list form: "in" split at commas, empty pieces dropped.
ForLoopVariable ParseListSource(const xml_tools::Node* forElement, BasicShared& shared, const std::string& src,
                                const std::string& in, const std::string& from, const std::string& to)
{
    if (OwnAttribute(forElement, from) || OwnAttribute(forElement, to))
        THROW_CEXCEPTION("<for>: " + src + " can't have both '" + in + "' and '" + from + "'/'" + to
                         + "' for the same src.");
    // Constants are expanded before the split, so a constant holding commas can supply several
    // values.
    const std::string text =
        shared.ExpandConstants(XMLUtils::GetRequiredAttribute(shared, in, forElement, nullptr, std::string_view()));
    ForLoopVariable variable;
    variable.values = stlutils::Split(text, ",");
    if (variable.values.empty())
        THROW_CEXCEPTION("<for>: " + src + " has no value in '" + in + "'.");
    variable.from = variable.values.front();
    variable.to = variable.values.back();
    variable.numeric = IsNumericText(variable.values);
    return variable;
}

ForLoopVariable ParseRangeSource(const xml_tools::Node* forElement, BasicShared& shared, const std::string& src,
                                 const std::string& in, const std::string& from, const std::string& to,
                                 const std::string& inc, int& count)
{
    const xml_tools::Attribute* fromAttribute = OwnAttribute(forElement, from);
    const xml_tools::Attribute* toAttribute = OwnAttribute(forElement, to);
    if (!fromAttribute || !toAttribute)
        THROW_CEXCEPTION("<for>: " + src + " needs '" + from + "' and '" + to + "', or '" + in + "'.");
    ForLoopVariable variable;
    const xml_tools::Attribute* inclusive = OwnAttribute(forElement, "inclusive");
    // This attribute has no number, so it applies to every range source of the element; when
    // absent, the end bound is included.
    variable.inclusive = !inclusive || xml_tools::GetBoolAttribute(inclusive, "for", shared.numericConstants);
    variable.inc =
        XMLUtils::GetAttributeWithMax<int32_t>(inc, forElement, nullptr, 1, shared.numericConstants, 2147483647);
    // A step of 0 or below would never reach the end bound.
    if (variable.inc < 1)
        THROW_CEXCEPTION("<for>: " + inc + " of " + src + " must be at least 1, not " + std::to_string(variable.inc)
                         + ".");
    std::string first = xml_tools::ValueOf(fromAttribute);
    std::string last = xml_tools::ValueOf(toAttribute);
    // Letters are recognised before any evaluation, but only when both bounds are single letters;
    // otherwise both go to EvaluateText.
    if (IsSingleLetter(first) && IsSingleLetter(last)) {
        // The end takes the case of the start, so a to E runs up to e instead of descending from
        // code 97 to 69.
        const bool upper = std::isupper(static_cast<unsigned char>(first[0])) != 0;
        last[0] = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(last[0]))
                                          : std::tolower(static_cast<unsigned char>(last[0])));
        variable.from = first;
        variable.to = last;
        variable.descending = first[0] > last[0];
        // From a to g with a step of 2: 6 / 2 + 1 = 4 values, a, c, e, g.
        count = std::abs(last[0] - first[0]) / variable.inc + 1;
        variable.numeric = false;
        return variable;
    }
    const int a = TruncateToInt(EvaluateText(shared, first));
    const int b = TruncateToInt(EvaluateText(shared, last));
    // Both bounds are kept in to_string form, which lets Next compare current with to as plain
    // text.
    variable.from = std::to_string(a);
    variable.to = std::to_string(b);
    variable.descending = b < a;
    // Widened before subtracting, since two ints can lie further apart than an int can hold. From
    // 10 to 1 by 3: 9 / 3 + 1 = 4 values, 10, 7, 4, 1.
    count = static_cast<int>(std::llabs(static_cast<int64_t>(b) - a) / variable.inc + 1);
    variable.numeric = true;
    return variable;
}

} // namespace

std::vector<ForLoopVariable> ParseForNode(const xml_tools::Node* forElement, BasicShared& shared)
{
    std::vector<ForLoopVariable> variables;
    int earlierCount = 0;
    // Sources must be numbered without a gap, as the first absent one ends the search.
    for (int i = 1;; ++i) {
        const std::string src = FamilyName("src", i);
        const xml_tools::Attribute* source = OwnAttribute(forElement, src);
        if (!source)
            break;
        const std::string in = FamilyName("in", i);
        const std::string from = FamilyName("from", i);
        const std::string to = FamilyName("to", i);
        ForLoopVariable variable;
        int count = 0;
        if (OwnAttribute(forElement, in)) {
            variable = ParseListSource(forElement, shared, src, in, from, to);
            count = static_cast<int>(variable.values.size());
        } else {
            variable = ParseRangeSource(forElement, shared, src, in, from, to, FamilyName("inc", i), count);
        }
        variable.name = xml_tools::ValueOf(source);
        // An earlierCount of 0 means no source came before, so the first one sets the count the
        // rest must match.
        if (earlierCount >= 1 && count != earlierCount)
            THROW_CEXCEPTION("<for>: All src must have the same number of values (" + std::to_string(count)
                             + " values for " + variable.name + " conflicts with " + std::to_string(earlierCount)
                             + " for previous srcs.");
        earlierCount = count;
        variables.push_back(std::move(variable));
    }
    if (variables.empty())
        THROW_CEXCEPTION("<for>: requires at least one src.");
    // Added after the sources because its end is their common count; it relies on the default step
    // of 1 and the default inclusive end.
    if (const xml_tools::Attribute* index = OwnAttribute(forElement, "index")) {
        ForLoopVariable variable;
        variable.name = ExpandStrict(shared, xml_tools::ValueOf(index));
        variable.from = "1";
        variable.to = std::to_string(earlierCount);
        variable.numeric = true;
        variables.push_back(std::move(variable));
    }
    return variables;
}

bool ForLoopVariable::Next(BasicShared& shared, bool defineNumbers)
{
    const bool isList = !values.empty();
    const auto runOut = [&] {
        Remove(shared, defineNumbers);
        published = false;
        return false;
    };
    // Handles a variable that finished on its end value, so no step beyond it is attempted.
    if (isList ? index == values.size() : (!current.empty() && current == to))
        return runOut();
    if (current.empty()) {
        current = isList ? values.front() : from;
        shared.AddStringConstant(name, current, false);
        if (defineNumbers && numeric)
            shared.AddNumericConstant(name, ParseDecimal(current), false);
        published = true;
    } else {
        if (isList) {
            if (++index == values.size())
                return runOut();
            current = values[index];
        } else if (numeric) {
            // 64-bit arithmetic lets the last step leave the int range: 2147483646 plus 5 is
            // simply past the end, not an overflow.
            const int64_t value = std::stoll(current);
            current = std::to_string(descending ? value - inc : value + inc);
        } else {
            // Positions are ints: a step past the end bound never wraps back into the letters.
            const int letter = static_cast<unsigned char>(current[0]);
            const int end = static_cast<unsigned char>(to[0]);
            const int64_t next = descending ? int64_t{letter} - inc : int64_t{letter} + inc;
            if (descending ? next < end : next > end)
                return runOut();
            current = std::string(1, static_cast<char>(next));
        }
        // Assigned directly because the name is already defined by now, which the add operations
        // refuse.
        shared.constants[name] = current;
        if (defineNumbers && numeric)
            shared.numericConstants[name] = ParseDecimal(current);
    }
    if (!isList) {
        bool passed = false;
        bool atEnd = false;
        if (numeric) {
            const int64_t value = std::stoll(current);
            const int64_t end = std::stoll(to);
            passed = descending ? value < end : value > end;
            atEnd = value == end;
        } else {
            const int value = static_cast<unsigned char>(current[0]);
            const int end = static_cast<unsigned char>(to[0]);
            passed = descending ? value < end : value > end;
            atEnd = value == end;
        }
        // The new value is already published here, so running out must withdraw it before the body
        // could see it: 1 to 6 by 2 gives 1, 3, 5, and the 7 is removed. An exclusive range with
        // equal bounds ends on its first step.
        if (passed || (!inclusive && atEnd))
            return runOut();
    }
    return true;
}

void ForLoopVariable::Remove(BasicShared& shared, bool defineNumbers) const
{
    // Without this check, a variable that never published could erase a constant of the same name
    // belonging to someone else.
    if (!published)
        return;
    shared.constants.erase(name);
    if (defineNumbers && numeric)
        shared.numericConstants.erase(name);
}

void RunForLoop(const xml_tools::Node* forElement, BasicShared& shared, bool defineNumbers,
                const std::function<void()>& body)
{
    std::vector<ForLoopVariable> variables = ParseForNode(forElement, shared);
    for (;;) {
        bool running = true;
        // Next stands left of the && so that it runs for every variable even after one has run
        // out; swapped, the later ones would be skipped.
        for (ForLoopVariable& variable : variables)
            running = variable.Next(shared, defineNumbers) && running;
        if (!running)
            break;
        body();
    }
    // In the final pass some variables may have advanced while another ran out, and their
    // constants are still defined. Those that ran out are no longer published, so Remove does
    // nothing for them.
    for (ForLoopVariable& variable : variables) {
        variable.Remove(shared, defineNumbers);
        variable.published = false;
    }
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
