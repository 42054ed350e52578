/*
 * Records the XML nodes that a UI build turns into widgets, template instances, actions and
 * section definitions, one row per attribute, then replays them with a hostile value in one row at
 * a time. NodeRecorder's hooks fill nodes during the build, each with its text, file and the
 * constants in force. RowRunner later parses that text afresh, puts the recorded state into the
 * builder, runs the case and undoes its changes. The two share lending, through which a case
 * borrows names that the editor's widgets are registered under. Each case ends as a build, a
 * refusal or a fault in RowsResult.
 */
#include "wrapperlib/src/GUI/EditorHostileRows_test.h"

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/DeferredFileContainer.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include <juce_events/juce_events.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <variant>

namespace Vellmar::WrapperLib::hostilerows {

namespace {

namespace fs = std::filesystem;
namespace ht = Dz::hostiletest;

// The constants of the build at that moment.
Constants SnapshotOf(const Dz::DeclarativeUI::SShared& shared)
{
    // The five tables stand in the order texts, colours, numbers, styles, templates. Restore
    // writes the same five back, so a table added here must be added there too, or a case's
    // changes to it would stay in the builder.
    return Constants{shared.constants, shared.colourConstants, shared.numericConstants, shared.predefinedStyles,
                     shared.componentTemplates};
}

// Where the node was built: its text, file, built parent (and its bounds then),
// depth and the constants in force.
void Place(BuiltNode& built, const xml_tools::Node* node, const Dz::UIBuilder& builder, Dz::SmartComponent& parent,
           int32_t depth)
{
    // The node is kept as text, not as a pointer, so each case can parse its own document and
    // write into it without changing the tree the build read.
    built.text = xml_tools::NodeToString(node);
    built.file = builder.currentXmlPath;
    built.parent = &parent;
    // The parent may be resized after this moment. RunCase gives it these bounds again before it
    // rebuilds the node, so the case meets the same space as the first build did.
    built.parentBounds = parent.getBounds();
    built.depth = depth;
    built.constants = SnapshotOf(builder.shared);
}

// Puts a snapshot's tables in force. The cases call it in pairs: first with the node's constants,
// and at the end with those saved on entry.
void Restore(Dz::DeclarativeUI::SShared& shared, const Constants& constants)
{
    shared.constants = constants.texts;
    shared.colourConstants = constants.colours;
    shared.numericConstants = constants.numbers;
    shared.predefinedStyles = constants.styles;
    shared.componentTemplates = constants.templates;
}

// A written value the build reads as a number: a number or an expression of
// the numeric constants in force.
bool IsNumericValue(const std::string& text, const ArithmeticExpression::HashedConstants& numbers)
{
    if (text.empty())
        return false;
    // A throw is the answer no. Text such as "10+5" counts as a number if it evaluates, and then
    // Run tries the hostile numbers on the row; text that does not evaluate gets the loose values
    // instead.
    try {
        ArithmeticExpression::Evaluate(text, numbers);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The widget's table reads the name as a number.
bool IsDescribedNumeric(const Dz::SmartComponent* widget, const std::string& name)
{
    // Nested nodes and actions are recorded without a widget, so no table speaks for them and the
    // written value alone decides.
    if (widget == nullptr)
        return false;
    const Dz::AttributesDescription& table = widget->DescribeAttributes();
    // The XML steps are asked first, and the first step of that name settles the answer, even if
    // the attributes table below lists the name with another kind.
    for (const Dz::XmlStep& step : table.xmlSteps)
        if (step.name == name)
            return step.form == Dz::XmlForm::kNumber || step.form == Dz::XmlForm::kInteger
                   || step.form == Dz::XmlForm::kDecimal;
    const auto found = table.attributes.find(name);
    return found != table.attributes.end()
           && (found->second.kind == Dz::kAttributeInt || found->second.kind == Dz::kAttributeUnsigned
               || found->second.kind == Dz::kAttributeDouble);
}

bool IsElement(const xml_tools::Node* node) { return node->type() == rapidxml::node_element; }

std::string TagOf(const xml_tools::Node* node) { return std::string(xml_tools::NameOf(node)); }

// The standard library's own faults: an index out of range, a failed
// allocation or cast, an empty function or optional.
bool IsStandardFault(const std::exception& thrown)
{
    // std::logic_error also covers its subclasses, such as std::out_of_range and
    // std::invalid_argument. std::runtime_error is not in the list, so under kAnyClearError one
    // with a text counts as a refusal.
    return dynamic_cast<const std::logic_error*>(&thrown) != nullptr
           || dynamic_cast<const std::bad_alloc*>(&thrown) != nullptr
           || dynamic_cast<const std::bad_cast*>(&thrown) != nullptr
           || dynamic_cast<const std::bad_typeid*>(&thrown) != nullptr
           || dynamic_cast<const std::bad_function_call*>(&thrown) != nullptr
           || dynamic_cast<const std::bad_optional_access*>(&thrown) != nullptr
           || dynamic_cast<const std::bad_variant_access*>(&thrown) != nullptr
           || dynamic_cast<const std::bad_weak_ptr*>(&thrown) != nullptr;
}

// What a case's exception is: the build's own error refuses, and so does,
// with kAnyClearError, any clear text that is no standard library fault;
// anything else is a fault.
void RecordThrown(const std::exception& thrown, Refusals refusals, std::string& refusal, std::string& fault)
{
    // IsRefusal is asked first, so an exception it accepts is a refusal whatever its type. The
    // placeholder for an empty text matters because CountCase takes an empty string to mean that
    // nothing was thrown. Under kAnyClearError a runtime_error with the text "bad width" goes to
    // refusal; with no text it goes to fault as "(empty error)", unless IsRefusal accepts it.
    const bool clear = ht::IsRefusal(thrown)
                       || (refusals == Refusals::kAnyClearError && !IsStandardFault(thrown) && *thrown.what() != '\0');
    (clear ? refusal : fault) = std::string(thrown.what()).empty() ? "(empty error)" : thrown.what();
}

// Runs a case's work under its limits named name: what it threw goes to
// refusal or fault as RecordThrown tells, and a limit it passed is the fault.
template <typename Work>
void RunCaseWork(const std::string& name, Refusals refusals, std::string& refusal, std::string& fault, Work&& work)
{
    // The limits must live until Fault has been read below, so they are declared outside the try
    // block and still hold when work throws.
    const ht::ScopedCaseLimits limits(name);
    try {
        work();
    } catch (const std::exception& thrown) {
        RecordThrown(thrown, refusals, refusal, fault);
    } catch (...) {
        fault = "not a standard exception";
    }
    // A passed limit replaces any fault that work left. A refusal is left standing, but CountCase
    // looks at the fault first, so the case still counts as a fault.
    if (std::string passed = limits.Fault(); !passed.empty())
        fault = std::move(passed);
}

// Runs work under the limits of a case named name; a limit it passed is a
// fault of result.
template <typename Work>
void RunWithinLimits(const std::string& name, RowsResult& result, Work&& work)
{
    // Unlike RunCaseWork this catches nothing: what work throws goes on to the caller, and the
    // limits are then not asked.
    const ht::ScopedCaseLimits limits(name);
    work();
    if (std::string passed = limits.Fault(); !passed.empty())
        result.faults.push_back(std::move(passed));
}

// Counts a case's outcome in result: a fault, a refusal or a build; whether it built.
bool CountCase(const std::string& name, const std::string& refusal, const std::string& fault, RowsResult& result)
{
    // The order decides the outcome: a case with both a fault and a refusal is counted once, as a
    // fault. Callers exercise what was built only when this returns true.
    if (!fault.empty()) {
        result.faults.push_back(name + ": " + fault);
        return false;
    }
    if (!refusal.empty()) {
        result.refusals.push_back(name + ": " + refusal);
        return false;
    }
    ++result.built;
    return true;
}

} // namespace

// ---- Recording

NodeRecorder::NodeRecorder(RecordingChoice choice) : choice(std::move(choice)) {}

// An empty set of tags chooses every tag.
bool NodeRecorder::Chosen(const std::string& tag) const { return choice.tags.empty() || choice.tags.count(tag) != 0; }

// Gives each row as a pair of its node's index in nodes and its own index in that node's rows. Two
// nodes with 2 and 1 rows give (0,0), (0,1), (1,0). The pairs hold while nodes is only appended
// to.
std::vector<std::pair<size_t, size_t>> NodeRecorder::AllRows() const
{
    std::vector<std::pair<size_t, size_t>> rows;
    for (size_t node = 0; node < nodes.size(); ++node)
        for (size_t row = 0; row < nodes[node].rows.size(); ++row)
            rows.emplace_back(node, row);
    return rows;
}

// Adds the rows of one element to built. The key names the element's place by tags, and seenKeys
// holds key and attribute name together, so an attribute is recorded the first time it appears at
// that place: if two sliders both write "w", the second adds no row for it. A node can thus end up
// with no rows, which the callers check.
void NodeRecorder::AddRows(BuiltNode& built, const xml_tools::Node* node, const std::string& key, const NodePath& path,
                           const Dz::DeclarativeUI::SShared& shared, const Dz::SmartComponent* widget, bool firstOfTag)
{
    for (const xml_tools::Attribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute()) {
        const std::string name(xml_tools::NameOf(attribute));
        // A widget's name is no value of its own.
        if (name == "title" || !seenKeys.insert(key + "|" + name).second)
            continue;
        // Either sign is enough to make the row numeric: the written value evaluates, or the
        // widget's table reads the name as a number. The table describes the widget's own element,
        // so it is asked for the empty path alone.
        built.rows.push_back({path, name,
                              IsNumericValue(xml_tools::ValueOf(attribute), shared.numericConstants)
                                  || (path.empty() && IsDescribedNumeric(widget, name))});
    }
    // What follows adds attributes that the reading asked for but the node does not write. It is
    // done for the first element of a key, so later ones add no more than the new names they
    // write.
    if (!firstOfTag)
        return;
    // The insertion into seenKeys stands last in the condition, so a name is marked as seen only
    // when a row is made for it. Put earlier, a name skipped for another reason would be lost for
    // later nodes.
    for (const std::string& name : choice.candidates) {
        if (name == "title" || choice.shared.count(name) != 0
            || node->first_attribute(name.c_str(), name.size()) != nullptr
            || !shared.attributeReads.WasRead(node, name) || !seenKeys.insert(key + "|" + name).second)
            continue;
        // There is no written value to evaluate here, so the widget's table alone tells whether
        // the row is numeric.
        built.rows.push_back({path, name, path.empty() && IsDescribedNumeric(widget, name)});
    }
}

// Records the first instance of each chosen template among the children of node. It goes down into
// "for" elements and no others, and loopValues carries the first value of each loop passed on the
// way.
void NodeRecorder::RecordInstances(Dz::UIBuilder& builder, const xml_tools::Node* node, Dz::SmartComponent& parent,
                                   int32_t depth, const std::vector<std::pair<std::string, double>>& loopValues)
{
    for (const xml_tools::Node* child = node->first_node(); child != nullptr; child = child->next_sibling()) {
        if (!IsElement(child))
            continue;
        const std::string tag = TagOf(child);
        if (tag == "for") {
            // An instance inside a loop is rebuilt as the loop's first pass builds it.
            const xml_tools::Attribute* source = child->first_attribute("src");
            const xml_tools::Attribute* from = child->first_attribute("from");
            if (source == nullptr || from == nullptr)
                continue;
            // Each loop works on its own copy, so its variable does not reach the siblings after
            // it. A loop without "src" or "from", or whose start cannot be evaluated, is skipped
            // with all it holds.
            std::vector<std::pair<std::string, double>> inner = loopValues;
            try {
                inner.emplace_back(xml_tools::ValueOf(source),
                                   ArithmeticExpression::Evaluate(xml_tools::ValueOf(from),
                                                                  builder.shared.numericConstants));
            } catch (const std::exception&) {
                continue;
            }
            RecordInstances(builder, child, parent, depth, inner);
            continue;
        }
        // The tag is marked as seen last, after the choice, and stays marked even if the instance
        // turns out to have no rows.
        if (tag.rfind("template:", 0) != 0 || !Chosen(tag) || !seenTags.insert(tag).second)
            continue;
        BuiltNode built;
        built.tag = tag;
        // The attributes are taken straight from the instance, without AddRows, so "title" becomes
        // a row here as well.
        for (const xml_tools::Attribute* attribute = child->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute()) {
            const std::string name(xml_tools::NameOf(attribute));
            if (seenKeys.insert(tag + "|" + name).second)
                built.rows.push_back(
                    {{}, name, IsNumericValue(xml_tools::ValueOf(attribute), builder.shared.numericConstants)});
        }
        if (built.rows.empty())
            continue;
        Place(built, child, builder, parent, depth);
        // The loop variables go into the node's own snapshot, not into the builder. A loop over
        // "i" from 2 gives the number 2 and the text "2"; a start of 2.7 keeps the number 2.7, but
        // its text is cut to "2".
        for (const auto& [name, value] : loopValues) {
            built.constants.numbers[name] = value;
            built.constants.texts[name] = std::to_string(static_cast<long long>(value));
        }
        nodes.push_back(std::move(built));
    }
}

void NodeRecorder::BeforeChildren(Dz::UIBuilder& builder, const xml_tools::Node* node, Dz::SmartComponent& parent,
                                  int32_t depth)
{
    if (recording && node != nullptr)
        RecordInstances(builder, node, parent, depth, {});
}

// While a case runs, takes the editor's widget out from under the name that the coming component
// will use, so the case can register its own. The name and the former widget, or null if the name
// was free, are noted in lending, from which RunCase puts the registry back.
void NodeRecorder::BeforeComponent(Dz::UIBuilder& builder, const xml_tools::Node* node)
{
    if (!lending.active || node == nullptr)
        return;
    const xml_tools::Attribute* title = node->first_attribute("title");
    if (title == nullptr)
        return;
    std::string name;
    try {
        // The registry is searched by the name after the constants are put in, since the written
        // title may contain them.
        name = builder.shared.ExpandConstants(xml_tools::ValueOf(title));
    } catch (const std::exception&) {
        return; // the build refuses it next
    }
    // A name registered twice within the case stays the build's to refuse.
    for (const auto& [lentName, widget] : lending.lent)
        if (lentName == name)
            return;
    auto& components = builder.shared.components;
    const auto found = components.find(name);
    if (found == components.end()) {
        lending.lent.emplace_back(name, nullptr);
        return;
    }
    // The widget is noted before its entry is emptied. The entry itself stays in the map with a
    // null pointer, which RunCase later tells apart from a widget the case registered.
    lending.lent.emplace_back(name, found->second);
    found->second = nullptr;
}

void NodeRecorder::AfterComponent(Dz::UIBuilder& builder, const xml_tools::Node* node, Dz::SmartComponent& parent,
                                  int32_t depth, size_t childrenBefore)
{
    // If the parent has no more children than before, no widget came of this node and there is
    // nothing to record. Otherwise the new widget stands at index childrenBefore, which is where
    // it is read below.
    if (!recording || node == nullptr || parent.GetSmartChildren().size() <= childrenBefore)
        return;
    // This is noted before the choice of tags is asked, since the walk below must know of every
    // node that became a widget, chosen or not. It relies on nested widgets having passed through
    // here before their parent.
    builtNodes.insert(node);
    builtFiles.insert(builder.currentXmlPath);
    std::string tag = TagOf(node);
    // The choice, the keys and the recorded tag all go by the tag as it stands after this call.
    Dz::UIBuilder::ResolveGenericComponentTag(node, builder.shared, tag);
    if (!Chosen(tag))
        return;
    const Dz::SmartComponent* widget = parent.GetSmartChildren()[childrenBefore].child.get();
    BuiltNode built;
    built.tag = tag;
    AddRows(built, node, tag, {}, builder.shared, widget, seenTags.insert(tag).second);
    // The nodes the widget's reading takes itself: those below it that no
    // widget was built from.
    for (const NodePath& path : ht::DescendantPaths(node)) {
        // Follows the path down from node and builds the key on the way. A path counts element
        // children only: {1, 0} is the second element child and then its first one, with text and
        // comments between them not counted.
        bool own = true;
        std::string key = tag;
        const xml_tools::Node* at = node;
        for (const size_t index : path) {
            size_t seen = 0;
            const xml_tools::Node* child = at->first_node();
            for (; child != nullptr; child = child->next_sibling())
                if (IsElement(child) && seen++ == index)
                    break;
            at = child;
            // One step that is a widget's node or a template instance rules out the whole path,
            // since what lies below it belongs to that widget or instance and is recorded there.
            if (at == nullptr || builtNodes.count(at) != 0 || TagOf(at).rfind("template:", 0) == 0) {
                own = false;
                break;
            }
            // The key holds tags without indexes, so two "item" elements below a "list" share the
            // key "list/item", and the second adds just the attributes that the first did not
            // have.
            key += "/" + TagOf(at);
        }
        if (own)
            AddRows(built, at, key, path, builder.shared, nullptr, seenTags.insert(key).second);
    }
    if (built.rows.empty())
        return;
    // The state is taken after the check for rows, so the tables are not gathered for a node that
    // is dropped.
    Place(built, node, builder, parent, depth);
    nodes.push_back(std::move(built));
}

// Looks for "actions" sections directly below root; those nested in one another are followed by
// RecordActionsIn.
void NodeRecorder::RecordActions(const xml_tools::Node* root, const std::string& file, const Constants& constants)
{
    for (const xml_tools::Node* child = root->first_node(); child != nullptr; child = child->next_sibling())
        if (IsElement(child) && TagOf(child) == "actions")
            RecordActionsIn(child, file, constants);
}

void NodeRecorder::RecordActionsIn(const xml_tools::Node* section, const std::string& file, const Constants& constants)
{
    for (const xml_tools::Node* child = section->first_node(); child != nullptr; child = child->next_sibling()) {
        if (!IsElement(child))
            continue;
        const std::string tag = TagOf(child);
        if (tag == "actions") {
            RecordActionsIn(child, file, constants);
            continue;
        }
        if (tag == "for") {
            // An action inside a loop is made as the loop's first pass makes it.
            const xml_tools::Attribute* source = child->first_attribute("src");
            const xml_tools::Attribute* from = child->first_attribute("from");
            if (source == nullptr || from == nullptr)
                continue;
            // A copy keeps the loop variable inside the loop. The start is evaluated with the
            // constants handed down, so an inner loop can start from the variable of an outer one.
            Constants inner = constants;
            try {
                const double value = ArithmeticExpression::Evaluate(xml_tools::ValueOf(from), constants.numbers);
                inner.numbers[xml_tools::ValueOf(source)] = value;
                inner.texts[xml_tools::ValueOf(source)] = std::to_string(static_cast<long long>(value));
            } catch (const std::exception&) {
                continue;
            }
            RecordActionsIn(child, file, inner);
            continue;
        }
        // Connections join the editor's widgets for good; accessibility
        // layers are the builder's own. Neither is an action it makes.
        if (tag == "connect" || tag == "multi_connect" || tag == "accessibilitylayer" || !Chosen(tag))
            continue;
        BuiltNode built;
        built.tag = tag;
        built.action = true;
        // No widget or builder state belongs to an action, so a fresh SShared stands in and the
        // last argument leaves out unwritten attributes. Whether a row is numeric is settled
        // further down, with the constants in force.
        AddRows(built, child, tag, {}, Dz::DeclarativeUI::SShared(), nullptr, false);
        for (const NodePath& path : ht::DescendantPaths(child)) {
            // NodeAt takes a node that may be changed, hence the cast; nothing is written through
            // it here.
            const xml_tools::Node* at = ht::NodeAt(const_cast<xml_tools::Node*>(child), path);
            std::string key = tag;
            // The key grows by one tag for each longer prefix of the path: for {1, 0} first the
            // node at {1}, then the one at {1, 0}.
            for (size_t depth = 1; depth <= path.size(); ++depth) {
                const NodePath prefix(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth));
                key += "/" + TagOf(ht::NodeAt(const_cast<xml_tools::Node*>(child), prefix));
            }
            AddRows(built, at, key, path, Dz::DeclarativeUI::SShared(), nullptr, false);
        }
        if (built.rows.empty())
            continue;
        // A number is a number of the constants the actions are read with.
        for (Row& row : built.rows) {
            const xml_tools::Node* at = ht::NodeAt(const_cast<xml_tools::Node*>(child), row.path);
            if (const xml_tools::Attribute* value = at->first_attribute(row.name.c_str(), row.name.size()))
                row.numeric = IsNumericValue(xml_tools::ValueOf(value), constants.numbers);
        }
        // Parent, bounds and depth are left unset for an action. RunCase therefore lets a node
        // marked as an action pass its check for a parent.
        built.text = xml_tools::NodeToString(child);
        built.file = file;
        built.constants = constants;
        nodes.push_back(std::move(built));
    }
}

// Records each definition in the "constants" and "lookandfeel" sections as a node of its own, with
// its rows keyed by section and tag, such as "constants/" and the definition's tag.
void NodeRecorder::RecordSections(const xml_tools::Node* root, const std::string& file, const Constants& constants)
{
    for (const xml_tools::Node* section = root->first_node(); section != nullptr; section = section->next_sibling()) {
        if (!IsElement(section) || (TagOf(section) != "constants" && TagOf(section) != "lookandfeel"))
            continue;
        for (const xml_tools::Node* child = section->first_node(); child != nullptr; child = child->next_sibling()) {
            // An included file's definitions are rows of that file.
            if (!IsElement(child) || TagOf(child) == "xmlfile")
                continue;
            const std::string tag = TagOf(section) + "/" + TagOf(child);
            BuiltNode built;
            built.tag = tag;
            built.section = TagOf(section);
            for (const xml_tools::Attribute* attribute = child->first_attribute(); attribute != nullptr;
                 attribute = attribute->next_attribute()) {
                const std::string name(xml_tools::NameOf(attribute));
                if (seenKeys.insert(tag + "|" + name).second)
                    built.rows.push_back(
                        {{0}, name, IsNumericValue(xml_tools::ValueOf(attribute), constants.numbers)});
            }
            if (built.rows.empty())
                continue;
            // The definition is wrapped in its section again, because it is read through the
            // section. The recorded element is thus the section and the definition its first
            // child, which is why the rows above have the path {0}.
            built.text = "<" + built.section + ">" + xml_tools::NodeToString(child) + "</" + built.section + ">";
            built.file = file;
            built.constants = constants;
            nodes.push_back(std::move(built));
        }
    }
}

// ---- The editor's pages and names

namespace {

// Collects the containers depth first, each parent before its children. The pointers hold only
// until the tree changes.
void CollectDeferred(juce::Component& component, std::vector<Dz::DeferredFileContainer*>& found)
{
    if (auto* container = dynamic_cast<Dz::DeferredFileContainer*>(&component))
        found.push_back(container);
    for (juce::Component* child : component.getChildren())
        CollectDeferred(*child, found);
}

} // namespace

// Builds one pending page per pass and then collects the containers anew, since the build may have
// added or removed some. It ends when a pass finds no pending page with a new name; the names in
// built keep a page from being built twice.
void BuildDeferredPages(Dz::UIBuilder& builder, Dz::SmartComponent& root)
{
    // A page may hold pages of its own: again until none is left.
    std::set<std::string> built;
    for (bool more = true; more;) {
        more = false;
        std::vector<Dz::DeferredFileContainer*> containers;
        CollectDeferred(root, containers);
        for (Dz::DeferredFileContainer* container : containers) {
            // The pages of the other slots are the first one's again.
            std::string page = container->GetComponentName();
            for (char& c : page)
                if (std::isdigit(static_cast<unsigned char>(c)))
                    c = '#';
            // Whether the container is pending is asked first, so one that is already built does
            // not use up the name for a pending one.
            if (!container->IsPending() || !built.insert(page).second)
                continue;
            builder.BuildDeferredFileContent(*container);
            more = true;
            break; // the tree changed
        }
    }
}

// Returns the candidates that the build reads even on a plain component. It builds one with the
// recording of attribute reads switched on and asks for each name whether it was read, written or
// not.
std::set<std::string> SharedNames(const std::vector<std::string>& candidates)
{
    Dz::SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    Dz::UIBuilder builder(nullptr, nullptr, &root, 0);
    builder.shared.rootComponent = &root;
    builder.shared.checkAttributeReads = true;
    const std::unique_ptr<xml_tools::XmlDocument> document = xml_tools::CreateDocumentFromString(
        R"(<components><smartcomponent title="Plain" x="0" y="0" w="10" h="10"/></components>)", false);
    builder.BuildChildComponents(document->root, root, 0);
    std::set<std::string> shared;
    // The reads are looked up by node, so the document must still be alive here.
    for (const std::string& name : candidates)
        if (builder.shared.attributeReads.WasRead(document->root->first_node(), name))
            shared.insert(name);
    return shared;
}

// ---- Cases

RowRunner::RowRunner(Dz::UIBuilder& builder, NodeRecorder& recorder, Refusals refusals)
    : builder(builder), recorder(recorder), refusals(refusals)
{
}

// Names a row for the reports: a "slider" node with the row "w" from "pages/Main.xml" gives
// "slider w (Main.xml)", and a nested row has its path after the tag.
std::string RowRunner::Describe(const BuiltNode& node, const Row& row)
{
    std::string text = node.tag;
    if (!row.path.empty()) {
        // The text is parsed without the outer components element that RunCase adds, so the
        // document's root is the node itself, from which the row's path starts.
        const std::unique_ptr<xml_tools::XmlDocument> document = xml_tools::CreateDocumentFromString(node.text, false);
        text += "/" + ht::PathText(document->root, row.path);
    }
    return text + " " + row.name + " (" + fs::path(node.file).filename().string() + ")";
}

// A numeric row runs once for each hostile number, and a widget it builds is exercised at all
// sizes. Any other row runs once for each loose value, at the last size alone.
void RowRunner::Run(const BuiltNode& node, const Row& row, RowsResult& result)
{
    const std::vector<ht::Size> all(ht::kSizes.begin(), ht::kSizes.end());
    if (row.numeric) {
        for (const char* value : ht::kHostileNumbers)
            RunCase(node, &row, value, all, result);
        return;
    }
    for (const char* value : ht::kLooseValues)
        RunCase(node, &row, value, {ht::kSizes.back()}, result);
}

void RowRunner::RunAsWritten(const BuiltNode& node, RowsResult& result)
{
    // A null row means that no attribute is written, so the node is rebuilt just as it was
    // recorded.
    RunCase(node, nullptr, "", {ht::kSizes.back()}, result);
}

// Reads one section definition under the node's constants and file, then puts the builder's state
// back. Here root is the outer element, with the section as its first child and the definition
// below that.
void RowRunner::RunSectionCase(const BuiltNode& node, const std::string& name, const xml_tools::Node* root,
                               RowsResult& result)
{
    Dz::DeclarativeUI::SShared& shared = builder.shared;
    const Constants saved = SnapshotOf(shared);
    // The size parameter's marker and id are not part of Constants, so they are saved and put back
    // on their own.
    const std::string savedMarker = shared.sizeParamMarker;
    const int32_t savedSizeId = shared.sizeParamId;
    const std::string savedPath = builder.currentXmlPath;
    Restore(shared, node.constants);
    builder.currentXmlPath = node.file;
    // The definition is read as new: its name defined before goes first.
    if (const xml_tools::Node* section = root->first_node(); section != nullptr)
        if (const xml_tools::Node* definition = section->first_node(); definition != nullptr)
            if (const xml_tools::Attribute* defined = definition->first_attribute("name")) {
                shared.constants.erase(xml_tools::ValueOf(defined));
                shared.colourConstants.erase(xml_tools::ValueOf(defined));
                shared.numericConstants.erase(xml_tools::ValueOf(defined));
            }
    std::string refusal;
    std::string fault;
    RunCaseWork(name, refusals, refusal, fault, [&] { builder.BuildIncludedFileSections(root); });
    CountCase(name, refusal, fault, result);
    // The look and feel takes the definition as written again.
    if (node.section == "lookandfeel") {
        const std::unique_ptr<xml_tools::XmlDocument> written =
            xml_tools::CreateDocumentFromString("<components>" + node.text + "</components>", false);
        // The constants are reset first, so nothing the hostile definition left in the tables
        // affects this second reading. The text as written was accepted once, so a refusal now is
        // a fault and not a refusal.
        Restore(shared, node.constants);
        try {
            builder.BuildIncludedFileSections(written->root);
        } catch (const std::exception& thrown) {
            result.faults.push_back(name + ": the definition as written is refused again: " + thrown.what());
        }
    }
    Restore(shared, saved);
    shared.sizeParamMarker = savedMarker;
    shared.sizeParamId = savedSizeId;
    builder.currentXmlPath = savedPath;
}

// Makes one action from element, tells it that the GUI is loaded, calls its slots and destroys it.
// No parent widget is involved.
void RowRunner::RunActionCase(const BuiltNode& node, const std::string& name, xml_tools::Node* element,
                              RowsResult& result)
{
    Dz::DeclarativeUI::SShared& shared = builder.shared;
    const Constants saved = SnapshotOf(shared);
    const std::string savedPath = builder.currentXmlPath;
    Restore(shared, node.constants);
    builder.currentXmlPath = node.file;
    std::unique_ptr<Dz::ISmartComponentListener> action;
    std::string refusal;
    std::string fault;
    RunCaseWork(name, refusals, refusal, fault, [&] {
        // Expanding the title is part of the guarded work, so a title that cannot be expanded is
        // counted like any other error of the case. The action is held outside the work, so it can
        // still be destroyed under limits if onAllGUILoaded throws.
        const std::string title = shared.ExpandConstants(xml_tools::ValueOf(element->first_attribute("title")));
        action = builder.CreateAction(element, node.tag, title);
        if (action)
            action->onAllGUILoaded();
        else
            refusal = "no action";
    });
    Restore(shared, saved);
    builder.currentXmlPath = savedPath;
    if (CountCase(name, refusal, fault, result)) {
        // The built action's slots take the hostile numbers.
        if (auto* slots = dynamic_cast<Dz::DeclarativeUI::Slots*>(action.get())) {
            const ht::ScopedCaseLimits limits(name + " (slots)");
            std::string escaped;
            result.slotsCalled += static_cast<int>(ht::CallSlots(*slots, ht::ActionNameTexts(), escaped).size());
            if (std::string passed = limits.Fault(); !passed.empty())
                escaped = std::move(passed);
            if (!escaped.empty())
                result.faults.push_back(name + " (slots): " + escaped);
        }
        // Messages posted by the action or its slots are run now, while the action still exists,
        // and not during a later case.
        RunWithinLimits(name + " (posted work)", result,
                        [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(1); });
    }
    // This runs whatever the outcome was. Destroying the action gets limits of its own, and with
    // no action the reset does nothing.
    RunWithinLimits(name + " (destroyed)", result, [&action] { action.reset(); });
}

// Runs one value in one row, or the node as written when row is null. Actions and sections go to
// their own methods; the rest of the body rebuilds a widget inside its live parent and then
// removes it again.
void RowRunner::RunCase(const BuiltNode& node, const Row* row, const std::string& value,
                        const std::vector<ht::Size>& sizes, RowsResult& result)
{
    // The case is counted before any early return, so cases also includes those that fail while
    // being set up.
    ++result.cases;
    const std::string name = ht::CaseName(row != nullptr ? Describe(node, *row) + "=\"" + value + "\""
                                                         : node.tag + " as written ("
                                                               + fs::path(node.file).filename().string() + ")");
    // KESTROLYN_HOSTILE_TRACE names each case before it runs: the case a
    // sanitizer stops the program in.
    if (std::getenv("KESTROLYN_HOSTILE_TRACE") != nullptr)
        std::fprintf(stderr, "case %s\n", name.c_str());
    Dz::SmartComponent* parent = node.parent.getComponent();
    if (parent == nullptr && !node.action && node.section.empty()) {
        result.faults.push_back(name + ": the node's parent is gone");
        return;
    }
    const std::unique_ptr<xml_tools::XmlDocument> document =
        xml_tools::CreateDocumentFromString("<components>" + node.text + "</components>", false);
    if (row != nullptr) {
        // The wrapping element is the root, so the recorded node is its first child and the row's
        // path starts there.
        xml_tools::Node* target = ht::NodeAt(document->root->first_node(), row->path);
        if (target == nullptr) {
            result.faults.push_back(name + ": no node at the row's path");
            return;
        }
        ht::WriteAttribute(document->document, target, row->name, value);
    }
    if (node.action) {
        RunActionCase(node, name, document->root->first_node(), result);
        return;
    }
    if (!node.section.empty()) {
        RunSectionCase(node, name, document->root, result);
        return;
    }

    Dz::DeclarativeUI::SShared& shared = builder.shared;
    const Constants saved = SnapshotOf(shared);
    const std::string savedPath = builder.currentXmlPath;
    Restore(shared, node.constants);
    builder.currentXmlPath = node.file;
    const bool savedReads = shared.checkAttributeReads;
    shared.checkAttributeReads = false;
    const juce::Rectangle<int> parentBounds = parent->getBounds();
    if (parentBounds != node.parentBounds)
        parent->setBounds(node.parentBounds);
    // Whatever stands at this index or later was made by the case. The exercise and the removal
    // below both go by it, so the case must only append children.
    const size_t before = parent->GetSmartChildren().size();
    const std::string lastAdded = parent->GetLastAddedChildName();
    // Lending starts empty and just before the build, so BeforeComponent notes the names used by
    // this case and no others.
    recorder.lending = {true, {}};

    std::string refusal;
    std::string fault;
    // A lent name whose entry is no longer null was registered by the case, so that widget gets
    // the final pass. An entry still null means that the build made no widget of that name. What
    // the pass throws counts like an error of the build.
    RunCaseWork(name, refusals, refusal, fault, [&] {
        builder.BuildChildComponents(document->root, *parent, node.depth);
        // The pass that follows a whole build, for the widgets the case made.
        for (const auto& [registered, editors] : recorder.lending.lent)
            if (const auto found = shared.components.find(registered);
                found != shared.components.end() && found->second != nullptr)
                found->second->InitAfterAllGUILoaded();
    });
    // A refused or failed case skips the exercise but still goes through all the restoring below,
    // since it may have left widgets behind or names lent.
    if (CountCase(name, refusal, fault, result)) {
        for (size_t i = before; i < parent->GetSmartChildren().size(); ++i) {
            Dz::SmartComponent& widget = *parent->GetSmartChildren()[i].child;
            for (const ht::Size size : sizes) {
                const std::string at = name + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
                if (std::string escaped = ht::ExerciseWithin(at, widget, size); !escaped.empty())
                    result.faults.push_back(at + " (" + widget.GetComponentName() + "): " + escaped);
            }
        }
        // What the work posted runs while the widgets still live.
        RunWithinLimits(name + " (posted work)", result,
                        [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(1); });
    }

    // The editor's widgets take their names back before the case's go.
    recorder.lending.active = false;
    // A name that had a widget gets it back; one that was free is erased, which also drops the
    // entry the case made. Each name is in the list once, as BeforeComponent passes over repeats.
    for (auto lent = recorder.lending.lent.rbegin(); lent != recorder.lending.lent.rend(); ++lent) {
        if (lent->second != nullptr)
            shared.components[lent->first] = lent->second;
        else
            shared.components.erase(lent->first);
    }
    recorder.lending.lent.clear();
    // Takes children off the end until the former count is reached, so the editor's own children
    // keep their places.
    while (parent->GetSmartChildren().size() > before)
        parent->RemoveAndDeleteSmartChild(parent->GetSmartChildren().back().child.get());
    // The parent's last added child is its own last one again, which the next
    // build in it places its widgets after (the removal left the case's name).
    if (before > 0 && parent->GetLastAddedChildName() != lastAdded) {
        // Releasing and adding the child again makes its name the last added one. This is done
        // only if it is the last child, so the order of the children does not change.
        const std::vector<Dz::SmartComponent::ChildEntry>& children = parent->GetSmartChildren();
        if (children.back().name == lastAdded)
            parent->AddSmartChild(parent->ReleaseSmartChild(lastAdded));
    }
    // The bounds are put back after the case's widgets are gone, so this resize reaches none of
    // them.
    if (parent->getBounds() != parentBounds)
        parent->setBounds(parentBounds);
    shared.checkAttributeReads = savedReads;
    builder.currentXmlPath = savedPath;
    Restore(shared, saved);
}

} // namespace Vellmar::WrapperLib::hostilerows
