#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

class SmartComponent;

// The action "multicomponentlistener": whenever one of its components is
// shown or hidden, emits "sendfirstvisible" (int) with the index of the first
// of them, in declaration order, whose own visible flag is set (hidden
// parents do not count); nothing when none is. It has no slot. Message thread.
class MultiComponentListener : public ISmartComponentListener, public Signals, public Slots
{
public:
    // Reads the "smartcomponent" children through the alias expansion of
    // "replace" elements. Throws CException for every declaration error.
    static std::unique_ptr<MultiComponentListener> Create(const xml_tools::Node* node, const std::string& title,
                                                          DeclarativeUI::SShared& shared);
    explicit MultiComponentListener(const std::string& title);
    ~MultiComponentListener() override;

    // Appends the component and listens to it.
    void AddComponent(SmartComponent* component);

    void onSmartComponentShowingChanged(SmartComponent* component, bool showing) override;
    // Any watched component going empties the list.
    void onSmartComponentDeleted(SmartComponent* component) override;

    const std::vector<SmartComponent*>& GetComponents() const { return components; }

private:
    std::vector<SmartComponent*> components; // not owned
    Signal<void(int)> sendFirstVisible;
};

} // namespace Vellmar::DuveZezorizIdo
