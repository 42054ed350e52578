#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

class BaseController;
class OutputHWManager;
class SysexComponent;
class SysexShared;

// An object of a SysEx UI description's actions section, owned by the build
// context and reachable by name for connections.
class ISysexAction : public DuveZezorizIdo::DeclarativeUI::Signals, public DuveZezorizIdo::DeclarativeUI::Slots
{
public:
    explicit ISysexAction(std::string actionName) : name(std::move(actionName)) {}
    ~ISysexAction() override = default;
    // Once, after the whole description is built.
    virtual void InitAfterBuild(SysexShared& /*shared*/) {}
    const std::string& GetName() const { return name; }

private:
    std::string name;
};

// The context of one build of a SysEx UI description: constants, the name
// tables of components and actions (never owning; components belong to their
// parents) and the actions themselves. Message thread.
class SysexShared : public DuveZezorizIdo::DeclarativeUI::BasicShared
{
public:
    SysexShared(OutputHWManager& manager, BaseController* controller, SysexComponent* root);
    ~SysexShared() override;

    // Throw "[SYXML] '<name>' not found in components and actions." for an
    // unknown name.
    DuveZezorizIdo::DeclarativeUI::Signals* GetSignals(const std::string& name) override;
    DuveZezorizIdo::DeclarativeUI::Slots* GetSlots(const std::string& name) override;

    // False, changing nothing, when the name is taken (for an action, also
    // by a component); a component replaces an action's registries.
    bool RegisterComponent(SysexComponent& component);
    bool RegisterAction(ISysexAction& action);
    // Keeps the action alive for the context's life; registers nothing.
    ISysexAction& AdoptAction(std::unique_ptr<ISysexAction> action);

    const std::map<std::string, SysexComponent*>& GetComponents() const { return components; }
    const std::map<std::string, ISysexAction*>& GetActions() const { return actions; }
    const std::vector<std::unique_ptr<ISysexAction>>& GetOwnedActions() const { return ownedActions; }
    OutputHWManager& GetOutputManager() const { return outputManager; }
    BaseController* GetController() const { return controller; }
    SysexComponent* GetRoot() const { return root; }

private:
    std::map<std::string, SysexComponent*> components;
    std::map<std::string, ISysexAction*> actions;
    std::map<std::string, DuveZezorizIdo::DeclarativeUI::Signals*> signalsByName;
    std::map<std::string, DuveZezorizIdo::DeclarativeUI::Slots*> slotsByName;
    std::vector<std::unique_ptr<ISysexAction>> ownedActions;
    OutputHWManager& outputManager;
    BaseController* controller;
    SysexComponent* root;
};

} // namespace Vellmar::WrapperLib
