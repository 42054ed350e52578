#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include "duvezezorizido/src/DeclarativeUI/ActionTags.h"
#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/dialogs/PopupsXml_test.h"
#include "duvezezorizido/src/widgets/hostile/HostileCases_test.h"
#include "duvezezorizido/src/widgets/hostile/HostileFixtures_test.h"
#include "duvezezorizido/src/widgets/hostile/HostileTable_test.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/xml_tools.h"

#include "TestPaths.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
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
    static const std::vector<std::string> names = [] {
        std::set<std::string> found;
        const fs::path sources = fs::path(KESTROLYN_SOURCE_DIR) / "duvezezorizido" / "src";
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources)) {
            const std::string file = entry.path().filename().string();
            const fs::path extension = entry.path().extension();
            const bool library = entry.is_regular_file() && (extension == ".cpp" || extension == ".h")
                                 && file.find("_test.") == std::string::npos;
            if (!library)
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
        return std::vector<std::string>(found.begin(), found.end());
    }();
    return names;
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

// The components section of one case: the popups and the fixture's elements
// before the widget, then the widget's element with the fixture's children.
std::string WidgetXml(const std::string& tag, const CaseContext& context, const hostiletest::Fixture& fixture,
                      Size size)
{
    return std::string(context.popups ? dialogtest::kPopupsXml : "") + fixture.before + "<" + tag
           + R"( title="W" x="0" y="0" w=")" + std::to_string(std::max(1, size.w)) + R"(" h=")"
           + std::to_string(std::max(1, size.h)) + "\"" + context.attributes + ">" + fixture.inner + "</" + tag + ">";
}

// One widget element, built into a 400 x 300 root as the builder builds it (at
// least 1 x 1: the builder refuses an empty size) from its fixture, its
// parameters fake ones at rest, its lookups recorded.
struct WidgetCase
{
    WidgetCase(const std::string& tag, const std::string& attributes, Size size)
        : WidgetCase(tag, ContextOf(attributes), FixtureOf(tag), size)
    {
    }
    WidgetCase(const std::string& tag, const CaseContext& context, const hostiletest::Fixture& fixture, Size size)
        : tree(WidgetXml(tag, context, fixture, size))
    {
        if (context.discrete)
            for (int32_t id = 0; id < 8; ++id)
                tree.parameters.params[id].items = {"a", "b", "c"};
        if (fixture.parameters)
            fixture.parameters(tree.parameters);
        if (fixture.files)
            fixture.files(fs::current_path());
        tree.builder.shared.checkAttributeReads = true;
        hostiletest::RunLimited(Name(tag, context, size), outcome, [this] {
            tree.builder.BuildChildComponents(tree.document->root, tree.root, 0);
            tree.Init();
        });
        if (outcome.refusal.empty() && outcome.fault.empty()) {
            const auto found = tree.builder.shared.components.find("W");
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
    // The widget's element: the one titled "W".
    const xml_tools::Node* Element() const
    {
        for (const xml_tools::Node* node = tree.document->root->first_node(); node != nullptr;
             node = node->next_sibling())
            if (const xml_tools::Attribute* title = xml_tools::FindAttribute(node, "title");
                title != nullptr && xml_tools::ValueOf(title) == "W")
                return node;
        return nullptr;
    }
    bool LookedUp(const std::string& name) const { return tree.builder.shared.attributeReads.WasRead(Element(), name); }

    widgettest::BoundTree tree;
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

// Every hostile number in the attribute, at every size (a widget built at 1 x 1
// is laid out at 0 x 0 too: the builder refuses an empty size); the cases run.
int RunWidgetRows(const std::string& tag, const std::string& binding, const std::string& attribute)
{
    const std::string row = RowBinding(binding, attribute, WidgetRefusal(tag)).value_or(binding);
    int cases = 0;
    for (const char* value : kHostileNumbers) {
        for (const std::vector<Size>& sizes : {std::vector<Size>{kSizes[1], kSizes[0]}, std::vector<Size>{kSizes[2]}}) {
            SCOPED_TRACE(attribute + "=\"" + value + "\" built at " + std::to_string(sizes.front().w) + "x"
                         + std::to_string(sizes.front().h));
            const WidgetCase hostile(tag, WithAttribute(row, attribute, value), sizes.front());
            cases += static_cast<int>(sizes.size());
            EXPECT_EQ(hostile.outcome.fault, "");
            if (hostile.widget == nullptr)
                continue;
            for (const Size size : sizes)
                EXPECT_EQ(hostiletest::ExerciseWithin(hostiletest::CaseName(tag + " " + attribute + "=\"" + value
                                                                             + "\" at " + std::to_string(size.w)
                                                                             + "x" + std::to_string(size.h)),
                                                      *hostile.widget, size),
                          "")
                    << "at " << size.w << "x" << size.h;
        }
    }
    return cases;
}

// Whether the tag is among those KESTROLYN_HOSTILE_TAGS lists (comma-separated),
// when it is set: a run of the table over a few tags while their fixtures are
// written.
bool Filtered()
{
    const char* chosen = std::getenv("KESTROLYN_HOSTILE_TAGS");
    return chosen != nullptr && *chosen != '\0';
}
bool Chosen(const std::string& tag)
{
    if (!Filtered())
        return true;
    const char* chosen = std::getenv("KESTROLYN_HOSTILE_TAGS");
    const std::string list = std::string(",") + chosen + ",";
    return list.find("," + tag + ",") != std::string::npos;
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
        if (Chosen(tags[i]))
            mine.push_back(tags[i]);
    return mine;
}

// The tags built and the rows run.
struct ShardResult
{
    std::set<std::string> built;
    std::set<std::string> unbuilt;
    std::set<std::pair<std::string, std::string>> rows;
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
    if (!Filtered()) {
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
        result.built.insert(tag);
        for (const std::string& attribute : NumericAttributes(tag, *binding)) {
            result.rows.insert({tag, attribute});
            result.cases += RunWidgetRows(tag, *binding, attribute);
        }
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
    ActionCase(const std::string& tag, const std::string& attributes)
        : ActionCase(tag, attributes, ActionFixtureOf(tag))
    {
    }
    ActionCase(const std::string& tag, const std::string& attributes, const hostiletest::Fixture& fixture)
        : tree(fixture.before + R"(<smartcomponent title="W" x="0" y="0" w="200" h="100"/>)"),
          document(xml_tools::CreateDocumentFromString(
              "<" + tag + R"( title="A")" + attributes + ">" + fixture.inner + "</" + tag + ">", false))
    {
        if (fixture.parameters)
            fixture.parameters(tree.parameters);
        if (fixture.files)
            fixture.files(fs::current_path());
        hostiletest::RunLimited(hostiletest::CaseName(tag + attributes), outcome, [&] {
            tree.builder.BuildChildComponents(tree.document->root, tree.root, 0);
            const xml_tools::AttributeReadScope reading(&reads);
            action = tree.builder.CreateAction(document->root, tag, "A");
        });
        if (outcome.refusal.empty() && outcome.fault.empty() && !action)
            outcome.refusal = "no action";
    }
    bool LookedUp(const std::string& name) const { return reads.WasRead(document->root, name); }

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
        if (Chosen(std::string(kinds[i])))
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
}

// Each action of the shard, from an element in which each numeric attribute
// its reading looks up (that "zz" makes it refuse) is in turn each hostile
// number: it is refused, or the action is built without a fault.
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
        const ActionCase bare(tag, binding);
        if (!bare.action) {
            unbuilt.insert(tag);
            continue;
        }
        for (const std::string& name : CandidateNames()) {
            if (name == "title" || !bare.LookedUp(name) || binding.find(" " + name + "=\"") != std::string::npos)
                continue;
            const ActionCase probe(tag, WithAttribute(binding, name, "zz"));
            if (probe.outcome.refusal.empty())
                continue;
            const std::optional<std::string> valid = RowBinding(binding, name, refusalOf);
            if (!valid)
                continue;
            const std::string row = *valid;
            for (const char* value : kHostileNumbers) {
                SCOPED_TRACE(name + "=\"" + value + "\"");
                const ActionCase hostile(tag, WithAttribute(row, name, value));
                EXPECT_EQ(hostile.outcome.fault, "");
                ++rows;
            }
        }
    }
    // Actions that need more than numbers and the plain widget (a parameter
    // list, a file, another action) are left to their own tests.
    std::set<std::string> listed;
    for (const std::string& tag : tags)
        if (kActionsLeftToTheirOwnTests.count(tag) != 0)
            listed.insert(tag);
    EXPECT_EQ(unbuilt, listed);
    if (!Filtered()) {
        EXPECT_GT(rows, 0);
    }
}

} // namespace Vellmar::DuveZezorizIdo::hostiletest
