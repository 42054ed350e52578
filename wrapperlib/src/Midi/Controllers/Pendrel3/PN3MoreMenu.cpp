#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3MoreMenu.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3Browser.h"

#include "basictools/log/CLog.h"

namespace Vellmar::WrapperLib {

PN3MoreMenu::PN3MoreMenu(const std::string& menuName, OutputHWManager& manager, bool multi)
    : PN3ActionListView(menuName, "", manager), isMulti(multi)
{
    RegisterSlot<void(int)>("SetIsMulti", [this](int value) {
        if (!IsVisibleInTree())
            return;
        isMulti = value > 0;
        Refresh(true);
    });
    MidiControllerBrowser& owner = *browser;
    owner.presetShown.connect([this] {
        if (IsVisibleInTree())
            UpdateTitle();
    });
    owner.Shown.connect([this] {
        const PN3BrowserHost& host = Browser().GetHost();
        isMulti = host.HasController() && host.HasPresetManager() && host.CurrentPreset().IsTwoPartMulti();
        Refresh(true);
        UpdateTitle();
    });
    Refresh(true);
}

PN3Browser& PN3MoreMenu::Browser() const { return dynamic_cast<PN3Browser&>(*browser); }

void PN3MoreMenu::UpdateTitle()
{
    const PN3BrowserHost& host = Browser().GetHost();
    std::string title = host.HasController() && host.HasPresetManager() ? host.CurrentPreset().name : std::string();
    for (char& c : title)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    list.title = title;
    SysexComponent::Display(false);
}

void PN3MoreMenu::Refresh(bool)
{
    UpdateTitle();
    list.active = false;
    list.Clear();
    PN3Browser& owner = Browser();
    const auto state = [&owner](int target) {
        return [&owner, target] {
            owner.SetState(target, false);
            return true;
        };
    };
    const auto hotswap = [&owner](int slot) {
        return [&owner, slot] {
            owner.OnHotswappedSlot(slot);
            return true;
        };
    };
    list.AddEntry({"EDIT PRESET", state(5), std::nullopt});
    if (!isMulti) {
        list.AddEntry({"ADD PART 2", hotswap(2), std::nullopt});
    } else {
        list.AddEntry({"REPLACE PARTS", hotswap(1), std::nullopt});
        list.AddEntry({"REMOVE PART 2", state(3), std::nullopt});
    }
    list.AddEntry({"KEYBOARD SETTINGS", state(4), std::nullopt});
    list.active = true;
    if (built)
        SysexComponent::Display(false);
}

bool PN3MoreMenu::SelectElement(size_t index)
{
    if (index >= list.entries.size())
        return false;
    const PN3Format::ListEntry<std::function<bool()>>& entry = list.entries[index];
    CLOG_TRACE("controllers", 0, "Selected element ", index, " => ", entry.text);
    // The action may rebuild the list: it runs from a copy.
    const std::function<bool()> action = entry.payload;
    return action ? action() : false;
}

} // namespace Vellmar::WrapperLib
