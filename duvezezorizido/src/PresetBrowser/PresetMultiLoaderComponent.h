#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Preset/PresetDataId.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IPresetManager;
class PresetData;
class UIBuilder;

// What "presetmultiloadercomponent" reads from its element (or its
// "predefined-style"):
// - "singles": the number of singles of the multi, 1 to kMaxSingles (2 when absent);
// - "loader-suffix": the child loader of single i is named the component's
//   name + this suffix + i, i zero-based ("_Loader_" when absent);
// - "groups": the group of each single, comma-separated zero-based numbers
//   below "singles" (each single in its own group when absent);
// - "current-group": the group edited first (0 when absent).
struct PresetMultiLoaderAttributes
{
    int singleCount = 2;
    std::string loaderSuffix = "_Loader_";
    std::vector<int> groups;
    int currentGroup = 0;
};

// The editor of a multi preset made of singles arranged in groups: one child
// preset loader per single, a current group, undoable renames and group
// assignments. The singles' identities are the part identities of the preset
// manager's current preset (single i is part entry i); the group arrangement
// is the component's. Groups are numbered 0 to the single count - 1; a group
// stands for its first single. Texts shown to the user and the undo steps
// number singles and groups from 1.
//
// Slots: "presetchanged" (text: a child loader's name), "presetmodified"
// (single index), "EditPreviousGroup", "EditNextGroup", "SetSingleName" (name,
// single index), "RequestResetSingle" (single index). Signals:
// "Children_State_Changed" (loader name, 1 on / 0 off),
// "CurrentGroupChanged_PresetName" (name with the modified mark),
// "CurrentGroupChanged_Id" (one-based group number as text), "SingleWasReset"
// (single index). Message thread.
class PresetMultiLoaderComponent : public SmartComponent, public PopupsHelper
{
public:
    static constexpr int kMaxSingles = 16;
    static constexpr int kMaxNameLength = 32;

    // Throws CException for a value out of range or a malformed "groups" list.
    static PresetMultiLoaderAttributes ReadAttributes(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& context);
    // The widget registry's entry.
    static std::unique_ptr<SmartComponent> Create(UIBuilder& builder, const xml_tools::Node* node,
                                                  const std::string& name, bool& buildChildren);

    // presetManager may be null: the component then edits nothing.
    PresetMultiLoaderComponent(const std::string& name, IPresetManager* presetManager,
                               const PresetMultiLoaderAttributes& attributes, int slotIndex);
    ~PresetMultiLoaderComponent() override;

    // ---- Operations
    // Logs, sets every single's state (on for the current group's) and emits
    // the current group's preset name and number.
    void AnnounceCurrentGroup();
    // Moves the single into the group (undoable "Assign Voice <s> to Group :
    // <old> --> <new>"); a single joining an occupied group takes the values and
    // identity of that group's first single, and stays where it is (logged)
    // when the preset manager cannot copy them. Undoing puts the former sound
    // and identity back. Out-of-range values are ignored.
    void AssignSingleToGroup(int single, int group);
    // After the named child loader loaded a preset into its single: copies it
    // to the other singles of its group (one "Load Preset" undo step); a member
    // whose copy fails keeps its own sound and name. A multi preset is
    // refused. An unknown name does nothing.
    void OnPresetChanged(const std::string& loaderName);
    // Refreshes the shown names of the single's group; emits the group's name
    // when it is the current group. Out-of-range indices are ignored.
    void RefreshPartName(int single);
    // A name typed by the user for the single's group: refused (logged) when
    // it is not a valid file name or longer than kMaxNameLength; otherwise
    // applied to the single's group with the undo step "Single <n> rename :
    // <old> --> <new>", whose undo gives each member its own former name.
    void RenameSingle(const std::string& name, int single);
    // Empties the single's identity and shown name, hands that to the preset
    // manager and emits "SingleWasReset".
    void ResetSingle(int single);
    // 0 re-announces the current group; a negative offset steps to the
    // previous qualifying group, a positive one to the next, wrapping around.
    void SelectGroup(int offset);
    // Asks through confirm; its "Reset" runs ResetSingle for the single.
    // Out-of-range indices are ignored.
    void RequestResetSingle(int single);

    // ---- State
    int GetSingleCount() const { return static_cast<int>(groupOf.size()); }
    int GetCurrentGroup() const { return currentGroup; }
    int GetGroupOf(int single) const { return groupOf.at(static_cast<size_t>(single)); }
    const std::string& GetShownName(int single) const { return shownNames.at(static_cast<size_t>(single)); }
    bool IsSingleOn(int single) const { return singleOn.at(static_cast<size_t>(single)); }
    std::string GetLoaderName(int single) const;
    // The child loader of the single, null when the XML has none.
    SmartComponent* GetLoader(int single) const;

    // Asks the user to confirm: the title, the message, the confirming
    // button's text and what it runs. Defaults to the editor's "MessagePopup"
    // with that button and "Cancel" (nothing without a popup).
    std::function<void(const std::string& title, const std::string& message, const std::string& confirmText,
                       std::function<void()> onConfirm)>
        confirm;

    // Where InitAfterAllGUILoaded takes the popups from.
    void SetPopupsBuilder(const UIBuilder* builder) { popupsBuilder = builder; }

    // ---- SmartComponent
    // Finds the child loaders by name.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded() override;

private:
    // The part identities, one per single.
    std::vector<PresetDataId> CurrentSingles() const;
    // The group's first single, skipping except; -1 when none.
    int FirstSingleOf(int group, int except = -1) const;
    std::string ModifiedMark() const;
    // The rename itself, recording its undo step unless an undo or redo is
    // being applied.
    void ApplyRename(const std::string& name, int single);
    // False (nothing changed) when the single would join an occupied group
    // whose sound cannot be copied to it.
    bool MoveSingle(int single, int group);
    // CopyChildParameters, its refusal or exception logged as false.
    bool CopySingle(int source, int destination);
    // Applies a whole sound again (an undone move); message thread.
    void RestoreSound(const PresetData& sound);
    void RestoreIdentity(int single, const PresetDataId& identity);
    // The names of an undone rename, (single, name) each; then refreshes single's group.
    void RestoreNames(const std::vector<std::pair<int, std::string>>& names, int single);
    // Out-of-range indices are ignored.
    void PresetModified(int single);

    IPresetManager* presetManager;
    int slotIndex;
    std::string loaderSuffix;
    std::vector<int> groupOf;
    std::vector<std::string> shownNames;
    std::vector<bool> singleOn;
    std::vector<juce::Component::SafePointer<SmartComponent>> loaders;
    int currentGroup;
    const UIBuilder* popupsBuilder = nullptr;

    Signal<void(const std::string&, int)> childrenStateChanged;
    Signal<void(const std::string&)> currentGroupPresetName;
    Signal<void(const std::string&)> currentGroupId;
    Signal<void(int)> singleWasReset;
};

} // namespace Vellmar::DuveZezorizIdo
