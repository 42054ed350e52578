/*
 * Turns an XML description into a tree of components with its actions and connections.
 * BuildSysexBrowserFromFile only loads the text; BuildSysexBrowserFromXML runs the phases in a
 * fixed order: constants, components, actions, then the InitAfterBuild calls. Each phase looks up
 * by name what earlier ones left in the shared context, so the order matters. Helpers report
 * failure by throwing, and the two entry functions turn that into a log line and false.
 * ForEachChild walks the component and action nodes and resolves "for" and "if" on the way.
 */
#include "wrapperlib/src/Hardware/Sysex/SysexUIBuilder.h"

#include "wrapperlib/src/Hardware/Sysex/SysexButton.h"
#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"
#include "wrapperlib/src/Hardware/Sysex/SysexTabGroup.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowseFiltersScreen.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowsePresetsScreen.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3MoreMenu.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3ParamControlScreen.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3PlaylistView.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Screen2L.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3SysexButton.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3SysexButtonControlled.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ForLoop.h"
#include "duvezezorizido/src/DeclarativeUI/TagHash.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace Vellmar::WrapperLib::SysexUIBuilder {

namespace {
using DuveZezorizIdo::DeclarativeUI::HashTag;

// Hashes of the known tags, computed at compile time so that they can be case labels. Two labels
// with the same hash in one switch would not compile. A new tag needs a constant here and a case
// in the switch for components or for actions.
constexpr uint64_t kSyxComponentTag = HashTag("syxcomponent");
constexpr uint64_t kActionsTag = HashTag("actions");
constexpr uint64_t kConnectTag = HashTag("connect");
constexpr uint64_t kMultiConnectTag = HashTag("multi_connect");
constexpr uint64_t kTabGroupTag = HashTag("tab_group");
constexpr uint64_t kBackButtonTag = HashTag("pn3_back_button");
constexpr uint64_t kPN3ButtonTag = HashTag("pn3_button");
constexpr uint64_t kPN3ButtonControlledTag = HashTag("pn3_buttoncontrolled");
constexpr uint64_t kPN3BrowserTag = HashTag("pn3_browser");
constexpr uint64_t kPN3Screen2LTag = HashTag("pn3_screen2l");
constexpr uint64_t kPN3PopupTag = HashTag("pn3_popup");
constexpr uint64_t kPN3BrowsePresetsTag = HashTag("pn3_browse_presets");
constexpr uint64_t kPN3BrowseFiltersTag = HashTag("pn3_browse_filters");
constexpr uint64_t kPN3KeyboardSettingsTag = HashTag("pn3_keyboard_settings");
constexpr uint64_t kPN3EditPresetTag = HashTag("pn3_edit_preset");
constexpr uint64_t kPN3MoreMenuTag = HashTag("pn3_more_menu");
constexpr uint64_t kPN3PlaylistViewTag = HashTag("pn3_playlist_view");

std::string SysexTagOf(const xml_tools::Node& node) { return std::string(xml_tools::NameOf(&node)); }

bool IsSysexTag(const xml_tools::Node& node, std::string_view name) { return xml_tools::NameOf(&node) == name; }

// A present attribute with constants replaced; empty when absent.
std::string SubstitutedAttribute(const SysexShared& shared, const xml_tools::Node& node, std::string_view name,
                                 bool& present)
{
    // The flag lets callers tell an absent attribute from one that is present but empty, which the
    // returned text alone cannot show.
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(&node, name);
    present = attribute != nullptr;
    return present ? shared.ExpandConstants(xml_tools::ValueOf(attribute)) : std::string();
}

// For attributes where absent and empty mean the same to the caller.
std::string PN3Attribute(const SysexShared& shared, const xml_tools::Node& node, std::string_view name)
{
    bool present = false;
    return SubstitutedAttribute(shared, node, name, present);
}

// A missing attribute throws and so fails the whole build.
std::string RequiredSubstituted(const SysexShared& shared, const xml_tools::Node& node, std::string_view name)
{
    return shared.ExpandConstants(xml_tools::GetRequiredAttribute(&node, name));
}

// The value is cut towards zero before the test. By default only 1 holds: 1.9 becomes 1 and
// passes, 2 and 0.5 do not. With positive_or_negative set, anything from 1 upwards holds, so 2
// passes, while 0.5 and negative values still fail.
bool IfConditionHolds(const SysexShared& shared, const xml_tools::Node& node)
{
    const std::string expression = RequiredSubstituted(shared, node, "constant");
    const xml_tools::Attribute* positive = xml_tools::FindAttribute(&node, "positive_or_negative");
    const bool anyPositive =
        positive != nullptr && xml_tools::GetBoolAttribute(positive, xml_tools::NameOf(&node), shared.numericConstants);
    const double value = ArithmeticExpression::Evaluate(expression, shared.numericConstants);
    const double truncated = std::trunc(value);
    return anyPositive ? truncated > 0.0 : truncated == 1.0;
}

// Absent means false. The value is parsed as written, without replacing constants.
bool ReadIgnoreIfExists(const xml_tools::Node& node)
{
    const xml_tools::Attribute* ignore = xml_tools::FindAttribute(&node, "ignore-if-exists");
    return ignore != nullptr && xml_tools::ParseBool(xml_tools::ValueOf(ignore), xml_tools::NameOf(&node),
                                                     "ignore-if-exists");
}

// The caller passes the complete error text, because only it knows the names of both ends. A null
// end and a refused connection fail in the same way.
void ConnectRegistries(DuveZezorizIdo::DeclarativeUI::Signals* source, const std::string& signal,
                       DuveZezorizIdo::DeclarativeUI::Slots* destination, const std::string& slot,
                       const std::string& failure)
{
    DuveZezorizIdo::DeclarativeUI::SignalConnector connector(source, destination);
    if (source == nullptr || destination == nullptr || !connector.Connect(signal, slot))
        THROW_CEXCEPTION(failure);
}
} // namespace

bool BuildSysexBrowserFromFile(SysexShared& shared, const std::string& path)
{
    std::string content;
    try {
        std::ifstream file;
        // Set before open, so a file that cannot be opened throws and reaches the handler below.
        // The string stream has no such mask: an empty file gives empty text and is left to the
        // XML step.
        file.exceptions(std::ios::failbit | std::ios::badbit);
        // Binary mode keeps the bytes as they are, without line-end translation.
        file.open(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        content = text.str();
    } catch (const std::exception& error) {
        CLOG_TRACE("controllers", 4, ": [SYXML] File error: ", error.what());
        return false;
    } catch (...) {
        CLOG_TRACE("controllers", 4, ": [SYXML] Unknown error");
        return false;
    }
    // Called outside the try block, since the XML step handles its own exceptions.
    return BuildSysexBrowserFromXML(shared, content, path);
}

bool BuildSysexBrowserFromXML(SysexShared& shared, const std::string& text, const std::string& path)
{
    try {
        // Owns the nodes used below, so it has to stay alive for the whole build. The node
        // pointers must not be kept beyond it.
        const xml_tools::XmlDocument document(text, false, path);
        const xml_tools::Node* root = document.document.first_node("rootnode");
        if (root == nullptr) {
            CLOG_TRACE("controllers", 4, " Error on opening XML document ", path);
            return false;
        }
        // Called even when the node is missing, because the function also defines a built-in
        // constant.
        BuildConstantsNode(shared, root->first_node("constants"));
        const xml_tools::Node* components = root->first_node("syxcomponents");
        if (components == nullptr)
            THROW_CEXCEPTION("Node (" + std::string("syxcomponents") + ") required not defined ");
        // The root comes from the caller and takes its attributes from the syxcomponents node
        // itself. It is not registered here, unlike the components built below it.
        SysexComponent& rootComponent = *shared.GetRoot();
        rootComponent.SetAttributes(*components, shared);
        // All components must exist before the actions, since tab groups and connections look them
        // up by name and throw for one they cannot find.
        BuildChildren(shared, *components, rootComponent, 0);
        if (const xml_tools::Node* actions = root->first_node("actions"))
            BuildActionsNode(shared, actions);
        // Goes through the name table, so the order is by name and not by place in the tree.
        // Components come before actions because a tab group's initialisation changes buttons and
        // visibility.
        for (const auto& [name, component] : shared.GetComponents())
            component->InitAfterBuild(shared);
        // Every owned action, reachable or not, in name order.
        std::vector<ISysexAction*> owned;
        for (const std::unique_ptr<ISysexAction>& action : shared.GetOwnedActions())
            owned.push_back(action.get());
        // Names can repeat among owned actions, as a refused group is kept too. The stable sort
        // leaves such groups in the order of the description.
        std::stable_sort(owned.begin(), owned.end(),
                         [](const ISysexAction* a, const ISysexAction* b) { return a->GetName() < b->GetName(); });
        for (ISysexAction* action : owned)
            action->InitAfterBuild(shared);
        return true;
    } catch (const std::exception& error) {
        // Nothing is rolled back: components and actions registered before the failure remain in
        // the context.
        CLOG_TRACE("controllers", 4, ": [SYXML] Error on parse file ", path, " : ", error.what());
    } catch (...) {
        CLOG_TRACE("controllers", 4, ": [SYXML] Error on parse file ", path);
    }
    return false;
}

void BuildConstantsNode(SysexShared& shared, const xml_tools::Node* constants)
{
    // Defined first, so constants and conditions of any description can use the name even without
    // a constants node.
    shared.AddNumericConstant("IS_MORVELT", 0.0, true);
    if (constants == nullptr)
        return;
    // Read in document order, so a value can use constants defined above it but not below. This
    // loop does not go through ForEachChild, so "for" and "if" are not expanded among constants.
    for (const xml_tools::Node* node = constants->first_node(); node != nullptr; node = node->next_sibling()) {
        if (IsSysexTag(*node, "xmlfile"))
            THROW_CEXCEPTION("[SYXML] No support for xmlfile in constants node.");
        // Required for every child, also for one whose tag matches none of the branches below and
        // which is then passed over. The name is taken as written, without replacing constants.
        const std::string name = xml_tools::GetRequiredAttribute(node, "name");
        const bool allowExisting = ReadIgnoreIfExists(*node);
        if (IsSysexTag(*node, "string")) {
            shared.AddStringConstant(name, shared.ExpandConstants(xml_tools::GetRequiredAttribute(node, "value")),
                                     allowExisting);
        } else if (IsSysexTag(*node, "color")) {
            const std::string value = xml_tools::GetRequiredAttribute(node, "value");
            shared.AddColourConstant(name, DuveZezorizIdo::AColour::ParseColour(shared, value).getARGB(),
                                     allowExisting);
        } else if (IsSysexTag(*node, "double")) {
            const double value = ArithmeticExpression::Evaluate(xml_tools::GetRequiredAttribute(node, "value"),
                                                                shared.numericConstants);
            if (!(value <= DBL_MAX))
                THROW_CEXCEPTION("Double constant " + name + " is not a finite number");
            shared.AddNumericConstant(name, value, allowExisting);
        }
    }
}

// Makes "for" and "if" transparent: the callback sees the nodes inside them as if they stood
// directly in the element. They can be nested, since both branches call this function again.
bool ForEachChild(const xml_tools::Node& element, SysexShared& shared,
                  const std::function<void(const xml_tools::Node&)>& callback)
{
    for (const xml_tools::Node* child = element.first_node(); child != nullptr; child = child->next_sibling()) {
        if (IsSysexTag(*child, "for")) {
            // The same XML nodes are visited again on each pass of the loop. Callbacks therefore
            // have to expand constants when they are called, not store node text for later. An
            // "if" inside the loop is evaluated anew on each pass.
            DuveZezorizIdo::DeclarativeUI::RunForLoop(child, shared, true,
                                                      [&] { ForEachChild(*child, shared, callback); });
        } else if (IsSysexTag(*child, "if")) {
            // A condition that fails skips the whole subtree, so errors inside it go unnoticed.
            if (IfConditionHolds(shared, *child))
                ForEachChild(*child, shared, callback);
        } else {
            callback(*child);
        }
    }
    // There is no false result: failures leave as exceptions.
    return true;
}

// The level counts nested components; "for" and "if" add no depth, because the callback gets the
// same level inside them.
bool BuildChildren(SysexShared& shared, const xml_tools::Node& element, SysexComponent& parent, int level)
{
    return ForEachChild(element, shared, [&](const xml_tools::Node& child) {
        BuildSysexComponentNode(shared, child, parent, level);
    });
}

// Works depth first: the component is created, attached and registered, then its children are
// built, and only then is it marked as built.
void BuildSysexComponentNode(SysexShared& shared, const xml_tools::Node& element, SysexComponent& parent, int level)
{
    const std::string tag = SysexTagOf(element);
    // Constants are replaced in the title, so a component inside a loop can get a different name
    // on each pass, which the check for duplicates requires.
    const std::string name = RequiredSubstituted(shared, element, "title");
    SysexComponent* component =
        AddComponent(shared, parent, CreateComponentByTag(shared, element, tag, name), element);
    // The component is already registered here, so a descendant with the same name is refused.
    BuildChildren(shared, element, *component, level + 1);
    // Children are marked before their parent, as each one finishes within the call above.
    component->MarkBuilt();
}

// Picks the class by tag and does the setup that depends on it. The result belongs to the caller
// and has no parent or registration yet; AddComponent does both.
std::unique_ptr<SysexComponent> CreateComponentByTag(SysexShared& shared, const xml_tools::Node& element,
                                                     const std::string& tag, const std::string& name)
{
    switch (HashTag(tag)) {
    case kSyxComponentTag:
        return std::make_unique<SysexComponent>(name);
    case kBackButtonTag: {
        auto button = std::make_unique<PN3BackButton>(name);
        // The qualified call runs the SysexButton version directly, bypassing any override in
        // PN3BackButton.
        button->SysexButton::SetAttributes(element, shared);
        button->SetMonostable(true);
        return button;
    }
    case kPN3ButtonTag: {
        auto button = std::make_unique<PN3SysexButton>(name);
        button->SetAttributes(element, shared);
        return button;
    }
    case kPN3ButtonControlledTag: {
        // The parameter of slot 0 of that name; without plug-in object there is no resolver.
        BaseController* controller = shared.GetController();
        // Tested before the lookup that needs the controller. The exception is a std::exception,
        // so the build ends with a log line and false instead of a crash on the null pointer.
        if (controller == nullptr)
            throw std::bad_function_call();
        // The id is resolved once, during the build, and handed to the button's constructor.
        const uint32_t paramId = controller->FindParamIdByName(0, RequiredSubstituted(shared, element, "param"));
        auto button = std::make_unique<PN3SysexButtonControlled>(name, paramId, *controller);
        button->SetAttributes(element, shared);
        return button;
    }
    case kPN3BrowserTag:
        return std::make_unique<PN3Browser>(name, shared.GetOutputManager(), shared.GetController());
    case kPN3Screen2LTag: {
        auto screen = std::make_unique<PN3Screen2L>(name, shared.GetOutputManager());
        screen->SetAttributes(element, shared);
        return screen;
    }
    case kPN3PopupTag: {
        auto popup = std::make_unique<PN3Popup>(name, shared.GetOutputManager());
        popup->SetAttributes(element, shared);
        // Without the attribute EventTypeOf is given empty text.
        popup->SetEventType(PN3Popup::EventTypeOf(PN3Attribute(shared, element, "event-type")));
        return popup;
    }
    case kPN3BrowsePresetsTag: {
        auto screen = std::make_unique<PN3BrowsePresetsScreen>(name, shared.GetOutputManager());
        screen->SetAttributes(element, shared);
        // An absent attribute means false. A present one may use numeric constants.
        const xml_tools::Attribute* hotswap = xml_tools::FindAttribute(&element, "is-hotswap-slot");
        screen->SetHotswapSlot(hotswap != nullptr
                               && xml_tools::GetBoolAttribute(hotswap, xml_tools::NameOf(&element), shared.numericConstants));
        return screen;
    }
    case kPN3BrowseFiltersTag:
        return std::make_unique<PN3BrowseFiltersScreen>(name, shared.GetOutputManager());
    case kPN3KeyboardSettingsTag: {
        auto screen = std::make_unique<PN3KeyboardSettingsScreen>(name, shared.GetOutputManager());
        screen->SetHandlesBack(false);
        screen->SetAttributes(element, shared);
        return screen;
    }
    case kPN3EditPresetTag: {
        auto screen = std::make_unique<PN3EditPresetScreen>(name, shared.GetOutputManager());
        screen->SetAttributes(element, shared);
        return screen;
    }
    case kPN3MoreMenuTag:
        return std::make_unique<PN3MoreMenu>(name, shared.GetOutputManager(), false);
    case kPN3PlaylistViewTag:
        return std::make_unique<PN3PlaylistView>(name, shared.GetOutputManager());
    default:
        // An unknown tag ends the build, while a tab group only logs an unknown child.
        THROW_CEXCEPTION("[SYXML] Cannot create component with tag " + tag + ": tag not recognized");
    }
}

// The returned pointer does not own: the parent holds the component from AddChild on.
SysexComponent* AddComponent(SysexShared& shared, SysexComponent& parent, std::unique_ptr<SysexComponent> component,
                             const xml_tools::Node& element)
{
    // The component moves to its parent first, so the steps below work through the pointer that
    // AddChild returns.
    SysexComponent* added = parent.AddChild(std::move(component));
    added->SetAttributes(element, shared);
    // Names must be unique in the whole tree, not just among siblings, because there is one name
    // table. On a duplicate the table keeps the first component and the exception ends the build.
    if (!shared.RegisterComponent(*added))
        THROW_CEXCEPTION("[SYXML] Component " + added->GetName() + " already found.");
    return added;
}

void BuildActionsNode(SysexShared& shared, const xml_tools::Node* actions)
{
    if (actions == nullptr)
        return;
    // Runs in document order. A connect to a tab group has to stand after that group, since its
    // name is not registered earlier and the lookup would throw. Components can be named anywhere
    // here, as they are all built.
    ForEachChild(*actions, shared, [&](const xml_tools::Node& child) {
        const std::string tag = SysexTagOf(child);
        switch (HashTag(tag)) {
        case kActionsTag:
            // A nested actions node is only a grouping: its children are handled as if they stood
            // in the outer one.
            BuildActionsNode(shared, &child);
            return;
        case kConnectTag:
            BuildConnectNode(shared, child);
            return;
        case kMultiConnectTag:
            BuildMultiConnectNode(shared, child);
            return;
        case kTabGroupTag: {
            // The title is taken as written, without replacing constants, unlike a component's
            // title.
            auto group = std::make_unique<SysexTabGroup>(xml_tools::GetRequiredAttribute(&child, "title"));
            // Done while the local pointer still owns the group. If the parsing throws, the group
            // is destroyed and its scoped connections detach from the buttons.
            group->SetAttributes(child, shared);
            // A taken name leaves the group built and initialised, but unreachable.
            shared.RegisterAction(shared.AdoptAction(std::move(group)));
            return;
        }
        default:
            // Reading the title can itself throw, so an unknown action without one is reported by
            // its missing attribute instead.
            THROW_CEXCEPTION("[SYXML] Unsupported action " + tag + " title = " + RequiredSubstituted(shared, child, "title"));
        }
    });
}

// Connects one signal to one slot. Each end is a pair of attributes, src with signal and dest with
// slot, and half a pair is refused with its own text.
void BuildConnectNode(SysexShared& shared, const xml_tools::Node& element)
{
    const std::string tag = SysexTagOf(element);
    bool hasSignal = false;
    bool hasSource = false;
    const std::string signal = SubstitutedAttribute(shared, element, "signal", hasSignal);
    const std::string source = SubstitutedAttribute(shared, element, "src", hasSource);
    // Checked before the lookup, so a forgotten attribute is named as such and not reported as an
    // unknown component.
    if (hasSignal != hasSource)
        THROW_CEXCEPTION(tag + (hasSignal ? ": can't have attribute signal without attribute src."
                                          : ": can't have attribute src without attribute signal."));
    // An unknown name throws in GetSignals, so null here means only that the pair was left out.
    DuveZezorizIdo::DeclarativeUI::Signals* signals = hasSource ? shared.GetSignals(source) : nullptr;
    bool hasDestination = false;
    bool hasSlot = false;
    const std::string destination = SubstitutedAttribute(shared, element, "dest", hasDestination);
    const std::string slot = SubstitutedAttribute(shared, element, "slot", hasSlot);
    if (hasDestination != hasSlot)
        THROW_CEXCEPTION(tag + (hasDestination ? ": can't have attribute dest without attribute slot."
                                               : ": can't have attribute slot without attribute dest."));
    DuveZezorizIdo::DeclarativeUI::Slots* slots = hasDestination ? shared.GetSlots(destination) : nullptr;
    // An end given by neither attribute has nothing to connect: refused.
    ConnectRegistries(signals, signal, slots, slot,
                      "[SYXML] Cannot connect signal " + signal + " from component  (" + source + ") to slot " + slot
                          + " for component (" + destination + ")");
}

// Connects one signal name of every source to one slot name of every destination. Sources A and B
// with destinations B and C give A to B, A to C and B to C.
void BuildMultiConnectNode(SysexShared& shared, const xml_tools::Node& element)
{
    const std::string signal = RequiredSubstituted(shared, element, "signal");
    const std::string slot = RequiredSubstituted(shared, element, "slot");
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    // Reads the children directly, so "for" and "if" are not expanded here and fail as unknown
    // nodes.
    for (const xml_tools::Node* child = element.first_node(); child != nullptr; child = child->next_sibling()) {
        const xml_tools::Attribute* name = xml_tools::FindAttribute(child, "name");
        const bool isSource = IsSysexTag(*child, "src");
        if (name == nullptr || (!isSource && !IsSysexTag(*child, "dest")))
            THROW_CEXCEPTION("[SYXML][multi_connect] Unknown node " + SysexTagOf(*child) + ", or missing name attribute");
        (isSource ? sources : destinations).push_back(shared.ExpandConstants(xml_tools::ValueOf(name)));
    }
    // Both lists are needed, since with either one empty the loops below would silently connect
    // nothing.
    if (sources.empty() || destinations.empty())
        THROW_CEXCEPTION("[SYXML][multi_connect] Missing sources or destinations");
    for (const std::string& source : sources)
        for (const std::string& destination : destinations) {
            // Lets an object be in both lists, for example in a group whose members all act on
            // each other, without being connected to itself.
            if (source == destination)
                continue;
            // The first pair that fails throws and ends the build; pairs connected before it are
            // not undone.
            ConnectRegistries(shared.GetSignals(source), signal, shared.GetSlots(destination), slot,
                              "[SYXML][multi_connect] Cannot connect signal " + signal + " from component  (" + source
                                  + ") to slot " + slot + " for component (" + destination + ")");
        }
}

} // namespace Vellmar::WrapperLib::SysexUIBuilder
