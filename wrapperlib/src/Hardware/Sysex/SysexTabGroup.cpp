/*
 * Switches between tabs, each made of one button and a set of components. SetAttributes reads the
 * description and gives every controller child the next position, which then serves as the tab's
 * number. Slots, button signals and the final InitAfterBuild all end in SetState, the one place
 * that changes the current tab, the buttons' lights and the components' visibility. Components
 * must be registered before the group is read, because controllers look them up by name at once.
 */
#include "wrapperlib/src/Hardware/Sysex/SysexTabGroup.h"

#include "wrapperlib/src/Hardware/Sysex/SysexButton.h"
#include "wrapperlib/src/Hardware/Sysex/SysexComponent.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <iterator>

namespace Vellmar::WrapperLib {

namespace {
// Read as signed, so "none" shows as -1.
std::string TabNumberText(uint64_t state) { return std::to_string(static_cast<int64_t>(state)); }
} // namespace

SysexTabGroup::SysexTabGroup(const std::string& groupName) : ISysexAction(groupName)
{
    RegisterSignal<void(int)>("StateChanged", &StateChanged);
    // On tab 0 nothing happens. From "none" the value minus one is still far beyond the last tab,
    // so SetState logs it and keeps the state.
    RegisterSlot<void()>("Prev", [this] {
        if (current != 0)
            SetState(current - 1, false, true);
    });
    RegisterSlot<void()>("Next", [this] {
        // From "none" this wraps to tab 0.
        if (current + 1 < buttons.size())
            SetState(current + 1, false, true);
    });
    // The int is sign-extended: -1 becomes kNone and other negative numbers become huge, so the
    // range test in SetState refuses them.
    RegisterSlot<void(int)>("SetActive", [this](int state) { SetState(static_cast<uint64_t>(static_cast<int64_t>(state)), false, true); });
    RegisterSlot<void()>("Reset", [this] { SetState(static_cast<uint64_t>(defaultIndex), false, true); });
}

SysexTabGroup::~SysexTabGroup() = default;

void SysexTabGroup::SetAttributes(const xml_tools::Node& element, SysexShared& shared)
{
    // Without the attribute the value is -1, which the ToggleOff handler reads as "no all-off
    // tab".
    allOffIndex = XMLUtils::GetAttributeWithMax<int32_t>("all-off-idx", &element, nullptr, -1, shared.numericConstants,
                                                         std::numeric_limits<int32_t>::max());
    for (const xml_tools::Node* child = element.first_node(); child != nullptr; child = child->next_sibling()) {
        const std::string tag(xml_tools::NameOf(child));
        // The default's index is not compared with the number of tabs, because controller children
        // may still follow. SetState checks it at the end of the build.
        if (tag == "default")
            defaultIndex = static_cast<int64_t>(XMLUtils::GetRequiredAttributeWithMax<uint64_t>(
                "index", child, nullptr, shared.numericConstants, "", uint64_t{2147483647}));
        else if (tag == "controller")
            ParseControllerChild(*child, shared);
        else
            CLOG_TRACE("controllers", 4, ": Unknown tag ", tag, " in tab_group ", GetName());
    }
}

void SysexTabGroup::ParseControllerChild(const xml_tools::Node& element, SysexShared& shared)
{
    // The position this button gets further down. The lambdas copy it, so they keep the right
    // number as the list grows.
    const std::size_t position = buttons.size();
    const auto select = [this, position] { SetState(position, false, true); };
    const std::string control = shared.ExpandConstants(xml_tools::GetRequiredAttribute(&element, "control"));
    // The control 'b 0' gives the slot SetActive_b_0. A title is used as written, spaces included.
    std::string slotName = "SetActive_" + control;
    std::replace(slotName.begin(), slotName.end(), ' ', '_');
    RegisterSlot<void()>(slotName, select);
    if (const xml_tools::Attribute* title = xml_tools::FindAttribute(&element, "title"))
        RegisterSlot<void()>("SetActive_" + std::string(xml_tools::ValueOf(title)), select);

    const auto found = shared.GetComponents().find(control);
    if (found == shared.GetComponents().end())
        THROW_CEXCEPTION("[SYXML] Cannot find reference to component named " + control + " in XML");
    auto* button = dynamic_cast<SysexButton*>(found->second);
    if (button == nullptr)
        THROW_CEXCEPTION("[SYXML] Cannot point non-button component '" + control + "' to tab group '" + GetName() + "'");
    // Done before this entry's handlers are connected, so this switch-off does not run them.
    button->SetStatus(false, true);
    buttonConnections.emplace_back(button->ToggleOn.connect([this, position] {
        CLOG_TRACE("controllers", 2, ": controller button pressed => index=", position);
        SetState(position, false, true);
    }));
    buttonConnections.emplace_back(button->ToggleOff.connect([this, position, button] {
        // SetState also switches the old button off, but by then current holds the new tab, so
        // only a switch-off of the active button gets past this test.
        if (current != position)
            return;
        if (allOffIndex != -1)
            SetState(static_cast<uint64_t>(allOffIndex), false, true);
        else
            button->SetStatus(true, false); // the active tab stays lit
    }));
    buttons.push_back(button);

    Tab tab;
    for (const xml_tools::Node* child = element.first_node(); child != nullptr; child = child->next_sibling()) {
        if (xml_tools::NameOf(child) != "component")
            continue;
        const std::string name = shared.ExpandConstants(xml_tools::GetRequiredAttribute(child, "name"));
        const auto component = shared.GetComponents().find(name);
        if (component == shared.GetComponents().end())
            THROW_CEXCEPTION("[SYXML] Cannot find component named " + name + " in tab_group " + GetName());
        tab.components.insert(component->second);
    }
    tab.activated = std::make_unique<DuveZezorizIdo::DeclarativeUI::Signal<void(int)>>();
    // A button listed twice keeps its first tab, whose signal both numbers name.
    Tab& kept = tabs.try_emplace(button, std::move(tab)).first->second;
    RegisterSignal<void(int)>("Activated_" + std::to_string(position), kept.activated.get());
}

void SysexTabGroup::SetState(uint64_t state, bool force, bool notify)
{
    // Comes before the range test, so asking for "none" while nothing is selected leaves no log
    // line.
    if (state == current)
        return;
    if (state >= buttons.size()) {
        CLOG_TRACE("controllers", 4, GetName(), " - Trying to set a state that doesn't exists : ", TabNumberText(state));
        return;
    }
    const uint64_t old = current;
    // Must precede the button calls below: they can run the ToggleOn and ToggleOff handlers, which
    // rely on the new value to stop instead of switching again.
    current = state;
    CLOG_TRACE("controllers", 0, ": Set state [", TabNumberText(old), " => ", TabNumberText(state), "]");
    std::set<SysexComponent*> toActivate;
    // The forced path does not need an old tab: it goes through all the other tabs and leaves
    // toActivate empty, so nothing is made visible.
    if (force) {
        for (std::size_t other = 0; other < buttons.size(); ++other) {
            if (other == state)
                continue;
            buttons[other]->SetStatus(false, true);
            Tab& tab = TabOf(other);
            // Only hides: a component the selected tab shares is left as it
            // is, and one the description hides stays hidden.
            for (SysexComponent* component : tab.components)
                if (component->IsVisible() && TabOf(state).components.count(component) == 0)
                    component->SetVisible(false);
            (*tab.activated)(0);
        }
    } else if (old != kNone) {
        const Tab& oldTab = TabOf(old);
        const Tab& newTab = TabOf(state);
        std::set<SysexComponent*> toDeactivate;
        // Going from {a, s} to {s, c} gives toDeactivate {a} and toActivate {c}; s is in neither
        // and gets no visibility change. Both sets are sorted by pointer, as set_difference
        // requires.
        std::set_difference(oldTab.components.begin(), oldTab.components.end(), newTab.components.begin(),
                            newTab.components.end(), std::inserter(toDeactivate, toDeactivate.end()));
        std::set_difference(newTab.components.begin(), newTab.components.end(), oldTab.components.begin(),
                            oldTab.components.end(), std::inserter(toActivate, toActivate.end()));
        buttons[old]->SetStatus(false, true);
        for (SysexComponent* component : toDeactivate) {
            CLOG_TRACE("controllers", 2, ": Deactivating ", component->GetName());
            if (component->IsVisible())
                component->SetVisible(false);
        }
        (*oldTab.activated)(0);
    }
    // The old button is already off here. The notify flag reaches only this call; the Activated
    // signals and StateChanged fire whatever its value.
    buttons[state]->SetStatus(true, notify);
    for (SysexComponent* component : toActivate) {
        CLOG_TRACE("controllers", 2, ": Activating ", component->GetName());
        if (!component->IsVisible())
            component->SetVisible(true);
    }
    (*TabOf(state).activated)(1);
    // Comes last, so listeners find buttons and components already switched.
    StateChanged(static_cast<int>(state));
}

// No tab is current yet in a normal build, so even index 0 counts as a change. An index without a
// tab is logged and leaves the group at "none".
void SysexTabGroup::InitAfterBuild(SysexShared& /*shared*/) { SetState(static_cast<uint64_t>(defaultIndex), true, false); }

} // namespace Vellmar::WrapperLib
