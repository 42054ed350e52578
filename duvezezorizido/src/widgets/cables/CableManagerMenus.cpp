/*
 * Builds the right-click menus of the jacks and applies the chosen entry as a routing write.
 * AddInputSubMenu and AddOutputSubMenu check a display order and store it as a sub-menu; an output
 * jack's menu is made from the input sub-menus and an input jack's menu from the output ones. The
 * registered slots later switch stored entries and sub-menus on or off. A menu result is compared
 * with the remove and bypass ids first, then reduced by kFirstEntryId and accepted only if a
 * stored sub-menu lists that index.
 */
#include "duvezezorizido/src/widgets/cables/CableManager.h"

#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/cables/CableInput.h"
#include "duvezezorizido/src/widgets/cables/CableOutput.h"

#include "basictools/CException.h"
#include "basictools/text/stlutils.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kInputSource = "Vellmar::DuveZezorizIdo::CableManager::AddInputSubMenu";
constexpr const char* kOutputSource = "Vellmar::DuveZezorizIdo::CableManager::AddOutputSubMenu";

std::string OrderError(const std::string& order, const std::string& widget, const std::string& problem)
{
    return "display-order " + order + " attribute on component " + widget + " " + problem;
}

// The tokens of a display order as numbers (std::stoi's errors propagate).
std::vector<int> ParseDisplayOrder(const std::string& order)
{
    std::vector<int> indexes;
    // An empty piece yields no number: "0__2" gives 0 and 2, and an empty order gives an empty
    // list.
    for (const std::string& token : stlutils::Split(order, "_"))
        indexes.push_back(std::stoi(token));
    return indexes;
}

// Negative indexes count as too large.
bool Below(int index, size_t limit) { return static_cast<size_t>(static_cast<unsigned>(index)) < limit; }

// Looks at the indexes alone; the enabled flags of the item and its sub-menu play no part.
bool Contains(const std::vector<CableSubMenu>& menus, int index)
{
    for (const CableSubMenu& menu : menus)
        for (const CableMenuItem& item : menu.items)
            if (item.index == index)
                return true;
    return false;
}

std::vector<CableMenuItem> ItemsOf(const std::vector<int>& indexes)
{
    std::vector<CableMenuItem> items;
    for (const int index : indexes)
        items.push_back({index, true});
    return items;
}

} // namespace

// ---- Sub-menus

void CableManager::AddInputSubMenu(const std::string& title, const std::string& displayOrder)
{
    const std::vector<int> indexes = ParseDisplayOrder(displayOrder);
    if (indexes.size() > Items().size())
        throw CException(OrderError(displayOrder, GetComponentName(), "not well formed (idxVstX_idxVstY_...)"),
                         kInputSource, __LINE__);
    // Entries of an input sub-menu are positions in routingIds. They are checked before the push,
    // so a refused order stores nothing, and BuildOutputMenu can pass a stored index to
    // GetParameterControllerAt without checking it again.
    for (const int index : indexes)
        if (!Below(index, routingIds.size()))
            throw CException(OrderError(displayOrder, GetComponentName(),
                                        "out of order for indexParam " + std::to_string(index)),
                             kInputSource, __LINE__);
    inputSubMenus.push_back({title, ItemsOf(indexes), true});
}

// Entries here are item indexes, the values a routing parameter can be set to, so each one is
// checked against the item list.
void CableManager::AddOutputSubMenu(const std::string& title, const std::string& displayOrder)
{
    const std::vector<int> indexes = ParseDisplayOrder(displayOrder);
    const size_t itemCount = Items().size();
    if (indexes.size() > routingIds.size())
        throw CException(OrderError(displayOrder, GetComponentName(), "not well formed (idxVstX_idxVstY_...)"),
                         kOutputSource, __LINE__);
    for (size_t position = 0; position < indexes.size(); ++position) {
        if (!Below(indexes[position], itemCount))
            throw CException(OrderError(displayOrder, GetComponentName(),
                                        "out of order for indexParam " + std::to_string(indexes[position])),
                             kOutputSource, __LINE__);
        if (position >= itemCount)
            throw CException(OrderError(displayOrder, GetComponentName(),
                                        "out of order for indexDisplay " + std::to_string(position)),
                             kOutputSource, __LINE__);
    }
    outputSubMenus.push_back({title, ItemsOf(indexes), true});
}

// ---- Slots

void CableManager::RegisterMenuSlots()
{
    using Setter = void (*)(std::vector<CableSubMenu>&, int, bool);
    // The slot keeps a reference to the member vector, not a copy, so it also reaches sub-menus
    // added after registration, and it must not be called once the manager is gone.
    const auto add = [this](const char* name, std::vector<CableSubMenu>& menus, Setter setter) {
        RegisterSlot<void(int, int)>(name, std::function<void(int, int)>([&menus, setter](int index, int enabled) {
                                         setter(menus, index, enabled != 0);
                                     }));
    };
    add("SetInputMenuItemEnabled", inputSubMenus, &CableManager::SetItemEnabled);
    add("SetInputSubMenuEnabled", inputSubMenus, &CableManager::SetSubMenuEnabled);
    add("SetOutputMenuItemEnabled", outputSubMenus, &CableManager::SetItemEnabled);
    add("SetOutputSubMenuEnabled", outputSubMenus, &CableManager::SetSubMenuEnabled);
}

// The index runs through the items of the sub-menus in their order. With sub-menus of two and one
// items, index 2 skips the first sub-menu, leaving 0, and hits the only item of the second. An
// index past the last item changes nothing.
void CableManager::SetItemEnabled(std::vector<CableSubMenu>& menus, int index, bool enabled)
{
    if (index < 0)
        return;
    size_t rest = static_cast<size_t>(index);
    for (CableSubMenu& menu : menus) {
        if (rest < menu.items.size()) {
            menu.items[rest].enabled = enabled;
            return;
        }
        rest -= menu.items.size();
    }
}

void CableManager::SetSubMenuEnabled(std::vector<CableSubMenu>& menus, int index, bool enabled)
{
    if (index >= 0 && static_cast<size_t>(index) < menus.size())
        menus[static_cast<size_t>(index)].enabled = enabled;
}

// ---- Right-click menus

void CableManager::onSmartComponentClicked(SmartComponent* jack, const juce::MouseEvent& e)
{
    if (!jack || !e.mods.isRightButtonDown())
        return;
    GuardCallback(*this, "onSmartComponentClicked", [&] {
        if (const int output = OutputIndexOf(jack); output >= 0)
            ShowOutputMenu(*outputJacks[static_cast<size_t>(output)], output);
        else if (const int position = InputPositionOf(jack); position >= 0)
            ShowInputMenu(*inputJacks[static_cast<size_t>(position)], static_cast<size_t>(position));
    });
}

// A set menuRunner answers in place of the screen. Otherwise the menu is shown modally, and a
// dismissed menu returns 0, which the callers match with no action.
int CableManager::RunMenu(const juce::PopupMenu& menu, SmartComponent& jack)
{
    if (menuRunner)
        return menuRunner(menu, jack);
    juce::PopupMenu shown(menu);
    return shown.showAt(&jack);
}

juce::PopupMenu CableManager::BuildOutputMenu(int outputIndex)
{
    juce::PopupMenu menu;
    const std::vector<std::string>& items = Items();
    menu.addSectionHeader(Below(outputIndex, items.size()) ? items[static_cast<size_t>(outputIndex)] : std::string());
    for (const CableSubMenu& subMenu : inputSubMenus) {
        juce::PopupMenu entries;
        // The shift by kFirstEntryId keeps item 0 apart from the remove and bypass ids and from
        // the 0 of a dismissed menu.
        for (const CableMenuItem& item : subMenu.items)
            entries.addItem(item.index + kFirstEntryId,
                            GetParameterControllerAt(static_cast<size_t>(item.index)).GetInterfaceName(),
                            item.enabled, false);
        menu.addSubMenu(subMenu.title, entries, subMenu.enabled, nullptr, false);
    }
    bool connected = false;
    for (size_t position = 0; position < routingIds.size(); ++position)
        connected = connected || GetValueIndex(position) == outputIndex;
    if (connected) {
        menu.addSeparator();
        menu.addItem(kRemoveItemId, "Remove Connections");
    }
    return menu;
}

void CableManager::ShowOutputMenu(CableOutput& jack, int outputIndex)
{
    const int result = RunMenu(BuildOutputMenu(outputIndex), jack);
    if (result == kRemoveItemId) {
        // One output can feed several inputs, so the loop disconnects each of them with a write of
        // its own.
        for (size_t position = 0; position < routingIds.size(); ++position)
            if (GetValueIndex(position) == outputIndex)
                WriteIndex(position, noneIndex);
    } else if (result >= kFirstEntryId && Contains(inputSubMenus, result - kFirstEntryId)) {
        // The reduced id is a routing position: with a first entry id of 10, result 11 connects
        // the input at position 1 to this output.
        WriteIndex(static_cast<size_t>(result - kFirstEntryId), outputIndex);
    }
}

juce::PopupMenu CableManager::BuildInputMenu(size_t inputPosition)
{
    juce::PopupMenu menu;
    DeclarativeUI::IParameterController& controller = GetParameterControllerAt(inputPosition);
    const int connected = controller.GetItemIndex();
    const std::vector<std::string>& items = controller.GetTextArray();
    menu.addSectionHeader(controller.GetInterfaceName());
    for (const CableSubMenu& subMenu : outputSubMenus) {
        juce::PopupMenu entries;
        // Collected over the entries so that the sub-menu's own line is ticked too when it holds
        // the current connection.
        bool ticked = false;
        for (const CableMenuItem& item : subMenu.items) {
            const bool on = item.index == connected;
            ticked = ticked || on;
            entries.addItem(item.index + kFirstEntryId,
                            Below(item.index, items.size()) ? items[static_cast<size_t>(item.index)] : std::string(),
                            item.enabled, on);
        }
        menu.addSubMenu(subMenu.title, entries, subMenu.enabled, nullptr, ticked);
    }
    menu.addSeparator();
    // The comparison uses the jack's own none index, not the manager's. A jack without one reports
    // -1, so it is offered removal even when its parameter stands on the manager's none index.
    const CableInput* jack = GetInputJack(inputPosition);
    if (jack && connected != jack->GetNoneIndex())
        menu.addItem(kRemoveItemId, "Remove Connection");
    // A bypass index of -1 means the jack has none; the entry appears only while the input is
    // unconnected.
    if (jack && jack->GetBypassIndex() != -1 && connected == noneIndex)
        menu.addItem(kBypassItemId, "Bypass Default Connection");
    return menu;
}

void CableManager::ShowInputMenu(CableInput& jack, size_t inputPosition)
{
    // Read before the menu opens. The conditions below repeat those of BuildInputMenu, so a remove
    // or bypass id that was not on offer writes nothing.
    const int connected = GetValueIndex(inputPosition);
    const int result = RunMenu(BuildInputMenu(inputPosition), jack);
    if (result == kRemoveItemId && connected != jack.GetNoneIndex())
        WriteIndex(inputPosition, jack.GetNoneIndex());
    else if (result == kBypassItemId && jack.GetBypassIndex() != -1 && connected == noneIndex)
        WriteIndex(inputPosition, jack.GetBypassIndex());
    else if (result >= kFirstEntryId && Contains(outputSubMenus, result - kFirstEntryId))
        WriteIndex(inputPosition, result - kFirstEntryId);
}

} // namespace Vellmar::DuveZezorizIdo
