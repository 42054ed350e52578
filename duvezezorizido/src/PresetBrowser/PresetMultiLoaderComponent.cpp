/*
 * Ties the singles of a multi preset together by group, so that a rename or a loaded sound reaches
 * the other members of a group. ReadAttributes checks the XML values before the constructor sees
 * them; the child loaders are looked up by name later, and showing names needs them found.
 * Identities live in the preset manager: an edit changes a copy from CurrentSingles, hands it back
 * with SetCurrentPartIds, then calls RefreshPartName, which reads the list again. The arrangement
 * lives in groupOf, whose length bounds the single indices. Undo and redo re-enter these methods
 * while the history is busy, so they record nothing new.
 */
#include "duvezezorizido/src/PresetBrowser/PresetMultiLoaderComponent.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

// "attribute <name> too big: <value> (max <maximum>)", or too small.
void PresetMultiLoaderCheckRange(const char* attribute, int value, int minimum, int maximum)
{
    // Both limits are inclusive: with a maximum of 16, 16 passes and 17 throws "too big: 17 (max
    // 16)".
    if (value > maximum)
        THROW_CEXCEPTION("attribute " + std::string(attribute) + " too big: " + std::to_string(value) + " (max " +
                         std::to_string(maximum) + ")");
    if (value < minimum)
        THROW_CEXCEPTION("attribute " + std::string(attribute) + " too small: " + std::to_string(value) + " (min " +
                         std::to_string(minimum) + ")");
}

// Exactly count comma-separated decimal group numbers, each below count;
// blanks around a number are allowed.
std::vector<int> PresetMultiLoaderParseGroups(const std::string& text, int count, const std::string& name)
{
    std::vector<int> groups;
    // Errors are gathered here and thrown after the loop, so the message can quote the whole text
    // and a wrong number of entries is reported the same way as a bad entry.
    bool valid = true;
    size_t start = 0;
    // Runs once per comma and once more for the piece after the last comma. An empty text or a
    // trailing comma therefore yields an empty piece, which makes the list invalid.
    for (bool more = true; more;) {
        size_t end = text.find(',', start);
        more = end != std::string::npos;
        if (!more)
            end = text.size();
        // The search for a non-blank may run past this piece or find nothing, so it is clamped to
        // the end. For the blank piece in "0, ,1" first and last both become 3, which marks it as
        // empty.
        const size_t first = std::min(text.find_first_not_of(' ', start), end);
        size_t last = end;
        while (last > first && text[last - 1] == ' ')
            --last;
        // from_chars leaves value untouched when it finds no number, so -1 remains and also fails
        // the range test below.
        int value = -1;
        const auto parsed = std::from_chars(text.data() + first, text.data() + last, value);
        // The pointer test rejects trailing characters such as "1x", and value >= 0 is needed
        // because from_chars accepts a minus sign. With count 4, " 0" and "3" pass while "4" and
        // "-1" fail.
        valid = valid && first != last && parsed.ec == std::errc() && parsed.ptr == text.data() + last &&
                value >= 0 && value < count;
        groups.push_back(value);
        start = end + 1;
    }
    // The size is compared as well because each entry may be fine on its own: "0,1" holds valid
    // groups but is refused for three singles.
    if (!valid || static_cast<int>(groups.size()) != count)
        THROW_CEXCEPTION("attribute groups of " + name + " is not a list of " + std::to_string(count) +
                         " group numbers below " + std::to_string(count) + ": " + text);
    return groups;
}

} // namespace

PresetMultiLoaderAttributes PresetMultiLoaderComponent::ReadAttributes(const xml_tools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& context)
{
    const XmlAttributeReader read(node, context.GetStyleNode(node), context);
    PresetMultiLoaderAttributes attributes;
    // The count has to be read and checked first, since it sets the length of the groups list and
    // the upper limit of both the group numbers and the current group.
    attributes.singleCount = read.Integer("singles", attributes.singleCount);
    PresetMultiLoaderCheckRange("singles", attributes.singleCount, 1, kMaxSingles);
    if (read.Has("loader-suffix"))
        attributes.loaderSuffix = read.Text("loader-suffix");
    // When absent the list stays empty, and the constructor takes the length mismatch as the sign
    // to give each single its own group.
    if (read.Has("groups"))
        attributes.groups = PresetMultiLoaderParseGroups(read.Text("groups"), attributes.singleCount, name);
    attributes.currentGroup = read.Integer("current-group", attributes.currentGroup);
    // Groups are zero-based, so the highest is one less than the count: with the default of two
    // singles, current-group="2" is refused with a maximum of 1. A group without members is
    // accepted here.
    PresetMultiLoaderCheckRange("current-group", attributes.currentGroup, 0, attributes.singleCount - 1);
    return attributes;
}

std::unique_ptr<SmartComponent> PresetMultiLoaderComponent::Create(UIBuilder& builder, const xml_tools::Node* node,
                                                                   const std::string& name, bool&)
{
    auto component = std::make_unique<PresetMultiLoaderComponent>(
        name, builder.GetPresetManager(), ReadAttributes(node, name, builder.shared), builder.shared.slotIndex);
    // The builder's address is kept and dereferenced in InitAfterAllGUILoaded, so the builder has
    // to live at least until then.
    component->SetPopupsBuilder(&builder);
    return component;
}

PresetMultiLoaderComponent::PresetMultiLoaderComponent(const std::string& name, IPresetManager* manager,
                                                       const PresetMultiLoaderAttributes& attributes, int slot)
    : SmartComponent(name), presetManager(manager), slotIndex(slot), loaderSuffix(attributes.loaderSuffix),
      currentGroup(attributes.currentGroup)
{
    // Attributes built in code may not have passed ReadAttributes. At least one single is kept
    // because SelectGroup takes a remainder by this count, which must not be zero.
    const auto count = static_cast<size_t>(std::max(attributes.singleCount, 1));
    groupOf = attributes.groups;
    // A list of another length cannot be matched to the singles and is replaced whole by one group
    // per single: an empty list with two singles becomes 0, 1.
    if (groupOf.size() != count) {
        groupOf.resize(count);
        for (size_t single = 0; single < count; ++single)
            groupOf[single] = static_cast<int>(single);
    }
    // These three vectors keep the length of groupOf, so one index check against GetSingleCount
    // covers all four.
    shownNames.resize(count);
    singleOn.resize(count, false);
    loaders.resize(count);

    // This default can be replaced by assigning to confirm. It looks at messagePopup when it is
    // called, not now, because the popups are set up later in InitAfterAllGUILoaded.
    confirm = [this](const std::string& title, const std::string& message, const std::string& confirmText,
                     std::function<void()> onConfirm) {
        // Without a popup nobody can answer, so onConfirm is dropped and the action does not run.
        if (messagePopup == nullptr)
            return;
        messagePopup->Reset(5);
        messagePopup->SetTitle(title);
        messagePopup->SetMessage(message);
        // The button's function is run after this call has returned, so it holds its own copy of
        // onConfirm; capturing the parameter by reference would leave it dangling.
        messagePopup->SetButton(0, confirmText, true, [onConfirm] {
            if (onConfirm)
                onConfirm();
            return true;
        });
        messagePopup->SetButton(1, "Cancel", true, [] { return true; });
        messagePopup->Open();
    };

    // The slot functions capture this, which is why the destructor disconnects them before the
    // members go away.
    RegisterSlot<void(const std::string&)>("presetchanged",
                                           [this](const std::string& loader) { OnPresetChanged(loader); });
    RegisterSlot<void(int)>("presetmodified", [this](int single) { PresetModified(single); });
    // The offset passed on is a direction: -1 searches downwards and 1 upwards from the current
    // group.
    RegisterSlot<void()>("EditPreviousGroup", [this] { SelectGroup(-1); });
    RegisterSlot<void()>("EditNextGroup", [this] { SelectGroup(1); });
    RegisterSlot<void(const std::string&, int)>(
        "SetSingleName", [this](const std::string& newName, int single) { RenameSingle(newName, single); });
    RegisterSlot<void(int)>("RequestResetSingle", [this](int single) { RequestResetSingle(single); });
    // Signals are registered by address, so they have to remain members of this object for as long
    // as they can be looked up by name.
    RegisterSignal("Children_State_Changed", &childrenStateChanged);
    RegisterSignal("CurrentGroupChanged_PresetName", &currentGroupPresetName);
    RegisterSignal("CurrentGroupChanged_Id", &currentGroupId);
    RegisterSignal("SingleWasReset", &singleWasReset);
}

PresetMultiLoaderComponent::~PresetMultiLoaderComponent()
{
    // The slot functions use the members below.
    DisconnectAll();
}

std::string PresetMultiLoaderComponent::GetLoaderName(int single) const
{
    // With the name "Multi" and the default suffix, single 0 gives "Multi_Loader_0".
    // OnPresetChanged compares against the same text to find the single, so both directions depend
    // on this one format.
    return GetComponentName() + loaderSuffix + std::to_string(single);
}

SmartComponent* PresetMultiLoaderComponent::GetLoader(int single) const
{
    // Null can also come from the line after this check: the entry is empty before
    // UpdateAfterChildrenLoading has run, and a SafePointer turns null once its component is
    // deleted.
    if (single < 0 || single >= GetSingleCount())
        return nullptr;
    return loaders[static_cast<size_t>(single)].getComponent();
}

void PresetMultiLoaderComponent::UpdateAfterChildrenLoading()
{
    for (int single = 0; single < GetSingleCount(); ++single)
        loaders[static_cast<size_t>(single)] = FindChildByName(GetLoaderName(single), true);
}

void PresetMultiLoaderComponent::InitAfterAllGUILoaded()
{
    if (popupsBuilder != nullptr)
        InitPopups(*popupsBuilder);
    // The other groups are refreshed first and the current one separately through a single member,
    // because each refresh of the current group emits its name. Going through all its members
    // would emit once per member.
    for (int single = 0; single < GetSingleCount(); ++single)
        if (groupOf[static_cast<size_t>(single)] != currentGroup)
            RefreshPartName(single);
    // The XML may name a current group that no single belongs to, in which case there is nothing
    // to refresh and the announcement below carries an empty name.
    if (FirstSingleOf(currentGroup) >= 0)
        RefreshPartName(FirstSingleOf(currentGroup));
    AnnounceCurrentGroup();
}

// Returns a copy for callers to edit and hand back. Without a manager every entry is a default
// identity.
std::vector<PresetDataId> PresetMultiLoaderComponent::CurrentSingles() const
{
    std::vector<PresetDataId> singles;
    if (presetManager != nullptr)
        singles = presetManager->GetCurrentPartIds();
    // Padding makes every single a valid index even when the preset has fewer parts: two parts
    // with four singles gain two default entries. Taking the larger size keeps surplus parts,
    // which would otherwise be lost when the list is written back.
    singles.resize(std::max(singles.size(), groupOf.size()));
    return singles;
}

int PresetMultiLoaderComponent::FirstSingleOf(int group, int except) const
{
    // With groups 0, 0, 1, 3 the first of group 0 is single 0, or single 1 when 0 is excepted, and
    // group 2 gives -1. The default except of -1 matches no single.
    for (int single = 0; single < GetSingleCount(); ++single)
        if (single != except && groupOf[static_cast<size_t>(single)] == group)
            return single;
    return -1;
}

std::string PresetMultiLoaderComponent::ModifiedMark() const
{
    // The modified state belongs to the whole preset, not to one single, so the mark appears on
    // whichever group is refreshed while it is set; other groups keep their shown text until their
    // own refresh.
    return presetManager != nullptr && presetManager->IsCurrentPresetModified() ? "*" : "";
}

void PresetMultiLoaderComponent::AnnounceCurrentGroup()
{
    CLog::Log("gui", 2, "PresetMultiLoaderComponent : send single state changed ", currentGroup + 1);
    for (int single = 0; single < GetSingleCount(); ++single) {
        const bool on = groupOf[static_cast<size_t>(single)] == currentGroup;
        // Stored before the signal goes out, so a listener asking IsSingleOn about the single it
        // is told of gets the new state.
        singleOn[static_cast<size_t>(single)] = on;
        childrenStateChanged(GetLoaderName(single), on ? 1 : 0);
    }
    const int first = FirstSingleOf(currentGroup);
    // Read from the manager rather than from shownNames, so the mark is added here as well. An
    // empty name stays empty instead of becoming a lone "*".
    const std::string name = first >= 0 ? CurrentSingles()[static_cast<size_t>(first)].name : std::string();
    currentGroupPresetName(name.empty() ? name : name + ModifiedMark());
    currentGroupId(std::to_string(currentGroup + 1));
}

void PresetMultiLoaderComponent::SelectGroup(int offset)
{
    if (offset == 0) {
        AnnounceCurrentGroup();
        return;
    }
    const int count = GetSingleCount();
    // The size of the offset does not matter, only its sign: -3 and -1 both search for the nearest
    // qualifying group below.
    const int step = offset < 0 ? -1 : 1;
    for (int distance = 1; distance < count + 1; ++distance) {
        // C++ keeps the sign of the dividend in a remainder, so count is added before the second
        // one. From group 0 backwards with four singles, -1 % 4 is -1, plus 4 is 3, which wraps to
        // the last group. At distance 4 the search is back at the current group, which is skipped.
        const int group = ((currentGroup + step * distance) % count + count) % count;
        const int first = FirstSingleOf(group);
        if (first < 0 || group == currentGroup)
            continue;
        // The loader of the group's first single decides for the whole group. A missing loader
        // does not rule the group out; only a disabled one does.
        const SmartComponent* loader = GetLoader(first);
        if (loader != nullptr && !loader->isEnabled())
            continue;
        currentGroup = group;
        AnnounceCurrentGroup();
        return;
    }
    CLog::Log("gui", 2, "PresetMultiLoaderComponent : no other group to select from group ", currentGroup + 1);
}

void PresetMultiLoaderComponent::RefreshPartName(int single)
{
    if (single < 0 || single >= GetSingleCount())
        return;
    const std::vector<PresetDataId> singles = CurrentSingles();
    const std::string mark = ModifiedMark();
    const int group = groupOf[static_cast<size_t>(single)];
    for (int member = 0; member < GetSingleCount(); ++member) {
        if (groupOf[static_cast<size_t>(member)] != group)
            continue;
        const std::string& name = singles[static_cast<size_t>(member)].name;
        // An unnamed single shows nothing, even in a modified preset.
        shownNames[static_cast<size_t>(member)] = name.empty() ? name : name + mark;
        if (SmartComponent* loader = GetLoader(member))
            loader->SetText(shownNames[static_cast<size_t>(member)]);
    }
    // FirstSingleOf cannot return -1 here, since single itself belongs to the group. The name
    // emitted is that of the group's first single, whichever member asked for the refresh.
    if (group == currentGroup)
        currentGroupPresetName(shownNames[static_cast<size_t>(FirstSingleOf(group))]);
}

void PresetMultiLoaderComponent::PresetModified(int single)
{
    if (single < 0 || single >= GetSingleCount())
        return;
    // The part is marked before the refresh, because the refresh reads the modified state to
    // decide on the "*".
    if (presetManager != nullptr)
        presetManager->MarkPartModified(single);
    RefreshPartName(single);
}

void PresetMultiLoaderComponent::RenameSingle(const std::string& name, int single)
{
    if (single < 0 || single >= GetSingleCount())
        return;
    // Names are checked here and not in ApplyRename, which redo calls again with a name that has
    // already passed.
    if (const NameCheckResult code = ValidateFileName(name); code != NameAllowed) {
        CLog::Log("gui", 4, "PresetMultiLoaderComponent : name refused for single ", single + 1, " : ",
                  GetNameErrorMessage(code, "preset"));
        return;
    }
    // The limit is inclusive: a size of 32 passes, 33 is refused.
    if (name.size() > static_cast<size_t>(kMaxNameLength)) {
        CLog::Log("gui", 4, "PresetMultiLoaderComponent : name refused for single ", single + 1,
                  " : longer than ", kMaxNameLength, " characters");
        return;
    }
    ApplyRename(name, single);
}

void PresetMultiLoaderComponent::ApplyRename(const std::string& name, int single)
{
    if (single < 0 || single >= GetSingleCount() || presetManager == nullptr)
        return;
    std::vector<PresetDataId> singles = CurrentSingles();
    const std::string old = singles[static_cast<size_t>(single)].name;
    // Leaving here keeps an unchanged name from adding an empty step to the history.
    if (old == name)
        return;
    const int group = groupOf[static_cast<size_t>(single)];
    IUndoSystem* undo = presetManager->GetUndoSystem();
    // Redo runs this method again while the history is busy; without the IsBusy test, replaying a
    // step would record another one.
    if (undo != nullptr && !undo->IsBusy() && undo->IsEnabled()) {
        // The members of a group may carry different names (one was reset):
        // the undo puts back each one's own.
        std::vector<std::pair<int, std::string>> former;
        for (int member = 0; member < GetSingleCount(); ++member)
            if (groupOf[static_cast<size_t>(member)] == group)
                former.emplace_back(member, singles[static_cast<size_t>(member)].name);
        // The history may outlive the editor: a step of a gone component is not applied.
        juce::Component::SafePointer<PresetMultiLoaderComponent> self(this);
        // The redo function comes first, the undo function second. Both hold their values by copy
        // and return false when the component is gone, which reports the step as not applied.
        undo->AddLambdaChange(
            [self, name, single] {
                if (self == nullptr)
                    return false;
                self->ApplyRename(name, single);
                return true;
            },
            [self, former, single] {
                if (self == nullptr)
                    return false;
                self->RestoreNames(former, single);
                return true;
            },
            "Single " + std::to_string(single + 1) + " rename : " + old + " --> " + name);
    }
    // Only the name is replaced, so each member keeps the rest of its own identity.
    for (int member = 0; member < GetSingleCount(); ++member)
        if (groupOf[static_cast<size_t>(member)] == group)
            singles[static_cast<size_t>(member)].name = name;
    // This has to come before the refresh, which fetches the identities from the manager again.
    presetManager->SetCurrentPartIds(std::move(singles));
    RefreshPartName(single);
}

void PresetMultiLoaderComponent::RestoreNames(const std::vector<std::pair<int, std::string>>& names, int single)
{
    if (presetManager == nullptr)
        return;
    std::vector<PresetDataId> singles = CurrentSingles();
    for (const auto& [member, name] : names)
        if (member >= 0 && member < GetSingleCount())
            singles[static_cast<size_t>(member)].name = name;
    presetManager->SetCurrentPartIds(std::move(singles));
    RefreshPartName(single);
}

void PresetMultiLoaderComponent::AssignSingleToGroup(int single, int group)
{
    if (single < 0 || single >= GetSingleCount() || group < 0 || group >= GetSingleCount())
        return;
    const int old = groupOf[static_cast<size_t>(single)];
    if (old == group)
        return;
    IUndoSystem* undo = presetManager != nullptr ? presetManager->GetUndoSystem() : nullptr;
    const bool recording = undo != nullptr && !undo->IsBusy() && undo->IsEnabled();
    // A single that leaves a group of its own for an occupied one takes that
    // group's sound; moving it back would not return its own, so the undo
    // puts back the whole sound of before the move. Otherwise moving back
    // copies the old group's sound again, and the single's own identity is
    // put back after it.
    std::shared_ptr<const PresetData> before;
    // Both conditions are needed. With groups 0, 0, 1, 3, moving single 3 to group 1 empties group
    // 3 and takes over a sound, so the preset is kept. Moving single 1 there leaves single 0
    // behind as a source to copy back from, and a move to empty group 2 changes no sound.
    if (recording && FirstSingleOf(old, single) < 0 && FirstSingleOf(group, single) >= 0)
        before = presetManager->GetCurrentPresetShared();
    // Taken before MoveSingle, which overwrites the identity when the target group is occupied.
    const PresetDataId formerIdentity = CurrentSingles()[static_cast<size_t>(single)];
    // The step is recorded after the move has succeeded, so a refused copy leaves no history
    // entry.
    if (!MoveSingle(single, group))
        return;
    if (recording) {
        juce::Component::SafePointer<PresetMultiLoaderComponent> self(this);
        // Undo and redo go through the same method as the user's move. It returns nothing, so
        // success is judged by the group the single ends up in; a copy refused on the way back
        // makes the step report false.
        auto move = [self, single](int to) {
            if (self == nullptr)
                return false;
            self->AssignSingleToGroup(single, to);
            return self->GetGroupOf(single) == to;
        };
        undo->AddLambdaChange(
            [move, group] { return move(group); },
            [self, move, old, before, single, formerIdentity] {
                if (!move(old))
                    return false;
                // The move back comes first in both cases, because joining the old group may copy
                // its first single's identity over this one. Once move has returned true, self is
                // known to be alive.
                if (before != nullptr)
                    self->RestoreSound(*before);
                else
                    self->RestoreIdentity(single, formerIdentity);
                return true;
            },
            "Assign Voice " + std::to_string(single + 1) + " to Group : " + std::to_string(old + 1) + " --> " +
                std::to_string(group + 1));
    }
    // The group left behind may now have another first single, or no member at all, so its refresh
    // depends on finding one.
    const int formerFirst = FirstSingleOf(old);
    if (formerFirst >= 0)
        RefreshPartName(formerFirst);
    RefreshPartName(single);
    // Leaving or entering the current group switches a single off or on, so the states have to be
    // sent again.
    if (old == currentGroup || group == currentGroup)
        AnnounceCurrentGroup();
}

void PresetMultiLoaderComponent::RestoreSound(const PresetData& sound)
{
    PresetLoadRequest request;
    // A negative slot becomes 0; cast directly, -1 would turn into the largest unsigned value.
    request.slot = static_cast<uint32_t>(std::max(slotIndex, 0));
    // Without a loader the identities at least come back.
    if (!presetManager->ApplyLoadedPreset(sound, request))
        presetManager->SetCurrentPartIds(sound.parts);
    // The whole preset was put back, so every group's names may have changed, not just that of the
    // moved single.
    for (int single = 0; single < GetSingleCount(); ++single)
        RefreshPartName(single);
}

void PresetMultiLoaderComponent::RestoreIdentity(int single, const PresetDataId& identity)
{
    std::vector<PresetDataId> singles = CurrentSingles();
    // An undone move between groups that copied nothing ends here, without handing an unchanged
    // list to the manager.
    if (singles[static_cast<size_t>(single)] == identity)
        return;
    singles[static_cast<size_t>(single)] = identity;
    presetManager->SetCurrentPartIds(std::move(singles));
    RefreshPartName(single);
}

bool PresetMultiLoaderComponent::CopySingle(int source, int destination)
{
    CLog::Log("gui", 2, "Copy voice ", source + 1, " to ", destination + 1);
    bool copied = false;
    try {
        // Callers check presetManager beforehand. If the copy throws a CException, copied stays
        // false, so an exception and a refusal reach the caller alike.
        copied = presetManager->CopyChildParameters(source, destination);
    } catch (const CException& error) {
        CLog::Log("gui", 4, "PresetMultiLoaderComponent : ", error.what());
    }
    if (!copied)
        CLog::Log("gui", 4, "PresetMultiLoaderComponent : voice ", source + 1, " could not be copied to voice ",
                  destination + 1);
    return copied;
}

bool PresetMultiLoaderComponent::MoveSingle(int single, int group)
{
    // The moving single is excepted so that it cannot be taken as its own source.
    const int first = FirstSingleOf(group, single);
    if (first < 0) {
        groupOf[static_cast<size_t>(single)] = group;
        CLog::Log("gui", 2, "Assign Voice to group ", group + 1, " not yet assigned");
        return true;
    }
    // Joining an occupied group means taking its sound: without it the single stays.
    if (presetManager == nullptr || !CopySingle(first, single))
        return false;
    // The group changes after the copy has succeeded, so a failure leaves both the arrangement and
    // the identities as they were. Refreshing names is left to AssignSingleToGroup.
    groupOf[static_cast<size_t>(single)] = group;
    std::vector<PresetDataId> singles = CurrentSingles();
    singles[static_cast<size_t>(single)] = singles[static_cast<size_t>(first)];
    CLog::Log("gui", 2, "Update Preset Name on voice ", single + 1, " to ", singles[static_cast<size_t>(single)].name);
    presetManager->SetCurrentPartIds(std::move(singles));
    return true;
}

void PresetMultiLoaderComponent::OnPresetChanged(const std::string& loaderName)
{
    int source = -1;
    for (int single = 0; single < GetSingleCount() && source < 0; ++single)
        if (GetLoaderName(single) == loaderName)
            source = single;
    if (source < 0 || presetManager == nullptr)
        return;
    std::vector<PresetDataId> singles = CurrentSingles();
    // The loader's new identity must already be in the manager when its signal arrives, since this
    // entry is what the other members receive.
    const PresetDataId loaded = singles[static_cast<size_t>(source)];
    if (loaded.mode == 1) {
        CLog::Log("gui", 4, "Cannot copy a complete multi into a part of a multi");
        return;
    }
    const int group = groupOf[static_cast<size_t>(source)];
    bool undoRecorded = false;
    bool anyCopied = false;
    for (int member = 0; member < GetSingleCount(); ++member) {
        if (member == source || groupOf[static_cast<size_t>(member)] != group)
            continue;
        if (!undoRecorded) {
            // The state is saved once, before the first copy can change anything. A single alone
            // in its group never gets here and adds no step.
            presetManager->SaveUndoStateBeforeLoad(static_cast<uint32_t>(std::max(slotIndex, 0)));
            undoRecorded = true;
        }
        // A member whose sound could not be copied keeps its own name too.
        if (!CopySingle(source, member))
            continue;
        singles[static_cast<size_t>(member)] = loaded;
        anyCopied = true;
    }
    // The list is written back once after all copies, and not at all when none succeeded.
    if (anyCopied)
        presetManager->SetCurrentPartIds(std::move(singles));
    RefreshPartName(source);
}

void PresetMultiLoaderComponent::ResetSingle(int single)
{
    if (single < 0 || single >= GetSingleCount())
        return;
    if (presetManager != nullptr) {
        std::vector<PresetDataId> singles = CurrentSingles();
        // Only this single is emptied. The others in its group keep their names, so members of one
        // group can differ afterwards.
        singles[static_cast<size_t>(single)] = PresetDataId();
        presetManager->SetCurrentPartIds(std::move(singles));
    }
    shownNames[static_cast<size_t>(single)].clear();
    RefreshPartName(single);
    // Emitted last, so listeners find the manager and the shown name already reset.
    singleWasReset(single);
}

void PresetMultiLoaderComponent::RequestResetSingle(int single)
{
    // Calling an empty std::function would throw, so a cleared confirm simply means no reset.
    if (single < 0 || single >= GetSingleCount() || !confirm)
        return;
    juce::Component::SafePointer<PresetMultiLoaderComponent> self(this);
    confirm("Reset", "Are you sure you want to reset this voice " + std::to_string(single + 1) + "?", "Reset",
            [self, single] {
                if (self != nullptr)
                    self->ResetSingle(single);
            });
}

} // namespace Vellmar::DuveZezorizIdo
