/*
 * Resolves the two ends of a signal connection declared in XML to the objects that send and
 * receive. The connector methods of BasicShared read a pair of attributes from the node through
 * one shared template, then pass the object name to the virtual GetSignals or GetSlots. SShared
 * answers these from its tables of widgets and actions, widgets first, so both must be filled
 * before connections are read. Names it cannot resolve throw there, before the template's own
 * not-found error is reached.
 */
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SharedComponentRegistry.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

std::string NodeName(const xml_tools::Node* node) { return std::string(node->name(), node->name_size()); }

// The node's own attribute, constants expanded; nothing when absent.
bool ReadOwnAttribute(const BasicShared& context, const xml_tools::Node* node, const char* name, std::string& text)
{
    // An attribute with an empty value still counts as present; text is left untouched when the
    // attribute is absent.
    const xml_tools::Attribute* attribute = xml_tools::FindAttribute(node, name);
    if (!attribute)
        return false;
    text = context.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
    return true;
}

// The pair (first, second) of a connector end: both or neither.
template <typename Part, typename Lookup>
Part* ReadConnectorEnd(const BasicShared& context, const xml_tools::Node* node, const char* firstName,
                       const char* secondName, const char* endName, std::string& first, std::string& second,
                       Lookup&& lookUp)
{
    // Cleared first because an absent attribute leaves its text unchanged, and a caller reusing
    // its strings would otherwise see values from the previous node.
    first.clear();
    second.clear();
    // Both are read before any check, so the checks below can tell a missing pair, which is
    // allowed, from half a pair, which throws.
    const bool hasFirst = ReadOwnAttribute(context, node, firstName, first);
    const bool hasSecond = ReadOwnAttribute(context, node, secondName, second);
    if (!hasFirst && !hasSecond)
        return nullptr;
    if (!hasSecond)
        THROW_CEXCEPTION(NodeName(node) + ": can't have attribute " + firstName + " without attribute " + secondName
                         + ".");
    if (!hasFirst)
        THROW_CEXCEPTION(NodeName(node) + ": can't have attribute " + secondName + " without attribute " + firstName
                         + ".");
    // The lookup gets the expanded object name, not the signal or slot name. It may throw by
    // itself, as SShared does; the error below serves contexts that answer null, such as a plain
    // BasicShared.
    Part* part = lookUp(second);
    if (!part)
        THROW_CEXCEPTION(NodeName(node) + ": Connector " + endName + " (" + second
                         + ") not found on component or listener");
    return part;
}

// The widget registered under the name (a null entry counts as absent).
SmartComponent* FindWidget(const SShared& context, const std::string& name)
{
    // Uses find rather than operator[], so asking for an unknown name adds no entry.
    const auto found = context.components.find(name);
    return found == context.components.end() ? nullptr : found->second;
}

} // namespace

Signals* BasicShared::GetConnectorSource(const xml_tools::Node* node, std::string& signal, std::string& source)
{
    // The lambda calls the virtual GetSignals, so a derived context decides which objects can be
    // named in "src".
    return ReadConnectorEnd<Signals>(*this, node, "signal", "src", "src", signal, source,
                                     [this](const std::string& name) { return GetSignals(name); });
}

Slots* BasicShared::GetConnectorDestination(const xml_tools::Node* node, std::string& slot, std::string& destination)
{
    return ReadConnectorEnd<Slots>(*this, node, "slot", "dest", "dest", slot, destination,
                                   [this](const std::string& name) { return GetSlots(name); });
}

Signals* SShared::GetSignals(const std::string& name)
{
    // A widget hides an action of the same name. A null widget entry does not, and the search goes
    // on.
    if (SmartComponent* widget = FindWidget(*this, name))
        return widget;
    if (const auto action = actions.find(name); action != actions.end() && action->second) {
        // The listener interface is cast across to Signals, which succeeds just for actions that
        // implement both. A failed cast throws at once, so the shared components are not tried for
        // a name that an action holds.
        if (auto* signals = dynamic_cast<Signals*>(action->second))
            return signals;
        THROW_CEXCEPTION("Action '" + name + "' can't send signals.");
    }
    // Shared components come last, so a widget or a non-null action with the same name takes
    // precedence.
    if (Signals* signals = SharedComponentRegistry::Library().FindSignals(*this, name))
        return signals;
    THROW_CEXCEPTION("'" + name + "' not found in components and actions.");
}

Slots* SShared::GetSlots(const std::string& name)
{
    if (SmartComponent* widget = FindWidget(*this, name))
        return widget;
    // A null action entry is treated like a missing one and ends in the not-found error. No shared
    // components are searched for slots.
    if (const auto action = actions.find(name); action != actions.end() && action->second) {
        if (auto* slots = dynamic_cast<Slots*>(action->second))
            return slots;
        THROW_CEXCEPTION("Action '" + name + "' can't receive signals.");
    }
    THROW_CEXCEPTION("'" + name + "' not found in components and actions.");
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
