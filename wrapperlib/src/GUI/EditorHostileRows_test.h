#pragma once

// The hostile-number rows over an editor a controller built: the builder
// records, while the editor builds, the first node of each (tag, attribute)
// pair with its built parent, its depth and the constants in force there; each
// case then rebuilds only that node's subtree in its parent, with the editor's
// shared context, one name of one node written as a hostile value, and works
// the widgets it made (laid out, painted, pressed, dragged) before they go
// again. The editor's own widgets keep their names throughout: a name the
// rebuild registers again is lent to the new widget for the case. Actions are
// made again by the builder's factory and their slots called; the
// definitions of a document's constants and look and feel are read again.

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/widgets/hostile/HostileCases_test.h"

#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/ConstantSubstitution.h"
#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vellmar::WrapperLib::hostilerows {

namespace Dz = DuveZezorizIdo;
using Dz::hostiletest::NodePath;

// The constants of a build at one node, with the styles and templates in
// force there (a page's own are gone once it is built).
struct Constants
{
    stlutils::ConstantTable texts;
    std::map<std::string, uint32_t> colours;
    ArithmeticExpression::HashedConstants numbers;
    std::map<std::string, const xml_tools::Node*> styles;
    std::unordered_map<std::string, Dz::DeclarativeUI::ComponentTemplateDefinition> templates;
};

// One name of a recorded node (or of a node below it) that a row writes.
struct Row
{
    NodePath path;
    std::string name;
    // Known to be read as a number: it takes every hostile number at every
    // size; another name takes the loose values at one size.
    bool numeric = false;
};

// A node the editor built, as its rebuild needs it.
struct BuiltNode
{
    // The element's tag ("template:<id>" for a template's instance).
    std::string tag;
    // The element's subtree as written (constants unexpanded).
    std::string text;
    // The document it was built from.
    std::string file;
    juce::Component::SafePointer<Dz::SmartComponent> parent;
    // The parent's bounds when the node was built: a parent that sizes
    // itself to what it shows takes them again for the rebuild.
    juce::Rectangle<int> parentBounds;
    int32_t depth = 0;
    Constants constants;
    std::vector<Row> rows;
    // An action of an "actions" section: made by the builder's action factory
    // (its parent unused), then asked for its slots.
    bool action = false;
    // A definition of a document's "constants" or "lookandfeel" section (the
    // section's name; empty for the others): read again as the builder reads
    // an included file's sections, the text holding the section with it alone.
    std::string section;
};

// What the rows cover, and how their names are found.
struct RecordingChoice
{
    // The tags whose nodes are recorded; every tag when empty.
    std::set<std::string> tags;
    // Names a reading may look up: on the first node of each tag (and of each
    // tag of the nodes its reading takes), every one of them the build looked
    // up is a row too, present or not. Empty: the rows are the attributes the
    // nodes have.
    std::vector<std::string> candidates;
    // Of those, the ones every widget's reading looks up (the shared widget
    // attributes): rows of the nodes that have them only.
    std::set<std::string> shared;
};

// The builder's hooks: records nodes while the editor builds, and lends
// names while a case rebuilds one.
class NodeRecorder
{
public:
    explicit NodeRecorder(RecordingChoice choice = {});

    // Recording from the editor's first build on; off once the rows are known.
    bool recording = true;

    void BeforeChildren(Dz::UIBuilder& builder, const xml_tools::Node* node, Dz::SmartComponent& parent,
                        int32_t depth);
    void BeforeComponent(Dz::UIBuilder& builder, const xml_tools::Node* node);
    void AfterComponent(Dz::UIBuilder& builder, const xml_tools::Node* node, Dz::SmartComponent& parent,
                        int32_t depth, size_t childrenBefore);

    // The actions below the "actions" sections of a document's root (nested
    // sections and loops' first passes included), read with the constants
    // given: the first of each (tag, attribute) pair.
    void RecordActions(const xml_tools::Node* root, const std::string& file, const Constants& constants);

    // The definitions of the "constants" and "lookandfeel" sections of a
    // document's root (an included file's are that file's), read with the
    // constants given: the first of each (tag, attribute) pair.
    void RecordSections(const xml_tools::Node* root, const std::string& file, const Constants& constants);

    const std::vector<BuiltNode>& Nodes() const { return nodes; }
    // The documents the recording saw widgets built from, rows or not.
    const std::set<std::string>& BuiltFiles() const { return builtFiles; }
    // Each row of each node, in recording order: (node index, row index).
    std::vector<std::pair<size_t, size_t>> AllRows() const;

    // While a case rebuilds: the names its build registers, and the editor's
    // widgets that held them before.
    struct Lending
    {
        bool active = false;
        std::vector<std::pair<std::string, Dz::SmartComponent*>> lent;
    };
    Lending lending;

private:
    bool Chosen(const std::string& tag) const;
    void AddRows(BuiltNode& built, const xml_tools::Node* node, const std::string& key, const NodePath& path,
                 const Dz::DeclarativeUI::SShared& shared, const Dz::SmartComponent* widget, bool firstOfTag);
    void RecordActionsIn(const xml_tools::Node* section, const std::string& file, const Constants& constants);
    void RecordInstances(Dz::UIBuilder& builder, const xml_tools::Node* node, Dz::SmartComponent& parent,
                         int32_t depth, const std::vector<std::pair<std::string, double>>& loopValues);

    RecordingChoice choice;
    std::vector<BuiltNode> nodes;
    std::set<std::string> seenKeys;
    std::set<std::string> seenTags;
    std::set<const xml_tools::Node*> builtNodes;
    std::set<std::string> builtFiles;
};

// The builder of an editor with the recorder's hooks.
template <typename Builder>
class RecordingBuilder : public Builder
{
public:
    using Builder::Builder;

    NodeRecorder* recorder = nullptr;

    bool BuildChildComponents(const xml_tools::Node* node, Dz::SmartComponent& parent, int32_t depth) override
    {
        if (recorder != nullptr)
            recorder->BeforeChildren(*this, node, parent, depth);
        return Builder::BuildChildComponents(node, parent, depth);
    }
    void BuildComponentNode(const xml_tools::Node* node, Dz::SmartComponent& parent, int32_t depth) override
    {
        if (recorder != nullptr)
            recorder->BeforeComponent(*this, node);
        const size_t before = parent.GetSmartChildren().size();
        Builder::BuildComponentNode(node, parent, depth);
        if (recorder != nullptr)
            recorder->AfterComponent(*this, node, parent, depth, before);
    }
};

// Every deferred page of the editor built (the first container of each file
// name), so that their nodes are recorded too.
void BuildDeferredPages(Dz::UIBuilder& builder, Dz::SmartComponent& root);

// Of the candidates, those a bare plain widget's reading looks up.
std::set<std::string> SharedNames(const std::vector<std::string>& candidates);

// How a case's errors are judged.
enum class Refusals
{
    // The build's own error (CException) or a standard conversion's.
    kBuildErrors,
    // Any error with a text, other than the standard library's own faults
    // (a bad index, a failed allocation, a bad cast).
    kAnyClearError,
};

// What the rows ran.
struct RowsResult
{
    // Slots of the built actions called.
    int slotsCalled = 0;
    int cases = 0;
    int built = 0;
    // "<row>: <fault>" for each case that faulted.
    std::vector<std::string> faults;
    // "<row>: <error>" for each case refused.
    std::vector<std::string> refusals;
};

// Runs the rows' cases on the editor: every value of each row rebuilt in its
// node's parent and worked, each case within the case limits.
class RowRunner
{
public:
    RowRunner(Dz::UIBuilder& builder, NodeRecorder& recorder, Refusals refusals);

    void Run(const BuiltNode& node, const Row& row, RowsResult& result);
    // The node rebuilt as written and worked at the largest size: the rows'
    // baseline, which builds.
    void RunAsWritten(const BuiltNode& node, RowsResult& result);
    // The row's name in traces and limit messages.
    static std::string Describe(const BuiltNode& node, const Row& row);

private:
    // A section definition's case: read as the builder reads an included
    // file's sections, the definitions in force afterwards those before.
    void RunSectionCase(const BuiltNode& node, const std::string& name, const xml_tools::Node* root,
                        RowsResult& result);
    // An action's case: made, then its slots called.
    void RunActionCase(const BuiltNode& node, const std::string& name, xml_tools::Node* element,
                       RowsResult& result);
    // One value: built, then worked at the sizes.
    void RunCase(const BuiltNode& node, const Row* row, const std::string& value,
                 const std::vector<Dz::hostiletest::Size>& sizes, RowsResult& result);

    Dz::UIBuilder& builder;
    NodeRecorder& recorder;
    Refusals refusals;
};

} // namespace Vellmar::WrapperLib::hostilerows
