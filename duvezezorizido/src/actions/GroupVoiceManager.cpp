/*
 * Builds a voice-to-group manager from its XML node, then turns widget clicks, a slot call, the
 * end of the GUI load and changes of the bound parameter into one edited group. Create looks up
 * the widgets that each child names and hands them to AddVoice, so they must already be in
 * shared.components. A voice's group is not stored here: it is read from the voice's combobox
 * whenever it is needed. Code that changes editedGroup does so before calling GroupChanged, which
 * compares the comboboxes with it, sets the buttons and emits the signal.
 */
#include "duvezezorizido/src/actions/GroupVoiceManager.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/actions/ActionNames.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/comboboxes/Combobox.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>

namespace Vellmar::DuveZezorizIdo {

namespace {

namespace Names = ActionNames;

// The widget the substituted attribute names, of type T.
template <typename T>
T* GroupVoiceManagerWidget(const xml_tools::Node* child, const char* attribute, const char* kind,
                           const std::string& title, DeclarativeUI::SShared& shared)
{
    const std::string name = XMLUtils::GetRequiredAttribute(shared, attribute, child, nullptr, "");
    const auto found = shared.components.find(name);
    // A null entry counts as missing, so a failed cast further down can only mean a component of
    // the wrong type.
    if (found == shared.components.end() || !found->second)
        THROW_CEXCEPTION("Child component " + name + " not found for GroupVoiceManager " + title);
    T* widget = dynamic_cast<T*>(found->second);
    if (!widget)
        THROW_CEXCEPTION("Child component " + name + " should be a " + kind + " for GroupVoiceManager " + title);
    return widget;
}

// Truncated toward zero, saturating below INT32_MAX: the menu's new-group
// item is numbered count + 1.
int32_t GroupVoiceManagerCount(double value)
{
    return std::min(SaturatedInt(value), INT32_MAX - 1);
}

} // namespace

std::unique_ptr<GroupVoiceManager> GroupVoiceManager::Create(const xml_tools::Node* node, const std::string& title,
                                                             IPresetManager* presetManager,
                                                             DeclarativeUI::SShared& shared)
{
    // The count may be an expression over the shared numeric constants. It is needed before the
    // children, because AddVoice checks each voice against it.
    const std::string count = GetRequiredNodeAttributeAsString(Names::kNbVoices, node, nullptr, "");
    const int32_t nbVoices = GroupVoiceManagerCount(ArithmeticExpression::Evaluate(count, shared.numericConstants));
    const ParametersAttributes parameters(node, title, shared, "param");
    auto manager =
        std::make_unique<GroupVoiceManager>(title, nbVoices, presetManager, parameters.generator, parameters.paramId);
    if (const xml_tools::Attribute* prefix = xml_tools::FindAttribute(node, Names::kGroupPrefix))
        manager->SetGroupPrefix(xml_tools::ValueOf(prefix));
    DeclarativeUI::ForEachChildNodeWithCallback(
        node, Names::kChildren, shared,
        [&](const xml_tools::Node* child) {
            // Both widgets are resolved before AddVoice runs, so a bad name throws without leaving
            // half a voice. The order of the children gives the voice indices.
            Combobox* combobox =
                GroupVoiceManagerWidget<Combobox>(child, Names::kGroupComponent, "combobox", title, shared);
            Button* button = GroupVoiceManagerWidget<Button>(child, Names::kEditComponent, "button", title, shared);
            manager->AddVoice(combobox, button);
        },
        DeclarativeUI::DefineNumbers);
    return manager;
}

GroupVoiceManager::GroupVoiceManager(const std::string& title, int32_t voiceCount, IPresetManager* manager,
                                     DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : ISmartComponentListener(title + "_Listener"), IViewControlled(generator, paramId, nullptr),
      presetManager(manager), nbVoices(voiceCount)
{
    // The signal is registered by the address of a member and the slot captures this, so the
    // object must stay where it was built.
    RegisterSignal(Names::kCurrentEditedGroupChanged, &currentEditedGroupChanged);
    RegisterSlot<void()>(Names::kEditGroup1, [this] { EditFirstVoiceGroup(); });
}

// The listener base stops listening to every widget.
GroupVoiceManager::~GroupVoiceManager() = default;

void GroupVoiceManager::AddVoice(Combobox* groupCombobox, Button* editButton)
{
    SmartComponent::AddListener(groupCombobox, this);
    SmartComponent::AddListener(editButton, this);
    // The index equals the position in the vector; GetVoiceGroupIdx relies on that when it is
    // given voice.index.
    voices.push_back({static_cast<int32_t>(voices.size()), editButton, groupCombobox});
    // The check follows the append, so the message counts the refused voice too: a fifth one with
    // nb-voices 4 reports [5] and [Max=4].
    if (static_cast<int64_t>(voices.size()) > nbVoices)
        THROW_CEXCEPTION("Too many children [" + std::to_string(voices.size()) + "] for component "
                         + GetListenerName() + "[Max=" + std::to_string(nbVoices) + "]");
}

int32_t GroupVoiceManager::GetVoiceGroupIdx(int32_t voice) const
{
    // A voice not declared is as invalid as one beyond nb-voices.
    if (voice < 0 || voice >= nbVoices || static_cast<size_t>(voice) >= voices.size()) {
        CLog::Log("parameters", 4, CLOG_HERE, "GroupVoiceManager : Invalid Voice Idx : ", voice);
        return 0;
    }
    const Combobox& combobox = *voices[static_cast<size_t>(voice)].groupCombobox;
    // The combobox's parameter may have more items than there are groups: with nb-voices 4, a
    // shown 5 is logged and answered as 0.
    const int32_t group = combobox.GetParamIdxDisplayed();
    if (group >= 0 && group < nbVoices)
        return group;
    CLog::Log("parameters", 4, CLOG_HERE, "GroupVoiceManager : Invalid Value for GroupID recorded for combobox ",
              combobox.GetComponentName(), " : ", group);
    return 0;
}

// The values lie in 0..nbVoices-1 without duplicates, so AssignVoice can tell from the size alone
// whether a group is free. An invalid voice value marks group 0 as used.
std::set<int32_t> GroupVoiceManager::GetUsedGroups() const
{
    std::set<int32_t> used;
    for (const GroupVoiceEntry& voice : voices)
        used.insert(GetVoiceGroupIdx(voice.index));
    return used;
}

void GroupVoiceManager::GroupChanged()
{
    CLog::Log("gui", 2, "GroupVoiceManager : GroupChanged ");
    // Loops over a copy, so the iteration stays valid if setting a button changes voices.
    for (const GroupVoiceEntry& voice : std::vector<GroupVoiceEntry>(voices))
        voice.editButton->SetState(voice.groupCombobox->GetParamIdxDisplayed() == editedGroup);
    currentEditedGroupChanged(editedGroup);
}

void GroupVoiceManager::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Copied: the handling below may drop the voices.
    const std::vector<GroupVoiceEntry> current = voices;
    for (const GroupVoiceEntry& voice : current) {
        if (voice.editButton == component) {
            editedGroup = GetVoiceGroupIdx(voice.index);
            GroupChanged();
            // The loop goes on, so a button shared by several voices is handled for each of them
            // and the last one decides the edited group.
            continue;
        }
        if (voice.groupCombobox == component) {
            AssignVoice(voice);
            return;
        }
    }
}

// The caller passes an entry of its own copy, so the reference stays valid when voices is cleared
// while the menu is open.
void GroupVoiceManager::AssignVoice(const GroupVoiceEntry& voice)
{
    const std::set<int32_t> used = GetUsedGroups();
    juce::PopupMenu menu;
    menu.addSectionHeader("Assign To");
    // Ids are group + 1 because 0 is the answer of a dismissed menu.
    for (const int32_t group : used)
        menu.addItem(group + 1, juce::String(groupPrefix + std::to_string(group + 1)), true, false);
    if (static_cast<int64_t>(used.size()) != nbVoices) {
        menu.addSeparator();
        menu.addItem(nbVoices + 1, "Create New group");
    }
    const auto options = juce::PopupMenu::Options().withTargetComponent(voice.groupCombobox);
    const int result = runMenu ? runMenu(menu, options) : menu.showMenu(options);

    int32_t chosen = result - 1;
    // With nbVoices 4 and groups 0 and 1 in use, id 5 gives 4, the mark for a new group, and the
    // scan settles on 2. Id 2 means group 1, and id 0 gives -1.
    if (chosen == nbVoices) {
        chosen = -1;
        for (int32_t group = 0; group < nbVoices; ++group)
            if (used.count(group) == 0) {
                chosen = group;
                break;
            }
        CLog::Log("gui", 2, "Assign Voice ", voice.index, " to NEW group ", chosen);
        // Without a group to copy from or to there is nothing to copy.
        if (presetManager && chosen >= 0 && editedGroup >= 0)
            presetManager->CopyChildParameters(editedGroup, chosen);
    } else {
        CLog::Log("gui", 2, "Assign Voice ", voice.index, " to group ", chosen);
    }
    if (chosen < 0)
        return;
    // The menu ran modally: the voices may have been dropped meanwhile.
    if (voices.empty())
        return;
    // The combobox must show the new group before GroupChanged compares it with editedGroup, or
    // this voice's button would stay unlit. editedGroup changes only now because the copy above
    // needed the old value as its source.
    voice.groupCombobox->SetParamIdx(chosen);
    editedGroup = chosen;
    GroupChanged();
}

// The entries hold plain pointers and the deleted widget may be in several of them, so all are
// dropped together.
void GroupVoiceManager::onSmartComponentDeleted(SmartComponent*) { voices.clear(); }

// Without voices editedGroup keeps its value, -1 at first, and the signal is emitted all the same.
void GroupVoiceManager::EditFirstVoiceGroup()
{
    if (!voices.empty())
        editedGroup = GetVoiceGroupIdx(0);
    GroupChanged();
}

void GroupVoiceManager::onAllGUILoaded() { EditFirstVoiceGroup(); }

void GroupVoiceManager::UpdateViewFromModel(int32_t)
{
    const int32_t group = GetParameterController(-1).GetItemIndex();
    // An unchanged index is ignored, so a parameter move within one item emits nothing.
    if (group == editedGroup)
        return;
    editedGroup = group;
    GroupChanged();
}

} // namespace Vellmar::DuveZezorizIdo
