#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "duvezezorizido/src/DeclarativeUI/ActionTags.h"
#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/dialogs/PopupsXml_test.h"
#include "duvezezorizido/src/widgets/hostile/HostileCases_test.h"
#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"
#include "duvezezorizido/src/widgets/hostile/HostileTable_test.h"

#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo::hostiletest {
namespace {

namespace fs = std::filesystem;

// Every text literal of the library's sources and headers (where the actions
// name theirs) that may name an attribute: the
// names a reading may look up. A class's rows are the names its reading looks up
// (the builder records every lookup, present or not), so that readings that no
// attribute table describes (a widget's own, a reading step's several
// attributes, an action's) are found without a list of their own.
const std::vector<std::string>& CandidateNames()
{
    static const std::vector<std::string> names = hostiletest::CandidateNames({"duvezezorizido/src"});
    return names;
}

// A node's path as its indices ("0.2"), for the names of cases.
std::string PathNumbers(const NodePath& path)
{
    std::string text;
    for (const size_t index : path)
        text += (text.empty() ? "" : ".") + std::to_string(index);
    return text;
}

// What a case's element holds besides its attributes, written among them as
// pseudo-attributes that the case takes out before the build: discrete
// parameters ("__discrete") and, beside the widget, the message and text
// input popups that some widgets require ("__popups").
struct CaseContext
{
    std::string attributes;
    bool discrete = false;
    bool popups = false;
};


CaseContext ContextOf(std::string attributes)
{
    CaseContext context;
    const auto take = [&attributes](const std::string& name) {
        const std::string written = " " + name + "=\"1\"";
        const size_t at = attributes.find(written);
        if (at == std::string::npos)
            return false;
        attributes.erase(at, written.size());
        return true;
    };
    context.discrete = take("__discrete");
    context.popups = take("__popups");
    context.attributes = attributes;
    return context;
}

// The tag's fixture: what it is built from besides its attributes (nothing
// for a tag that builds from a bare element).
const hostiletest::Fixture& FixtureOf(const std::string& tag)
{
    static const hostiletest::FixtureFamily families = hostiletest::WidgetFixtureFamilies();
    static const hostiletest::Fixture bare;
    const auto found = families.fixtures.find(tag);
    return found == families.fixtures.end() ? bare : found->second;
}

// The children the table gives a widget that builds without them, so that
// its reading of them has rows: a combobox's sub-menu (empty, it takes no
// display position; its rows' values give it entries).
const std::map<std::string, std::string> kRowChildren = {
    {"combobox", R"(<submenu title="S" display-order=""/>)"},
};

// The title a case's widget has: "W" unless its fixture names another.
std::string TitleOf(const hostiletest::Fixture& fixture)
{
    return fixture.title.empty() ? "W" : fixture.title;
}

// The components section of one case: the popups and the fixture's elements
// before the widget, then the widget's element with the fixture's children.
std::string WidgetXml(const std::string& tag, const CaseContext& context, const hostiletest::Fixture& fixture,
                      Size size)
{
    const auto children = kRowChildren.find(tag);
    const std::string element = "<" + tag + " title=\"" + TitleOf(fixture) + R"(" x="0" y="0" w=")"
                                + std::to_string(std::max(1, size.w)) + R"(" h=")" + std::to_string(std::max(1, size.h))
                                + "\"" + context.attributes + ">" + fixture.inner
                                + (children == kRowChildren.end() ? "" : children->second) + "</" + tag + ">";
    std::string parentClose;
    if (!fixture.parent.empty()) {
        const size_t nameEnd = fixture.parent.find_first_of(" \t>", 1);
        parentClose = "</" + fixture.parent.substr(1, nameEnd - 1) + ">";
    }
    return std::string(context.popups ? dialogtest::kPopupsXml : "") + fixture.before + fixture.parent + element
           + parentClose;
}

// A value written into a node below the case's element (a child row's).
struct NodeWrite
{
    NodePath path;
    std::string name;
    std::string value;
};

std::string WritesText(const std::vector<NodeWrite>& writes)
{
    std::string text;
    for (const NodeWrite& write : writes)
        text += " " + PathNumbers(write.path) + "/@" + write.name + "=\"" + write.value + "\"";
    return text;
}

// The preset manager the fixture's parameters name, which the builder is made
// with as the plug-in's builder is (the browsers and preset lists ask the
// builder for it); none when they name none.
IPresetManager* PresetManagerOf(const hostiletest::Fixture& fixture)
{
    if (!fixture.parameters)
        return nullptr;
    guitest::FakeParameters scratch;
    fixture.parameters(scratch);
    return scratch.presetManager;
}

// One widget element, built into a 400 x 300 root as the builder builds it (at
// least 1 x 1: the builder refuses an empty size) from its fixture, its
// parameters fake ones at rest, its lookups recorded.
struct WidgetCase
{
    WidgetCase(const std::string& tag, const std::string& attributes, Size size,
               const std::vector<NodeWrite>& writes = {})
        : WidgetCase(tag, ContextOf(attributes), FixtureOf(tag), size, writes)
    {
    }
    WidgetCase(const std::string& tag, const CaseContext& context, const hostiletest::Fixture& fixture, Size size,
               const std::vector<NodeWrite>& writes)
        : tree(WidgetXml(tag, context, fixture, size), PresetManagerOf(fixture), fixture.slot),
          title(TitleOf(fixture))
    {
        tree.builder.instrumentResourcesPath = fixture.instrument;
        for (const NodeWrite& write : writes)
            if (xml_tools::Node* node = NodeAt(ElementNode(), write.path))
                WriteAttribute(tree.document->document, node, write.name, write.value);
        if (context.discrete)
            for (int32_t id = 0; id < 8; ++id)
                tree.parameters.params[id].items = {"a", "b", "c"};
        if (fixture.parameters)
            fixture.parameters(tree.parameters);
        if (fixture.files)
            fixture.files(fs::current_path());
        if (fixture.context)
            fixture.context(tree.builder.shared);
        tree.builder.shared.checkAttributeReads = true;
        hostiletest::RunLimited(Name(tag, context, size) + WritesText(writes), outcome, [this] {
            tree.builder.BuildChildComponents(tree.document->root, tree.root, 0);
            tree.Init();
        });
        if (outcome.refusal.empty() && outcome.fault.empty()) {
            const auto found = tree.builder.shared.components.find(title);
            widget = found == tree.builder.shared.components.end() ? nullptr : found->second;
            if (widget == nullptr)
                outcome.refusal = "no widget";
        }
    }
    // The case's name in its limits' messages.
    static std::string Name(const std::string& tag, const CaseContext& context, Size size)
    {
        return hostiletest::CaseName(tag + context.attributes + " built at " + std::to_string(size.w) + "x"
                                     + std::to_string(size.h));
    }
    // The widget's element: the one with its title among the components or the
    // children of its parent (looked up without a record).
    xml_tools::Node* ElementNode() const
    {
        for (xml_tools::Node* node = tree.document->root->first_node(); node != nullptr; node = node->next_sibling()) {
            if (const xml_tools::Attribute* named = node->first_attribute("title");
                named != nullptr && xml_tools::ValueOf(named) == title)
                return node;
            for (xml_tools::Node* child = node->first_node(); child != nullptr; child = child->next_sibling())
                if (const xml_tools::Attribute* named = child->first_attribute("title");
                    named != nullptr && xml_tools::ValueOf(named) == title)
                    return child;
        }
        return nullptr;
    }
    const xml_tools::Node* Element() const { return ElementNode(); }
    bool LookedUp(const std::string& name) const { return tree.builder.shared.attributeReads.WasRead(Element(), name); }
    // Whether the build looked name up on the node at path below the element.
    bool LookedUp(const NodePath& path, const std::string& name) const
    {
        const xml_tools::Node* node = NodeAt(ElementNode(), path);
        return node != nullptr && tree.builder.shared.attributeReads.WasRead(node, name);
    }

    widgettest::BoundTree tree;
    std::string title;
    SmartComponent* widget = nullptr;
    Outcome outcome;
};

// The attributes with name written as value, in place of any it had.
std::string WithAttribute(std::string attributes, const std::string& name, const std::string& value)
{
    const std::string written = " " + name + "=\"";
    if (const size_t at = attributes.find(written); at != std::string::npos)
        attributes.erase(at, attributes.find('"', at + written.size()) + 1 - at);
    return attributes + written + value + "\"";
}

// The attribute a refusal says is missing ("Attribute (<name>) required not
// defined"), if it says so.
std::optional<std::string> RequiredAttribute(const std::string& refusal)
{
    const std::string open = "Attribute (";
    const size_t at = refusal.find(open);
    const size_t close = at == std::string::npos ? at : refusal.find(") required not defined", at);
    if (close == std::string::npos)
        return std::nullopt;
    return refusal.substr(at + open.size(), close - at - open.size());
}

// The attributes with each attribute that the refusals say is missing added, as
// a number, the name of the plain widget "W" or a colour (whichever the build
// takes furthest), for a few rounds; refusalOf gives a build's refusal, empty
// when it built.
template <typename RefusalOf>
std::string WithRequiredAttributes(std::string attributes, RefusalOf refusalOf)
{
    // 0: built; 1: refused for something else; 2: refused for the value given.
    const auto distance = [](const std::string& refusal, const std::string& missing) {
        if (refusal.empty())
            return 0;
        const bool aboutTheValue = RequiredAttribute(refusal) == missing || refusal.find("malformed") != std::string::npos
                                   || refusal.find("not found") != std::string::npos;
        return aboutTheValue ? 2 : 1;
    };
    for (int round = 0; round < 6; ++round) {
        const std::string refusal = refusalOf(attributes);
        const std::optional<std::string> missing = RequiredAttribute(refusal);
        if (refusal.empty() || !missing || attributes.find(" " + *missing + "=\"") != std::string::npos)
            break;
        std::string best;
        int bestDistance = 3;
        for (const char* value : {"1", "W", "FF000000"}) {
            const std::string completed = WithAttribute(attributes, *missing, value);
            const int d = distance(refusalOf(completed), *missing);
            if (d < bestDistance) {
                best = completed;
                bestDistance = d;
            }
        }
        attributes = best;
    }
    return attributes;
}

// The attributes with the number written as a value that builds (with the
// other attributes the build then requires, such as a range's other end), so
// that a refusal of a hostile number in its place is about that number; none
// when no plain number builds.
template <typename RefusalOf>
std::optional<std::string> RowBinding(const std::string& binding, const std::string& attribute, RefusalOf refusalOf)
{
    for (const char* valid : {"1", "2", "0.5", "10", "0", "100"}) {
        const std::string row = WithRequiredAttributes(WithAttribute(binding, attribute, valid), refusalOf);
        if (refusalOf(row).empty())
            return row;
    }
    return std::nullopt;
}

bool IsNumericForm(XmlForm form)
{
    return form == XmlForm::kNumber || form == XmlForm::kInteger || form == XmlForm::kDecimal;
}

bool IsNumericKind(int32_t kind)
{
    return kind == kAttributeInt || kind == kAttributeUnsigned || kind == kAttributeDouble;
}

// What the widgets that need more than a parameter are built with.
const std::map<std::string, std::string> kBuiltWith = {
    {"histogram", R"( param="1" bars-count="1")"},
    {"circular-bands-view", R"( nb-bands="4")"},
};

// What a build of a widget of the tag with the attributes refuses, empty when
// it built.
auto WidgetRefusal(const std::string& tag)
{
    return [tag](const std::string& attributes) {
        const WidgetCase built(tag, attributes, kSizes.back());
        return built.widget != nullptr ? std::string() : built.outcome.refusal + built.outcome.fault;
    };
}

// How a widget of the tag is built bare: with what it needs, else without
// attributes, else bound to one parameter (plain or discrete), also beside the
// popups, each with the attributes the build says are required; none when
// nothing builds.
std::optional<std::string> BareBinding(const std::string& tag)
{
    std::vector<std::string> bindings = {FixtureOf(tag).attributes,
                                         R"( param="1")",
                                         R"( param="1" __discrete="1")",
                                         R"( __popups="1")",
                                         R"( param="1" __popups="1")",
                                         R"( param="1" __discrete="1" __popups="1")"};
    if (const auto needed = kBuiltWith.find(tag); needed != kBuiltWith.end())
        bindings.insert(bindings.begin(), needed->second);
    for (const std::string& binding : bindings) {
        const std::string completed = WithRequiredAttributes(binding, WidgetRefusal(tag));
        const WidgetCase bare(tag, completed, kSizes.back());
        if (bare.widget != nullptr)
            return completed;
    }
    return std::nullopt;
}

// The names a bare plain widget's reading looks up: the shared attributes, read
// the same way for every widget and so tested once, on "smartcomponent".
const std::set<std::string>& SharedNames()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> shared;
        const WidgetCase plain("smartcomponent", "", kSizes.back());
        for (const std::string& name : CandidateNames())
            if (plain.LookedUp(name))
                shared.insert(name);
        return shared;
    }();
    return names;
}

// The numeric attributes a widget of the tag reads: its table's numeric steps
// and entries, and the other names its reading looks up that "zz" (no number)
// makes it refuse and a plain number builds (those its table gives another
// form are not numbers).
std::vector<std::string> NumericAttributes(const std::string& tag, const std::string& binding)
{
    const WidgetCase bare(tag, binding, kSizes.back());
    if (bare.widget == nullptr)
        return {};
    const bool plain = tag == "smartcomponent";
    const auto own = [&](const std::string& name) {
        return name != "title" && name != "param" && (plain || SharedNames().count(name) == 0);
    };
    const AttributesDescription& table = bare.widget->DescribeAttributes();
    std::set<std::string> numeric;
    std::set<std::string> otherForms;
    for (const XmlStep& step : table.xmlSteps) {
        if (step.form == XmlForm::kStep)
            continue;
        (IsNumericForm(step.form) ? numeric : otherForms).insert(step.name);
    }
    for (const auto& [name, entry] : table.attributes)
        if (IsNumericKind(entry.kind) && otherForms.count(name) == 0 && bare.LookedUp(name))
            numeric.insert(name);
    std::vector<std::string> attributes;
    for (const std::string& name : numeric)
        if (own(name) && bare.LookedUp(name))
            attributes.push_back(name);
    for (const std::string& name : CandidateNames()) {
        if (numeric.count(name) != 0 || otherForms.count(name) != 0 || !own(name) || !bare.LookedUp(name))
            continue;
        const WidgetCase probe(tag, WithAttribute(binding, name, "zz"), kSizes.back());
        if (!probe.outcome.refusal.empty() && RowBinding(binding, name, WidgetRefusal(tag)))
            attributes.push_back(name);
    }
    return attributes;
}

// The attributes whose text is a list, or a list of ranges, found from their
// readers (a text split into tokens), with the text of their refusal where
// their reader counts the tokens. Each of their rows also takes a range no
// screen can show and a list of kLongListTokens tokens; without a refusal
// text, either builds within the case limits or is refused.
struct ListAttribute
{
    const char* tag;  // empty: any widget or action
    const char* node; // null: any node; empty: the element; else a child's tag
    const char* name;
    const char* separator;
    const char* rangeRefusal;
    const char* listRefusal;
};
// The display order's count check: more tokens, its ranges expanded, than items.
constexpr const char kTooManyTokens[] = "attribute on component W not well formed (idxVstX_idxVstY_...)";
constexpr ListAttribute kListAttributes[] = {
    {"combobox", "", "display-order", "_", kTooManyTokens, kTooManyTokens},
    {"combobox", "submenu", "display-order", "_", kTooManyTokens, kTooManyTokens},
    {"combobox", "", "exclude-elements", ",", "W: exclude-elements: '0-2000000000' not found in text array.",
     "W: exclude-elements: '0' not found in text array."},
    {"combobox", "", "disable-elements", ",", "W: disable-elements: '0-2000000000' not found in text array.",
     "W: disable-elements: '0' not found in text array."},
    {"combobox", "", "renamed-elements", ";", "W: renamed-elements badly formatted",
     "W: renamed-elements badly formatted"},
    {"smartcomponent", "", "excluded-region", ",",
     "Excluded region must explicit x, y, w & h coordinates for component W",
     "Excluded region must explicit x, y, w & h coordinates for component W"},
    {"smartcomponent", "", "popup-position", ",", "Poupup position must be defined as a string \"x,y\" for component W",
     "Poupup position must be defined as a string \"x,y\" for component W"},
    {"cablemanager", nullptr, "display-order", "_", nullptr, "attribute on component W not well formed"},
    {"", nullptr, "shape-order", ",", nullptr, "shape indexes separated by ',' in the shape-order attribute"},
    {"", nullptr, "src-colors", ",", nullptr, "must define a color for each source through the attribute src-colors"},
    {"", nullptr, "src-tooltips", ",", nullptr, "src-tooltips must declare a tooltip text for each source"},
    {"", nullptr, "src-displayed", ",", nullptr, nullptr},
    {"", nullptr, "dest-names", ",", nullptr, nullptr},
    {"", nullptr, "waveforms", ",", nullptr, nullptr},
    {"", nullptr, "x-grid-lines", ",", nullptr, nullptr},
    {"", nullptr, "y-grid-lines", ",", nullptr, nullptr},
    {"", nullptr, "mode-types", ",", nullptr, nullptr},
    {"", nullptr, "menu-item-names", ";", nullptr, nullptr},
    {"", nullptr, "extensions", ";", nullptr, nullptr},
    {"", nullptr, "wildcards", ";", nullptr, nullptr},
    {"", nullptr, "ignore-folder", ";", nullptr, nullptr},
    {"", nullptr, "ignore-banks", ",", nullptr, nullptr},
    {"", nullptr, "show-subtypes-for-types", ",", nullptr, nullptr},
    {"", nullptr, "characteristics", ",", nullptr, nullptr},
    {"modulationmanager", nullptr, "transfer-to-group", ",", nullptr, nullptr},
    {"modulationmanager", nullptr, "from-group", ",", nullptr, nullptr},
};

// The list attribute a row of the tag stands for, if any (node: the row's).
const ListAttribute* ListAttributeOf(const std::string& tag, const xml_tools::Node* element,
                                     const xml_tools::Node* node, const std::string& name)
{
    for (const ListAttribute& list : kListAttributes) {
        const bool tagMatches = *list.tag == '\0' || tag == list.tag;
        const bool nodeMatches = list.node == nullptr || (*list.node == '\0' ? node == element
                                                                             : node != element && node != nullptr
                                                                                   && xml_tools::NameOf(node) == list.node);
        if (tagMatches && nodeMatches && name == list.name)
            return &list;
    }
    return nullptr;
}

// Checks a list value's outcome: a fault never, the listed refusal where one is.
void ExpectListOutcome(const Outcome& outcome, const char* refusal)
{
    EXPECT_EQ(outcome.fault, "");
    if (refusal != nullptr) {
        EXPECT_NE(outcome.refusal.find(refusal), std::string::npos) << outcome.refusal;
    }
}

// One row of a widget: a name its build looks up on its element (an empty
// path) or on a node of its fixture's children, whether it is read as a
// number, and the element's attributes its cases start from.
struct Row
{
    NodePath path;
    std::string name;
    bool numeric = false;
    std::string binding;
};

// The plain numbers a number's row may start from.
constexpr std::array<const char*, 6> kPlainNumbers = {"1", "2", "0.5", "10", "0", "100"};

// Whether the child's attribute is read as a number: "zz" in it is refused,
// and a plain number builds.
bool ChildNumeric(const std::string& tag, const std::string& binding, const NodePath& path, const std::string& name)
{
    const WidgetCase probe(tag, binding, kSizes.back(), {{path, name, "zz"}});
    if (probe.outcome.refusal.empty())
        return false;
    for (const char* valid : kPlainNumbers)
        if (WidgetCase(tag, binding, kSizes.back(), {{path, name, valid}}).widget != nullptr)
            return true;
    return false;
}

// A name that gets no row: "url", whose value a press opens in the user's
// browser, which a test must not start.
bool Rowless(const std::string& name)
{
    return name == "url";
}

// Every name a widget of the tag, built from binding, looks up: on its element
// (those every widget reads only on the plain widget, where they are its own),
// and on each node of its fixture's children (those every widget reads not
// on a child built as a widget itself).
std::vector<Row> RowsOf(const std::string& tag, const std::string& binding)
{
    std::vector<Row> rows;
    const WidgetCase bare(tag, binding, kSizes.back());
    if (bare.widget == nullptr)
        return rows;
    const auto shared = [](const std::string& name) { return SharedNames().count(name) != 0; };
    const std::vector<std::string> numeric = NumericAttributes(tag, binding);
    for (const std::string& name : numeric)
        rows.push_back({{}, name, true, RowBinding(binding, name, WidgetRefusal(tag)).value_or(binding)});
    const bool plain = tag == "smartcomponent";
    for (const std::string& name : CandidateNames())
        if (name != "title" && !Rowless(name) && (plain || !shared(name)) && bare.LookedUp(name)
            && std::find(numeric.begin(), numeric.end(), name) == numeric.end())
            rows.push_back({{}, name, false, binding});
    for (const NodePath& path : DescendantPaths(bare.Element())) {
        const xml_tools::Attribute* title = NodeAt(bare.ElementNode(), path)->first_attribute("title");
        const bool widget = title != nullptr && bare.tree.builder.shared.components.count(xml_tools::ValueOf(title)) != 0;
        for (const std::string& name : CandidateNames())
            if (!(widget && shared(name)) && !Rowless(name) && bare.LookedUp(path, name))
                rows.push_back({path, name, ChildNumeric(tag, binding, path, name), binding});
    }
    return rows;
}

// The row's cases: a number's each hostile number at every size (a widget
// built at 1 x 1 is laid out at 0 x 0 too: the builder refuses an empty
// size), another name's each loose value at the last size; the cases run.
int RunWidgetRow(const std::string& tag, const Row& row, const xml_tools::Node* element)
{
    const std::string where = row.path.empty() ? row.name : PathText(element, row.path) + "/@" + row.name;
    std::vector<std::vector<Size>> sizeGroups = {{kSizes[2]}};
    if (row.numeric)
        sizeGroups.insert(sizeGroups.begin(), {kSizes[1], kSizes[0]});
    const auto run = [&](const std::string& value) {
        int cases = 0;
        for (const std::vector<Size>& sizes : sizeGroups) {
            SCOPED_TRACE(where + "=\"" + CaseName(value) + "\" built at " + std::to_string(sizes.front().w) + "x"
                         + std::to_string(sizes.front().h));
            const bool onElement = row.path.empty();
            const WidgetCase hostile(tag, onElement ? WithAttribute(row.binding, row.name, value) : row.binding,
                                     sizes.front(),
                                     onElement ? std::vector<NodeWrite>{} : std::vector<NodeWrite>{{row.path, row.name, value}});
            cases += static_cast<int>(sizes.size());
            EXPECT_EQ(hostile.outcome.fault, "");
            if (hostile.widget == nullptr)
                continue;
            for (const Size size : sizes)
                EXPECT_EQ(ExerciseWithin(CaseName(tag + " " + where + "=\"" + value + "\" at " + std::to_string(size.w)
                                                  + "x" + std::to_string(size.h)),
                                         *hostile.widget, size),
                          "")
                    << "at " << size.w << "x" << size.h;
        }
        return cases;
    };
    int cases = 0;
    if (row.numeric)
        for (const char* value : kHostileNumbers)
            cases += run(value);
    else
        for (const char* value : kLooseValues)
            cases += run(value);
    const xml_tools::Node* node = NodeAt(element, row.path);
    if (const ListAttribute* list = ListAttributeOf(tag, element, node, row.name)) {
        const std::string longList = LongList(list->separator);
        for (const auto& [value, refusal] : {std::pair<std::string, const char*>{kHugeRange, list->rangeRefusal},
                                             std::pair<std::string, const char*>{longList, list->listRefusal}}) {
            SCOPED_TRACE(where + "=\"" + CaseName(value) + "\"");
            // Written into the parsed element: the long list is no text for the placing of the elements.
            const WidgetCase hostile(tag, row.binding, kSizes[2], {{row.path, row.name, value}});
            ExpectListOutcome(hostile.outcome, refusal);
            ++cases;
            if (hostile.widget != nullptr) {
                EXPECT_EQ(ExerciseWithin(CaseName(tag + " " + where + "=\"" + value + "\""), *hostile.widget, kSizes[2]),
                          "");
            }
        }
    }
    return cases;
}

// The widget tags of one shard (the factory's kinds, then the slider views the
// builder's slider hook makes), so that CTest runs the shards side by side.
std::vector<std::string> ShardTags(size_t shard)
{
    const std::vector<std::string_view> kinds = UIBuilder::WidgetTags();
    std::vector<std::string> tags(kinds.begin(), kinds.end());
    for (const char* view : {"slider", "softbar", "softknob", "softimageknob", "slidingknob", "imageslider",
                             "textslider", "imagetextslider", "curveslopeslider"})
        tags.emplace_back(view);
    std::vector<std::string> mine;
    for (size_t i = shard; i < tags.size(); i += kWidgetShards)
        if (TagChosen(tags[i]))
            mine.push_back(tags[i]);
    return mine;
}

// The tags left unbuilt and the cases run.
struct ShardResult
{
    std::set<std::string> unbuilt;
    int cases = 0;
};

// The tags that stay left out of the table, each with its reason.
std::set<std::string> Keys(const std::map<std::string, std::string>& reasons)
{
    std::set<std::string> keys;
    for (const auto& [key, reason] : reasons)
        keys.insert(key);
    return keys;
}
const std::set<std::string> kWidgetsLeftToTheirOwnTests = Keys(hostiletest::WidgetFixtureFamilies().leftOut);
const std::set<std::string> kActionsLeftToTheirOwnTests = Keys(hostiletest::ActionFixtures().leftOut);

// The shard's cases ran, and its widgets left out are those listed.
void ExpectShardRan(const ShardResult& result, size_t shard)
{
    // A run over a few tags may leave a shard without any.
    if (!TagsFiltered()) {
        EXPECT_GT(result.cases, 0);
    }
    std::set<std::string> listed;
    for (const std::string& tag : ShardTags(shard))
        if (kWidgetsLeftToTheirOwnTests.count(tag) != 0)
            listed.insert(tag);
    EXPECT_EQ(result.unbuilt, listed);
}

ShardResult RunShard(size_t shard)
{
    ShardResult result;
    for (const std::string& tag : ShardTags(shard)) {
        SCOPED_TRACE(tag);
        const std::optional<std::string> binding = BareBinding(tag);
        // Kinds the library does not hold, and widgets that need more than a
        // parameter to be built, are left to their own tests.
        if (!binding) {
            result.unbuilt.insert(tag);
            continue;
        }
        const WidgetCase bare(tag, *binding, kSizes.back());
        for (const Row& row : RowsOf(tag, *binding))
            result.cases += RunWidgetRow(tag, row, bare.Element());
    }
    return result;
}

// One action element built as the builder builds its actions, beside a plain
// widget "W" it may name; its lookups recorded.
const hostiletest::Fixture& ActionFixtureOf(const std::string& tag)
{
    static const hostiletest::Fixture bare;
    const auto& fixtures = hostiletest::ActionFixtures().fixtures;
    const auto found = fixtures.find(tag);
    return found == fixtures.end() ? bare : found->second;
}

struct ActionCase
{
    ActionCase(const std::string& tag, const std::string& attributes, const std::vector<NodeWrite>& writes = {},
               bool callSlots = false)
        : ActionCase(tag, attributes, ActionFixtureOf(tag), writes, callSlots)
    {
    }
    ActionCase(const std::string& tag, const std::string& attributes, const hostiletest::Fixture& fixture,
               const std::vector<NodeWrite>& writes, bool callSlots)
        : tree(fixture.before + R"(<smartcomponent title="W" x="0" y="0" w="200" h="100"/>)"),
          document(xml_tools::CreateDocumentFromString(
              "<" + tag + R"( title="A")" + attributes + ">" + fixture.inner + "</" + tag + ">", false))
    {
        for (const NodeWrite& write : writes)
            if (xml_tools::Node* node = NodeAt(document->root, write.path))
                WriteAttribute(document->document, node, write.name, write.value);
        if (fixture.parameters)
            fixture.parameters(tree.parameters);
        if (fixture.files)
            fixture.files(fs::current_path());
        const std::string name = CaseName(tag + attributes + WritesText(writes));
        RunLimited(name, outcome, [&] {
            tree.builder.BuildChildComponents(tree.document->root, tree.root, 0);
            const xml_tools::AttributeReadScope reading(&reads);
            action = tree.builder.CreateAction(document->root, tag, "A");
        });
        if (outcome.refusal.empty() && outcome.fault.empty() && !action)
            outcome.refusal = "no action";
        if (!action || !callSlots)
            return;
        // Asked for a slot by every name the actions know, and each slot called.
        if (auto* slots = dynamic_cast<DeclarativeUI::Slots*>(action.get()))
            RunLimited(name + " with its slots called", outcome, [&] {
                std::string escaped;
                CallSlots(*slots, ActionNameTexts(), escaped);
                if (!escaped.empty())
                    outcome.fault = "escaped a slot: " + escaped;
            });
    }
    bool LookedUp(const std::string& name) const { return reads.WasRead(document->root, name); }
    bool LookedUp(const NodePath& path, const std::string& name) const
    {
        const xml_tools::Node* node = NodeAt(document->root, path);
        return node != nullptr && reads.WasRead(node, name);
    }

    widgettest::BoundTree tree;
    std::unique_ptr<xml_tools::XmlDocument> document;
    xml_tools::AttributeReads reads;
    std::unique_ptr<ISmartComponentListener> action;
    Outcome outcome;
};

// The action tags of one shard.
std::vector<std::string> ActionShardTags(size_t shard)
{
    const std::vector<std::string_view> kinds = DeclarativeUI::ActionTags();
    std::vector<std::string> mine;
    for (size_t i = shard; i < kinds.size(); i += kActionShards)
        if (TagChosen(std::string(kinds[i])))
            mine.emplace_back(kinds[i]);
    return mine;
}

} // namespace

std::vector<size_t> ShardsOfPart(size_t count, size_t part, size_t parts)
{
    std::vector<size_t> shards;
    for (size_t shard = part; shard < count; shard += parts)
        shards.push_back(shard);
    return shards;
}

void ExpectWidgetShard(size_t shard) { ExpectShardRan(RunShard(shard), shard); }

void ExpectRowsFromEveryKindOfReading()
{
    const std::pair<const char*, const char*> expected[] = {
        {"smartcomponent", "w"}, {"softbar", "span-thickness"}, {"softbar", "margin-width"},
        {"circular-bands-view", "nb-bands"}, {"histogram", "shift"},
    };
    for (const auto& [tag, attribute] : expected) {
        SCOPED_TRACE(std::string(tag) + " " + attribute);
        const std::optional<std::string> binding = BareBinding(tag);
        ASSERT_TRUE(binding);
        const std::vector<std::string> attributes = NumericAttributes(tag, *binding);
        EXPECT_NE(std::find(attributes.begin(), attributes.end(), attribute), attributes.end());
    }
    // The shared attributes are rows of the plain widget only.
    const std::vector<std::string> knob = NumericAttributes("softbar", *BareBinding("softbar"));
    EXPECT_EQ(std::find(knob.begin(), knob.end(), "w"), knob.end());

    // A name read as text has a row too, and so has each name read on a
    // child node; each list attribute of a named widget has its row.
    struct Expected
    {
        const char* tag;
        const char* node; // empty: the element
        const char* name;
        std::optional<bool> numeric; // none: either
    };
    std::vector<Expected> rows = {
        {"combobox", "", "exclude-elements", false},
        {"combobox", "submenu", "title", false},
        {"combobox", "submenu", "display-order", std::nullopt},
    };
    for (const ListAttribute& list : kListAttributes)
        if (*list.tag != '\0' && list.node != nullptr && std::string_view(list.tag) != "modulationmanager")
            rows.push_back({list.tag, list.node, list.name, std::nullopt});
    std::map<std::string, std::vector<Row>> rowsOf;
    for (const Expected& expected : rows) {
        SCOPED_TRACE(std::string(expected.tag) + " " + expected.node + "/@" + expected.name);
        if (rowsOf.count(expected.tag) == 0) {
            const std::optional<std::string> binding = BareBinding(expected.tag);
            ASSERT_TRUE(binding);
            rowsOf[expected.tag] = RowsOf(expected.tag, *binding);
        }
        const WidgetCase bare(expected.tag, *BareBinding(expected.tag), kSizes.back());
        const auto found = std::find_if(rowsOf[expected.tag].begin(), rowsOf[expected.tag].end(), [&](const Row& row) {
            const xml_tools::Node* node = NodeAt(bare.Element(), row.path);
            const bool sameNode = *expected.node == '\0' ? row.path.empty()
                                                          : !row.path.empty() && xml_tools::NameOf(node) == expected.node;
            return sameNode && row.name == expected.name;
        });
        ASSERT_NE(found, rowsOf[expected.tag].end());
        if (expected.numeric) {
            EXPECT_EQ(found->numeric, *expected.numeric);
        }
    }
}

// Each action of the shard, from an element in which each name its reading
// looks up, on the element or on a node of its fixture's children, is in
// turn each hostile value (a number's each hostile number, another name's
// each loose value): it is refused, or the action is built without a fault,
// and each slot it answers to takes the hostile numbers.
void ExpectActionShard(size_t shard)
{
    const std::vector<std::string> tags = ActionShardTags(shard);
    int rows = 0;
    std::set<std::string> unbuilt;
    for (const std::string& tag : tags) {
        SCOPED_TRACE(tag);
        const auto refusalOf = [&tag](const std::string& attributes) {
            const ActionCase built(tag, attributes);
            return built.action ? std::string() : built.outcome.refusal + built.outcome.fault;
        };
        const std::string binding = WithRequiredAttributes(ActionFixtureOf(tag).attributes, refusalOf);
        const ActionCase bare(tag, binding, {}, true);
        EXPECT_EQ(bare.outcome.fault, "");
        if (!bare.action) {
            unbuilt.insert(tag);
            continue;
        }
        const auto run = [&](const std::string& where, const std::string& row, const std::vector<NodeWrite>& writes,
                             const std::string& value) {
            SCOPED_TRACE(where + "=\"" + value + "\"");
            const ActionCase hostile(tag, row, writes, true);
            EXPECT_EQ(hostile.outcome.fault, "");
            ++rows;
        };
        // A list attribute's range and long list, on the element or a child.
        const auto runLists = [&](const std::string& where, const NodePath& path, const std::string& name) {
            const ListAttribute* list =
                ListAttributeOf(tag, bare.document->root, NodeAt(bare.document->root, path), name);
            if (list == nullptr)
                return;
            const std::string longList = LongList(list->separator);
            for (const auto& [value, refusal] : {std::pair<std::string, const char*>{kHugeRange, list->rangeRefusal},
                                                 std::pair<std::string, const char*>{longList, list->listRefusal}}) {
                SCOPED_TRACE(where + "=\"" + CaseName(value) + "\"");
                const ActionCase hostile(tag, binding, {{path, name, value}}, true);
                ExpectListOutcome(hostile.outcome, refusal);
                ++rows;
            }
        };
        for (const std::string& name : CandidateNames()) {
            if (name == "title" || Rowless(name) || !bare.LookedUp(name))
                continue;
            const ActionCase probe(tag, WithAttribute(binding, name, "zz"));
            const std::optional<std::string> valid =
                probe.outcome.refusal.empty() ? std::nullopt : RowBinding(binding, name, refusalOf);
            if (valid)
                for (const char* value : kHostileNumbers)
                    run(name, WithAttribute(*valid, name, value), {}, value);
            else
                for (const char* value : kLooseValues)
                    run(name, WithAttribute(binding, name, value), {}, value);
            runLists(name, {}, name);
        }
        for (const NodePath& path : DescendantPaths(bare.document->root)) {
            const std::string where = PathText(bare.document->root, path);
            for (const std::string& name : CandidateNames()) {
                if (Rowless(name) || !bare.LookedUp(path, name))
                    continue;
                const ActionCase probe(tag, binding, {{path, name, "zz"}});
                const bool numeric = !probe.outcome.refusal.empty()
                                     && std::any_of(kPlainNumbers.begin(), kPlainNumbers.end(), [&](const char* plain) {
                                            return ActionCase(tag, binding, {{path, name, plain}}).action != nullptr;
                                        });
                if (numeric)
                    for (const char* value : kHostileNumbers)
                        run(where + "/@" + name, binding, {{path, name, value}}, value);
                else
                    for (const char* value : kLooseValues)
                        run(where + "/@" + name, binding, {{path, name, value}}, value);
                runLists(where + "/@" + name, path, name);
            }
        }
    }
    // Actions that need more than the fixtures can give are left out, each
    // with its reason.
    std::set<std::string> listed;
    for (const std::string& tag : tags)
        if (kActionsLeftToTheirOwnTests.count(tag) != 0)
            listed.insert(tag);
    EXPECT_EQ(unbuilt, listed);
    if (!TagsFiltered()) {
        EXPECT_GT(rows, 0);
    }
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest
