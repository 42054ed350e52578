#pragma once

// What the hostile-number tables share, whichever builder they drive (the UI
// library's, the plug-in module's, the product editor's): the values a row
// takes, what a build's outcome is, how a built widget is worked, the limits
// of one case, an action's slots called, and a value written into a node of a
// parsed document.

#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::hostiletest {

// ---- The values

// What an author may write where a number is read: each either fails the build
// with a clear error or builds a widget that lays out, paints and takes the
// mouse without undefined behaviour.
inline constexpr std::array<const char*, 8> kHostileNumbers = {"nan",   "inf", "-inf",       "1e30",
                                                               "-1e30", "1/0", "2147483648", "-1"};
// What a name not known to be numeric takes (at one size).
inline constexpr std::array<const char*, 4> kLooseValues = {"nan", "1e30", "2147483648", "-1"};

struct Size
{
    int w;
    int h;
};
// A widget is built at 1 x 1 for the first two (the builder refuses an empty
// size) and laid out at each.
inline constexpr std::array<Size, 3> kSizes = {Size{0, 0}, Size{1, 1}, Size{200, 100}};

// For an attribute that holds a list or a range: a range no screen can show,
// and a list of kLongListTokens tokens ("0<separator>1<separator>...").
inline constexpr const char kHugeRange[] = "0-2000000000";
inline constexpr size_t kLongListTokens = 100000;
std::string LongList(std::string_view separator, size_t tokens = kLongListTokens);

// ---- Outcomes

// The outcome of one case: nothing, a refusal (the build's own error or a
// standard conversion's), or a fault (any other exception, a limit passed, an
// exception escaping the widget's work).
struct Outcome
{
    std::string refusal;
    std::string fault;
};

// The build's own error (CException), a plain std::logic_error or
// std::runtime_error (the refusals some widgets state in that form), or a text
// conversion's (std::sto* name themselves: "stoi", "invalid stof argument");
// anything else (std::length_error, std::bad_alloc, ...) is a fault.
bool IsRefusal(const std::exception& thrown);
// The thrown text as the outcome's refusal or fault.
void Record(Outcome& outcome, const std::exception& thrown);
// Runs work, recording what escapes it into outcome (true when nothing did).
template <typename Work>
bool RunRecorded(Outcome& outcome, Work&& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& thrown) {
        Record(outcome, thrown);
    } catch (...) {
        outcome.fault = "not a standard exception";
    }
    return false;
}

// While it lives, the current folder is a fresh temporary one: a widget that
// takes a number for a folder writes below it, finds nothing a test left in
// the program's folder, and leaves nothing behind. The resources folder its
// cases set (to files made in it) is set back when it goes.
class ScopedWorkingFolder
{
public:
    ScopedWorkingFolder();
    ~ScopedWorkingFolder();
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

    std::filesystem::path Path() const { return folder.path; }

private:
    testsupport::TempFolder folder;
    std::filesystem::path previous;
    std::string previousResources;
};

// ---- A built widget's work

// Lays the widget out at another size and then at its size, paints it whole
// into an image, and presses, drags and releases at its centre and corners
// (each press dragged to the next point), dismissing any menu or modal window
// a press opens; the text of what escaped, empty when nothing did.
std::string Exercise(SmartComponent& widget, Size size);

// ---- The limits of one case

// A case may hold this much more of the heap than before it, at any moment.
inline constexpr size_t kCaseHeapBudget = size_t{64} << 20;
// Beyond this (the heap reached through malloc, which cannot refuse the way
// operator new does) the program is stopped, naming the case.
inline constexpr size_t kCaseHeapCeiling = size_t{1} << 30;
// How long a case may run: 2 s, 10 s in a sanitized build, of its thread's
// processor time (a loaded machine stops no case); a case that waits instead
// may take five times as long.
std::chrono::milliseconds CaseTimeLimit();

// While it lives, the calling program's case is the named row: operator new
// throws std::bad_alloc for a block that would take the heap the case holds
// past kCaseHeapBudget (all threads counted, malloc's blocks too), and a
// watchdog stops the program, naming the row, once the case has run past
// CaseTimeLimit(). One at a time, on one thread; the program links the
// counting operator new of this library (and no other replacement of it).
class ScopedCaseLimits
{
public:
    explicit ScopedCaseLimits(const std::string& row);
    ~ScopedCaseLimits();
    ScopedCaseLimits(const ScopedCaseLimits&) = delete;
    ScopedCaseLimits& operator=(const ScopedCaseLimits&) = delete;

    // Empty while the case keeps within its limits; otherwise what it passed,
    // naming the row.
    std::string Fault() const;
    // The most of the heap the case has held beyond what was held before it.
    size_t PeakBytes() const;

private:
    std::string row;
};

// Runs work under the limits of a case named row, recording into outcome what
// escaped it and any limit it passed (a fault, whatever it threw).
template <typename Work>
void RunLimited(const std::string& row, Outcome& outcome, Work&& work)
{
    const ScopedCaseLimits limits(row);
    RunRecorded(outcome, work);
    if (std::string passed = limits.Fault(); !passed.empty())
        outcome.fault = std::move(passed);
}
// Exercise under the limits of a case named row: what escaped or the limit passed.
std::string ExerciseWithin(const std::string& row, SmartComponent& widget, Size size);
// Whether KESTROLYN_HOSTILE_TAGS (comma-separated tags) is set: a run of the
// rows over a few tags while their fixtures are written.
bool TagsFiltered();
// Whether the tag is among those KESTROLYN_HOSTILE_TAGS lists, when it is set.
bool TagChosen(const std::string& tag);
// A case's name for its limits' messages: at most a few hundred characters of
// the text (a long list's value cut short).
std::string CaseName(const std::string& text);

// Every text literal of the sources and headers below the folders (relative
// to the checkout; tests left out) that may name an attribute: the names a
// reading may look up, sorted.
std::vector<std::string> CandidateNames(const std::vector<std::string>& folders);

// ---- Slots

// The texts duvezezorizido/src/actions/ActionNames.h defines: the names an
// action's slots are asked for.
const std::vector<std::string>& ActionNameTexts();
// The numbers a slot is called with: each hostile number as a double (or a
// float), and for an int what those become at its limits, with the first
// indices.
const std::vector<double>& HostileSlotDoubles();
const std::vector<int>& HostileSlotInts();

// Asks slots for each name (slots are made when first asked for) and calls
// what it answers: a slot without arguments once, one that takes numbers with
// each of HostileSlotDoubles() in its real arguments and then each of
// HostileSlotInts() in its int ones (the others 0, texts empty); slots taking
// only texts are not called. A menu or modal window a call opens is
// dismissed. Returns the names of the slots called; what escaped a call goes
// into fault ("<slot>: <what>").
std::vector<std::string> CallSlots(DeclarativeUI::Slots& slots, const std::vector<std::string>& names,
                                   std::string& fault);

// ---- Values written into a node

// A node below an element, as the indices of the element children taken at
// each level (empty: the element itself).
using NodePath = std::vector<size_t>;
// Every element below element, depth first, in document order.
std::vector<NodePath> DescendantPaths(const xml_tools::Node* element);
// The node at path below element; null when there is none.
xml_tools::Node* NodeAt(xml_tools::Node* element, const NodePath& path);
const xml_tools::Node* NodeAt(const xml_tools::Node* element, const NodePath& path);
// The path as the tags along it: "layout[0]/component[1]" (index among the
// element children of its parent); empty for the element itself.
std::string PathText(const xml_tools::Node* element, const NodePath& path);
// Writes value as the node's attribute name, in place of the value it had or
// appended after its attributes; the document holds the copies.
void WriteAttribute(xml_tools::Document& document, xml_tools::Node* node, std::string_view name,
                    std::string_view value);

} // namespace Vellmar::DuveZezorizIdo::hostiletest
