// The manager's parameter listener, hardware slot selection and preset-load
// reactions.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

namespace {

// Maps a value from 0 to 1 onto tabs 0 to 2 by thirds: 0.5 gives 1.5 and so tab 1, while 1.0 gives
// 3 and is clamped to 2. The comparison of scaled with itself fails for NaN, whose conversion to
// int would be undefined.
int ClampTab(float value)
{
    const float scaled = value * 3.0f;
    const int tab = scaled == scaled ? static_cast<int>(scaled) : 0;
    return std::clamp(tab, 0, 2);
}

} // namespace

// Handles the reserved control parameters first, and most of these branches return. What remains
// is treated as a possible edit of a mapped destination and then as a possible change of a stored
// mapping. Changes are marked as they occur and published at the end of the branch that ran.
void ParamMappingMgr::ParamChangedNotification(uint32_t rawId, const ::ParamValue& value, int32_t origin)
{
    // Changes that carry the manager's own origin are dropped before any reaction, so they can't
    // set off another round of edits here.
    if (origin == ToInt(EditSource::MidiPosition) || origin == ToInt(EditSource::MappingManager))
        return;
    const int32_t id = static_cast<int32_t>(rawId);
    // A value that isn't a float is handled as 0, which the switches below read as off.
    const float v = value.IsFloat() ? value.GetFloat() : 0.0f;
    // A listener callback never throws into the notifier.
    try {
        // An unresolved reserved id is compared as -2, because -1 already stands for no parameter.
        if (id == ReservedInternalId(MappingReservedInternal::MidiControllerName).value_or(-2)) {
            // A new controller reapplies the current preset's mappings, unless the name itself
            // came with a preset load.
            if (origin != ToInt(NotificationType::PresetLoaded) && !tabChangesSuspended)
                OnPresetLoaded(0);
            return;
        }
        if (id == ReservedId(MappingReserved::MapAssignModeOn).value_or(-2)) {
            // Mapping and MIDI assignment exclude each other: switching this mode on ends the MIDI
            // one, and the MidiAssign branch below does the reverse.
            if (v > 0.0f) {
                host.SetMidiAssignMode(false);
                host.SetMidiLearnTarget(-1);
                SelectMappingTarget(-1);
            }
            mappingInProgress = v > 0.0f;
            const MappingSlot& slot = live[static_cast<size_t>(std::clamp(currentTab, 0, 2))];
            for (const MappingListEntry& entry : ListMappings()) {
                auto found = slot.selectors.find(entry.source);
                if (found == slot.selectors.end())
                    continue;
                // While assigning, each listed selector is shown as defined so that it can be
                // picked out; afterwards each goes back to its real state.
                for (IMappingSelector* selector : found->second)
                    if (selector)
                        selector->Emit("SetParamDefined", mappingInProgress ? 1 : (selector->IsDefined() ? 1 : 0));
            }
            return;
        }
        // Unlike its neighbours this branch doesn't return, so the change also goes through the
        // general handling at the end.
        if (id == ReservedId(MappingReserved::MacroEdited).value_or(-2)
            && origin >= ToInt(EditSource::BehaviourGesture)) {
            SetMapAssignTarget(-1);
            if (macroPanel)
                macroPanel->Refresh();
        }
        if (id == ReservedInternalId(MappingReservedInternal::MidiAssign).value_or(-2)) {
            if (v > 0.0f)
                SetMappingMode(false);
            if (macroPanel)
                macroPanel->Update();
            return;
        }
        const auto tabId = ReservedId(MappingReserved::MapControllerTab);
        if (id == tabId.value_or(-2)) {
            if (origin == ToInt(NotificationType::PresetLoaded) || tabChangesSuspended)
                return;
            // From a MIDI controller this parameter acts as a held button, on above 0.5, and the
            // tab stays as it is.
            if (origin == ToInt(EditSource::MidiController)) {
                const bool on = v > 0.5f;
                SetSplitPointMode(on);
                live[0].selectButtonHeld = on;
                MarkStructureChanged();
                PublishIfChanged();
                return;
            }
            const int tab = ClampTab(v);
            if (tab == currentTab)
                return;
            // Tab and slot move together and before the load, which works on the current slot.
            currentTab = currentSlot = tab;
            MarkStructureChanged();
            // During a preset load the slot isn't loaded here; OnPresetLoaded loads the slots it
            // needs itself.
            if (presetSide && !presetSide->IsPresetLoadInProgress())
                LoadCurrentSlot(2, false, false, false, tab, std::nullopt);
            if (presetSide && HasBrowserControllerLogged())
                presetSide->OnTabChanged(tab);
            if (macroPanel)
                macroPanel->Refresh();
            SetMappingMode(false);
            if (presetSide && presetSide->GetOutputHWManager())
                presetSide->GetOutputHWManager()->RefreshPartDisplay();
            PublishIfChanged();
            return;
        }
        const auto firstSelect = ReservedId(MappingReserved::ControllerTabSelect1);
        // The three select buttons have consecutive ids, so the distance from the first one is the
        // slot number.
        if (firstSelect && tabId && value.IsFloat() && id >= *firstSelect && id <= *firstSelect + 2) {
            const size_t k = static_cast<size_t>(id - *firstSelect);
            if (mappingInProgress) {
                CLog::Log("gui", 2, "Cannot process hw event to select slot : mapping in progress");
            } else if (v == 1.0f) {
                live[k].selectButtonHeld = true;
                SetSplitPointMode(true);
                // Holding both part buttons is remembered, so that letting them go doesn't count
                // as choosing a slot.
                if (live[1].selectButtonHeld && live[2].selectButtonHeld)
                    bothPartButtonsHeld = true;
            } else if (v == 0.0f) {
                // A release without a recorded press is ignored, for instance when the press fell
                // into a running mapping.
                if (!live[k].selectButtonHeld)
                    return;
                live[k].selectButtonHeld = false;
                SetSplitPointMode(false);
                const bool anyHeld = live[0].selectButtonHeld || live[1].selectButtonHeld || live[2].selectButtonHeld;
                // A slot is chosen on release, and only after a plain press. Press 1, press 2,
                // release 1: button 2 is still held, so the flag stays. Releasing 2 clears it,
                // again without selecting. A hardware command used during the hold suppresses the
                // selection in the same way until the last button is up.
                if (bothPartButtonsHeld) {
                    if (!anyHeld)
                        bothPartButtonsHeld = false;
                } else if (hardwareCommandUsed) {
                    if (!anyHeld)
                        hardwareCommandUsed = false;
                } else {
                    HardwareSelectSlot(currentTab, static_cast<int>(k));
                }
            }
            MarkStructureChanged();
            WriteFloat(kOriginOwn, *tabId, ValueOf(*tabId));
            PublishIfChanged();
            return;
        }
        // Float changes from these origins, or made while the history is applied, set the total
        // value of the parameter. Changes from other origins only reach the lookup of stored
        // mappings below.
        if (value.IsFloat() && (origin >= ToInt(EditSource::OwnGesture) || origin == ToInt(EditSource::Host)
                                || origin == ToInt(EditSource::Engine) || origin == ToInt(EditSource::MidiController)
                                || (presetSide && presetSide->IsUndoApplyingHistory())))
            SetTotalValue(origin, id, value);
        // The changed parameter may itself hold the id of a destination. Each slot is asked for
        // such a reference, which leads by slot, family name and index to the cached destination.
        for (MappingSlot& slot : live) {
            auto ref = slot.mappedRefs.find(id);
            if (ref == slot.mappedRefs.end())
                continue;
            const MappedParamRef& target = ref->second;
            MappingSlot& owner = live.at(static_cast<size_t>(std::clamp(target.slot, 0, 2)));
            auto family = owner.families.find(target.familyName);
            // A negative index becomes a very large one in the cast and fails this test too.
            if (family != owner.families.end() && static_cast<size_t>(target.index) < family->second.destinations.size()) {
                // The structure is rebuilt only when the destination moved (a
                // restore notifies every mapped parameter with its id unchanged);
                // the published values are refreshed either way.
                int32_t& destination = family->second.destinations[static_cast<size_t>(target.index)];
                const int32_t resolved = ResolveMappedId(id, target.destinationSlot);
                if (resolved != destination) {
                    destination = resolved;
                    MarkStructureChanged();
                } else {
                    MarkValuesChanged();
                }
            }
        }
        PublishIfChanged();
    } catch (const std::exception& exception) {
        CLog::Log("parameters", 4, "ParamMappingMgr: change of ", id, " not handled: ", exception.what());
    }
}

// Asks the preset side for leave to switch to a slot and writes the tab parameter if it agrees; a
// refusal leaves the tab as it was.
bool ParamMappingMgr::HardwareSelectSlot(int tab, int slot)
{
    auto tabId = ReservedId(MappingReserved::MapControllerTab);
    if (!tabId)
        return false;
    if (!HasBrowserControllerLogged())
        return false;
    // A preset load that happens during the request sees this flag in OnPresetLoaded and leaves
    // the tab parameter alone, as it is written here afterwards.
    hardwareSelectBusy = true;
    const bool proceed = presetSide->RequestHardwareSlotSelection(tab, slot);
    hardwareSelectBusy = false;
    if (proceed) {
        CLog::Log("gui", 1, "Process hw event to select slot - idx = ", slot);
        // Slots 0, 1 and 2 become 0, 0.5 and 1, which ClampTab turns back into the same numbers.
        WriteFloat(kOriginOwn, *tabId, static_cast<float>(slot) * 0.5f);
    }
    return proceed;
}

// Flattens the families of the current slot into one list. Hardware controls are followed over up
// to two links, while entries of other families carry just their stored destination.
std::vector<MappingListEntry> ParamMappingMgr::ListMappings()
{
    std::vector<MappingListEntry> result;
    if (currentSlot < 0 || currentSlot > 2)
        return result;
    for (const auto& [name, family] : live[static_cast<size_t>(currentSlot)].families) {
        if (name == "__Mapped__")
            continue;
        if (name == "__HW_Mapped__") {
            int32_t previous = -1;
            int32_t n = 0;
            for (int32_t source : family.sources) {
                // Numbers neighbouring entries of the same source: sources 5, 5, 5, 8, 8 give 0,
                // 1, 2, 0, 1. Entries without a source get 0. The same source further down the
                // list, after another one, starts at 0 again.
                n = (source == -1 || source != previous) ? 0 : n + 1;
                previous = source;
                int32_t t1 = -1;
                if (!FindMapping(source, t1)) {
                    // An unmapped control is listed all the same, so that its selector is found
                    // and can be reset.
                    result.push_back({source, -1, -1, n});
                    continue;
                }
                int32_t t2 = -1;
                result.push_back({source, t1, FindMapping(t1, t2) ? t2 : -1, n});
            }
            continue;
        }
        for (size_t i = 0; i < family.params.size(); ++i)
            result.push_back({i < family.sources.size() ? family.sources[i] : -1, MappingParamValue(family.params[i]), -1,
                              static_cast<int32_t>(i)});
    }
    return result;
}

// Sets how the selectors of hardware controls behave, according to the parameter at the end of
// their chain.
void ParamMappingMgr::UpdateSelectorStates()
{
    if (currentSlot < 0 || currentSlot > 2)
        return;
    MappingSlot& slot = live[static_cast<size_t>(currentSlot)];
    for (const MappingListEntry& entry : ListMappings()) {
        auto found = slot.selectors.find(entry.source);
        if (found == slot.selectors.end())
            continue;
        // Both settings are reset before the checks below can skip the entry, so a control that
        // lost its mapping doesn't keep the old behaviour.
        for (IMappingSelector* selector : found->second)
            if (selector) {
                selector->Emit("SetNbDiscretizationSteps", 0);
                selector->Emit("SetBipolar", 0);
            }
        // Only controls with a second link and at least one MIDI assignment get special settings.
        if (entry.secondTarget == -1 || host.CountMidiAssignments(static_cast<uint32_t>(entry.source)) == 0)
            continue;
        const ParamDescriptor* descriptor = DescriptorOf(entry.secondTarget);
        if (!descriptor || slot.instrument < 0 || slot.instrument > 104)
            continue;
        const auto& bipolars = (*instrumentData)[static_cast<size_t>(slot.instrument)].bipolars;
        const bool bipolar = std::find(bipolars.begin(), bipolars.end(), descriptor->mName) != bipolars.end();
        for (IMappingSelector* selector : found->second) {
            if (!selector)
                continue;
            if (bipolar)
                selector->Emit("SetBipolar", 1);
            // A list of two items acts as a switch, so the control is given two steps.
            if (descriptor->mItemList && descriptor->GetNbItems() == 2)
                selector->Emit("SetNbDiscretizationSteps", 2);
            selector->EnableClick(true);
        }
    }
}

// Updates the name the host shows for a parameter and then climbs to the controls mapped to it,
// since their names are taken from it. Entries with an amount are macro mappings and are left out.
// A control mapped to itself is skipped, as it would recurse without end.
void ParamMappingMgr::RefreshDisplayNames(int32_t id)
{
    if (id == -1)
        return;
    host.SetParamDisplayName(static_cast<uint32_t>(id), GetMappedDisplayName(id, true));
    MappingList list;
    CollectMappingsIn(*FreshSnapshot().structure, id, list);
    for (const MappingEntry& entry : list)
        if (entry.source != -1 && entry.amountParam == -1 && entry.source != id)
            RefreshDisplayNames(entry.source);
}

// Decides for one slot whether mappings and macros are loaded, starting from what the preset
// brings along and refining it by the kind of preset. The macro flag is only ever added to, so
// after a run over several slots it tells whether any of them had macro data.
ParamMappingMgr::SlotLoadDecision ParamMappingMgr::DecideSlotLoad(const IMappingPresetView& preset, int slotIndex,
                                                                  int slot, bool& anyMacroData)
{
    SlotLoadDecision decision;
    const bool hasMacros = PresetHasMacroMappings(preset, slot);
    anyMacroData = anyMacroData || hasMacros;
    decision.loadMacros = !hasMacros;
    const auto hwChangedId = ReservedInternalId(MappingReservedInternal::HardwareMappingChanged, static_cast<uint32_t>(slot));
    const bool hwChanged = hwChangedId && ValueOf(*hwChangedId) > 0.0f;
    const bool hasHw = PresetHasHardwareMappings(preset, slot);
    decision.loadMappings = !hasHw && !hwChanged;
    const bool plainUser = !preset.IsFactory() && preset.GetPlaylistPreset() == 0 && preset.GetText("MVVersionFirst").empty();
    if (!preset.IsRestoredFromState()) {
        // Replaces the rule above for a preset not restored from saved state: mappings are loaded
        // unless they were changed by hand and the preset isn't a plain user one. Whether the
        // preset has hardware mappings no longer matters then.
        decision.loadMappings = !(hwChanged && !plainUser);
        decision.resetOddEntries = !preset.IsFactory();
    }
    if (!preset.IsMultiPreset()) {
        const bool factoryFresh = preset.IsFactory() && !preset.IsRestoredFromState() && preset.GetPlaylistPreset() == 0;
        // A single preset with hardware mappings, no macros and no first-version text keeps its
        // macros unloaded, except for a factory preset freshly loaded outside a playlist.
        if (!factoryFresh && hasHw && !hasMacros && preset.GetText("MVVersionFirst").empty())
            decision.loadMacros = false;
    } else if (slotIndex != 0) {
        // A part loaded on its own: the other part keeps what it has, and the
        // main slot too unless the part-state bytes are both clear. A whole
        // multi preset (slot index 0) leaves every slot's decision as it is.
        if (slot != 0) {
            if (slot != slotIndex)
                decision.loadMappings = decision.loadMacros = false;
        } else if (preset.GetPartStateByte(0) == 0 && preset.GetPartStateByte(1) == 0) {
            decision.loadMappings = decision.loadMacros = false;
        }
    }
    return decision;
}

// Picks the slots a loaded preset concerns, loads each of them by DecideSlotLoad, and then settles
// which tab is shown. A slot index of 1 or 2 stands for a part loaded on its own and 0 for the
// whole preset. The callback runs after each slot, while that slot is still the current one.
void ParamMappingMgr::OnPresetLoaded(int slotIndex, const std::function<void()>& afterEachSlot)
{
    for (std::set<int>& pages : repairedSinceLoad)
        pages.clear();
    if (!presetReactionEnabled || stateRestoreRunning || !presetSide)
        return;
    // The preset is in place: what the load's start cleared stays cleared.
    wholeLoadPending = false;
    baseValuesBeforeLoad.clear();
    destinationsBeforeLoad.clear();
    const IMappingPresetView* preset = presetSide->GetCurrentPreset();
    if (!preset)
        return;
    // Clears the flag on each way out, an exception included.
    struct Running
    {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(presetReactionRunning);
    const uint32_t main = preset->GetMainInstrumentId();
    // The part was asked for and exists, but has no instrument in it.
    const bool partEmpty = (slotIndex == 1 || slotIndex == 2) && preset->HasPart(slotIndex)
                           && preset->GetPartInstrumentId(slotIndex) == 0;
    std::vector<int> slots;
    bool generation = false;
    const bool multiHost = main == 1 || main == 60;
    const bool bothParts = preset->GetPartInstrumentId(1) != 0 && preset->GetPartInstrumentId(2) != 0;
    if (!multiHost) {
        currentTab = 0;
        slots = {0};
        generation = slotIndex != 0 && !partEmpty;
    } else if ((preset->IsMultiPreset() && bothParts) || slotIndex != 0) {
        // The main slot comes last, so it is also the tab shown when nothing below asks for
        // another.
        slots = {1, 2, 0};
        // An emptied part has nothing to load, so the other part is loaded and shown instead.
        if (slotIndex == 2 && partEmpty) {
            currentTab = 1;
            slots = {1};
        } else if (slotIndex == 1 && partEmpty) {
            currentTab = 2;
            slots = {2};
        } else {
            if (presetSide->PartHook(2) || presetSide->PartHook(1) || (preset->IsMultiPreset() && bothParts))
                currentTab = 0;
            generation = slotIndex != 0 && !partEmpty;
        }
    } else {
        currentTab = preset->GetPartInstrumentId(1) != 0 ? 1 : 2;
        slots = {currentTab};
    }
    bool anyMacroData = false;
    for (int s : slots) {
        currentSlot = s;
        const SlotLoadDecision decision = DecideSlotLoad(*preset, slotIndex, s, anyMacroData);
        LoadCurrentSlot(4, decision.loadMappings, decision.loadMacros, decision.resetOddEntries, s, std::nullopt);
        if (afterEachSlot)
            afterEachSlot();
    }
    // Runs after the loop, so that the slots' own data is in place when macros are generated.
    if (generation)
        GenerateMacros(slotIndex, std::nullopt);
    bool changed = false;
    const auto tabId = ReservedId(MappingReserved::MapControllerTab);
    // A restored session brings its own tab, which takes the place of the one chosen above. If it
    // differs, the slot shown has to be loaded again.
    if (tabId && preset->IsRestoredFromState()) {
        const int tab = ClampTab(ValueOf(*tabId));
        changed = tab != currentTab;
        currentTab = tab;
    }
    currentSlot = currentTab;
    // With several slots loaded, the current one is reloaded with its load flags off after a
    // change. In the other case the tab follows the slot loaded last, so for a single slot this
    // overrides a restored tab.
    if (slots.size() > 1 && (changed || generation))
        LoadCurrentSlot(4, false, false, false, 0, std::nullopt);
    else if (!partEmpty)
        currentTab = currentSlot = slots.back();
    if (tabId && !hardwareSelectBusy) {
        // The factor is slightly above a third, so ClampTab brings tabs 1 and 2 back as 1 and 2
        // instead of cutting them down by one.
        WriteFloat(kOriginMappingParam, *tabId, 0.33333334f * static_cast<float>(currentTab));
        if (HasBrowserControllerLogged())
            presetSide->OnTabRestored(currentTab);
    }
    macrosChanged.store(anyMacroData, std::memory_order_relaxed);
    if (macroPanel)
        macroPanel->Update();
    MarkStructureChanged();
    PublishIfChanged();
}

// Without a preset side or a current preset the answer is false.
bool ParamMappingMgr::IsRestoringSavedState() const
{
    const IMappingPresetView* preset = presetSide ? presetSide->GetCurrentPreset() : nullptr;
    return preset != nullptr && preset->IsRestoredFromState();
}

} // namespace Vellmar::WrapperLib
