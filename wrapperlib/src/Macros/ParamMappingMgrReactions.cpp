// The manager's parameter listener, hardware slot selection, preset-load
// reactions and the loading of a slot's mappings.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

namespace Vellmar::WrapperLib {

namespace {

// Versions "major.minor.patch" compared part by part; an empty text is lower than any.
bool VersionLower(const std::string& text, std::array<int, 3> limit)
{
    if (text.empty())
        return true;
    std::array<int, 3> parts{0, 0, 0};
    std::sscanf(text.c_str(), "%d.%d.%d", &parts[0], &parts[1], &parts[2]);
    return parts < limit;
}

int ClampTab(float value)
{
    const float scaled = value * 3.0f;
    const int tab = scaled == scaled ? static_cast<int>(scaled) : 0;
    return std::clamp(tab, 0, 2);
}

} // namespace

void ParamMappingMgr::ParamChangedNotification(uint32_t rawId, const ::ParamValue& value, int32_t origin)
{
    if (origin == ToInt(EditSource::MidiPosition) || origin == ToInt(EditSource::MappingManager))
        return;
    const int32_t id = static_cast<int32_t>(rawId);
    const float v = value.IsFloat() ? value.GetFloat() : 0.0f;
    // A listener callback never throws into the notifier.
    try {
        if (id == ReservedInternalId(MappingReservedInternal::MidiControllerName).value_or(-2)) {
            if (origin != ToInt(NotificationType::PresetLoaded) && !tabChangesSuspended)
                OnPresetLoaded(0);
            return;
        }
        if (id == ReservedId(MappingReserved::MapAssignModeOn).value_or(-2)) {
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
                for (IMappingSelector* selector : found->second)
                    if (selector)
                        selector->Emit("SetParamDefined", mappingInProgress ? 1 : (selector->IsDefined() ? 1 : 0));
            }
            return;
        }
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
            currentTab = currentSlot = tab;
            MarkStructureChanged();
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
        if (firstSelect && tabId && value.IsFloat() && id >= *firstSelect && id <= *firstSelect + 2) {
            const size_t k = static_cast<size_t>(id - *firstSelect);
            if (mappingInProgress) {
                CLog::Log("gui", 2, "Cannot process hw event to select slot : mapping in progress");
            } else if (v == 1.0f) {
                live[k].selectButtonHeld = true;
                SetSplitPointMode(true);
                if (live[1].selectButtonHeld && live[2].selectButtonHeld)
                    bothPartButtonsHeld = true;
            } else if (v == 0.0f) {
                if (!live[k].selectButtonHeld)
                    return;
                live[k].selectButtonHeld = false;
                SetSplitPointMode(false);
                const bool anyHeld = live[0].selectButtonHeld || live[1].selectButtonHeld || live[2].selectButtonHeld;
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
        if (value.IsFloat() && (origin >= ToInt(EditSource::OwnGesture) || origin == ToInt(EditSource::Host)
                                || origin == ToInt(EditSource::Engine) || origin == ToInt(EditSource::MidiController)
                                || (presetSide && presetSide->IsUndoApplyingHistory())))
            SetTotalValue(origin, id, value);
        for (MappingSlot& slot : live) {
            auto ref = slot.mappedRefs.find(id);
            if (ref == slot.mappedRefs.end())
                continue;
            const MappedParamRef& target = ref->second;
            MappingSlot& owner = live.at(static_cast<size_t>(std::clamp(target.slot, 0, 2)));
            auto family = owner.families.find(target.familyName);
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

bool ParamMappingMgr::HardwareSelectSlot(int tab, int slot)
{
    auto tabId = ReservedId(MappingReserved::MapControllerTab);
    if (!tabId)
        return false;
    if (!HasBrowserControllerLogged())
        return false;
    hardwareSelectBusy = true;
    const bool proceed = presetSide->RequestHardwareSlotSelection(tab, slot);
    hardwareSelectBusy = false;
    if (proceed) {
        CLog::Log("gui", 1, "Process hw event to select slot - idx = ", slot);
        WriteFloat(kOriginOwn, *tabId, static_cast<float>(slot) * 0.5f);
    }
    return proceed;
}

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
                n = (source == -1 || source != previous) ? 0 : n + 1;
                previous = source;
                int32_t t1 = -1;
                if (!FindMapping(source, t1)) {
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

void ParamMappingMgr::UpdateSelectorStates()
{
    if (currentSlot < 0 || currentSlot > 2)
        return;
    MappingSlot& slot = live[static_cast<size_t>(currentSlot)];
    for (const MappingListEntry& entry : ListMappings()) {
        auto found = slot.selectors.find(entry.source);
        if (found == slot.selectors.end())
            continue;
        for (IMappingSelector* selector : found->second)
            if (selector) {
                selector->Emit("SetNbDiscretizationSteps", 0);
                selector->Emit("SetBipolar", 0);
            }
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
            if (descriptor->mItemList && descriptor->GetNbItems() == 2)
                selector->Emit("SetNbDiscretizationSteps", 2);
        }
    }
}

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
        decision.loadMappings = !(hwChanged && !plainUser);
        decision.resetOddEntries = !preset.IsFactory();
    }
    if (!preset.IsMultiPreset()) {
        const bool factoryFresh = preset.IsFactory() && !preset.IsRestoredFromState() && preset.GetPlaylistPreset() == 0;
        if (!factoryFresh && hasHw && !hasMacros && preset.GetText("MVVersionFirst").empty())
            decision.loadMacros = false;
    } else if (slotIndex != 0 || slot != 0) {
        if (slot != 0) {
            if (slot != slotIndex)
                decision.loadMappings = decision.loadMacros = false;
        } else if (preset.GetPartStateByte(0) == 0 && preset.GetPartStateByte(1) == 0) {
            decision.loadMappings = decision.loadMacros = false;
        }
    }
    return decision;
}

void ParamMappingMgr::OnPresetLoaded(int slotIndex, const std::function<void()>& afterEachSlot)
{
    if (!presetReactionEnabled || stateRestoreRunning || !presetSide)
        return;
    // The preset is in place: what the load's start cleared stays cleared.
    wholeLoadPending = false;
    baseValuesBeforeLoad.clear();
    destinationsBeforeLoad.clear();
    const IMappingPresetView* preset = presetSide->GetCurrentPreset();
    if (!preset)
        return;
    struct Running
    {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(presetReactionRunning);
    const uint32_t main = preset->GetMainInstrumentId();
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
        slots = {1, 2, 0};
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
    if (generation)
        GenerateMacros(slotIndex, std::nullopt);
    bool changed = false;
    const auto tabId = ReservedId(MappingReserved::MapControllerTab);
    if (tabId && preset->IsRestoredFromState()) {
        const int tab = ClampTab(ValueOf(*tabId));
        changed = tab != currentTab;
        currentTab = tab;
    }
    currentSlot = currentTab;
    if (slots.size() > 1 && (changed || generation))
        LoadCurrentSlot(4, false, false, false, 0, std::nullopt);
    else if (!partEmpty)
        currentTab = currentSlot = slots.back();
    if (tabId && !hardwareSelectBusy) {
        WriteFloat(kOriginMappingParam, *tabId, 0.33333334f * static_cast<float>(currentTab));
        if (HasBrowserControllerLogged())
            presetSide->OnTabRestored(currentTab);
    }
    macrosChanged = anyMacroData;
    if (macroPanel)
        macroPanel->Update();
    MarkStructureChanged();
    PublishIfChanged();
}

void ParamMappingMgr::MacroDefault(MappingFamily& family, const MappingFamilyDesc& desc, size_t k, int slotC,
                                   int32_t destSlotS, uint32_t instrumentI, std::vector<MappingListEntry>& local)
{
    MappingSlot& slot = live[static_cast<size_t>(slotC)];
    const int u = desc.blockIndex;
    const IMappingPresetView* preset = presetSide ? presetSide->GetCurrentPreset() : nullptr;
    const uint32_t j = preset ? preset->GetSlotInstrumentId(slotC) : static_cast<uint32_t>(slot.instrument);
    if (j >= kMappingInstrumentCount)
        return;
    const auto& macros = (*defaultMacros)[j];
    const DefaultMappingMacro* macro = u >= 0 && static_cast<size_t>(u) < macros.size() ? &macros[static_cast<size_t>(u)] : nullptr;
    std::string name;
    ParamMappingRange range;
    if (macro && k < macro->dests.size())
        std::tie(name, range) = ResolveDest(macro->dests[k], static_cast<uint32_t>(slot.instrument), static_cast<uint32_t>(slotC));
    const int32_t param = family.params[k];
    int32_t destination = -1;
    if (name.empty()) {
        SetMapping(param, -2, -1, &family, k);
        if (k == 0 && static_cast<size_t>(u) < slot.macroNames.size())
            WriteFloat(kOriginMappingParam, slot.macroNames[static_cast<size_t>(u)], 0.0f, true);
    } else if (auto local_ = host.FindParamByName(instrumentI, name)) {
        const int32_t id = static_cast<int32_t>(*local_ + static_cast<uint32_t>(std::max(destSlotS, 0)) * kSlotIdStride);
        const size_t macroCount = ReservedItemCount(MappingReserved::MacroEdited);
        for (MappingSlot& other : live)
            for (size_t t = 0; t < macroCount; ++t) {
                MappingFamily& otherFamily = other.families[MacroFamilyName(static_cast<int>(t))];
                for (size_t e = 0; e < otherFamily.params.size(); ++e) {
                    if (static_cast<int>(t) == u && e == k)
                        continue;
                    if (ResolveMappedId(otherFamily.params[e], other.slot) != id)
                        continue;
                    CLog::Log("macro", 4, "Safety handling of parameters shared between multiple macros - should never happen");
                    const int32_t source = e < otherFamily.sources.size() ? otherFamily.sources[e] : -1;
                    AssignMapping(source, -1, static_cast<int64_t>(e));
                    for (MappingListEntry& entry : local)
                        if (entry.source == source)
                            entry.firstTarget = -1;
                }
            }
        if (SetMapping(param, destSlotS, id, &family, k))
            destination = id;
    } else {
        CLog::Log("parameters", 4, "ParamMappingMgr: Can't find parameter '", name, "' in slot ", slotC);
    }
    if (k == 0 && macro && u >= 0 && static_cast<size_t>(u) < slot.macroNames.size()) {
        std::string macroName = macro->name;
        if (!macro->displayParamName.empty())
            if (auto textId = FindParamInSlot(static_cast<uint32_t>(slotC), macro->displayParamName))
                if (auto value = host.GetParamValue(static_cast<uint32_t>(*textId)); value && value->IsData())
                    macroName.assign(reinterpret_cast<const char*>(value->GetData()), value->GetSize());
        if (slot.macroNames[static_cast<size_t>(u)] != -1)
            host.PerformEditIfChanged(kOriginOwn, static_cast<uint32_t>(slot.macroNames[static_cast<size_t>(u)]),
                                      ::ParamValue(macroName.data(), macroName.size()));
    }
    if (destination == -1)
        return;
    const float value = ValueOf(destination);
    const std::map<std::string, double> vars{{"_CUR_", value}};
    auto at = [k](const std::vector<int32_t>& list) { return k < list.size() ? list[k] : -1; };
    WriteFloat(kOriginMappingParam, at(family.totalValues), value);
    if (k < family.envelopes.size()) {
        const MappingEnvelope& envelope = family.envelopes[k];
        if (envelope.countParam != -1 && envelope.xParams.size() >= 2 && envelope.yParams.size() >= 2) {
            const float xCount = static_cast<float>(envelope.xParams.size());
            WriteFloat(kOriginMappingParam, envelope.countParam, 1.0f / xCount, true);
            WriteFloat(kOriginMappingParam, envelope.xParams[0], 0.0f, true);
            WriteFloat(kOriginMappingParam, envelope.yParams[0], EvaluateFormula(range.envYMin, 0.0f, vars), true);
            WriteFloat(kOriginMappingParam, envelope.xParams[1], 1.0f, true);
            WriteFloat(kOriginMappingParam, envelope.yParams[1], EvaluateFormula(range.envYMax, 1.0f, vars), true);
            if (!range.envYMid.empty()) {
                SetEnvelopeMiddlePoint(envelope, EvaluateFormula(range.envXMid, 0.5f, vars),
                                       EvaluateFormula(range.envYMid, 0.5f, vars));
            } else if (!range.envSteps.empty()) {
                const size_t n = range.envSteps.size();
                for (size_t p = 0; p <= n && p < envelope.xParams.size() && p < envelope.yParams.size(); ++p) {
                    const std::string& step = range.envSteps[std::min(p, n - 1)];
                    WriteFloat(kOriginMappingParam, envelope.xParams[p], static_cast<float>(p) / static_cast<float>(n), true);
                    WriteFloat(kOriginMappingParam, envelope.yParams[p], EvaluateFormula(step, 0.0f, vars), true);
                }
                WriteFloat(kOriginMappingParam, envelope.countParam, static_cast<float>(n) / xCount, true);
            }
        }
    }
    const float lo = EvaluateFormula(range.min, 0.0f, vars);
    const float hi = EvaluateFormula(range.max, 1.0f, vars);
    const float minimum = lo < hi ? std::min(value, lo) : std::max(value, lo);
    const float maximum = lo < hi ? std::max(value, hi) : std::min(value, hi);
    WriteFloat(kOriginMappingParam, at(family.minimums), minimum, true);
    WriteFloat(kOriginMappingParam, at(family.maximums), maximum, true);
    FitMacroToMapping(u, static_cast<int64_t>(k));
    if (presetSide && k < family.sources.size() && family.sources[k] != -1)
        presetSide->RecordParamValue(family.sources[k], ValueOf(family.sources[k]));
}

bool ParamMappingMgr::IsRestoringSavedState() const
{
    const IMappingPresetView* preset = presetSide ? presetSide->GetCurrentPreset() : nullptr;
    return preset != nullptr && preset->IsRestoredFromState();
}

void ParamMappingMgr::LoadCurrentSlot(int mode, bool loadMappings, bool loadMacros, bool resetOddEntries, int slotArg,
                                      std::optional<int> macroIndex)
{
    const int32_t savedSlot = currentSlot;
    if (macroIndex)
        currentSlot = slotArg;
    CTiming timing("LoadCurrentSlot " + std::to_string(currentSlot) + " Mappings (" + (loadMappings ? "1" : "0")
                   + ") and macros (" + (loadMacros ? "1" : "0") + ")");
    if (currentSlot < 0 || currentSlot > 2)
        return;
    const int C = currentSlot;
    MappingSlot& L = live[static_cast<size_t>(C)];
    for (auto& [id, selectors] : L.selectors)
        for (IMappingSelector* selector : selectors)
            if (selector) {
                selector->SetSelectorText({});
                selector->Repaint();
            }
    const IMappingPresetView* preset = presetSide ? presetSide->GetCurrentPreset() : nullptr;
    const bool multiMain = preset && preset->IsMultiPreset() && C == 0 && preset->GetPartStateByte(0) == 0;
    const uint32_t part1 = preset ? preset->GetPartInstrumentId(1) : 0;
    const uint32_t part2 = preset ? preset->GetPartInstrumentId(2) : 0;
    const std::string versionLast = preset ? preset->GetText("MVVersionLast") : std::string();
    const bool oldIds = multiMain && VersionLower(versionLast, {5, 2, 0});
    const bool oldMacro22 = oldIds && (part1 == 22 || part2 == 22);
    static constexpr std::array<uint32_t, 8> kOldMacroSet = {71, 77, 78, 82, 84, 86, 96, 101};
    auto inOldSet = [](uint32_t i) { return std::find(kOldMacroSet.begin(), kOldMacroSet.end(), i) != kOldMacroSet.end(); };
    const bool oldMacroSet = multiMain && VersionLower(versionLast, {5, 8, 5}) && (inOldSet(part1) || inOldSet(part2));

    std::vector<MappingListEntry> local;
    for (auto& [familyName, F] : L.families) {
        const MappingFamilyDesc* D = FindFamilyDesc(familyName);
        if (!D) {
            CLog::Log("parameters", 2, "LoadCurrentSlot: Can't find mapping family ", familyName);
            continue;
        }
        const int32_t s = D->destSlot == -1 ? C : D->destSlot;
        const uint32_t instrumentI = host.GetSlotInstrumentId(static_cast<uint32_t>(std::clamp(s, 0, 2)));
        const uint32_t page = GetCurrentMappingPage(D->kind);
        if (page >= D->pages.size()) {
            std::string where;
            if (D->kind == 1)
                where = " in instrument " + (page < kMappingInstrumentCount ? host.GetInstrumentName(page) : std::string());
            else if (D->kind == 2)
                where = " in slot " + std::to_string(page);
            CLog::Log("parameters", 4, "LoadCurrentSlot: No mapping for param ", familyName, where);
            continue;
        }
        const ParamMappingDestList& dests = D->pages[page];
        int32_t previousSource = -1;
        int32_t counter = 0;
        for (size_t k = 0; k < F.params.size(); ++k) {
            const int32_t g = k < F.sources.size() ? F.sources[k] : -1;
            counter = (g == -1 || g != previousSource) ? 0 : counter + 1;
            previousSource = g;
            const int32_t param = F.params[k];
            const int32_t v = MappingParamValue(param);
            int32_t destination = v == -1 ? -1 : s == -2 ? v : v + s * static_cast<int32_t>(kSlotIdStride);
            if (k < F.destinations.size())
                F.destinations[k] = destination;
            const uint32_t masked = InternalParamIds::GetParamIndex(static_cast<uint32_t>(destination));
            if (destination != -1 && masked >= 3 * kSlotIdStride) {
                CLog::Log("common", 4, "Incorrect mapped id ", destination, " on slot ", C, " mapping_family ", familyName,
                          " idx ", k);
                SetMapping(param, s, -1, &F, k);
                destination = -1;
            }
            if (oldIds && s == 0 && destination != -1 && masked < 180000) {
                const uint32_t converted = (static_cast<uint32_t>(destination) & kInternalParamBit)
                                           | (masked + (masked / 60000) * 940000);
                destination = static_cast<int32_t>(converted);
                SetMapping(param, 0, destination, &F, k);
            }
            auto legacyMacro = [&](bool applies, auto&& localIndexRange, int32_t base) {
                if (!applies || C != 0 || destination == -1)
                    return;
                const uint32_t n = InternalParamIds::GetParamIndex(static_cast<uint32_t>(destination)) / kSlotIdStride;
                const uint32_t partInstrument = n == 1 ? part1 : n == 2 ? part2 : 0;
                const int32_t localId = destination - static_cast<int32_t>(n * kSlotIdStride);
                auto offset = localIndexRange(n, partInstrument, localId);
                if (!offset)
                    return;
                if (auto macro1 = host.FindParamByName(partInstrument, "__Macro1")) {
                    destination = static_cast<int32_t>(n * kSlotIdStride + *macro1) + *offset - base;
                    SetMapping(param, s, destination, &F, k);
                }
            };
            legacyMacro(oldMacro22, [&](uint32_t n, uint32_t instrument, int32_t localId) -> std::optional<int32_t> {
                if ((n == 1 || n == 2) && instrument == 22 && localId >= 1180 && localId <= 1183)
                    return localId;
                return std::nullopt;
            }, 1180);
            legacyMacro(oldMacroSet, [&](uint32_t n, uint32_t instrument, int32_t localId) -> std::optional<int32_t> {
                const uint32_t raw = static_cast<uint32_t>(localId);
                const int32_t index = static_cast<int32_t>(InternalParamIds::GetParamIndex(raw));
                if ((n == 1 || n == 2) && inOldSet(instrument) && InternalParamIds::IsInternalParam(raw) && index >= 142
                    && index <= 145)
                    return index;
                return std::nullopt;
            }, 142);
            const bool reset = loadMappings || (resetOddEntries && (k == 1 || k == 3 || k == 5 || k == 7));
            bool registerIt = true;
            if (familyName == "__HW_Mapped__" && !macroIndex) {
                if (reset) {
                    if (k < dests.size()) {
                        std::string name = dests[k].name;
                        if (auto controllerId = ReservedInternalId(MappingReservedInternal::MidiController)) {
                            const ParamDescriptor* descriptor = DescriptorOf(*controllerId);
                            if (descriptor && descriptor->GetNbItems() > 0) {
                                const auto& items = descriptor->GetItems();
                                const size_t index = static_cast<size_t>(MappingItemIndex(items.size(), ValueOf(*controllerId)));
                                for (const auto& layout : dests[k].layouts)
                                    if (layout.first == items.names[index])
                                        name = layout.second;
                            }
                        }
                        if (auto found = host.FindParamByName(instrumentI, name)) {
                            const int32_t id = static_cast<int32_t>(*found + static_cast<uint32_t>(std::max(s, 0)) * kSlotIdStride);
                            if (SetMapping(param, s, id, &F, k))
                                destination = id;
                            if (presetSide)
                                presetSide->RecordParamValue(g, ValueOf(id));
                        } else if (!name.empty()) {
                            CLog::Log("parameters", 4, "ParamMappingMgr: Can't find parameter '", name, "' in slot ", s);
                        }
                    }
                } else {
                    SetMapping(param, s, destination, &F, k);
                }
            } else if (familyName == "__Mapped__" && !macroIndex) {
                if (!reset) {
                    if (destination != -1)
                        if (const ParamDescriptor* descriptor = DescriptorOf(destination))
                            if (std::none_of(dests.begin(), dests.end(),
                                             [&](const ParamMappingDest& d) { return d.name == descriptor->mName; }))
                                F.unlistedNames.insert(descriptor->mName);
                } else if (D->defaultMapping && k < dests.size()) {
                    destination = -1;
                    const std::string name = ResolveDest(dests[k], static_cast<uint32_t>(L.instrument),
                                                         static_cast<uint32_t>(C)).first;
                    if (name.empty()) {
                        SetMapping(param, s, -1, &F, k);
                    } else if (auto found = host.FindParamByName(instrumentI, name)) {
                        const int32_t id = static_cast<int32_t>(*found + static_cast<uint32_t>(std::max(s, 0)) * kSlotIdStride);
                        if (SetMapping(param, s, id, &F, k))
                            destination = id;
                    } else {
                        CLog::Log("parameters", 4, "ParamMappingMgr: Can't find parameter '", name, "' in slot ", s);
                    }
                } else {
                    auto found = L.selectors.find(g);
                    if (found != L.selectors.end())
                        for (IMappingSelector* selector : found->second)
                            if (selector) {
                                selector->SetSelectorText("-");
                                selector->Repaint();
                            }
                    registerIt = false;
                }
            } else if (loadMacros || (macroIndex && *macroIndex == D->blockIndex)) {
                MacroDefault(F, *D, k, C, s, instrumentI, local);
                destination = k < F.destinations.size() ? F.destinations[k] : -1;
            }
            if (!registerIt)
                continue;
            if (destination != -1) {
                if (host.GetParamValue(static_cast<uint32_t>(destination))) {
                    if (L.listened.insert(destination).second)
                        host.RegisterParamListener(static_cast<uint32_t>(destination), this);
                    local.push_back({g, destination, -1, counter});
                } else {
                    CLog::Log("common", 4, "Mapped Param Id not found ", destination);
                    SetMapping(param, C, -1, &F, k);
                }
            } else {
                local.push_back({g, destination, -1, counter});
            }
        }
    }
    MarkStructureChanged();

    if (mode == 4)
        for (MappingSlot& S : live)
            for (size_t t = 0; t < S.macros.size(); ++t) {
                MappingFamily* family = FindMacroFamily(S, static_cast<int>(t));
                if (!family)
                    continue;
                for (size_t e = 0; e < family->params.size(); ++e) {
                    const int32_t d = ResolveMappedId(family->params[e], S.slot == 0 ? -2 : S.slot);
                    if (d == -1)
                        continue;
                    auto at = [e](const std::vector<int32_t>& list) { return e < list.size() ? list[e] : -1; };
                    if (at(family->baseValues) != -1) {
                        StoreBaseValue(baseValues, d, ValueOf(at(family->minimums)));
                        MarkBaseValuesChanged();
                    }
                    const int32_t amount = at(family->amounts);
                    const float amountValue = ValueOf(amount);
                    if (amount != -1 && (amountValue == 0.5f || amountValue == 1.0f))
                        WriteFloat(kOriginMappingParam, amount,
                                   (ValueOf(at(family->maximums)) + 1.0f - ValueOf(at(family->minimums))) * 0.5f);
                }
            }

    std::set<int32_t> seenDestinations;
    std::set<int32_t> sources;
    for (const MappingListEntry& entry : local) {
        if (entry.source == -1)
            continue;
        int32_t mappingParam = -1;
        MappingEntry params;
        if (GetMappingParams(entry.source, entry.index, mappingParam, params) && params.amountParam != -1
            && ResolveMappedId(mappingParam, -2) == -1)
            ResetMappingParams(params);
        const int32_t destination = entry.firstTarget;
        if (destination != -1 && seenDestinations.insert(destination).second) {
            auto current = host.GetParamValue(static_cast<uint32_t>(destination));
            if (!current) {
                CLog::Log("common", 4, "Mapped Param Id not found ", destination);
                if (mappingParam != -1) {
                    const int32_t none = -1;
                    host.PerformEditIfChanged(kOriginOwn, static_cast<uint32_t>(mappingParam), ::ParamValue(&none, 4));
                }
                continue;
            }
            const float value = current->IsFloat() ? current->GetFloat() : 0.0f;
            const ParamDescriptor* descriptor = DescriptorOf(destination);
            if (params.minParam != -1 && params.maxParam != -1) {
                const float lo = ValueOf(params.minParam);
                const float hi = ValueOf(params.maxParam);
                // A restored state's base is taken as saved, not fitted again
                // from the effective value, which may give another base and range.
                if (lo < 0.0f || lo > 1.0f || hi < 0.0f || hi > 1.0f)
                    SetBaseValue(mode, destination, ::ParamValue(lo));
                else if (const std::optional<float> saved = SavedBase(destination, params, value))
                    SetBaseValue(mode, destination, ::ParamValue(*saved));
                else
                    SetTotalValue(mode, destination, ::ParamValue(value));
            } else if (!descriptor || descriptor->mNbMapping <= 1) {
                SetTotalValue(mode, destination, ::ParamValue(value));
            } else {
                const float base = FindOrAddBaseValue(baseValues, destination, value);
                MarkBaseValuesChanged();
                WriteFloat(kOriginMappingParam, entry.source, base, true);
                for (int32_t parent : GetMappableParamsTargeting(entry.source))
                    WriteFloat(kOriginMappingParam, parent, base, true);
                OnMacroEdited(destination, ::ParamValue(value));
            }
        }
        RefreshParamSelectors(entry.source, destination, entry.index);
        sources.insert(entry.source);
    }
    for (int32_t source : sources)
        RefreshDisplayNames(source);
    for (int32_t macro : L.macroNames)
        if (macro != -1)
            OnMacroNameEdited(macro);
    auto hw = L.families.find("__HW_Mapped__");
    if (hw != L.families.end())
        for (int32_t control : std::set<int32_t>(hw->second.sources.begin(), hw->second.sources.end())) {
            int32_t target = -1;
            if (control != -1 && FindMapping(control, target))
                WriteFloat(kOriginEffectiveValue, control, ValueOf(target));
        }
    UpdateSelectorStates();
    if (macroIndex)
        currentSlot = savedSlot;
    MarkStructureChanged();
    PublishIfChanged();
}

} // namespace Vellmar::WrapperLib
