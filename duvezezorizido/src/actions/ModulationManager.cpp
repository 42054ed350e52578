/*
 * Turns a modulation node of the UI description into an object that binds source and destination
 * widgets to parameter blocks holding one value per source/destination pair. Create collects and
 * checks the attributes, builds the manager, then attaches slot and signal nodes, which look up
 * group members on the finished object. At run time two selector parameters name the current
 * source and destination, and choosing one resets the other to 0. UpdateViewFromModel follows the
 * selectors and rebinds widgets to the ids from GetParamIndex; hovering previews the same displays
 * through timers. Indices are zero-based inside with -1 for none, while selectors and focus
 * signals are one-based with 0 for none.
 */
#include "duvezezorizido/src/actions/ModulationManager.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/actions/SignalDispatcher.h"
#include "duvezezorizido/src/widgets/buttons/ButtonControlled.h"
#include "duvezezorizido/src/widgets/modulation/ModulationManagerDest.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kModulationManagerSource = "duvezezorizido/src/actions/ModulationManager";

// Doubles as the marker for "no colour given". That is why ModulationManagerColour refuses it as
// an explicit value: the manager could not tell it apart from a missing attribute.
constexpr uint32_t kModulationManagerUnset = ModulationManagerAttributes::kUnsetColour;

// Every occurrence of the attribute, constant-expanded.
std::vector<std::string> ModulationManagerValues(const xml_tools::Node* node, const char* attribute,
                                                 DeclarativeUI::SShared& shared)
{
    std::vector<std::string> values;
    // An attribute may be repeated on one node, so this walks on with next_attribute instead of
    // stopping at the first. The values come back in document order, and a missing attribute gives
    // an empty list, which makes it optional for the callers.
    for (const xml_tools::Attribute* found = xml_tools::FindAttribute(node, attribute); found;
         found = found->next_attribute(attribute))
        values.push_back(shared.ExpandTextConstants(xml_tools::ValueOf(found)));
    return values;
}

// The comma-separated names of every occurrence of the attribute.
std::vector<std::string> ModulationManagerNames(const xml_tools::Node* node, const char* attribute,
                                                DeclarativeUI::SShared& shared)
{
    std::vector<std::string> names;
    for (const std::string& value : ModulationManagerValues(node, attribute, shared))
        for (std::string& piece : stlutils::Split(value, ","))
            names.push_back(std::move(piece));
    return names;
}

// Reads a literal decimal number and, unlike ModulationManagerGroupList, evaluates no expression.
// strtol stops at the first character that does not fit, so "2+1" gives 2 and text without a
// leading number gives 0.
int32_t ModulationManagerDecimal(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than 32 bits, the clamp keeps a huge number from wrapping in the cast:
    // "99999999999" becomes 2147483647.
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

SmartComponent& ModulationManagerLookUp(DeclarativeUI::SShared& shared, const std::string& component,
                                        const std::string& name)
{
    return shared.GetRequiredComponent(component, name, "");
}

uint32_t ModulationManagerColour(const xml_tools::Node* node, const xml_tools::Node* style, const char* attribute,
                                 const std::string& name, DeclarativeUI::SShared& shared)
{
    // The unset colour is passed as the default, so getting it back can mean either that nothing
    // was given or that this very colour was written. The test for the attribute on the node and
    // on the style separates the two cases.
    const juce::Colour colour =
        AColour::ReadColourAttributeOrDefault(attribute, node, style, juce::Colour(kModulationManagerUnset), shared);
    const bool given = xml_tools::FindAttribute(node, attribute) != nullptr
                       || (style != nullptr && xml_tools::FindAttribute(style, attribute) != nullptr);
    if (given && colour.getARGB() == kModulationManagerUnset)
        throw CException("Cannot use transparentwhite colour for attribute " + std::string(attribute)
                             + " on component " + name + "as it is the default value",
                         "Vellmar::DuveZezorizIdo::ModulationManager::Create", __LINE__);
    return colour.getARGB();
}

// "<name>: " before a message, nothing for an unnamed manager.
std::string ModulationManagerPrefix(const std::string& name) { return name.empty() ? name : name + ": "; }

std::vector<int32_t> ModulationManagerGroupList(const xml_tools::Node* node, const char* attribute,
                                             const std::string& name, DeclarativeUI::SShared& shared)
{
    // A missing list is the manager's own error, worded as the XML readers word it.
    const xml_tools::Attribute* list = GetNodeAttribute(attribute, node, nullptr);
    XMLUtils::RequireAttribute(list, kModulationManagerSource, __LINE__, attribute, name);
    // Each number as the builder reads numbers: an expression over the numeric constants.
    std::vector<int32_t> groups;
    // The constants in the whole list are expanded before it is split, so one constant may stand
    // for several groups. Each piece is then evaluated and cut to an integer.
    for (const std::string& piece : stlutils::Split(shared.ExpandTextConstants(xml_tools::ValueOf(list)), ","))
        groups.push_back(DeclarativeUI::TruncateToInt(DeclarativeUI::EvaluateText(shared, piece)));
    return groups;
}

// Number of discrete values of the parameter bound to an entry. A missing entry or one without a
// controller counts as 0, which can never equal "sources + 1", so the size check in the
// constructor also catches an unbound source selector.
int32_t ModulationManagerValueCount(IViewControlled& view, size_t entry)
{
    const auto& entries = view.GetEntries();
    if (entry >= entries.size() || !entries[entry].controller)
        return 0;
    return entries[entry].controller->GetNbValues();
}

// The component itself, or the modulation feature of a slider composed with one.
ModulationManagerDest* ModulationManagerDestOf(SmartComponent& component)
{
    // The component's own interface wins over a slider feature, and among features the first match
    // is taken. A null result means that the component has no modulation amount, which
    // ReadDestinations reports as an error.
    if (auto* dest = dynamic_cast<ModulationManagerDest*>(&component))
        return dest;
    if (auto* slider = dynamic_cast<ISlider*>(&component))
        for (const SliderFeature* feature : slider->GetFeatures())
            if (const auto* dest = dynamic_cast<const ModulationManagerDest*>(feature))
                return const_cast<ModulationManagerDest*>(dest); // the slider owns it, not const
    return nullptr;
}

} // namespace

const std::vector<std::string>& ModulationManager::RoleNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The function needs no manager object, which lets the constructor pass the list
    // on to a base class.
    static const std::vector<std::string> names = {
        "first-amount", "current-mod-src", "current-mod-dest", "first-activated", "first-dest-assigned",
        "first-sidechain", "first-sidechain-amount", "first-sidechain-activated"};
    return names;
}

// ---- Construction

std::unique_ptr<ModulationManager> ModulationManager::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const xml_tools::Node* style = shared.GetStyleNode(node);

    // The colours are read first because they decide sourceColouring: one of the two is enough to
    // turn colouring on. Without either, ColourSource returns at once and the buttons keep their
    // own colours.
    ModulationManagerAttributes attributes;
    attributes.assignedColour = ModulationManagerColour(node, style, "src-color-assigned", name, shared);
    attributes.defaultColour = ModulationManagerColour(node, style, "src-color-default", name, shared);
    attributes.sourceColouring =
        attributes.assignedColour != kUnsetColour || attributes.defaultColour != kUnsetColour;

    // Only the first two parameters are mandatory. The roles after them may be absent; their bases
    // then stay at -1 and the features that depend on them are skipped.
    if (parameters.paramIds.size() < 2)
        THROW_CEXCEPTION_AT(
            name + ": ModulationManager requires at least 2 parameters: first mod amount and current mod src",
            kModulationManagerSource, __LINE__);

    const XmlAttributeReader read(node, style, shared);
    attributes.hoverOnSource = read.ConstantBool("hover-on-src", false);
    attributes.signalAssignedToDest = read.ConstantBool("signal-assigned-to-dst", false);
    attributes.allowRemovalMenu = read.ConstantBool("allow-rm-popup", false);

    // Runs over the children of the node and, if there is one, of the style, sharing the same
    // counters. The post-increment hands out the index and leaves the total behind: two src
    // children get 0 and 1, and nbSrc ends at 2. The order of the children therefore fixes the
    // parameter ids computed later, and moving a child changes which parameters its widgets
    // control.
    const auto visit = [&](const xml_tools::Node* owner) {
        DeclarativeUI::ForEachChildNodeWithCallback(
            owner, shared,
            [&](const xml_tools::Node* child) {
                const std::string_view tag = xml_tools::NameOf(child);
                if (tag == "dest")
                    ReadDestinations(child, attributes.nbDst++, name, shared, attributes);
                else if (tag == "src")
                    ReadSources(child, attributes.nbSrc++, name, shared, attributes);
                else if (tag == "misc")
                    ReadMisc(child, name, shared, attributes);
            },
            0);
    };
    visit(node);
    if (style != nullptr) {
        // The totals after the node's own children are kept so that a growth caused by the style
        // can be detected. A style may provide all the dest or all the src children, but not add
        // to those of the node. The two kinds are checked separately, and misc children may come
        // from both places.
        const uint64_t destinations = attributes.nbDst;
        const uint64_t sources = attributes.nbSrc;
        visit(style);
        if (destinations != 0 && attributes.nbDst != destinations)
            THROW_CEXCEPTION_AT(name
                                    + ": can't have dest nodes in the predefined-style if there are dests in the "
                                      "modulationmanager node. (the order would be ambiguous)",
                                kModulationManagerSource, __LINE__);
        if (sources != 0 && attributes.nbSrc != sources)
            THROW_CEXCEPTION_AT(name
                                    + ": can't have src nodes in the predefined-style if there are srcs in the "
                                      "modulationmanager node. (the order would be ambiguous)",
                                kModulationManagerSource, __LINE__);
    }

    // The attributes are moved into the manager, so the local copy must not be used from here on.
    auto manager = std::make_unique<ModulationManager>(name, parameters.generator, parameters.paramIds,
                                                       parameters.paramTitles, std::move(attributes));
    // Slot and signal nodes are read from the node itself, not from the style. They come after
    // construction because they register slots and signals on the manager and collect its group
    // members, so every src, dest and misc child must have been read by then.
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, "slot", shared, [&](const xml_tools::Node* child) { manager->ReadSlotNode(child, name, shared); }, 0);
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, "signal", shared, [&](const xml_tools::Node* child) { manager->ReadSignalNode(child, name, shared); },
        0);
    return manager;
}

// Collects the widgets of one source. Every list may name several components, and all of them are
// stored with the same source index, so one source can have, for example, two buttons and three
// amount views.
void ModulationManager::ReadSources(const xml_tools::Node* node, uint64_t index, const std::string& name,
                                    DeclarativeUI::SShared& shared, ModulationManagerAttributes& attributes)
{
    // Tells which entry of the side chain amount views is to be rebound, 0 by default. It lets a
    // component that controls several parameters carry the side chain amount in an entry other
    // than its first; ShowDestination uses it as the slot.
    const auto scIndex = XMLUtils::GetAttributeWithMax<int32_t>("sc-amount-param-index", node, nullptr, 0,
                                                                shared.numericConstants, INT32_MAX);
    const auto group =
        XMLUtils::GetAttributeWithMax<int32_t>("group", node, nullptr, 0, shared.numericConstants, INT32_MAX);
    for (const std::string& title : ModulationManagerNames(node, "title", shared)) {
        auto& button = shared.GetRequiredComponentAs<ButtonControlled>(title, name, "Must be a ButtonControlled.");
        attributes.sourceButtons.push_back({index, &button, group});
    }
    for (const std::string& amount : ModulationManagerNames(node, "amount", shared)) {
        SmartComponent& component = ModulationManagerLookUp(shared, amount, name);
        // Both pointers are kept: the view is needed for rebinding, the component for connecting
        // signals, listening to the mouse, enabling, and recognising the widget in the listener
        // callbacks.
        auto* view = dynamic_cast<IViewControlled*>(&component);
        if (view == nullptr)
            THROW_CEXCEPTION_AT(name + ": Amount Component " + amount + " doesn't control a parameter.",
                                kModulationManagerSource, __LINE__);
        attributes.amountViews.push_back({index, &component, view});
    }
    const auto viewOf = [&](const std::string& component) -> IViewControlled& {
        return shared.GetRequiredComponentAs<IViewControlled>(component, name, "Must be a IViewControlled.");
    };
    for (const std::string& component : ModulationManagerNames(node, "sc-amount", shared))
        attributes.sideChainAmountViews.push_back({index, &viewOf(component), scIndex});
    for (const std::string& component : ModulationManagerNames(node, "sidechain", shared))
        attributes.sideChainViews.push_back({index, &viewOf(component)});
    for (const std::string& component : ModulationManagerNames(node, "activated", shared))
        attributes.activationViews.push_back({index, &viewOf(component)});
    const xml_tools::Attribute* groups = xml_tools::FindAttribute(node, "only-assign-to-groups");
    const std::string groupText = groups ? shared.ExpandTextConstants(xml_tools::ValueOf(groups)) : std::string();
    // An empty or missing list adds no entry, and IsAssignable takes a source without an entry as
    // allowed on every destination. The first entry stored here also makes the constructor switch
    // the assignability check on.
    if (!groupText.empty()) {
        AssignmentGroups entry{index, {}};
        for (const std::string& piece : stlutils::Split(groupText, ","))
            entry.groups.push_back(ModulationManagerDecimal(piece));
        attributes.assignmentGroups.push_back(std::move(entry));
    }
}

// A dest node is either a leaf with attributes or a plain container of dest nodes. The recursion
// passes the container's index on unchanged, so all leaves under it are widgets of one
// destination: a container with two leaves, read as the first dest, gives two title components
// that both have index 0.
void ModulationManager::ReadDestinations(const xml_tools::Node* node, uint64_t index, const std::string& name,
                                         DeclarativeUI::SShared& shared, ModulationManagerAttributes& attributes)
{
    const bool hasAttributes = node->first_attribute() != nullptr;
    const xml_tools::Node* firstChild = node->first_node("dest");
    if (hasAttributes && firstChild != nullptr)
        THROW_CEXCEPTION_AT("[ModulationManager]" + name
                                + ": <dest/> nodes should either have attibutes or child nodes, but not both.",
                            kModulationManagerSource, __LINE__);
    // A node with neither attributes nor children ends here too. It still uses up an index, and
    // its row in destinationTable stays blank, so code that takes a row from the table has to test
    // dest for null.
    if (!hasAttributes) {
        DeclarativeUI::ForEachChildNodeWithCallback(
            node, "dest", shared,
            [&](const xml_tools::Node* child) { ReadDestinations(child, index, name, shared, attributes); }, 0);
        return;
    }

    const XmlAttributeReader read(node, nullptr, shared);
    const bool onlyOneSrc = read.ConstantBool("only-one-src", false);
    // Positions that are not filled keep the value 0, and the group searches look at all three. A
    // list "5,7" is stored as 5, 7, 0, so such a destination is also found under group 0.
    std::array<int32_t, 3> groups{0, 0, 0};
    if (const xml_tools::Attribute* group = xml_tools::FindAttribute(node, "group")) {
        const std::vector<std::string> pieces =
            stlutils::Split(shared.ExpandTextConstants(xml_tools::ValueOf(group)), ",");
        if (pieces.size() > 3)
            THROW_CEXCEPTION_AT(name + ": dests are currently limited to 3 groups maximum.", kModulationManagerSource,
                                __LINE__);
        for (size_t i = 0; i < pieces.size(); ++i)
            groups[i] = ModulationManagerDecimal(pieces[i]);
    }

    for (const std::string& value : ModulationManagerValues(node, "title", shared)) {
        // One semicolon anywhere in the value makes it the only separator, and commas then belong
        // to the names: "a,b;c" names "a,b" and "c". Without a semicolon the commas separate, as
        // in the other lists.
        const bool semicolons = value.find(';') != std::string::npos;
        for (const std::string& title : stlutils::Split(value, semicolons ? ";" : ",")) {
            SmartComponent& component = ModulationManagerLookUp(shared, title, name);
            // Both maps are keyed by component and the mouse callbacks look a component up to find
            // its one destination. A component listed twice would have no single answer, so any
            // repetition among titles and selects is refused, even within the same destination.
            if (attributes.destinationTitles.count(&component) != 0
                || attributes.destinationSelects.count(&component) != 0)
                THROW_CEXCEPTION_AT(name + ": title Component " + title
                                        + " already used in another select or in another title",
                                    kModulationManagerSource, __LINE__);
            // Three views of one object are checked before the record is stored: the component,
            // its parameter view and its modulation interface. Later code can use record.view and
            // record.dest of a stored title without testing where they came from.
            auto* view = dynamic_cast<IViewControlled*>(&component);
            if (view == nullptr)
                THROW_CEXCEPTION_AT(name + ": Component " + title + " doesn't control a parameter.",
                                    kModulationManagerSource, __LINE__);
            ModulationManagerDest* dest = ModulationManagerDestOf(component);
            if (dest == nullptr)
                THROW_CEXCEPTION_AT(name + ": Component " + title + " doesn't have a parameter for modulation amount.",
                                    kModulationManagerSource, __LINE__);
            ModulationDestinationRecord record;
            record.index = static_cast<int64_t>(index);
            record.title = &component;
            record.view = view;
            record.dest = dest;
            record.onlyOneSrc = onlyOneSrc;
            record.groups = groups;
            attributes.destinationTitles.emplace(&component, record);
            // The widget side learns its destination number as well, zero-based like the index in
            // the record.
            dest->SetDestIndex(static_cast<int32_t>(index));
        }
    }
    // A select component needs only an index. It serves to choose or hover the destination, so it
    // does not have to control a parameter or offer a modulation amount.
    for (const std::string& select : ModulationManagerNames(node, "select", shared)) {
        SmartComponent& component = ModulationManagerLookUp(shared, select, name);
        if (attributes.destinationSelects.count(&component) != 0 || attributes.destinationTitles.count(&component) != 0)
            THROW_CEXCEPTION_AT(name + ": Component " + select + " already used in another select or in a title",
                                kModulationManagerSource, __LINE__);
        attributes.destinationSelects.emplace(&component, static_cast<int64_t>(index));
    }
}

void ModulationManager::ReadMisc(const xml_tools::Node* node, const std::string& name, DeclarativeUI::SShared& shared,
                                 ModulationManagerAttributes& attributes)
{
    // Components listed here belong to no source or destination. They are used only by
    // GroupMembers, so that slot and signal nodes can reach them by group.
    const std::string titles = XMLUtils::GetRequiredAttribute(shared, "title", node, nullptr, name);
    const auto group = XMLUtils::GetRequiredAttributeWithMax<int32_t>("group", node, nullptr, shared.numericConstants,
                                                                      name, INT32_MAX);
    for (const std::string& title : stlutils::Split(shared.ExpandTextConstants(titles), ","))
        attributes.miscComponents.push_back({group, &ModulationManagerLookUp(shared, title, name)});
}

// Validates the setup and wires the widgets. The steps depend on their order: the bases are needed
// by everything after them, the tables must have their sizes before a view update can reach them,
// and the selector sizes must be checked before they are used to scale the state-on values. A
// mismatch throws, so the caller never receives a half-wired manager.
ModulationManager::ModulationManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                                     ModulationManagerAttributes attributesIn)
    : ModulationManagerAttributes(std::move(attributesIn)),
      ISmartComponentListener(name),
      IViewControlledWithParamList(generator, nullptr, RoleNames(), paramIds, titles)
{
    // 1. Parameters.
    ThrowIfParamMissing(name, paramList, kCurrentSource);
    ThrowIfParamMissing(name, paramList, kAmountBlock);
    // Each entry gets the id of the first parameter of its block, or -1 if the list is too short.
    // The entries are later rebound to other ids for single pairs, so bases is the only lasting
    // record of where a block starts.
    for (size_t entry = 0; entry < bases.size(); ++entry)
        bases[entry] = entry < paramList.size() ? paramList[entry] : -1;

    // 2. Signals and slots.
    RegisterSignal("FocusedSrc", &focusedSrc);
    RegisterSignal("HoveredDest", &hoveredDest);
    RegisterSlot<void()>("NotifyFocusedSrc", [this] { NotifyFocusedSrc(); });
    RegisterSlot<void()>("UnselectModSrc", [this] { UnselectModSrc(); });
    RegisterSlot<void(int, float)>("SrcAmountChanged", [this](int id, float value) { OnAmountChanged(id, value); });
    RegisterSlot<void(int, float)>("SrcSCAmountChanged",
                                   [this](int id, float value) { OnSideChainAmountChanged(id, value); });
    RegisterSlot<void(int, float)>("SrcSCChanged", [this](int id, float value) { OnSideChainChanged(id, value); });
    RegisterSlot<void(int, int)>("LockSrc", [this](int source, int locked) { LockSrc(source, locked); });
    // Both signals exist only when the attribute asks for them. Code that emits them tests the
    // same flag first, so that the work of finding the assigned sources is skipped when nobody can
    // be connected.
    if (signalAssignedToDest) {
        RegisterSignal("SrcAssignedToCurrentDst", &srcAssignedToCurrentDst);
        RegisterSignal("AtLeastOneSrcAssignedToCurrentDst", &atLeastOneSrcAssigned);
    }
    RegisterSlot<void(int)>("SetCurrentSrcHovered", [this](int source) { SetCurrentSrcHovered(source); });

    // 3. Tables.
    destinationTable.assign(nbDst, ModulationDestinationRecord{});
    // Several title components may share an index, and the table keeps the one visited last. It is
    // meant for finding one representative of a destination, such as for its neutral amount; loops
    // that must reach every widget go over destinationTitles.
    for (const auto& [component, record] : destinationTitles)
        if (record.index >= 0 && static_cast<uint64_t>(record.index) < nbDst)
            destinationTable[static_cast<size_t>(record.index)] = record;
    locks.assign(nbSrc, 0);
    // -1 means "not told yet". It differs from both 0 and 1, so the first UpdateAssigned in step
    // 10 always passes the state on to the widgets.
    assignedShown.assign(nbDst, -1);
    assignabilityCheck = !assignmentGroups.empty();

    // 4. Selector sizes.
    const int32_t sourceValues = ModulationManagerValueCount(*this, kCurrentSource);
    if (static_cast<uint64_t>(sourceValues) != nbSrc + 1)
        THROW_CEXCEPTION_AT(name + ": modulationmanager has " + std::to_string(nbSrc)
                                + " sources, but the param for current mod source has " + std::to_string(sourceValues)
                                + " discrete values. It should have " + std::to_string(nbSrc + 1)
                                + " values. (counting the value 0 for no src)",
                            kModulationManagerSource, __LINE__);
    const int32_t destValues = ModulationManagerValueCount(*this, kCurrentDestination);
    // The destination selector is optional, so its size counts only if a parameter is bound to it.
    if (bases[kCurrentDestination] != -1 && static_cast<uint64_t>(destValues) != nbDst + 1)
        THROW_CEXCEPTION_AT(name + ": modulationmanager has " + std::to_string(nbDst)
                                + " destinations, but the param for current mod dest has " + std::to_string(destValues)
                                + " discrete values. It should have " + std::to_string(nbDst + 1)
                                + " values. (counting the value 0 for no dest)",
                            kModulationManagerSource, __LINE__);

    // 5. Source buttons.
    for (const SourceButton& source : sourceButtons) {
        ButtonControlled& button = *source.button;
        // The state-on value set below is a position on the source selector. On any other
        // parameter the button would write and compare against a meaningless number.
        if (button.GetParamIdFromIdx(size_t{0}) != bases[kCurrentSource])
            THROW_CEXCEPTION_AT(name + ": src " + std::to_string(source.source) + ": component "
                                    + button.GetComponentName()
                                    + " should be a buttoncontrolled connected to the current-mod-src param.",
                                kModulationManagerSource, __LINE__);
        // Normalized position of the source's item in the selector. With 4 sources there are 5
        // values, so source 1 is item 2 and gets 2 / 4 = 0.5. The last source gets 1.0, and 0.0 is
        // left for no source. The test for zero avoids a division by zero if the selector has a
        // single value.
        button.mStateOnValue =
            sourceValues - 1 == 0 ? 0.0f : static_cast<float>(source.source + 1) / static_cast<float>(sourceValues - 1);
        // The button's state follows its new state-on value at once.
        button.UpdateViewFromModel(bases[kCurrentSource]);
        if (hoverOnSource)
            SmartComponent::AddListener(&button, this);
    }

    // 6, 7. Source-side views.
    for (const AmountView& amount : amountViews) {
        // Amount edits come back through this connection, which keeps source colours, assignment
        // marks and the assigned signals in step. The manager needs it to work, so a component
        // without the signal stops the construction.
        if (!DeclarativeUI::SignalConnector(amount.component, this)
                 .Connect("ParameterValueChangedWithParamId", "SrcAmountChanged"))
            THROW_CEXCEPTION_AT("ModulationManager: Src Amount component should have a signal "
                                "ParameterValueChangedWithParamId",
                                kModulationManagerSource, __LINE__);
        // Amount views are listened to regardless of hoverOnSource, since hovering one previews
        // its source on the selected destination.
        SmartComponent::AddListener(amount.component, this);
    }
    // Without a parameter block there is nothing to decode from a change, so the views are left
    // unconnected and need not offer the signal.
    if (bases[kSideChainAmountBlock] != -1)
        for (const SideChainAmountView& view : sideChainAmountViews)
            if (SmartComponent* component = view.view->GetComponent())
                if (!DeclarativeUI::SignalConnector(component, this)
                         .Connect("ParameterValueChangedWithParamId", "SrcSCAmountChanged"))
                    THROW_CEXCEPTION_AT("ModulationManager: Src SC Amount component should have a signal "
                                        "ParameterValueChangedWithParamId",
                                        kModulationManagerSource, __LINE__);
    if (bases[kSideChainSelectBlock] != -1)
        for (const SourceView& view : sideChainViews)
            if (SmartComponent* component = view.view->GetComponent())
                if (!DeclarativeUI::SignalConnector(component, this)
                         .Connect("ParameterValueChangedWithParamId", "SrcSCChanged"))
                    THROW_CEXCEPTION_AT("ModulationManager: Src SC component should have a signal "
                                        "ParameterValueChangedWithParamId",
                                        kModulationManagerSource, __LINE__);
    if (bases[kActivatedBlock] != -1)
        for (const SourceView& view : activationViews)
            if (SmartComponent* component = view.view->GetComponent()) {
                DeclarativeUI::SignalSlotEntry entry;
                if (!component->GetSignal("ParameterValueChangedWithParamId", entry))
                    THROW_CEXCEPTION_AT("ModulationManager: Src Activated component should have a signal "
                                        "ParameterValueChangedWithParamId",
                                        kModulationManagerSource, __LINE__);
            }

    // 8. Destinations.
    for (auto& [component, record] : destinationTitles) {
        // A title is listened to for two reasons: hovering, and the click that clears the other
        // sources of a destination limited to one source. If neither applies, its mouse events are
        // of no use here.
        if (hoverOnSource || record.onlyOneSrc)
            SmartComponent::AddListener(component, this);
        const int32_t assignedSlot = record.dest->GetAssignedParamIndex();
        // This block has one parameter per destination, not one per pair, so the id is simply base
        // plus destination index. It does not depend on the focus, which is why it is bound once
        // here and not in ShowSourceOnDestinations.
        if (bases[kDestAssignedBlock] != -1 && assignedSlot >= 0)
            Rebind(*record.view, static_cast<size_t>(assignedSlot),
                   bases[kDestAssignedBlock] + static_cast<int32_t>(record.index));
    }

    // 9. Destination selects.
    const int32_t destinationEntry = bases[kCurrentDestination];
    for (const auto& [component, d] : destinationSelects) {
        // Only buttons take a state-on value, and only when a destination selector exists. Other
        // select components are accepted as they are and merely listened to.
        if (destinationEntry != -1)
            if (auto* button = dynamic_cast<ButtonControlled*>(component)) {
                if (button->GetParamIdFromIdx(size_t{0}) != destinationEntry)
                    THROW_CEXCEPTION_AT(name + ": dest " + std::to_string(d) + ": 'select' component "
                                            + component->GetComponentName()
                                            + " should be a buttoncontrolled connected to the current-mod-dest param.",
                                        kModulationManagerSource, __LINE__);
                // Same scale as for the source buttons: with 3 destinations the selector has 4
                // values, so destination 0 gets 1 / 3 and destination 2 gets 1.0.
                button->mStateOnValue =
                    destValues - 1 == 0 ? 0.0f : static_cast<float>(d + 1) / static_cast<float>(destValues - 1);
            }
        SmartComponent::AddListener(component, this);
    }

    // 10. The selectors' state.
    UpdateViewFromModel(bases[kCurrentSource]);
    if (destinationEntry != -1)
        UpdateViewFromModel(destinationEntry);
    // Comes last because it compares the amount of every pair with its neutral value, for which
    // the tables and the bases must be complete.
    for (uint64_t d = 0; d < nbDst; ++d)
        UpdateAssigned(static_cast<int64_t>(d));
}

// The flag is cleared before anything else so that a menu handler still holding it does nothing.
// The timers are stopped while the members they use still exist.
ModulationManager::~ModulationManager()
{
    *alive = false;
    for (const int timer : {kSourceFocusTimer, kDestinationFocusTimer, kAmountHoverTimer})
        stopTimer(timer);
    // The listener base stops listening to every component it still knows.
}

// ---- Pair parameters

int32_t ModulationManager::GetBlockBase(size_t entry) const { return entry < bases.size() ? bases[entry] : -1; }

// Maps a pair to its parameter id. A block stores all sources of destination 0, then all sources
// of destination 1, and so on. With base 100 and 4 sources, source 2 on destination 3 is 100 + 4 *
// 3 + 2 = 114. An unbound block or an index out of range gives -1, which ReadPair, WritePair and
// Rebind accept as "do nothing", so callers can pass the result straight on.
int32_t ModulationManager::GetParamIndex(int32_t base, int64_t source, int64_t destination) const
{
    if (base == -1)
        return -1;
    if (source < 0 || static_cast<uint64_t>(source) >= nbSrc) {
        CLog::Log("param", 4, "ModulationManager: out of range src index.");
        return -1;
    }
    if (destination < 0 || static_cast<uint64_t>(destination) >= nbDst) {
        CLog::Log("param", 4, "ModulationManager: out of range dest index.");
        return -1;
    }
    return static_cast<int32_t>(static_cast<int64_t>(base) + static_cast<int64_t>(nbSrc) * destination + source);
}

// Inverse of GetParamIndex: for base 100 and 4 sources, id 114 has offset 14, so d = 14 / 4 = 3
// and s = 14 % 4 = 2. The test for nbSrc keeps the division valid. On false, s and d are left as
// they were, and the callers must not use them.
bool ModulationManager::DecodePair(size_t entry, int32_t paramId, int64_t& s, int64_t& d) const
{
    const int32_t base = GetBlockBase(entry);
    if (base == -1 || nbSrc == 0 || paramId < base)
        return false;
    // The subtraction is done in 64 bits, and paramId is known to be at least base, so the
    // unsigned offset cannot wrap.
    const auto offset = static_cast<uint64_t>(static_cast<int64_t>(paramId) - base);
    if (offset >= nbSrc * nbDst)
        return false;
    d = static_cast<int64_t>(offset / nbSrc);
    s = static_cast<int64_t>(offset % nbSrc);
    return true;
}

// An id of -1 is never bound: reads give 0 and writes nothing.
float ModulationManager::ReadPair(size_t entry, int32_t paramId, bool plain)
{
    if (paramId == -1 || entry >= GetEntries().size())
        return 0.0f;
    // Each block has a single entry in the manager, which is pointed at one pair after another. It
    // stays on the last pair read, so a controller taken from GetEntries is only good until the
    // next read or write on the same entry.
    SetParamIdForIndex(entry, paramId);
    const ParamEntry& bound = GetEntries()[entry];
    if (!bound.controller)
        return 0.0f;
    // The plain value is in the parameter's own units. The other form is the normalized one, the
    // scale on which NeutralOf gives its result.
    return plain ? static_cast<float>(bound.controller->GetPlainValue()) : bound.controller->GetValue();
}

void ModulationManager::WritePair(size_t entry, int32_t paramId, float value)
{
    if (paramId == -1 || entry >= GetEntries().size())
        return;
    SetParamIdForIndex(entry, paramId);
    if (GetEntries()[entry].controller)
        GetEntries()[entry].controller->SetValue(value, true);
}

void ModulationManager::WriteEntry(size_t entry, float value)
{
    if (bases[entry] == -1 || entry >= GetEntries().size())
        return;
    SetParamIdForIndex(entry, bases[entry]);
    if (GetEntries()[entry].controller)
        GetEntries()[entry].controller->SetValue(value, true);
}

float ModulationManager::GetAmount(int64_t source, int64_t destination)
{
    return ReadPair(kAmountBlock, GetParamIndex(bases[kAmountBlock], source, destination));
}

// Points one slot of a widget at another parameter. The binding has to change before the widget is
// notified and refreshed, since the refresh is meant to show the new parameter. With an id of -1
// or a slot that the widget lacks, the old binding stays.
void ModulationManager::Rebind(IViewControlled& view, size_t slot, int32_t paramId)
{
    if (paramId == -1 || slot >= view.GetEntries().size())
        return;
    view.SetParamIdForIndex(slot, paramId);
    view.OnParamIdForIndexChanged(static_cast<int32_t>(slot), paramId);
    view.UpdateViewFromModel(paramId);
}

// The normalized amount at which a pair has no effect and therefore counts as unassigned. It is
// usually a property of the destination, with 0.5 as the fallback for a blank row. If the
// destination says that it varies per pair, it is the position of the value 0 in that pair's own
// range: 0.5 for a linear range from -50 to 50, 0 for one from 0 to 100.
float ModulationManager::NeutralOf(int64_t source, int64_t destination)
{
    if (destination < 0 || static_cast<uint64_t>(destination) >= destinationTable.size()
        || destinationTable[static_cast<size_t>(destination)].dest == nullptr)
        return 0.5f;
    const ModulationManagerDest& dest = *destinationTable[static_cast<size_t>(destination)].dest;
    if (!dest.IsNeutralPerPair())
        return dest.GetNeutralAmount();
    const int32_t paramId = GetParamIndex(bases[kAmountBlock], source, destination);
    if (paramId == -1 || kAmountBlock >= GetEntries().size())
        return dest.GetNeutralAmount();
    // Borrows the shared amount entry to reach the mapping, so the entry is on this pair
    // afterwards. ReadPair and WritePair set the id again themselves and are not disturbed by it.
    SetParamIdForIndex(kAmountBlock, paramId);
    const auto& controller = GetEntries()[kAmountBlock].controller;
    const MappingTools::RangedPotardMapping* mapping = controller ? controller->GetMapping() : nullptr;
    // A range without 0 rests at its end nearest to it.
    return mapping != nullptr ? mapping->ValueToNormalized(0.0f) : dest.GetNeutralAmount();
}

bool ModulationManager::IsPairAssigned(int64_t source, int64_t destination)
{
    // The comparison is exact, without tolerance: the slightest offset makes the pair assigned.
    // Code that removes a modulation must therefore write the very value that NeutralOf returns,
    // as RemoveSource does.
    return GetAmount(source, destination) != NeutralOf(source, destination);
}

// Converts the selector's item to a zero-based index: item 0 is no selection and gives -1, item 3
// gives 2. An unbound selector also reads as no selection.
int64_t ModulationManager::SelectorIndex(size_t entry)
{
    if (bases[entry] == -1)
        return -1;
    SetParamIdForIndex(entry, bases[entry]);
    if (!GetEntries()[entry].controller)
        return -1;
    const int32_t k = GetEntries()[entry].controller->GetItemIndex();
    return k < 1 ? -1 : k - 1;
}

bool ModulationManager::SideChainsCount() const
{
    // Both blocks are needed: the first says which source is the side chain, the second how strong
    // it is. With only one of them a side chain cannot be judged active.
    return bases[kSideChainSelectBlock] != -1 && bases[kSideChainAmountBlock] != -1;
}

// ---- Focus

void ModulationManager::UpdateViewFromModel(int32_t paramId)
{
    if (paramId == -1)
        return;
    if (paramId == bases[kCurrentSource]) {
        // The new source is stored before the widgets are updated or the other selector is
        // written, so a nested call caused by the write already sees it.
        currentSource = SelectorIndex(kCurrentSource);
        ShowSourceOnDestinations(currentSource, -1);
        // Selecting a source drops the destination. The reset runs only if a source is really
        // selected; when the source goes back to none, the destination is left alone. Without that
        // condition, the two branches would clear each other and no destination could stay
        // selected.
        if (currentSource != -1 && currentDestination != -1 && bases[kCurrentDestination] != -1)
            WriteEntry(kCurrentDestination, 0.0f);
        focusedSrc(static_cast<int>(currentSource + 1));
        return;
    }
    if (paramId == bases[kCurrentDestination]) {
        currentDestination = SelectorIndex(kCurrentDestination);
        ShowDestination(currentDestination);
        // Deselecting a destination ends here, before the hover state and the source selector are
        // touched, for the same reason as above.
        if (currentDestination == -1)
            return;
        // A real selection replaces a hover preview, so the remembered hover and its pending timer
        // are dropped.
        hoveredDestination = -1;
        stopTimer(kDestinationFocusTimer);
        if (currentSource != -1)
            WriteEntry(kCurrentSource, 0.0f);
    }
}

// Points the title widgets at the given source, so that each shows the amount of that source on
// its own destination. A destinationFilter of -1 covers all of them; any other value limits the
// update to the widgets of one destination. With no source the widgets are only switched off and
// keep their last binding.
void ModulationManager::ShowSourceOnDestinations(int64_t source, int64_t destinationFilter)
{
    for (auto& [component, record] : destinationTitles) {
        if (destinationFilter != -1 && record.index != destinationFilter)
            continue;
        if (source == -1) {
            record.dest->SetModulationEnabled(false);
            continue;
        }
        if (record.view == nullptr)
            continue;
        const int32_t amountSlot = record.dest->GetAmountParamIndex();
        // A negative slot means that the widget has no entry for the amount, so there is nothing
        // to rebind. The activated slot below is treated the same way.
        if (amountSlot >= 0)
            Rebind(*record.view, static_cast<size_t>(amountSlot),
                   GetParamIndex(bases[kAmountBlock], source, record.index));
        const int32_t activatedSlot = record.dest->GetActivatedParamIndex();
        if (bases[kActivatedBlock] != -1 && activatedSlot >= 0)
            Rebind(*record.view, static_cast<size_t>(activatedSlot),
                   GetParamIndex(bases[kActivatedBlock], source, record.index));
        // Decided after the rebinding, per widget, since the groups are part of each record.
        record.dest->SetModulationEnabled(IsAssignable(source, record));
    }
}

void ModulationManager::ColourSource(uint64_t s, bool assigned)
{
    if (!sourceColouring)
        return;
    const uint32_t colour = assigned ? assignedColour : defaultColour;
    for (const SourceButton& source : sourceButtons) {
        if (source.source != s)
            continue;
        ButtonControlled& button = *source.button;
        // The off colour is stored for every button of the source, but painted at once only if the
        // button is off. A button that is on keeps its present look and has the new colour ready
        // for when it is released.
        button.backgroundColourOff = colour;
        if (!button.GetState())
            button.SetBackgroundColour(colour);
        button.repaint();
    }
}

// Counterpart of ShowSourceOnDestinations: the source-side widgets are pointed at one destination,
// so each amount view shows what its source does there. It serves both a selected and a hovered
// destination.
void ModulationManager::ShowDestination(int64_t destination)
{
    // Listeners hear only of a pure hover. Once a destination is selected, or with nothing
    // hovered, 0 is sent, even though the display below may then show the selected destination.
    hoveredDest(hoveredDestination != -1 && currentDestination == -1 ? static_cast<int>(hoveredDestination + 1) : 0);
    // With no destination the colours and the assigned flags are reset, while the amount views
    // keep their last binding.
    if (destination == -1) {
        for (uint64_t s = 0; s < nbSrc; ++s)
            ColourSource(s, false);
        if (signalAssignedToDest)
            for (uint64_t s = 0; s < nbSrc; ++s)
                srcAssignedToCurrentDst(0, static_cast<int>(s));
        return;
    }
    if (destination < 0 || static_cast<uint64_t>(destination) >= destinationTable.size())
        return;
    const ModulationDestinationRecord& record = destinationTable[static_cast<size_t>(destination)];
    if (record.dest == nullptr)
        return;

    // Starts with everything allowed, so that the loop over the sources, which reads parameters
    // for each, is needed only when group limits or locks are in use.
    std::vector<uint8_t> assignable(nbSrc, 1);
    if (assignabilityCheck)
        for (uint64_t s = 0; s < nbSrc; ++s)
            assignable[s] = IsAssignable(static_cast<int64_t>(s), record) ? 1 : 0;
    if (sourceColouring)
        for (uint64_t s = 0; s < nbSrc; ++s)
            ColourSource(s, IsPairAssigned(static_cast<int64_t>(s), destination));
    const auto enable = [&](IViewControlled& view, uint64_t s) {
        if (SmartComponent* component = view.GetComponent())
            component->setEnabled(s < assignable.size() && assignable[s] != 0);
    };
    for (const AmountView& amount : amountViews) {
        Rebind(*amount.view, 0, GetParamIndex(bases[kAmountBlock], static_cast<int64_t>(amount.source), destination));
        amount.component->setEnabled(amount.source < assignable.size() && assignable[amount.source] != 0);
    }
    for (const SideChainAmountView& view : sideChainAmountViews) {
        // The slot comes from the source's sc-amount-param-index, while the other source-side
        // views are rebound in their slot 0. For a block without parameters the id is -1 and
        // Rebind leaves the view as it is.
        Rebind(*view.view, static_cast<size_t>(view.slot),
               GetParamIndex(bases[kSideChainAmountBlock], static_cast<int64_t>(view.source), destination));
        enable(*view.view, view.source);
    }
    for (const SourceView& view : sideChainViews) {
        Rebind(*view.view, 0,
               GetParamIndex(bases[kSideChainSelectBlock], static_cast<int64_t>(view.source), destination));
        enable(*view.view, view.source);
    }
    for (const SourceView& view : activationViews) {
        Rebind(*view.view, 0, GetParamIndex(bases[kActivatedBlock], static_cast<int64_t>(view.source), destination));
        enable(*view.view, view.source);
    }
    if (signalAssignedToDest)
        RefreshAssignedSources(destination);
}

// Works out which sources act on a destination. A source counts if its own amount is off neutral,
// or if it is the side chain of another source here with an amount other than 0. If source 0 has
// side chain item 3 with a non-zero amount, the flag at index 2 is set, even when source 2 has no
// amount of its own.
void ModulationManager::RefreshAssignedSources(int64_t destination)
{
    const bool sideChains = SideChainsCount();
    std::vector<int> assigned(nbSrc, 0);
    bool any = false;
    for (uint64_t s = 0; s < nbSrc; ++s) {
        const auto src = static_cast<int64_t>(s);
        if (IsPairAssigned(src, destination))
            assigned[s] = 1;
        any = any || assigned[s] != 0;
        if (!sideChains)
            continue;
        const int32_t selectId = GetParamIndex(bases[kSideChainSelectBlock], src, destination);
        // Called only to move the entry to this pair; the returned value is not needed, because
        // the item index is read from the controller. The test of selectId below matters: for an
        // id of -1 ReadPair leaves the entry on an earlier pair, whose item must not be used.
        ReadPair(kSideChainSelectBlock, selectId);
        const ParamEntry& select = GetEntries()[kSideChainSelectBlock];
        const int32_t k = selectId != -1 && select.controller ? select.controller->GetItemIndex() : 0;
        if (k == 0)
            continue;
        // The table has nS flags: a side chain naming no source sets none.
        if (k < 0 || static_cast<uint64_t>(k) > nbSrc)
            continue;
        // Read in plain units, so that 0 means no amount wherever it lies in the normalized range.
        if (ReadPair(kSideChainAmountBlock, GetParamIndex(bases[kSideChainAmountBlock], src, destination), true)
            != 0.0f)
            assigned[static_cast<size_t>(k - 1)] = 1;
        any = any || assigned[static_cast<size_t>(k - 1)] != 0;
    }
    // The signals wait until the loop is finished, because a later source can still set the flag
    // of an earlier one through its side chain.
    atLeastOneSrcAssigned(any ? 1 : 0);
    for (uint64_t s = 0; s < nbSrc; ++s)
        srcAssignedToCurrentDst(assigned[s], static_cast<int>(s));
}

// Decides whether a source may be used on a destination. The order of the tests is the rule: an
// existing assignment always passes, then a lock refuses, then the groups decide.
bool ModulationManager::IsAssignable(int64_t source, const ModulationDestinationRecord& record)
{
    if (!assignabilityCheck)
        return true;
    // A pair that is already assigned stays enabled even if its source is locked or outside the
    // groups, so the user can still change or remove it.
    if (IsPairAssigned(source, record.index))
        return true;
    if (source < 0 || IsSourceLocked(static_cast<uint64_t>(source)))
        return false;
    const auto found =
        std::find_if(assignmentGroups.begin(), assignmentGroups.end(),
                     [&](const AssignmentGroups& entry) { return static_cast<int64_t>(entry.source) == source; });
    if (found == assignmentGroups.end() || found->groups.empty())
        return true;
    // One common group is enough: a source limited to 2 and 3 fits a destination stored as 3, 0,
    // 0.
    return std::any_of(found->groups.begin(), found->groups.end(), [&](int32_t g) {
        return std::find(record.groups.begin(), record.groups.end(), g) != record.groups.end();
    });
}

// A destination tells its widgets when it gains its first source or loses its last.
void ModulationManager::UpdateAssigned(int64_t destination)
{
    if (destination < 0 || static_cast<uint64_t>(destination) >= assignedShown.size())
        return;
    bool any = false;
    // Stops at the first assigned source, since only "some or none" matters. The stored state then
    // suppresses repeated notifications while an amount is being dragged.
    for (uint64_t s = 0; s < nbSrc && !any; ++s)
        any = IsPairAssigned(static_cast<int64_t>(s), destination);
    const int8_t now = any ? 1 : 0;
    if (assignedShown[static_cast<size_t>(destination)] == now)
        return;
    assignedShown[static_cast<size_t>(destination)] = now;
    // All title widgets of the destination are told, not just the one kept in destinationTable.
    for (auto& [component, record] : destinationTitles)
        if (record.index == destination)
            record.dest->SetAssigned(any);
}

// ---- Slots

void ModulationManager::NotifyFocusedSrc()
{
    // A hovered source takes precedence over the selected one. If both are -1, the sum gives 0,
    // the value for no source.
    focusedSrc(static_cast<int>((hoveredSource != -1 ? hoveredSource : currentSource) + 1));
}

void ModulationManager::UnselectModSrc() { WriteEntry(kCurrentSource, 0.0f); }

void ModulationManager::OnAmountChanged(int32_t paramId, float value)
{
    int64_t s = -1;
    int64_t d = -1;
    if (!DecodePair(kAmountBlock, paramId, s, d))
        return;
    // Uses the value carried by the signal, while UpdateAssigned reads the parameters of all
    // sources again, because the state of the destination depends on more than this pair.
    const bool assigned = value != NeutralOf(s, d);
    ColourSource(static_cast<uint64_t>(s), assigned);
    UpdateAssigned(d);
    if (!signalAssignedToDest || d != currentDestination)
        return;
    // With side chains, a source whose own amount went back to neutral may still act as the side
    // chain of another, so all flags are recomputed. Without them the flag of this one source is
    // enough.
    if (SideChainsCount())
        RefreshAssignedSources(d);
    else
        srcAssignedToCurrentDst(assigned ? 1 : 0, static_cast<int>(s));
}

void ModulationManager::OnSideChainAmountChanged(int32_t paramId, float)
{
    int64_t s = -1;
    int64_t d = -1;
    // DecodePair has to come first in the condition, since it fills in d. Changes on a destination
    // other than the selected one do not affect the signals, which describe only the current one.
    if (DecodePair(kSideChainAmountBlock, paramId, s, d) && signalAssignedToDest && d == currentDestination)
        RefreshAssignedSources(d);
}

void ModulationManager::OnSideChainChanged(int32_t paramId, float)
{
    int64_t s = -1;
    int64_t d = -1;
    if (DecodePair(kSideChainSelectBlock, paramId, s, d) && signalAssignedToDest && d == currentDestination)
        RefreshAssignedSources(d);
}

void ModulationManager::LockSrc(int source, int locked)
{
    // Set even if the source turns out to be out of range, and nothing here clears it again: from
    // the first lock request on, every assignability question is fully evaluated.
    assignabilityCheck = true;
    // One flag per source: others are ignored.
    if (source < 0 || static_cast<uint64_t>(source) >= locks.size())
        return;
    const uint8_t flag = locked > 0 ? 1 : 0;
    if (locks[static_cast<size_t>(source)] == flag)
        return;
    locks[static_cast<size_t>(source)] = flag;
    // Only the display of the selected source depends on its lock, so locking another one needs no
    // update of the destination widgets.
    if (source == currentSource)
        ShowSourceOnDestinations(currentSource, -1);
}

void ModulationManager::SetCurrentSrcHovered(int source)
{
    // The value is a zero-based source, with -1 to end the hover, unlike the one-based number sent
    // by the focus signal. It is kept apart from hoveredSource, which wins over it when the timer
    // fires.
    externalHoveredSource = source;
    startTimer(kSourceFocusTimer, kHoverIntervalMs);
}

// ---- Listener notifications

void ModulationManager::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    // A component is looked for among the source buttons, then the amount views, then the
    // destinations, and the first match ends the search.
    for (const SourceButton& source : sourceButtons)
        if (source.button == component) {
            hoveredSource = static_cast<int64_t>(source.source);
            // The display is not changed at once: starting a running timer again resets its
            // countdown. When the pointer moves from one button straight to the next, the exit and
            // the enter share one timer, and only the last source is shown.
            startTimer(kSourceFocusTimer, kHoverIntervalMs);
            return;
        }
    for (const AmountView& amount : amountViews)
        if (amount.component == component) {
            // Hovering an amount says something about one pair, so it needs a selected destination
            // to complete it. The timer then previews the source on the widgets of that
            // destination alone.
            if (currentDestination != -1) {
                hoveredDestination = currentDestination;
                hoveredSource = static_cast<int64_t>(amount.source);
                startTimer(kAmountHoverTimer, kHoverIntervalMs);
            }
            return;
        }
    // A selected destination stays on display; hovering others changes nothing until it is
    // deselected.
    if (currentDestination != -1)
        return;
    int64_t d = -1;
    if (const auto title = destinationTitles.find(component); title != destinationTitles.end())
        d = title->second.index;
    else if (const auto select = destinationSelects.find(component); select != destinationSelects.end())
        d = select->second;
    if (d == -1)
        return;
    hoveredDestination = d;
    startTimer(kDestinationFocusTimer, kHoverIntervalMs);
}

void ModulationManager::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    for (const SourceButton& source : sourceButtons)
        if (source.button == component) {
            if (hoveredSource != -1) {
                hoveredSource = -1;
                // The same timer as on entering: when it fires with no hovered source, it restores
                // the selected one.
                startTimer(kSourceFocusTimer, kHoverIntervalMs);
            }
            return;
        }
    for (const AmountView& amount : amountViews)
        if (amount.component == component) {
            // Entering an amount view sets both halves of the pair, so both are cleared and both
            // displays are restored. Clearing them also disarms a preview timer that is still
            // running, since its branch requires both.
            hoveredSource = -1;
            hoveredDestination = -1;
            startTimer(kSourceFocusTimer, kHoverIntervalMs);
            startTimer(kDestinationFocusTimer, kHoverIntervalMs);
            return;
        }
    if (currentDestination != -1)
        return;
    if (destinationTitles.count(component) == 0 && destinationSelects.count(component) == 0)
        return;
    if (hoveredDestination != -1) {
        hoveredDestination = -1;
        startTimer(kDestinationFocusTimer, kHoverIntervalMs);
    }
}

void ModulationManager::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    if (const auto title = destinationTitles.find(component); title != destinationTitles.end()) {
        const ModulationDestinationRecord& record = title->second;
        // A destination limited to one source keeps the current one: the amounts of all others go
        // back to neutral. With 4 sources and source 1 selected, sources 0, 2 and 3 are reset.
        // Without a selected source nothing is cleared, as there would be none to keep.
        if (record.onlyOneSrc && currentSource != -1 && nbSrc > 0) {
            for (uint64_t s = 0; s < nbSrc; ++s)
                if (static_cast<int64_t>(s) != currentSource)
                    WritePair(kAmountBlock, GetParamIndex(bases[kAmountBlock], static_cast<int64_t>(s), record.index),
                              NeutralOf(static_cast<int64_t>(s), record.index));
        }
        return;
    }
    if (const auto select = destinationSelects.find(component); select != destinationSelects.end())
        if (allowRemovalMenu && e.mods.isRightButtonDown())
            ShowDestinationMenu(select->second);
}

void ModulationManager::onSmartComponentDeleted(SmartComponent* component)
{
    // The lists hold raw pointers, so the deleted component must leave them before a later loop
    // uses it. The index is copied before the erase, which ends the life of the record that title
    // refers to.
    if (const auto title = destinationTitles.find(component); title != destinationTitles.end()) {
        const int64_t d = title->second.index;
        // The row is blanked only if it describes this component; if another widget of the same
        // destination is registered there, it stays. A blank row has a null dest, which NeutralOf
        // and ShowDestination test for.
        if (d >= 0 && static_cast<uint64_t>(d) < destinationTable.size()
            && destinationTable[static_cast<size_t>(d)].title == component)
            destinationTable[static_cast<size_t>(d)] = ModulationDestinationRecord{};
        destinationTitles.erase(title);
    }
    destinationSelects.erase(component);
    sourceButtons.erase(std::remove_if(sourceButtons.begin(), sourceButtons.end(),
                                       [component](const SourceButton& b) { return b.button == component; }),
                        sourceButtons.end());
    amountViews.erase(std::remove_if(amountViews.begin(), amountViews.end(),
                                     [component](const AmountView& a) { return a.component == component; }),
                      amountViews.end());
}

void ModulationManager::timerCallback(int timerId)
{
    // Makes each timer fire once per start; otherwise it would repeat the display update at every
    // interval.
    stopTimer(timerId);
    if (timerId == kSourceFocusTimer) {
        const int64_t shown = hoveredSource != -1 ? hoveredSource : externalHoveredSource;
        // A hovered source is shown without touching the selector. When the hover is over, the
        // selector is read again, which brings back the selected source or switches the widgets
        // off if there is none.
        if (shown != -1) {
            focusedSrc(static_cast<int>(shown + 1));
            ShowSourceOnDestinations(shown, -1);
        } else {
            focusedSrc(static_cast<int>(currentSource + 1));
            UpdateViewFromModel(bases[kCurrentSource]);
        }
    } else if (timerId == kDestinationFocusTimer) {
        ShowDestination(currentDestination != -1 ? currentDestination : hoveredDestination);
    } else if (timerId == kAmountHoverTimer) {
        // If the pointer left the amount view before the interval was over, both indices are -1
        // again and no preview appears.
        if (hoveredSource != -1 && hoveredDestination != -1) {
            focusedSrc(static_cast<int>(hoveredSource + 1));
            ShowSourceOnDestinations(hoveredSource, hoveredDestination);
        }
    }
}

// ---- Destination menu

std::vector<uint64_t> ModulationManager::AssignedSources(int64_t destination)
{
    std::vector<uint64_t> assigned;
    // The sources come out in ascending order. The menu texts and ActOnDestinationMenu both rely
    // on this order to match a chosen entry to its source.
    for (uint64_t s = 0; s < nbSrc; ++s)
        if (IsPairAssigned(static_cast<int64_t>(s), destination))
            assigned.push_back(s);
    return assigned;
}

// Returns the menu as plain text with a small notation that ShowDestinationMenu interprets: a
// leading "# " is a section header, "-" a separator, and text in parentheses a disabled entry.
std::vector<std::string> ModulationManager::DestinationMenuItems(int64_t destination)
{
    const std::vector<uint64_t> assigned = AssignedSources(destination);
    if (assigned.empty())
        return {"(No modulation assigned)"};
    // The entry is set back to the selector so that its texts are the source names. Text 0 stands
    // for no source, so source s is named by text s + 1; a missing text leaves the name empty.
    SetParamIdForIndex(kCurrentSource, bases[kCurrentSource]);
    const auto* selector = GetEntries()[kCurrentSource].controller.get();
    std::vector<std::string> items{"# Modulators"};
    for (const uint64_t s : assigned) {
        const auto& names = selector ? selector->GetTextArray() : std::vector<std::string>{};
        items.push_back("Remove " + (s + 1 < names.size() ? names[s + 1] : std::string()));
    }
    items.push_back("-");
    items.push_back("Mute All");
    items.push_back("Unmute All");
    // Offered from two sources on, since with one it would equal the single Remove entry.
    // ActOnDestinationMenu applies the same limit, and the two must stay in step.
    if (assigned.size() >= 2)
        items.push_back("Remove All");
    return items;
}

// Puts all parameters of a pair back to rest: amount at neutral, both activation switches on, no
// side chain source. Blocks that are not bound give an id of -1 and are skipped by WritePair.
void ModulationManager::RemoveSource(uint64_t s, int64_t destination)
{
    const auto src = static_cast<int64_t>(s);
    const float neutral = destination >= 0 && static_cast<uint64_t>(destination) < destinationTable.size()
                                  && destinationTable[static_cast<size_t>(destination)].dest != nullptr
                              ? destinationTable[static_cast<size_t>(destination)].dest->GetNeutralAmount()
                              : 0.5f;
    WritePair(kAmountBlock, GetParamIndex(bases[kAmountBlock], src, destination), NeutralOf(src, destination));
    WritePair(kActivatedBlock, GetParamIndex(bases[kActivatedBlock], src, destination), 1.0f);
    WritePair(kSideChainSelectBlock, GetParamIndex(bases[kSideChainSelectBlock], src, destination), 0.0f);
    // The side chain amount uses the neutral value of the destination itself, not the per-pair one
    // written to the main amount.
    WritePair(kSideChainAmountBlock, GetParamIndex(bases[kSideChainAmountBlock], src, destination), neutral);
    WritePair(kSideChainActivatedBlock, GetParamIndex(bases[kSideChainActivatedBlock], src, destination), 1.0f);
}

// Translates a menu id into writes. Headers and separators have no id, so with two assigned
// sources 1 and 2 remove one source each, 3 mutes all, 4 unmutes all and 5 removes all. An id
// below 1, as when the menu is dismissed, does nothing. Adding or moving an entry in
// DestinationMenuItems requires a change here.
void ModulationManager::ActOnDestinationMenu(int64_t destination, const std::vector<uint64_t>& assigned, int result)
{
    const auto n = static_cast<int>(assigned.size());
    if (result < 1 || n == 0)
        return;
    if (result <= n) {
        RemoveSource(assigned[static_cast<size_t>(result - 1)], destination);
    } else if (result == n + 1 || result == n + 2) {
        const float value = result == n + 1 ? 0.0f : 1.0f;
        for (const uint64_t s : assigned)
            WritePair(kActivatedBlock, GetParamIndex(bases[kActivatedBlock], static_cast<int64_t>(s), destination),
                      value);
    } else if (result == n + 3 && n >= 2) {
        for (const uint64_t s : assigned)
            RemoveSource(s, destination);
    } else {
        return;
    }
    // The widgets may still show the old amounts and colours, so they are bound and refreshed
    // again for this destination.
    ShowDestination(destination);
}

void ModulationManager::ShowDestinationMenu(int64_t destination)
{
    // The menu is attached to the select component of the destination. If several have the same
    // index the last one visited is used, and if none is left there is no menu.
    SmartComponent* select = nullptr;
    for (const auto& [component, d] : destinationSelects)
        if (d == destination)
            select = component;
    if (select == nullptr)
        return;
    juce::PopupMenu menu;
    // The select component's own look-and-feel, else its nearest parent's, else the default one.
    menu.setLookAndFeel(&select->getLookAndFeel());
    const std::vector<uint64_t> assigned = AssignedSources(destination);
    // Counts only the real entries, which is what makes id 1 the first assigned source. The
    // numbering must not advance for headers or separators.
    int id = 1;
    for (const std::string& item : DestinationMenuItems(destination)) {
        if (item == "-")
            menu.addSeparator();
        else if (item.rfind("# ", 0) == 0)
            menu.addSectionHeader(item.substr(2));
        else if (item.front() == '(')
            menu.addItem(id++, item.substr(1, item.size() - 2), false);
        else
            menu.addItem(id++, item);
    }
    const auto options = juce::PopupMenu::Options().withTargetComponent(select);
    // Not in a modal loop: the editor may be closed while the menu is open,
    // and the handler then acts on nothing.
    if (assigned.empty())
        menu.showMenuAsync(options);
    else
        menu.showMenuAsync(options, DestinationMenuHandler(destination));
}

// The menu may outlive the manager or its select component: then its choice does nothing.
std::function<void(int)> ModulationManager::DestinationMenuHandler(int64_t destination)
{
    SmartComponent* select = nullptr;
    for (const auto& [component, d] : destinationSelects)
        if (d == destination)
            select = component;
    // Holding the flag weakly does not prolong its life, so the handler can see both that it was
    // cleared and that it is gone.
    std::weak_ptr<bool> living = alive;
    juce::Component::SafePointer<SmartComponent> selectAlive(select);
    // The list of sources is taken now, not when the choice is made. The ids of the open menu keep
    // their meaning even if assignments change in the meantime.
    return [this, living, selectAlive, destination, assigned = AssignedSources(destination)](int result) {
        const auto lock = living.lock();
        // Both tests come before any use of this, which may no longer exist when the menu returns.
        // If no select component was found, the pointer is null and the choice is ignored.
        if (!lock || !*lock || selectAlive == nullptr)
            return;
        ActOnDestinationMenu(destination, assigned, result);
    };
}

// ---- Group routing

void ModulationManager::AddSlotNode(const std::string& title, const std::string& type,
                                    std::unique_ptr<SignalDispatcher> dispatcher)
{
    // The slots capture the position and not an address. Dispatchers are only appended, so the
    // position stays correct when the vector grows.
    const size_t position = dispatchers.size();
    dispatchers.push_back(std::move(dispatcher));
    if (type == "void")
        RegisterSlot<void()>(title, [this, position] { dispatchers[position]->SendToAll(); });
    else if (type == "int")
        RegisterSlot<void(int)>(title, [this, position](int value) { dispatchers[position]->SendToAll(value); });
    else if (type == "string")
        RegisterSlot<void(const std::string&)>(title, [this, position](const std::string& text) {
            // The dispatch works on its own copy, so the text stays the same for all targets even
            // if one of them changes the string that was passed in.
            const std::string copy = text;
            dispatchers[position]->SendToAll(copy);
        });
}

void ModulationManager::AddSignalNode(const std::string& title, std::unique_ptr<SignalDispatcher> dispatcher)
{
    // A repeated title reuses the existing signal. Each signal is held by pointer, so the address
    // given to RegisterSignal stays valid when the map grows.
    if (nodeSignals.count(title) == 0) {
        auto signal = std::make_unique<DeclarativeUI::Signal<void(int)>>();
        RegisterSignal(title, signal.get());
        nodeSignals.emplace(title, std::move(signal));
    }
    // The slot has the same title as the signal and simply passes the value on. It is the target
    // that the dispatcher of a signal node calls to make the manager emit.
    RegisterSlot<void(int)>(title, [this, title](int value) {
        const auto found = nodeSignals.find(title);
        if (found != nodeSignals.end())
            (*found->second)(value);
    });
    if (dispatcher)
        dispatchers.push_back(std::move(dispatcher));
}

// ---- Group routing

std::vector<SmartComponent*> ModulationManager::GroupMembers(const std::vector<int32_t>& groups) const
{
    // Gathers source buttons, then destination titles, then misc components. A component that is
    // listed in more than one place appears more than once, and select components are not
    // included. The result is a snapshot: members are resolved when the node is read.
    const auto inGroups = [&](int32_t group) { return std::find(groups.begin(), groups.end(), group) != groups.end(); };
    std::vector<SmartComponent*> members;
    for (const SourceButton& source : sourceButtons)
        if (inGroups(source.group))
            members.push_back(source.button);
    for (const auto& [component, record] : destinationTitles)
        if (std::any_of(record.groups.begin(), record.groups.end(), inGroups))
            members.push_back(component);
    for (const MiscComponent& misc : miscComponents)
        if (inGroups(misc.group))
            members.push_back(misc.component);
    return members;
}

void ModulationManager::ReadSlotNode(const xml_tools::Node* node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
{
    const std::string title = XMLUtils::GetRequiredAttribute(shared, "title", node, nullptr, name);
    const std::vector<int32_t> groups = ModulationManagerGroupList(node, "transfer-to-group", name, shared);
    const std::string slot = XMLUtils::GetRequiredAttribute(shared, "slot", node, nullptr, name);
    const std::string type = XMLUtils::GetRequiredAttribute(shared, "type", node, nullptr, name);
    // Picks the dispatcher kind that matches the argument type of the slot. Any other type leaves
    // it null and is refused, so AddSlotNode only receives the three types it can register.
    const char* kind = type == "void"     ? ActionNames::kSignalAllVoid
                       : type == "int"    ? ActionNames::kSignalAllInt
                       : type == "string" ? ActionNames::kSignalAllString
                                          : nullptr;
    if (kind == nullptr)
        THROW_CEXCEPTION_AT(ModulationManagerPrefix(name) + "slot \"type\" must be \"string\", \"int\" or \"void\".",
                            kModulationManagerSource, __LINE__);
    auto dispatcher = std::make_unique<SignalDispatcher>(name + "_internal_dispatcher", kind, 0,
                                                         std::vector<std::string>{});
    // One call of the manager's slot is passed on to the named slot of every member. All targets
    // are added before BuildSlots runs.
    for (SmartComponent* member : GroupMembers(groups))
        dispatcher->AddTarget(member, member->GetComponentName(), slot);
    dispatcher->BuildSlots();
    AddSlotNode(title, type, std::move(dispatcher));
}

void ModulationManager::ReadSignalNode(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const std::string title = XMLUtils::GetRequiredAttribute(shared, "title", node, nullptr, name);
    const std::vector<int32_t> groups = ModulationManagerGroupList(node, "from-group", name, shared);
    const std::string signal = XMLUtils::GetRequiredAttribute(shared, "signal", node, nullptr, name);
    const std::string type = XMLUtils::GetRequiredAttribute(shared, "type", node, nullptr, name);
    const std::string combine = XMLUtils::GetRequiredAttribute(shared, "combine", node, nullptr, name);
    // The slot and signal created by AddSignalNode carry an int, so no other type can be passed
    // through.
    if (type != "int")
        THROW_CEXCEPTION_AT(ModulationManagerPrefix(name) + "signal \"type\" only supports \"int\".",
                            kModulationManagerSource, __LINE__);
    if (combine != ActionNames::kOr && combine != ActionNames::kAnd)
        THROW_CEXCEPTION_AT(ModulationManagerPrefix(name) + "signal \"combine\" method must be \"Or\" or \"And\".",
                            kModulationManagerSource, __LINE__);
    const std::vector<SmartComponent*> members = GroupMembers(groups);
    // The number of inputs equals the number of members, because each member gets an input of its
    // own below.
    auto dispatcher = std::make_unique<SignalDispatcher>(name + "_internal_dispatcher", combine,
                                                         static_cast<int32_t>(members.size()),
                                                         std::vector<std::string>{});
    // The reference is taken before the pointer is moved away. The object itself does not move and
    // is then owned by dispatchers, so the reference stays good for the lines below.
    SignalDispatcher& combiner = *dispatcher;
    // Done before the target is added, so that the slot named title already exists on the manager
    // when the combiner is pointed at it.
    AddSignalNode(title, std::move(dispatcher));
    combiner.AddTarget(this, GetListenerName(), title);
    combiner.BuildSlots();
    // Closes the chain: a member's signal enters its numbered input, the combiner merges the
    // inputs, and the result goes to the manager's slot, which emits the signal. With "Or" and
    // three members the inputs are Or_0, Or_1 and Or_2. They are connected after BuildSlots.
    for (size_t i = 0; i < members.size(); ++i)
        DeclarativeUI::SignalConnector(members[i], &combiner).Connect(signal, combine + "_" + std::to_string(i));
}

} // namespace Vellmar::DuveZezorizIdo
