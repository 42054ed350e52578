#pragma once

#include "basictools/xml/xml_tools.h"

#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

class BasicShared;

// One variable of a <for> element: a source ("src", "src2", ...) stepping
// through a range or a comma list, or the index variable numbering the
// iterations. Its current value is published as a string constant (and, when
// asked, as a numeric constant) from the first step until it runs out. Lives
// for one expansion of its element; loading thread.
struct ForLoopVariable
{
    // Moves to the next value and publishes it; false when the variable has
    // run out, in which case its constants are removed. The first step refuses
    // a name that is already a constant (the add operations' messages).
    bool Next(BasicShared& shared, bool defineNumbers);
    // Erases the constants the variable published (the end of its loop).
    void Remove(BasicShared& shared, bool defineNumbers) const;

    std::string name;
    std::string from;
    std::string to;
    // Empty before the first step.
    std::string current;
    bool descending = false;
    // The end bound is itself a value; always true for lists and the index.
    bool inclusive = true;
    // Step of a range, at least 1.
    int inc = 1;
    bool numeric = false;
    // Elements of a list source; empty for a range.
    std::vector<std::string> values;
    // Position of current in values.
    unsigned index = 0;
    // The constants of current are defined.
    bool published = false;
};

// The variables of a <for> element in source order, the index variable (if
// any) last. Throws CException for a malformed element, an "inc" below 1 or an
// empty "in" list.
std::vector<ForLoopVariable> ParseForNode(const xml_tools::Node* forElement, BasicShared& shared);

// Runs the loop of the element: every iteration steps all variables in order
// and calls body while none has run out; afterwards no variable of the loop
// is left among the constants. A failure leaves the running iteration's
// constants defined.
void RunForLoop(const xml_tools::Node* forElement, BasicShared& shared, bool defineNumbers,
                const std::function<void()>& body);

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
