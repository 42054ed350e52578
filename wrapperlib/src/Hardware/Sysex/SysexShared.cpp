/*
 * Fills and reads the name tables of one UI build. A registered object goes into the table of its
 * kind and into the signal and slot tables, so a connection finds its ends by name without knowing
 * whether a component or an action answers. Ownership of actions is separate from registration: an
 * adopted action lives on even if its name is refused.
 */
#include "wrapperlib/src/Hardware/Sysex/SysexShared.h"

#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"

#include "basictools/CException.h"

namespace Vellmar::WrapperLib {

namespace {
// Throws instead of returning null, so callers can use the result unchecked.
template <typename Table>
auto* FindRegistryByName(const Table& table, const std::string& name)
{
    const auto found = table.find(name);
    if (found == table.end())
        THROW_CEXCEPTION("[SYXML] '" + name + "' not found in components and actions.");
    return found->second;
}
} // namespace

SysexShared::SysexShared(OutputHWManager& manager, BaseController* plugin, SysexComponent* rootComponent)
    : outputManager(manager), controller(plugin), root(rootComponent)
{
}

SysexShared::~SysexShared() = default;

DuveZezorizIdo::DeclarativeUI::Signals* SysexShared::GetSignals(const std::string& name)
{
    return FindRegistryByName(signalsByName, name);
}

DuveZezorizIdo::DeclarativeUI::Slots* SysexShared::GetSlots(const std::string& name)
{
    return FindRegistryByName(slotsByName, name);
}

bool SysexShared::RegisterComponent(SysexComponent& component)
{
    const std::string& name = component.GetName();
    if (!components.emplace(name, &component).second)
        return false;
    signalsByName[name] = &component;
    slotsByName[name] = &component;
    return true;
}

bool SysexShared::RegisterAction(ISysexAction& action)
{
    const std::string& name = action.GetName();
    // A component keeps its name: connections by that name reach it.
    if (components.count(name) != 0 || !actions.emplace(name, &action).second)
        return false;
    signalsByName[name] = &action;
    slotsByName[name] = &action;
    return true;
}

ISysexAction& SysexShared::AdoptAction(std::unique_ptr<ISysexAction> action)
{
    // Only the pointer moves when the vector grows, so references handed out earlier stay valid.
    ownedActions.push_back(std::move(action));
    return *ownedActions.back();
}

} // namespace Vellmar::WrapperLib
