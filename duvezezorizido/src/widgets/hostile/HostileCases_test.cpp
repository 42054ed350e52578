#include "duvezezorizido/src/widgets/hostile/HostileCases_test.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "basictools/CException.h"
#include "basictools/resources/Resources.h"

#include "TestPaths.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <set>
#include <stdexcept>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace Vellmar::DuveZezorizIdo::hostiletest {

namespace {

namespace fs = std::filesystem;

// While it lives, a menu or modal window that a press or a slot opens (and
// runs in a modal loop) is dismissed at once, so that the call returns.
class HostileModalDismisser : private juce::Timer
{
public:
    HostileModalDismisser() { startTimer(1); }
    ~HostileModalDismisser() override { stopTimer(); }
    HostileModalDismisser(const HostileModalDismisser&) = delete;
    HostileModalDismisser& operator=(const HostileModalDismisser&) = delete;

private:
    void timerCallback() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    }
};

// A NUL-terminated copy in the document's pool (readers take values as C texts).
char* HostileCopyToPool(xml_tools::Document& document, std::string_view text)
{
    char* copy = document.allocate_string(nullptr, text.size() + 1);
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

std::vector<xml_tools::Node*> HostileElementChildren(const xml_tools::Node* node)
{
    std::vector<xml_tools::Node*> children;
    for (xml_tools::Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            children.push_back(child);
    return children;
}

void HostileCollectPaths(const xml_tools::Node* node, NodePath& path, std::vector<NodePath>& paths)
{
    const std::vector<xml_tools::Node*> children = HostileElementChildren(node);
    for (size_t i = 0; i < children.size(); ++i) {
        path.push_back(i);
        paths.push_back(path);
        HostileCollectPaths(children[i], path, paths);
        path.pop_back();
    }
}

// A slot's entry called with args when its signature is Signature.
template <typename Signature, typename... Args>
bool HostileCallAs(const DeclarativeUI::SignalSlotEntry& entry, Args... args)
{
    const auto* slot = boost::any_cast<std::function<Signature>>(&entry.value);
    if (slot == nullptr || !*slot)
        return false;
    (*slot)(args...);
    return true;
}

// Calls the entry once, with real in its double and float arguments, integer
// in its int ones and empty texts; false for a signature without numbers.
bool HostileCallWithNumbers(const DeclarativeUI::SignalSlotEntry& entry, double real, int integer)
{
    using namespace DeclarativeUI;
    const float single = static_cast<float>(real);
    const std::string empty;
    switch (entry.type) {
        case e_void_int: return HostileCallAs<void(int)>(entry, integer);
        case e_void_int_int: return HostileCallAs<void(int, int)>(entry, integer, integer);
        case e_void_int_int_int: return HostileCallAs<void(int, int, int)>(entry, integer, integer, integer);
        case e_void_int_float: return HostileCallAs<void(int, float)>(entry, integer, single);
        case e_void_string_int: return HostileCallAs<void(const std::string&, int)>(entry, empty, integer);
        case e_void_string_int_int:
            return HostileCallAs<void(const std::string&, int, int)>(entry, empty, integer, integer);
        case e_void_double: return HostileCallAs<void(double)>(entry, real);
        case e_void_double_double: return HostileCallAs<void(double, double)>(entry, real, real);
        case e_void_double_int: return HostileCallAs<void(double, int)>(entry, real, integer);
        case e_void_string_double: return HostileCallAs<void(const std::string&, double)>(entry, empty, real);
        default: return false;
    }
}

bool HostileTakesReal(DeclarativeUI::SignalType type)
{
    using namespace DeclarativeUI;
    return type == e_void_int_float || type == e_void_double || type == e_void_double_double
           || type == e_void_double_int || type == e_void_string_double;
}

bool HostileTakesInteger(DeclarativeUI::SignalType type)
{
    using namespace DeclarativeUI;
    return type == e_void_int || type == e_void_int_int || type == e_void_int_int_int || type == e_void_int_float
           || type == e_void_string_int || type == e_void_string_int_int || type == e_void_double_int;
}

} // namespace

// ---- The values

std::string LongList(std::string_view separator, size_t tokens)
{
    std::string list;
    list.reserve(tokens * (6 + separator.size()));
    for (size_t i = 0; i < tokens; ++i) {
        if (i != 0)
            list += separator;
        list += std::to_string(i);
    }
    return list;
}

// ---- Outcomes

bool IsRefusal(const std::exception& thrown)
{
    if (dynamic_cast<const CException*>(&thrown) != nullptr)
        return true;
    // Exactly these classes: a library's own failures throw classes derived from them.
    if (typeid(thrown) == typeid(std::logic_error) || typeid(thrown) == typeid(std::runtime_error))
        return true;
    return (dynamic_cast<const std::invalid_argument*>(&thrown) != nullptr
            || dynamic_cast<const std::out_of_range*>(&thrown) != nullptr)
           && std::string_view(thrown.what()).find("sto") != std::string_view::npos;
}

void Record(Outcome& outcome, const std::exception& thrown)
{
    const std::string text = thrown.what();
    (IsRefusal(thrown) ? outcome.refusal : outcome.fault) = text.empty() ? "(empty error)" : text;
}

ScopedWorkingFolder::ScopedWorkingFolder()
    : previous(fs::current_path()), previousResources(Resources::GetInstance().GetResourcesFolder())
{
    fs::current_path(fs::path(folder.path));
}

ScopedWorkingFolder::~ScopedWorkingFolder()
{
    Resources::GetInstance().SetResourcesFolder(previousResources);
    std::error_code ignored;
    fs::current_path(previous, ignored);
}

// ---- A built widget's work

std::string Exercise(SmartComponent& widget, Size size)
{
    try {
        widget.setSize(size.w + 1, size.h + 1);
        widget.setSize(size.w, size.h);
        juce::Image image(juce::Image::ARGB, std::max(1, size.w), std::max(1, size.h), true);
        {
            juce::Graphics g(image);
            widget.paintEntireComponent(g, true);
        }
        const float right = static_cast<float>(std::max(0, size.w - 1));
        const float bottom = static_cast<float>(std::max(0, size.h - 1));
        const std::array<juce::Point<float>, 5> points = {juce::Point<float>{right / 2.0f, bottom / 2.0f},
                                                          {0.0f, 0.0f},
                                                          {right, 0.0f},
                                                          {right, bottom},
                                                          {0.0f, bottom}};
        const HostileModalDismisser dismisser;
        for (size_t i = 0; i < points.size(); ++i) {
            const juce::Point<float> from = points[i];
            const juce::Point<float> to = points[(i + 1) % points.size()];
            widget.mouseDown(widgettest::EventAt(widget, from.x, from.y));
            widget.mouseDrag(widgettest::DragEventAt(widget, from.x, from.y, to.x, to.y));
            widget.mouseUp(widgettest::DragEventAt(widget, from.x, from.y, to.x, to.y));
        }
        juce::Graphics g(image);
        widget.paintEntireComponent(g, true);
    } catch (const std::exception& thrown) {
        return std::string("escaped: ") + thrown.what();
    } catch (...) {
        return "escaped: not a standard exception";
    }
    return {};
}

std::string ExerciseWithin(const std::string& row, SmartComponent& widget, Size size)
{
    const ScopedCaseLimits limits(row);
    std::string escaped = Exercise(widget, size);
    if (std::string passed = limits.Fault(); !passed.empty())
        return passed;
    return escaped;
}

bool TagsFiltered()
{
    const char* chosen = std::getenv("KESTROLYN_HOSTILE_TAGS");
    return chosen != nullptr && *chosen != '\0';
}

bool TagChosen(const std::string& tag)
{
    if (!TagsFiltered())
        return true;
    const std::string list = std::string(",") + std::getenv("KESTROLYN_HOSTILE_TAGS") + ",";
    return list.find("," + tag + ",") != std::string::npos;
}

std::string CaseName(const std::string& text)
{
    constexpr size_t kShown = 300;
    if (text.size() <= kShown)
        return text;
    return text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " characters)";
}

// ---- Names

std::vector<std::string> CandidateNames(const std::vector<std::string>& folders)
{
    std::set<std::string> found;
    for (const std::string& folder : folders) {
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(fs::path(KESTROLYN_SOURCE_DIR) / folder)) {
            const std::string file = entry.path().filename().string();
            const fs::path extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")
                || file.find("_test.") != std::string::npos)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
                const size_t close = text.find('"', open + 1);
                if (close == std::string::npos)
                    break;
                const std::string_view literal(text.data() + open + 1, close - open - 1);
                const bool nameLike =
                    !literal.empty() && literal.size() < 48 && std::islower(static_cast<unsigned char>(literal[0]))
                    && std::all_of(literal.begin(), literal.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
                       });
                if (nameLike)
                    found.emplace(literal);
                open = close;
            }
        }
    }
    return std::vector<std::string>(found.begin(), found.end());
}

// ---- Slots

const std::vector<std::string>& ActionNameTexts()
{
    static const std::vector<std::string> names = [] {
        std::ifstream in(fs::path(KESTROLYN_SOURCE_DIR) / "duvezezorizido" / "src" / "actions" / "ActionNames.h",
                         std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        static const std::regex kDefinition(R"re(constexpr const char k\w+\[\] = "([^"]*)";)re");
        std::set<std::string> found;
        for (std::sregex_iterator at(text.begin(), text.end(), kDefinition), end; at != end; ++at)
            if (!(*at)[1].str().empty())
                found.insert((*at)[1].str());
        if (found.empty())
            throw std::runtime_error("no names read from ActionNames.h below " KESTROLYN_SOURCE_DIR);
        return std::vector<std::string>(found.begin(), found.end());
    }();
    return names;
}

const std::vector<double>& HostileSlotDoubles()
{
    static const std::vector<double> numbers = {std::numeric_limits<double>::quiet_NaN(),
                                                std::numeric_limits<double>::infinity(),
                                                -std::numeric_limits<double>::infinity(),
                                                1e30,
                                                -1e30,
                                                2147483648.0,
                                                -1.0};
    return numbers;
}

const std::vector<int>& HostileSlotInts()
{
    // 0 and 1 are an index most lists hold: a slot that applies an entry
    // (a layout) applies one built from the row's hostile values.
    static const std::vector<int> numbers = {0, 1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                                             -1, 1 << 30};
    return numbers;
}

std::vector<std::string> CallSlots(DeclarativeUI::Slots& slots, const std::vector<std::string>& names,
                                   std::string& fault)
{
    using namespace DeclarativeUI;
    std::vector<std::string> called;
    const HostileModalDismisser dismisser;
    for (const std::string& name : names) {
        SignalSlotEntry entry;
        if (!slots.GetSlot(name, entry))
            continue;
        try {
            bool any = entry.type == e_void_void && HostileCallAs<void()>(entry);
            // Each hostile number in the real arguments, each int limit in the
            // int ones, the others 0.
            if (HostileTakesReal(entry.type))
                for (const double number : HostileSlotDoubles())
                    any = HostileCallWithNumbers(entry, number, 0) || any;
            if (HostileTakesInteger(entry.type))
                for (const int number : HostileSlotInts())
                    any = HostileCallWithNumbers(entry, 0.0, number) || any;
            if (any)
                called.push_back(name);
        } catch (const std::exception& thrown) {
            fault += (fault.empty() ? "" : "; ") + name + ": " + thrown.what();
        } catch (...) {
            fault += (fault.empty() ? "" : "; ") + name + ": not a standard exception";
        }
    }
    return called;
}

// ---- Values written into a node

std::vector<NodePath> DescendantPaths(const xml_tools::Node* element)
{
    std::vector<NodePath> paths;
    NodePath path;
    HostileCollectPaths(element, path, paths);
    return paths;
}

xml_tools::Node* NodeAt(xml_tools::Node* element, const NodePath& path)
{
    xml_tools::Node* node = element;
    for (const size_t index : path) {
        if (node == nullptr)
            return nullptr;
        const std::vector<xml_tools::Node*> children = HostileElementChildren(node);
        node = index < children.size() ? children[index] : nullptr;
    }
    return node;
}

const xml_tools::Node* NodeAt(const xml_tools::Node* element, const NodePath& path)
{
    return NodeAt(const_cast<xml_tools::Node*>(element), path);
}

std::string PathText(const xml_tools::Node* element, const NodePath& path)
{
    std::string text;
    const xml_tools::Node* node = element;
    for (const size_t index : path) {
        const std::vector<xml_tools::Node*> children = HostileElementChildren(node);
        if (index >= children.size())
            return text + (text.empty() ? "" : "/") + "?";
        node = children[index];
        text += (text.empty() ? "" : "/") + std::string(xml_tools::NameOf(node)) + "[" + std::to_string(index) + "]";
    }
    return text;
}

void WriteAttribute(xml_tools::Document& document, xml_tools::Node* node, std::string_view name,
                    std::string_view value)
{
    if (xml_tools::Attribute* existing = node->first_attribute(name.data(), name.size())) {
        existing->value(HostileCopyToPool(document, value), value.size());
        return;
    }
    node->append_attribute(document.allocate_attribute(HostileCopyToPool(document, name),
                                                       HostileCopyToPool(document, value), name.size(),
                                                       value.size()));
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest
