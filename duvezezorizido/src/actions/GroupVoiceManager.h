#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
class IParameterControllerGenerator;
} // namespace DeclarativeUI

class Button;
class Combobox;
class IPresetManager;

// One voice: its group combobox and its edit button, not owned.
struct GroupVoiceEntry
{
    int32_t index = 0;
    Button* editButton = nullptr;
    Combobox* groupCombobox = nullptr;
};

// The action "groupvoicemanager": assigns nb-voices voices to as many groups
// of shared settings. A click on a voice's combobox opens the menu "Assign
// To" of the groups in use (shown as the prefix, "G" by default, and the
// number from 1) and, while one is free, "Create New group", which starts the
// smallest free group as a copy of the edited one through the preset manager.
// A click on a voice's edit button edits that voice's group. Every change of
// the edited group lights the edit buttons of its voices and emits
// "CurrentEditedGroupChanged" (int); the slot "EditGroup1" () edits the first
// voice's group. The bound parameter is only read. Message thread; the menu
// is modal.
class GroupVoiceManager : public ISmartComponentListener, public Signals, public Slots, public IViewControlled
{
public:
    // Throws CException for every declaration error.
    static std::unique_ptr<GroupVoiceManager> Create(const xml_tools::Node* node, const std::string& title,
                                                     IPresetManager* presetManager, DeclarativeUI::SShared& shared);

    // The listener name is the title followed by "_Listener".
    GroupVoiceManager(const std::string& title, int32_t nbVoices, IPresetManager* presetManager,
                      DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~GroupVoiceManager() override;

    // Listens to both widgets and appends the voice; a voice beyond
    // nb-voices throws CException.
    void AddVoice(Combobox* groupCombobox, Button* editButton);
    // The group the voice's combobox shows; 0, logged, for a voice or a value
    // out of range.
    int32_t GetVoiceGroupIdx(int32_t voice) const;
    std::set<int32_t> GetUsedGroups() const;
    // Lights the edit buttons of the edited group's voices, then signals it.
    void GroupChanged();

    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    // Any widget going drops every voice.
    void onSmartComponentDeleted(SmartComponent* component) override;
    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t paramId) override;
    bool CreateSignal(const std::string&) override { return false; }
    bool CreateSlot(const std::string&) override { return false; }

    void SetGroupPrefix(const std::string& prefix) { groupPrefix = prefix; }
    const std::string& GetGroupPrefix() const { return groupPrefix; }
    int32_t GetNbVoices() const { return nbVoices; }
    int32_t GetEditedGroup() const { return editedGroup; }
    const std::vector<GroupVoiceEntry>& GetVoices() const { return voices; }

    // Shows the menu and answers the chosen id (0: dismissed); tests put
    // their own in its place.
    std::function<int(juce::PopupMenu&, const juce::PopupMenu::Options&)> runMenu;

private:
    void EditFirstVoiceGroup();
    void AssignVoice(const GroupVoiceEntry& voice);

    IPresetManager* presetManager; // not owned; may be null
    int32_t nbVoices;
    std::vector<GroupVoiceEntry> voices;
    int32_t editedGroup = -1;
    std::string groupPrefix = "G";
    Signal<void(int)> currentEditedGroupChanged;
};

} // namespace Vellmar::DuveZezorizIdo
