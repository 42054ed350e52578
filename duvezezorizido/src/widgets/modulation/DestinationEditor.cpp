/*
 * Shows, in numbered rows, the destinations that one modulation source drives, with a bar for each
 * amount. The rows come from the layout and are collected once the children are loaded; Refresh
 * then asks the subclass for the assignments of ownerIndex, binds the row controls to their
 * parameter ids and places the editor under its owner. The list kept in shown links these steps:
 * hover handling and setVisible walk it to send signals about destinations and groups and to
 * switch previews in the source editor. One subclass finds the assignments by scanning source
 * slots per destination, the other by reading a matrix of source and destination pairs. A
 * parameter id of -1 means that there is no such parameter.
 */
#include "duvezezorizido/src/widgets/modulation/DestinationEditor.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"
#include "duvezezorizido/src/widgets/modulation/SourceEditor.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <limits>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kDestinationEditorChildrenSource =
    "Vellmar::DuveZezorizIdo::DestinationEditorBase::UpdateAfterChildrenLoading";

constexpr const char* kDestinationEditorConstructionSource =
    "Vellmar::DuveZezorizIdo::DestinationEditorBase::DestinationEditorBase";

// Passed as the upper limit for int attributes that have no tighter bound of their own.
constexpr int kDestEditorIntMax = std::numeric_limits<int>::max();

// An empty text gives an empty list, not a list with one empty name. The constructor relies on
// this to tell an absent "dest-names" from one that is too short.
std::vector<std::string> DestEditorSplitNames(const std::string& text)
{
    if (text.empty())
        return {};
    return stlutils::Split(text, ",");
}

// Walks the whole subtree depth first and does not stop at a match, so a zoomable inside another
// one is collected too, after the outer one. The component passed in is not tested itself.
void DestEditorCollectZoomables(juce::Component& component, std::vector<ZoomableComponent*>& out)
{
    for (juce::Component* child : component.getChildren()) {
        if (auto* zoomable = dynamic_cast<ZoomableComponent*>(child))
            out.push_back(zoomable);
        DestEditorCollectZoomables(*child, out);
    }
}

// Points the first parameter entry of a view at another id. The refresh has to follow the change
// of id, so that the view takes on the value of the new parameter.
void DestEditorRebind(IViewControlled& view, int32_t paramId)
{
    view.SetParamIdForIndex(0, paramId);
    view.RefreshAllParams();
}
} // namespace

// Reads the attributes from the node with its style node as the second place to look. The source
// editor is kept as a name only and resolved in InitAfterAllGUILoaded.
DestinationEditorAttributes::DestinationEditorAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    offsetXFromSource = XMLUtils::GetAttributeWithMax<int>("offset-x-from-source", node, style, 0,
                                                           shared.numericConstants, kDestEditorIntMax);
    destNames = DestEditorSplitNames(GetNodeAttributeAsString("dest-names", node, style, ""));
    sourceEditorName = shared.ExpandTextConstants(GetNodeAttributeAsString("source-editor-name", node, style, ""));
}

DestinationEditorBase::DestinationEditorBase(const xml_tools::Node* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
    : IModulationEditor(node, name, shared), ISmartComponentListener(name + "_Listener"),
      DestinationEditorAttributes(node, shared), context(shared)
{
    // An empty list passes here because names may still arrive later: the matrix subclass can fill
    // them from a parameter in its own constructor, which runs after this one. With 8
    // destinations, 5 names throw here; 10 names pass here but fail the exact check in
    // UpdateAfterChildrenLoading.
    if (!destNames.empty() && destNames.size() < nbDestinations)
        THROW_CEXCEPTION_AT("[DestinationEditorBase] " + std::string("dest-names") + ": Must declare "
                                + std::to_string(nbDestinations) + " destination names. Only "
                                + std::to_string(destNames.size()) + " destination names are declared",
                            kDestinationEditorConstructionSource, __LINE__);
    DeclarativeUI::ForEachChildNode(
        node, shared, "content",
        [this, &shared](const xml_tools::Node* content) {
            // The counter lives outside the inner callback, so default ids run on from group to
            // group within one "content" node and start again at 0 in the next.
            uint32_t counter = 0;
            DeclarativeUI::ForEachChildNode(
                content, shared, "dest-group",
                [this, &shared, &counter](const xml_tools::Node* group) { ReadDestGroup(group, shared, counter); }, 0);
        },
        0);
    // Signals are registered by the address of members and the slot captures this, so the
    // registrations refer to this very object.
    RegisterSignal("AmountIsHovered", &amountIsHovered);
    RegisterSignal("DestIsEdited", &destIsEdited);
    RegisterSignal("GrouptIsEdited", &groupIsEdited);
    RegisterSignal("DestSwitchModId", &destSwitchModId);
    RegisterSlot<void(const std::string&, int)>(
        "SetDestName", [this](const std::string& destName, int index) { SetDestName(destName, index); });
}

DestinationEditorBase::~DestinationEditorBase() = default;

// Reads one group: its id and name, then its destinations from the "dests" list and from numbered
// ranges, and files them under the group and its optional parent. A node without an id takes the
// counter, and the counter leaves as id + 1. Three groups with no id, id 5 and no id therefore get
// 0, 5 and 6.
void DestinationEditorBase::ReadDestGroup(const xml_tools::Node* node, DeclarativeUI::SShared& shared,
                                          uint32_t& counter)
{
    // The limit is 255 because group ids are stored as uint8_t.
    const auto id = XMLUtils::GetAttributeWithMax<uint32_t>("id", node, nullptr, counter, shared.numericConstants, 255);
    counter = id;
    const std::string groupName = shared.ExpandTextConstants(GetNodeAttributeAsString("name", node, nullptr, ""));
    std::vector<int> destinations;
    // Entries may be arithmetic expressions over the numeric constants; each result is converted
    // to int.
    for (const std::string& entry : DestEditorSplitNames(GetNodeAttributeAsString("dests", node, nullptr, "")))
        destinations.push_back(static_cast<int>(ArithmeticExpression::Evaluate(entry, shared.numericConstants)));
    // emplace keeps the name that is already there, so when an id is repeated the first name
    // stays, while the destinations of both nodes still gather under that id.
    groupNames.emplace(static_cast<uint8_t>(id), groupName);

    // Ranges "dest-from".."dest-to", then "dest-from2".."dest-to2" and on,
    // until a pair that is not a proper range.
    for (int k = 1;; ++k) {
        const std::string suffix = k == 1 ? std::string() : std::to_string(k);
        const int from = XMLUtils::GetAttributeWithMax<int>("dest-from" + suffix, node, nullptr, -1,
                                                            shared.numericConstants, kDestEditorIntMax);
        const int to = XMLUtils::GetAttributeWithMax<int>("dest-to" + suffix, node, nullptr, -1,
                                                          shared.numericConstants, kDestEditorIntMax);
        // Both ends are inclusive: 0..3 followed by 8..9 adds 0, 1, 2, 3, 8 and 9. An absent
        // attribute reads as -1 and ends the loop, and so does a pair with equal ends; a single
        // destination belongs in "dests".
        if (from < 0 || to <= from)
            break;
        for (int d = from; d <= to; ++d)
            destinations.push_back(d);
    }
    AddDestsToGroup(destinations, static_cast<uint8_t>(id));
    const int parent = XMLUtils::GetAttributeWithMax<int>("parent", node, nullptr, -1, shared.numericConstants,
                                                          kDestEditorIntMax);
    // The parent gets the same destinations, so destination 7 in group 5 with parent 2 belongs to
    // both 2 and 5. Only this one level is followed; a parent of the parent is not looked up.
    if (parent >= 0)
        AddDestsToGroup(destinations, static_cast<uint8_t>(parent % 256));
    ++counter;
}

// The subscript creates the set for a destination seen for the first time, and the set absorbs
// duplicates, so a destination listed twice still signals its group once.
void DestinationEditorBase::AddDestsToGroup(const std::vector<int>& destinations, uint8_t group)
{
    for (int destination : destinations)
        groupsOfDestination[destination].insert(group);
}

// Returns a copy, empty for a destination without a group. It uses find because the subscript
// would insert an entry and is not available on a const map.
std::set<uint8_t> DestinationEditorBase::GetGroupsOf(int destination) const
{
    const auto found = groupsOfDestination.find(destination);
    return found == groupsOfDestination.end() ? std::set<uint8_t>() : found->second;
}

// Changes the stored name only. A row text takes it over at the next Refresh, when the assignments
// are built again from destNames. An index outside the list is logged and otherwise ignored.
void DestinationEditorBase::SetDestName(const std::string& destName, int index)
{
    if (index >= 0 && static_cast<size_t>(index) < destNames.size()) {
        destNames[static_cast<size_t>(index)] = destName;
        return;
    }
    CLog::Log("gui", 4, "[DestinationEditorBase] Slot ", "SetDestName", "used with an invalid index ",
              std::to_string(index));
}

// Collects the rows by their names, counting from 1 and stopping at the first number without a
// container: with containers 1, 2 and 4 there are two rows. An editor named "Mod" looks for "Mod
// Dest 1 Container", "Mod Dest 1 Text" and so on. Text and amount are required in each row; the
// other controls may be absent and stay null.
void DestinationEditorBase::UpdateAfterChildrenLoading()
{
    rows.clear();
    for (int k = 1;; ++k) {
        const std::string prefix = GetComponentName() + " Dest " + std::to_string(k) + " ";
        SmartComponent* container = FindChildByName(prefix + "Container", true);
        if (container == nullptr)
            break;
        DestinationContainer row;
        row.container = container;
        row.text = container->FindChildByName(prefix + "Text", false);
        // dynamic_cast yields null both for a missing child and for one of another type, so the
        // test below covers the two cases together.
        row.amount = dynamic_cast<SoftBar*>(container->FindChildByName(prefix + "Amount", false));
        if (row.text == nullptr || row.amount == nullptr)
            THROW_CEXCEPTION_AT("[DestinationEditorBase] must define a Text component and an Amount Slider",
                                kDestinationEditorChildrenSource, __LINE__);
        row.offOn = dynamic_cast<IViewControlled*>(container->FindChildByName(prefix + "OffOn", false));
        row.sidechainSource =
            dynamic_cast<IViewControlled*>(container->FindChildByName(prefix + "Sidechain Source", false));
        row.sidechainAmount = dynamic_cast<SoftBar*>(container->FindChildByName(prefix + "Sidechain Amount", false));
        row.sidechainBorder = container->FindChildByName(prefix + "Sidechain Amount Border", false);
        // The amount bar is watched for hovering and the sidechain source for changes of its
        // value. The source is held as IViewControlled, so it has to be cast across to
        // SmartComponent before it can be listened to.
        SmartComponent::AddListener(row.amount, this);
        if (auto* view = dynamic_cast<SmartComponent*>(row.sidechainSource))
            SmartComponent::AddListener(view, this);
        rows.push_back(row);
    }
    sourceOffOn = dynamic_cast<IViewControlled*>(FindChildByName(GetComponentName() + " OffOn", true));
    zoomables.clear();
    DestEditorCollectZoomables(*this, zoomables);
    // Here the count must match exactly. By now the subclass constructor has run, so names taken
    // from a parameter are checked as well.
    if (destNames.size() != nbDestinations)
        THROW_CEXCEPTION_AT("[DestinationEditorBase] wrong number of destination names defined "
                                + std::to_string(destNames.size()) + " (param) vs " + std::to_string(nbDestinations)
                                + " (gui attribute)",
                            kDestinationEditorChildrenSource, __LINE__);
}

// The source editor may stand later in the layout than this one, so the lookup waits until all
// components exist. A name that is not found, or that belongs to another kind of component, leaves
// null, and the previews are then skipped.
void DestinationEditorBase::InitAfterAllGUILoaded()
{
    IModulationEditor::InitAfterAllGUILoaded();
    const auto found = context.components.find(sourceEditorName);
    sourceEditor = found != context.components.end() ? dynamic_cast<SourceEditorBase*>(found->second) : nullptr;
}

// Rebuilds the display for the current ownerIndex. With no assignment the editor hides itself;
// without rows there is nothing to show and the call has no effect.
void DestinationEditorBase::Refresh()
{
    if (rows.empty())
        return;
    std::vector<DestinationAssignment> assignments = GetDestinations(ownerIndex);
    if (assignments.empty()) {
        // setVisible has to come before the clear, because it walks shown to end the previews of
        // these destinations.
        setVisible(false);
        shown.clear();
        return;
    }
    // Assignments beyond the available rows are dropped: with 4 rows and 6 assignments the first 4
    // are shown. This also keeps rows[i] valid in the loop below.
    if (assignments.size() > rows.size())
        assignments.resize(rows.size());
    shown = std::move(assignments);
    for (size_t i = 0; i < shown.size(); ++i) {
        const DestinationAssignment& assignment = shown[i];
        DestinationContainer& row = rows[i];
        row.container->setVisible(true);
        row.text->SetText(assignment.name);
        row.text->repaint();
        DestEditorRebind(*row.amount, assignment.amountParamId);
        if (row.offOn != nullptr && assignment.activationParamId != -1)
            DestEditorRebind(*row.offOn, assignment.activationParamId);
        if (row.sidechainSource != nullptr && row.sidechainAmount != nullptr) {
            // Rebinding comes before UpdateSidechainBorder, which reads the value of the entry
            // that is bound at that moment.
            DestEditorRebind(*row.sidechainSource, assignment.sidechainSourceParamId);
            DestEditorRebind(*row.sidechainAmount, assignment.sidechainAmountParamId);
            UpdateSidechainBorder(row);
        }
    }
    if (sourceOffOn != nullptr) {
        const int32_t activation = GetSourceActivationParam(ownerIndex);
        if (activation != -1)
            DestEditorRebind(*sourceOffOn, activation);
    }
    // Rows left over from a longer list would otherwise stay visible with their old bindings.
    for (size_t i = shown.size(); i < rows.size(); ++i)
        rows[i].container->setVisible(false);
    PlaceBelowOwner();
    for (ZoomableComponent* zoomable : zoomables)
        zoomable->AdaptToAttachedSize();
    // Comes last, when shown, the bindings and the position are up to date, since it sends the
    // signals for the new list.
    setVisible(true);
}

// Puts the top edge at the bottom of the owner and the left edge at the owner's, moved by the
// scaled offset. With the owner at x = 300, scale 1.5 and offset 20 this gives 330; in a parent
// 400 wide an editor 120 wide is then pulled back to 280. A negative x becomes 0 instead.
void DestinationEditorBase::PlaceBelowOwner()
{
    int x = ownerArea.getX() + static_cast<int>(GetScale() * static_cast<float>(offsetXFromSource));
    if (x < 0)
        x = 0;
    else if (juce::Component* parent = getParentComponent())
        x = std::min(x, parent->getWidth() - getWidth());
    setBounds(x, ownerArea.getBottom(), getWidth(), getHeight());
}

void DestinationEditorBase::EmitGroupsOfDestination(uint32_t destination, int on)
{
    for (uint8_t group : GetGroupsOf(static_cast<int>(destination)))
        groupIsEdited(on, group);
}

// Covers the groups declared by "dest-group" nodes, as groupNames is filled there. A number used
// only as a parent has no entry and gets no signal from here.
void DestinationEditorBase::EmitAllGroups(int on)
{
    for (const auto& [group, groupName] : groupNames)
        groupIsEdited(on, group);
}

// Starts or ends the display of one assignment in the source editor. Starting needs the source and
// the amount parameter, ending just the destination.
void DestinationEditorBase::Preview(const DestinationAssignment& assignment, bool on)
{
    if (sourceEditor == nullptr)
        return;
    if (on)
        sourceEditor->ShowModulationOnDestination(assignment.destination, static_cast<uint8_t>(ownerIndex),
                                                  assignment.amountParamId);
    else
        sourceEditor->ClearModulationOnDestination(assignment.destination);
}

// Finds the row whose amount bar is the given slider. The groups are all switched off first, so
// that those of the matching destination stand out when they are switched on again. Previews of
// the other rows are cleared on the way, so a hovered bar shows its own destination alone.
void DestinationEditorBase::HighlightDestination(const SmartComponent* slider, bool on)
{
    EmitAllGroups(0);
    for (size_t i = 0; i < shown.size() && i < rows.size(); ++i) {
        const DestinationAssignment& assignment = shown[i];
        if (rows[i].amount != slider) {
            if (sourceEditor != nullptr)
                sourceEditor->ClearModulationOnDestination(assignment.destination);
            continue;
        }
        amountIsHovered(on ? 1 : 0, static_cast<int>(assignment.destination));
        EmitGroupsOfDestination(assignment.destination, 1);
        Preview(assignment, on);
    }
}

void DestinationEditorBase::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    // The sidechain source reports to this listener too, so the type test keeps it from changing
    // the highlight.
    if (dynamic_cast<SoftBar*>(component) != nullptr)
        HighlightDestination(component, true);
}

void DestinationEditorBase::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<SoftBar*>(component) != nullptr)
        HighlightDestination(component, false);
}

void DestinationEditorBase::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    OnViewChanged(component);
}

// Dragging and double-clicking can change the chosen sidechain source, so both go on to
// OnViewChanged.
void DestinationEditorBase::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent&)
{
    OnViewChanged(component);
}

// Amount bars are passed over, as the border depends on the sidechain source only. For another
// view the row is found by comparing pointers, and that row alone is updated.
void DestinationEditorBase::OnViewChanged(SmartComponent* component)
{
    if (dynamic_cast<SoftBar*>(component) != nullptr)
        return;
    auto* view = dynamic_cast<IViewControlled*>(component);
    if (view == nullptr)
        return;
    for (size_t i = 0; i < shown.size() && i < rows.size(); ++i)
        if (rows[i].sidechainSource == view)
            UpdateSidechainBorder(rows[i]);
}

// Shows the sidechain amount and its border only while a source is chosen, that is while the value
// is above 0, and gives them the colour of that source. The visibility is settled first and so
// works without a source editor; the colour needs one.
void DestinationEditorBase::UpdateSidechainBorder(const DestinationContainer& row)
{
    if (row.sidechainSource == nullptr || row.sidechainAmount == nullptr)
        return;
    const auto& entries = row.sidechainSource->GetEntries();
    const bool chosen = !entries.empty() && entries.front().controller && entries.front().controller->GetValue() > 0.0f;
    row.sidechainAmount->setVisible(chosen);
    if (row.sidechainBorder != nullptr)
        row.sidechainBorder->setVisible(chosen);
    if (sourceEditor == nullptr || entries.empty() || !entries.front().controller)
        return;
    // Item k names source k - 1.
    const int32_t item = entries.front().controller->GetItemIndex();
    // Item 3 takes srcColors[2]. Item 0 names no source, and an item beyond the colours has none,
    // so in both cases the previous colour stays.
    if (item < 1 || static_cast<size_t>(item - 1) >= sourceEditor->srcColors.size())
        return;
    const uint32_t colour = sourceEditor->srcColors[static_cast<size_t>(item - 1)].getARGB();
    row.sidechainAmount->GetForeground().SetColour(colour);
    row.sidechainAmount->repaint();
    if (row.sidechainBorder != nullptr) {
        row.sidechainBorder->SetBorderColour(colour);
        row.sidechainBorder->repaint();
    }
}

// Sends the state of the editor to its listeners before the base class changes the visibility.
// Showing announces the destinations in shown together with their amount parameters and groups.
// Hiding switches off all nbDestinations destinations and the declared groups, whether or not they
// were shown.
void DestinationEditorBase::setVisible(bool visible)
{
    if (visible) {
        for (const DestinationAssignment& assignment : shown) {
            const auto destination = static_cast<int>(assignment.destination);
            destIsEdited(1, destination);
            destSwitchModId(assignment.amountParamId, destination);
            EmitGroupsOfDestination(assignment.destination, 1);
        }
    } else {
        for (uint32_t i = 0; i < nbDestinations; ++i)
            destIsEdited(0, static_cast<int>(i));
        EmitAllGroups(0);
    }
    for (const DestinationAssignment& assignment : shown) {
        // Either way the hover state is reset, and the previews follow the visibility.
        amountIsHovered(0, static_cast<int>(assignment.destination));
        Preview(assignment, visible);
    }
    IModulationEditor::setVisible(visible);
}

// ---- DestinationEditorWithSlots

DestinationEditorWithSlots::DestinationEditorWithSlots(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared,
                                                       const std::vector<int32_t>& paramIds,
                                                       const std::vector<std::string>& titles)
    : DestinationEditorBase(node, name, shared),
      ModulationSlotsParamController(shared.parameterControllerGenerator, this, paramIds, titles, nbDestinations,
                                     nbSources, sourceLimit)
{
}

DestinationEditorWithSlots::~DestinationEditorWithSlots() = default;

std::unique_ptr<DestinationEditorWithSlots> DestinationEditorWithSlots::Create(const xml_tools::Node* node,
                                                                               const std::string& name,
                                                                               DeclarativeUI::SShared& shared)
{
    // The parameter ids and titles are read from the node first, because the constructor hands
    // them to the slot controller among its base classes.
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<DestinationEditorWithSlots>(node, name, shared, parameters.paramIds,
                                                        parameters.paramTitles);
}

// Each destination has sourceLimit slots, each with an amount at its position, the source item
// right after it and, if present, an activation as the third. First the used slots of all sources
// are gathered in usedSlots, then those of the requested source become assignments. A source that
// sits in two slots of one destination gives two assignments.
std::vector<DestinationEditorBase::DestinationAssignment> DestinationEditorWithSlots::GetDestinations(uint32_t source)
{
    usedSlots.clear();
    for (uint32_t d = 0; d < nbDestinations; ++d)
        for (uint32_t j = 0; j < sourceLimit; ++j) {
            const size_t position = AmountPosition(d, j);
            const int32_t item = GetParameterControllerAt(position + 1).GetItemIndex();
            // Item 0 means no source and an amount of exactly 0.5 counts as no modulation. Item 3
            // with amount 0.7 in slot 1 of destination 2 is stored as source 2, destination 2,
            // slot 1.
            if (item != 0 && GetParameterControllerAt(position).GetValue() != 0.5f)
                usedSlots.push_back({static_cast<uint32_t>(item - 1), d, j});
        }
    std::vector<DestinationAssignment> assignments;
    for (const UsedSlot& used : usedSlots) {
        if (used.source != source)
            continue;
        const size_t position = AmountPosition(used.destination, used.slot);
        const int32_t activation = HasActivation() ? paramList[position + 2] : -1;
        assignments.push_back({paramList[position], activation, used.destination,
                               used.destination < destNames.size() ? destNames[used.destination] : std::string()});
    }
    return assignments;
}

int32_t DestinationEditorWithSlots::GetSourceActivationParam(uint32_t source)
{
    // With activation, the list begins with one parameter per source, so the source number is the
    // index itself.
    return HasActivation() && source < nbSources ? paramList[source] : -1;
}

// ---- DestinationEditorWithMatrix

DestinationEditorWithMatrix::DestinationEditorWithMatrix(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared,
                                                         const std::vector<int32_t>& paramIds,
                                                         const std::vector<std::string>& titles)
    : DestinationEditorBase(node, name, shared),
      ModulationMatrixParamController(shared.parameterControllerGenerator, this, paramIds, titles, nbDestinations,
                                      nbSources)
{
    // A bound "dest-names" parameter names the destinations by its items.
    if (paramList.size() > kDestNames && paramList[kDestNames] != -1 && GetEntries()[kDestNames].controller)
        DestinationNames() = GetEntries()[kDestNames].controller->GetTextArray();
}

DestinationEditorWithMatrix::~DestinationEditorWithMatrix() = default;

std::unique_ptr<DestinationEditorWithMatrix> DestinationEditorWithMatrix::Create(const xml_tools::Node* node,
                                                                                 const std::string& name,
                                                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<DestinationEditorWithMatrix>(node, name, shared, parameters.paramIds,
                                                         parameters.paramTitles);
}

// Without "allow-hiding-dests" the slot is not registered, so hiding cannot be requested through
// it.
void DestinationEditorWithMatrix::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                                DeclarativeUI::SShared& shared)
{
    DestinationEditorBase::SetAttributes(node, styleNode, shared);
    if (!GetNodeAttributeAsBool("allow-hiding-dests", node, styleNode, false, shared.numericConstants))
        return;
    // Sized before the slot exists, since the slot checks its index against this size and ignores
    // numbers outside it.
    hidden.assign(nbDestinations, false);
    RegisterSlot<void(int, int)>("HideDest", [this](int destination, int hide) {
        // Only the low byte of the argument counts: 1 hides the destination, 256 shows it.
        if (destination >= 0 && static_cast<size_t>(destination) < hidden.size())
            hidden[static_cast<size_t>(destination)] = (hide & 0xFF) != 0;
    });
}

// Reads an arbitrary parameter by binding the one entry kept for this purpose to it, so that entry
// stays on the last id read. The entry is fetched after the binding to see the new controller.
// Without a controller the result is 0.5, which GetDestinations takes as unassigned.
float DestinationEditorWithMatrix::ReadPair(int32_t paramId)
{
    SetParamIdForIndex(kParamGetter, paramId);
    const ParamEntry& entry = GetEntries()[kParamGetter];
    return entry.controller ? entry.controller->GetValue() : 0.5f;
}

// Goes through the destinations in ascending order and gives at most one assignment for each, as a
// source and destination pair has a single amount. Hidden destinations are passed over before
// their parameter is read.
std::vector<DestinationEditorBase::DestinationAssignment> DestinationEditorWithMatrix::GetDestinations(
    uint32_t source)
{
    std::vector<DestinationAssignment> assignments;
    const int32_t amountBase = paramList[kFirstAmount];
    const int32_t activationBase = paramList[kFirstActivated];
    for (uint32_t d = 0; d < nbDestinations; ++d) {
        if (IsDestinationHidden(d))
            continue;
        const int32_t amount = GetParamIndex(amountBase, source, d);
        if (amount == -1 || ReadPair(amount) == 0.5f)
            continue;
        const int32_t activation = activationBase == -1 ? -1 : GetParamIndex(activationBase, source, d);
        assignments.push_back({amount, activation, d, d < destNames.size() ? destNames[d] : std::string()});
    }
    return assignments;
}

// The activation parameters of the sources have consecutive ids: with a base of 40, source 3 has
// id 43. A base of -1 is passed on as -1, and Refresh then leaves the source switch as it is.
int32_t DestinationEditorWithMatrix::GetSourceActivationParam(uint32_t source)
{
    const int32_t base = paramList[kFirstSourceActivated];
    return base == -1 ? -1 : base + static_cast<int32_t>(source);
}

} // namespace Vellmar::DuveZezorizIdo
