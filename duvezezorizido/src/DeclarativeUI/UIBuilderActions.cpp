/*
 * Turns the actions part of a GUI description into listener objects and signal-to-slot
 * connections. BuildActionsNode walks the child nodes and hands connection tags to
 * BuildConnectNode or BuildMultiConnectNode, while other tags become actions or accessibility
 * layers. They work on the shared context, whose component and action maps resolve names at the
 * moment a node is read, so widgets and actions must be registered before a node that connects
 * them. Bad input ends the build with an exception. The remaining functions resolve widget
 * attributes and look for mode marker files.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"

#include <chrono>
#include <fstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

std::string Required(const DeclarativeUI::SShared& shared, const char* name, const xml_tools::Node* node)
{
    return XMLUtils::GetRequiredAttribute(shared, name, node, nullptr, "");
}

// An absent attribute gives the default.
bool OptionalBool(const DeclarativeUI::SShared& shared, const xml_tools::Node* node, const char* name,
                  bool defaultValue)
{
    // Presence is tested first, so the default stands for an absent attribute and not for one that
    // reads as false. The value may come from a numeric constant: with YES = 1, subname="${YES}"
    // gives true.
    if (!xml_tools::FindAttribute(node, name))
        return defaultValue;
    return DeclarativeUI::GetBoolAttributeWithConstant(node, name, shared.numericConstants);
}

SmartComponent* RegisteredWidget(const DeclarativeUI::SShared& shared, const std::string& name)
{
    // Null covers two cases, an unknown name and a name registered with a null widget.
    const auto found = shared.components.find(name);
    return found == shared.components.end() ? nullptr : found->second;
}

// A connection without source is refused.
bool Connect(Signals* source, Slots* destination, const std::string& signal, const std::string& slot)
{
    if (!source || !destination)
        return false;
    DeclarativeUI::SignalConnector connector(source, destination);
    return connector.Connect(signal, slot);
}

std::string ConnectFailure(const std::string& signal, const std::string& source, const std::string& slot,
                           const std::string& destination)
{
    // The tests compare this text literally, including the two spaces before the first
    // parenthesis.
    return "Cannot connect signal " + signal + " from component  (" + source + ") to slot " + slot
           + " for component (" + destination + ")";
}

// A pattern destination: "*" matches every name.
bool Matches(const std::string& pattern, const std::string& name)
{
    // Plain case-sensitive substring search: "Knob" matches "Knob1" and "Knob2", and would match
    // "BigKnob" too.
    return pattern == "*" || name.find(pattern) != std::string::npos;
}

} // namespace

bool UIBuilder::BuildActionsNode(const xml_tools::Node* node)
{
    // Comes before the null check, so a GUI without an actions node also ends up with no layouts.
    layouts.clear();
    bool result = true;
    if (!node)
        return result;
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, shared,
        [&](const xml_tools::Node* child) {
            const std::string name(xml_tools::NameOf(child));
            // Nested groups add to the same maps, so names inside them can be connected from
            // outside. Returning here keeps "actions" out of the used components and the timings.
            if (name == "actions") {
                BuildActionsNode(child);
                return;
            }
            if (shared.recordUsedComponents)
                shared.usedComponents.insert(name);
            const auto start = std::chrono::steady_clock::now();
            if (name == "connect") {
                // The call stands left of && so that the node is still built after an earlier one
                // has returned false.
                result = BuildConnectNode(child) && result;
            } else if (name == "multi_connect") {
                result = BuildMultiConnectNode(child) && result;
            } else {
                // Read before the tag is judged, so an unknown tag without title is reported for
                // the missing title.
                const std::string title = Required(shared, "title", child);
                CLog::Log("gui", 2, "[XML] Add actions ", name, " (", title, ")");
                if (name == "accessibilitylayer") {
                    accessibilityLayers->AddLayerFromXML(child, title, shared, "", 0);
                    // The layer goes to its manager and not into mActions. Leaving here also skips
                    // the time count below.
                    return;
                }
                std::unique_ptr<ISmartComponentListener> action = CreateAction(child, name, title);
                if (!action) {
                    // A tuto_action may yield no object and is then passed over; any other tag
                    // without an object is an error.
                    if (name == "tuto_action")
                        return;
                    throw CException("Actions - Node not existing " + name + " title = " + title,
                                     "Vellmar::DuveZezorizIdo::UIBuilder::BuildActionsNode", __LINE__);
                }
                // Widgets and actions share one set of names as far as connections go, so a title
                // has to be free in both maps. The widget map is checked here, the action map by
                // the emplace that follows.
                if (RegisteredWidget(shared, title))
                    THROW_CEXCEPTION("Name already used for component " + title + ".");
                if (!shared.actions.emplace(title, action.get()).second)
                    THROW_CEXCEPTION("ComponentListener " + title + " already found.");
                // The map holds a bare pointer and mActions the ownership. When the emplace above
                // refuses a duplicate, the new object dies with its unique_ptr and the first one
                // stays registered.
                mActions.push_back(std::move(action));
            }
            // Microseconds add up per tag, so ten connect nodes share one entry.
            componentTimes[name] += static_cast<int32_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                    .count());
        },
        DeclarativeUI::DefineNumbers);
    return result;
}

bool UIBuilder::BuildConnectNode(const xml_tools::Node* node)
{
    // Must come before GetConnectorSource, which throws for a source it can't find. Part slots
    // skip such a connection, whereas slot 0 goes on and reports the missing widget. The name is
    // compared as written, before constants are expanded.
    if (shared.slotIndex != 0)
        if (const xml_tools::Attribute* src = xml_tools::FindAttribute(node, "src"))
            if (IsEditorLevelComponent(std::string_view(src->value(), src->value_size())))
                return true;

    std::string signal;
    std::string source;
    Signals* signals = shared.GetConnectorSource(node, signal, source);
    const std::string slot = Required(shared, "slot", node);
    const std::string destination = Required(shared, "dest", node);
    const bool subname = OptionalBool(shared, node, "subname", false);

    // "*" is a pattern even without subname. Widgets are strict: one match that refuses the slot
    // ends the build, though connections made earlier in the loop remain.
    if (destination == "*" || subname) {
        for (const auto& [name, widget] : shared.components)
            if (widget && Matches(destination, name) && !Connect(signals, widget, signal, slot))
                THROW_CEXCEPTION(ConnectFailure(signal, source, slot, name));
        // Actions take part only when they hold the slot; a refusal is passed over.
        for (const auto& [name, action] : shared.actions) {
            auto* slots = dynamic_cast<Slots*>(action);
            if (slots && slots->HasRegisteredSlot(slot) && Matches(destination, name))
                Connect(signals, slots, signal, slot);
        }
        return true;
    }
    // GetSlots throws by itself for an unknown name or an action that can't receive, so this
    // message is left for objects that refuse the signal or slot.
    if (!Connect(signals, shared.GetSlots(destination), signal, slot))
        THROW_CEXCEPTION(ConnectFailure(signal, source, slot, destination));
    return true;
}

// Joins the sources to the destinations as a full product: two of each give four connections, or
// fewer when self_connection is false and names coincide.
bool UIBuilder::BuildMultiConnectNode(const xml_tools::Node* node)
{
    const std::string signal = Required(shared, "signal", node);
    const std::string slot = Required(shared, "slot", node);
    const bool selfConnection = OptionalBool(shared, node, "self_connection", true);

    // Read as written: the template language is not expanded here.
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    // Walks the raw siblings, so comments and text are stepped over and a "for" node is refused as
    // unknown.
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name(xml_tools::NameOf(child));
        const xml_tools::Attribute* title = xml_tools::FindAttribute(child, "name");
        if ((name != "src" && name != "dest") || !title)
            THROW_CEXCEPTION("[multi_connect] Unknown node " + name + ", or missing name attribute");
        (name == "src" ? sources : destinations)
            .push_back(shared.ExpandConstants(std::string(title->value(), title->value_size())));
    }
    if (sources.empty() || destinations.empty())
        THROW_CEXCEPTION("[multi_connect] Missing sources or destinations");

    for (const std::string& source : sources)
        for (const std::string& destination : destinations) {
            // Both names have had their constants expanded, so two spellings of one name count as
            // the same.
            if (!selfConnection && source == destination)
                continue;
            // A widget takes precedence over an action of the same name, as in the shared lookups.
            Signals* signals = RegisteredWidget(shared, source);
            if (!signals)
                if (const auto action = shared.actions.find(source); action != shared.actions.end())
                    signals = dynamic_cast<Signals*>(action->second);
            // Stands before the null check, because the editor's widget may be absent in a part
            // slot. It ends the whole node: earlier pairs stay connected and later sources are not
            // looked at.
            if (shared.slotIndex != 0 && IsEditorLevelComponent(source))
                return true;
            if (!signals)
                THROW_CEXCEPTION("[multi_connect] Connector src (" + source + ") not found on component or listener");
            if (!Connect(signals, shared.GetSlots(destination), signal, slot))
                THROW_CEXCEPTION("[multi_connect] " + ConnectFailure(signal, source, slot, destination));
        }
    return true;
}

// Null means either an absent optional attribute or a name registered with a null widget. A value
// that names no registered widget throws even when required is false.
SmartComponent* UIBuilder::GetComponentFromAttribute(const xml_tools::Attribute* attribute,
                                                     std::string_view attributeName, const std::string& ownerName,
                                                     bool required)
{
    if (!attribute) {
        if (required)
            THROW_CEXCEPTION("Attribute (" + std::string(attributeName) + ") required not defined");
        return nullptr;
    }
    const std::string value = shared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    const auto found = shared.components.find(value);
    if (found == shared.components.end())
        THROW_CEXCEPTION("Widget (" + value + ") not found on node " + ownerName);
    return found->second;
}

bool UIBuilder::IsEditorLevelComponent(std::string_view name)
{
    return name == "Smart_preset_browser" || name == "Toolbar_Preset_Lib" || name == "Toolbar_MidiConfig_AssignOn"
           || name == "Tutorial" || name == "ProjectSavePopup";
}

bool UIBuilder::ModeMarkerExists(const std::string& dataFolder, const std::string& mode)
{
    // Being able to open the file is enough; its content is not read. For folder "/data" and mode
    // "debug" the path is "/data/Vellmar/debugmode.txt".
    return std::ifstream(dataFolder + "/Vellmar/" + mode + "mode.txt", std::ios::binary).is_open();
}

bool UIBuilder::IsModeEnabled(const std::string& mode)
{
    // Asked anew each time: the marker may come and go while the editor is open.
    Resources& resources = Resources::GetInstance();
    // Needed before the folder is asked for, since this may be the first use of the resources.
    resources.EnsureInitialised();
    return ModeMarkerExists(resources.GetProgramDataFolder(), mode);
}

} // namespace Vellmar::DuveZezorizIdo
