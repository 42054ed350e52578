#pragma once

#include "wrapperlib/src/Macros/MappingInterfaces.h"
#include "wrapperlib/src/Macros/MappingPages.h"
#include "wrapperlib/src/Macros/MappingSnapshot.h"
#include "wrapperlib/src/Macros/MappingTypes.h"
#include "wrapperlib/src/Macros/ParamMappingInstrumentData.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

class InstrumentParamDesc;
class InstrumentParamDescProxy;
class MidiConfigManager;

// One declared mapping family of the preference file.
struct MappingFamilyDesc
{
    std::string name;
    int32_t kind = 0; // 0 dest page or macro, 1 per instrument, 2 per slot
    MappingPages pages;
    bool defaultMapping = true;
    std::array<std::string, 3> slotPrefixes;
    int32_t blockIndex = 0;
    int32_t destSlot = -1; // -1 current, -2 any, n slot n
};

// Per-slot parameter values handed to the audio-thread computation, indexed by
// local index (normal and internal parameters apart). Empty spans: unused.
struct MappingValueArrays
{
    std::array<std::span<const float>, 3> normal;
    std::array<std::span<const float>, 3> internal;
    bool Empty() const
    {
        for (size_t i = 0; i < 3; ++i)
            if (!normal[i].empty() || !internal[i].empty())
                return false;
        return true;
    }
    // The value of the id when the arrays hold it.
    std::optional<float> Find(int32_t id) const;
};

// The caches of one ComputeMappedValues run: a MappingList per destination
// and a destination list per source, in storage sized once when it is made
// (preparation), so that a run allocates nothing. Owned by its caller.
class MappingComputeCache
{
public:
    explicit MappingComputeCache(size_t destinationCapacity = 256, size_t sourceCapacity = 64);
    // Forgets every entry; keeps the storage. Call between computations.
    void Clear() noexcept;
    // The list of the id, added empty when absent; null when the cache is full.
    MappingList* Destination(int32_t id, bool& added) noexcept;
    MappingDestList* Source(int32_t id, bool& added) noexcept;
    // Scratch lists for a full cache, one per chain depth.
    MappingList& ScratchList(int depth) noexcept { return scratchLists[static_cast<size_t>(depth)]; }
    MappingDestList& ScratchDests(int depth) noexcept { return scratchDests[static_cast<size_t>(depth)]; }
    // Values that did not fit the output list since the last Clear.
    size_t DroppedValues() const { return dropped; }
    void CountDropped() noexcept { ++dropped; }

private:
    std::vector<int32_t> destinationIds;
    std::vector<MappingList> destinationLists;
    size_t destinationsUsed = 0;
    std::vector<int32_t> sourceIds;
    std::vector<MappingDestList> sourceLists;
    size_t sourcesUsed = 0;
    std::array<MappingList, MappingLimits::kMaxChainDepth + 1> scratchLists;
    std::array<MappingDestList, MappingLimits::kMaxChainDepth + 1> scratchDests;
    size_t dropped = 0;
};

// The instrument's macro controls and hardware-controller mapping: which
// destination parameters each mapping source drives, per processor slot.
//
// Threads: everything on the message thread, except the readers marked "any
// thread" (CopyBaseValues, ComputeMappedValues, CollectMappingsTo,
// TotalContribution, GetMappedParam): they read the published snapshot (the
// live slots, the descriptor facts and the base values as of the last change)
// without lock or allocation, and never throw or log. Every change on the
// message thread publishes a new snapshot before the operation returns.
class ParamMappingMgr : public IParamListener
{
public:
    static constexpr int32_t kOriginOwn = ToInt(EditSource::Controller);
    static constexpr int32_t kOriginMappingParam = ToInt(EditSource::MappingManager);
    static constexpr int32_t kOriginEffectiveValue = ToInt(EditSource::MappingEdit);
    static constexpr int32_t kOriginGesture = ToInt(EditSource::BehaviourGesture);

    // The 17 attribute and tag names of the configuration readers, in order.
    static const std::array<const char*, 17> kAttributeNames;

    ParamMappingMgr(IMappingHost& host, MidiConfigManager* midiConfig, const InstrumentParamDescProxy* descProxy);
    ~ParamMappingMgr() override;
    ParamMappingMgr(const ParamMappingMgr&) = delete;
    ParamMappingMgr& operator=(const ParamMappingMgr&) = delete;

    // ---- Lifecycle ----
    void SetMidiControllerNames(std::vector<std::string> names) { controllerNames = std::move(names); }
    // The instrument's descriptor set (the pending slot 0 build reads it).
    bool Init(IMappingPresetSide* presetSide, uint32_t instrumentIndex, const InstrumentParamDesc* descriptors);
    void Uninit();
    void SwapPendingSlot(int slot);
    // Builds the pending slot. A failure leaves the pending slot empty (never
    // half built) and rethrows.
    bool InitializeSlot(int slot, uint32_t instrument, const InstrumentParamDesc& descriptors);
    bool ResetSlot(int slot, bool dropMainMacroMappings);
    bool InitMacros(MappingSlot& record, int slot, uint32_t instrument, const InstrumentParamDesc& descriptors,
                    size_t expectedMacros);
    void InitMappableParameters(MappingSlot& record, int slot, uint32_t instrument,
                                const InstrumentParamDesc& descriptors);
    // Publishes the live state when it changed since the last publication.
    void PublishIfChanged();
    // A role parameter (amount, range, curve) changed outside the manager:
    // the next publication carries its value to the audio thread.
    void MarkValuesChanged() { valuesChanged = true; }

    // ---- Configuration (mapping.pref.xml) ----
    bool LoadConfig();
    bool LoadMappedParams(const xml_tools::Node* node, const std::string& prefix, int32_t blockIndex);
    bool LoadSlotMappings(const xml_tools::Node* paramNode, MappingFamilyDesc& family);
    const MappingFamilyDesc* FindFamilyDesc(const std::string& name) const;
    const std::deque<MappingFamilyDesc>& GetFamilyDescs() const { return familyDescs; }
    const DefaultMacrosByInstrument& GetDefaultMacros() const { return *defaultMacros; }
    const InstrumentDataByInstrument& GetInstrumentData() const { return *instrumentData; }

    // ---- Small operations on mappings and reserved parameters ----
    static std::string MacroFamilyName(int macroIndex);
    MappingFamily* FindMacroFamily(MappingSlot& slot, int macroIndex);
    const MappingFamily* FindMacroFamily(const MappingSlot& slot, int macroIndex) const;
    int32_t ResolveMappedId(int32_t mappingParam, int32_t slot) const;
    // The one primitive that changes a mapping; refuses a destination that
    // already has the most mappings a destination may have.
    bool SetMapping(int32_t mappingParam, int32_t slot, int32_t destination, MappingFamily* family,
                    std::optional<size_t> entryIndex = std::nullopt);
    void SetMappingMode(bool on);
    void SetSplitPointMode(bool on);
    void SetMapAssignTarget(int32_t id);
    void NotifyMacroAssignedParamIdChanged(int32_t id, bool flag);
    bool HasInternalDestination();
    bool IsMacroMapped(int macroIndex);

    // ---- Any thread: readers of the published snapshot ----
    // Appends the base values, never beyond the list's capacity.
    void CopyBaseValues(MappingValueList& out) const noexcept;
    // Appends (destination, value) for every destination the source's value
    // reaches, never beyond out's capacity; get-or-insert on bases stays
    // within its capacity. Edits nothing.
    void ComputeMappedValues(int32_t source, const ::ParamValue& value, const MappingValueArrays& arrays,
                             MappingValueList& out, MappingValueList& bases, MappingComputeCache& cache) const noexcept;
    void CollectMappingsTo(int32_t destination, MappingList& out) const noexcept;
    float TotalContribution(const MappingList& list, int32_t destination) const noexcept;
    bool GetMappedParam(int32_t source, int32_t& out, int64_t mappingIndex) const noexcept;
    // The sum of the contributions of every mapping into destination: source
    // values from the audio path's value caches, role parameters as published
    // (ValueCacheMappingReader.cpp).
    float MappedOffset(int32_t destination) const noexcept;
    // The published snapshot's mapping-changed flag: taken with an exchange.
    bool TakeMappingChanged() noexcept { return mappingChanged.exchange(false); }
    void RaiseMappingChanged() noexcept { mappingChanged.exchange(true); }

    // ---- Modulation arithmetic (message thread) ----
    float GetMappingContribution(const MappingEntry& entry, int32_t destination) const;
    void SetBaseValue(int32_t origin, int32_t destination, const ::ParamValue& base);
    void SetTotalValue(int32_t origin, int32_t destination, const ::ParamValue& total);
    bool IsListenedDestination(int32_t id) const;
    void ResetMappingParams(const MappingEntry& entry);
    static float FindOrAddBaseValue(MappingValueList& list, int32_t id, float currentValue) noexcept;
    static void StoreBaseValue(MappingValueList& list, int32_t id, float value) noexcept;
    // The base value of the id (get-or-insert with its current value).
    float BaseValueOf(int32_t id);
    // Set-or-insert and get-or-insert on the manager's own list: the list grows
    // when full, so no store is lost (message thread; may allocate).
    void StoreOwnBaseValue(int32_t id, float value);
    float FindOrAddOwnBaseValue(int32_t id, float currentValue);
    // Preset manager: before it applies a whole preset.
    void ClearBaseValues();
    // Before a whole-preset load: remembers the base values and slot 0's
    // destinations (once per pending load), then clears them.
    void BeginWholePresetLoad();
    // The load failed: puts back what BeginWholePresetLoad remembered, the
    // parameters being as before the load. Nothing when no load is pending.
    void CancelWholePresetLoad();
    bool IsWholePresetLoadPending() const { return wholeLoadPending; }

    // ---- Edit reactions ----
    void OnMacroEdited(int32_t macro, const ::ParamValue& value);
    void OnSingleMappingEdited(int32_t origin, int32_t param, const ::ParamValue& value);
    void OnMappingRangeEdited(int32_t origin, int32_t param);
    // The instrument's link rules for a parameter that has just changed.
    void ApplyLinks(int32_t param);
    void OnMacroNameEdited(int32_t param);
    void FitMacroToMapping(int macroIndex, int64_t mappingIndex);
    bool FindMappedParamByName(const std::string& name, int32_t& out, int64_t index, int32_t slot) const;
    int32_t GetEditedMacroIndex() const;
    void SetEditedMacroIndex(int index);
    bool SetEnvelopeMiddlePoint(const MappingEnvelope& envelope, float x, float y);
    // An envelope with room for two points only, reshaped to pass through (x, y).
    void FitTwoPointEnvelope(const MappingEnvelope& envelope, float x, float y, bool twoState);
    static float EvaluateFormula(const std::string& text, float fallback, const std::map<std::string, double>& vars);

    // ---- Listener and reactions ----
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;
    bool HardwareSelectSlot(int tab, int slot);
    void OnPresetLoaded(int slotIndex, const std::function<void()>& afterEachSlot = {});
    struct SlotLoadDecision
    {
        bool loadMappings = false;
        bool loadMacros = false;
        bool resetOddEntries = false;
    };
    SlotLoadDecision DecideSlotLoad(const IMappingPresetView& preset, int slotIndex, int slot, bool& anyMacroData);
    std::vector<MappingListEntry> ListMappings();
    void UpdateSelectorStates();
    void RefreshDisplayNames(int32_t id);
    // True while the current preset is a restored host state.
    bool IsRestoringSavedState() const;
    // The destination's mappings (into list) and the sum of what they add to it.
    float SumOfContributions(int32_t destination, MappingList& list);
    // The base a restored state saved for the destination, read back from the
    // mapping's range (params) when it gives the saved effective value again;
    // none outside a restore or when no base does.
    std::optional<float> SavedBase(int32_t destination, const MappingEntry& params, float value);
    void LoadCurrentSlot(int mode, bool loadMappings, bool loadMacros, bool resetOddEntries, int slot,
                         std::optional<int> macroIndex);

    // ---- Queries (message thread) ----
    bool FindMapping(int32_t id, int32_t& out);
    std::vector<int32_t> GetMappableParamsTargeting(int32_t id);
    // Whether id is the destination of a mapping of its slot; source is then
    // the first source that maps to it.
    bool FindMappingSource(int32_t id, int32_t& source);
    bool GetTotalParam(int32_t source, int32_t& out);
    struct MappingLocation
    {
        MappingFamily* family = nullptr;
        size_t index = 0;
    };
    bool GetMappingParams(int32_t source, int64_t mappingIndex, int32_t& mappingParam, MappingEntry& entry,
                          MappingLocation* location = nullptr);
    bool GetMacroNumber(int32_t id, int32_t& number);
    bool IsMappedToMacro(int32_t id);
    // A mapping source of the live state of its own slot whose first mapping
    // has a destination.
    bool IsMappedParam(int32_t id);
    bool HasPlainDestination(int32_t id);
    uint32_t GetCurrentMappingPage(int32_t kind) const;
    std::string GetMappedDisplayName(int32_t id, bool withPrefix);
    void BuildDisplayName(int32_t id, std::string& name, std::string& prefix, int depth = 0);
    bool PresetHasMacroMappings(const IMappingPresetView& preset, int slot) const;
    bool PresetHasHardwareMappings(const IMappingPresetView& preset, int slot) const;
    // Writes the mapping of the id to the log ("parameters", level 1): a plug-in
    // does not own the standard output of the host it runs in.
    void DumpMapping(int32_t id);

    // ---- The parameter selector (ParamMappingMgrSelection.cpp) ----
    // One entry of a selector's menu: id0 the destination's mapped slot when
    // it is itself a mapping source, else 0; name as the description writes
    // it; label the text shown.
    struct SelectableDest
    {
        int32_t id0 = 0;
        std::string name;
        std::string label;
    };
    // The main slot's parameter of that name becomes the assignment target
    // (map-assign mode on). Always -1.
    int32_t SelectParamByName(const std::string& name);
    // The destinations the named source's selector offers on the current page.
    std::vector<SelectableDest> GetSelectableDestinations(const std::string& sourceName, bool withPrefix);
    // What a selector reads of the manager: the main slot's parameter of a
    // name, whether map-assign mode is on, whether an id is a source of
    // several mappings (a macro), and the registered macro panel (may be null).
    std::optional<int32_t> FindMainSlotParam(const std::string& name) const { return FindParamInSlot(0, name); }
    bool IsMappingModeOn() const;
    bool IsMultiMappingSource(int32_t id) const;
    IMacroPanel* GetMacroPanel() const { return macroPanel; }

    // ---- Clicks while assign mode is on (ParamMappingMgrSelection.cpp) ----
    // What a click on id does, given the current target (-1 for none).
    enum class AssignClick
    {
        Refused,      // internal, not automatable or a macro: not the manager's click
        JoinsMacro,   // goes to the edited macro (AssignToEditedMacro)
        TakesOver,    // replaces the target, a single-mapping destination, in its mappings
    };
    // Joins the macro when there is no target, when the target is a macro or
    // when a macro drives it (IsSharedTarget).
    AssignClick ClassifyAssignClick(int32_t id, int32_t target);
    // The target is a mapping destination whose mapping source is a macro.
    bool IsSharedTarget(int32_t target);
    // A click on id with the current target (reserved parameter 15): it joins
    // the edited macro, or takes over the target's single mappings with the
    // value it has, becomes the target and ends assign mode. False, nothing
    // done, when the click is refused.
    bool AssignClicked(int32_t id);
    // The map-assign highlight of a mapping destination: a click on it is
    // the manager's (allowed) or not (excluded).
    bool AllowsMapAssign(int32_t id) { return ClassifyAssignClick(id, -1) != AssignClick::Refused; }
    bool ExcludesFromMapAssign(int32_t id) { return !AllowsMapAssign(id); }
    // The parameter the parameter-transfer mode works on; -1 for none.
    int32_t GetTransferTarget() const { return transferTarget; }
    void SetTransferTarget(int32_t id) { transferTarget = id; }

    // ---- Changes ----
    void AssignMapping(int32_t source, int32_t destination, int64_t mappingIndex);
    bool AssignMappingByNames(const std::string& sourceName, const std::string& destinationName, int64_t index,
                              int depth);
    void AssignToEditedMacro(int32_t destination);
    int32_t SelectMappingTarget(int32_t source);
    void ListenToParam(int32_t id);
    void RefreshParamSelectors(int32_t source, int32_t destination, int64_t mappingIndex);
    void RecordParamSelector(int slot, int32_t id, IMappingSelector* selector);
    // By the id the selector was recorded under rather than its parameter's
    // name: the main slot's instrument may have changed since, and a name
    // found anew would leave the selector behind in the old id's list.
    void UnrecordParamSelector(int32_t id, IMappingSelector* selector);

    // ---- The macro panel's operations (ParamMappingMgrPanel.cpp) ----
    // The current macro page: trunc(n x v) of reserved parameter 14 (n items,
    // normalized value v) clamped to 0..n-1; 0 when n < 1; -1 without it.
    int32_t GetCurrentPageIndex() const { return GetEditedMacroIndex(); }
    // The page of the macro pageIndex (0-based) in the slot; null when none.
    MappingFamily* FindPage(MappingSlot& slot, int pageIndex) { return FindMacroFamily(slot, pageIndex); }
    // Reserved parameter 12 (edit source 2), then the panel's assign button repaints.
    void SetAssignMode(bool on) { SetMappingMode(on); }
    bool IsAssignModeOn() const { return mappingInProgress; }
    // Reserved parameter 15 takes float(id) (-1 for none); 0 when it does not exist.
    int32_t SetFocusedDestination(int32_t id);
    // Reserved parameter 15 truncated; -1 when it does not exist or holds -1.
    int32_t GetFocusedDestination() const;
    // Reserved parameter 16 takes the 8 bytes {int32 id, bool on}.
    void SetHighlightedDestination(int32_t id, bool on) { NotifyMacroAssignedParamIdChanged(id, on); }
    // The destination of row of the mapping source slotParamId (a macro); false when the row has none.
    bool FindMacroDestination(int32_t slotParamId, int32_t& destination, size_t row) const;
    std::string GetDestinationName(int32_t destination, bool withPrefix)
    {
        return GetMappedDisplayName(destination, withPrefix);
    }
    // Row of the macro slotParamId drives destination; -1 removes it.
    void SetMacroDestination(int32_t slotParamId, int32_t destination, int32_t row)
    {
        AssignMapping(slotParamId, destination, row);
    }
    // The selected destination follows the macro, published through reserved parameter 15.
    void UpdateFocusFromMacro(int32_t slotParamId) { SelectMappingTarget(slotParamId); }
    // The page is one of the current slot's macros and a row of it has a destination.
    bool PageHasMappedMacro(size_t page) { return IsMacroMapped(static_cast<int>(page)); }
    // The internal parameter "MIDI Assign" of slot 0 is above 0.
    bool IsMidiAssignOn() const;
    // The current preset plays parts (a multi preset): destinations of part
    // slots are shown with their part.
    bool ArePartsActive() const;
    bool HasPresetSide() const { return presetSide != nullptr; }
    // The preset is modified by the user without a parameter.
    void MarkPresetModified();
    const ParamDescriptor* FindDescriptor(int32_t id) const { return DescriptorOf(id); }
    void BeginEditGesture(int32_t origin, int32_t id);
    void EndEditGesture(int32_t origin, int32_t id);

    // ---- Macro generation and repair ----
    static std::string DefaultMacroName(int index);
    bool GenerateMacros(int partSlot, std::optional<int> macroIndex);
    int32_t FindHardwareDefaultForMacro(int macroIndex);
    bool FixMacroMappings(int slot, int macroIndex);
    // Whether FixMacroMappings would re-seat an entry of the macro: one with a
    // destination whose range minimum is not at least 0 or maximum is above 1.
    // Changes nothing.
    bool NeedsMacroRepair(int slot, int macroIndex) const;
    // Whether FixMacroMappings changed a mapping of the macro page of slot
    // since the last preset load began (BeginWholePresetLoad, OnPresetLoaded).
    bool WasMacroRepairedSinceLoad(int slot, int macroIndex) const;

    // ---- Conditions ----
    std::pair<std::string, ParamMappingRange> ResolveDest(const ParamMappingDest& dest, uint32_t instrument,
                                                          uint32_t slot) const;

    // ---- State read and set by the controller, the preset manager and the editor ----
    MappingSlot& LiveSlot(int slot) { return live.at(static_cast<size_t>(slot)); }
    MappingSlot& PendingSlot(int slot) { return pending.at(static_cast<size_t>(slot)); }
    const MappingSlot& LiveSlot(int slot) const { return live.at(static_cast<size_t>(slot)); }
    int32_t GetCurrentTab() const { return currentTab; }
    int32_t GetCurrentSlot() const { return currentSlot; }
    void SetCurrentSlot(int32_t slot) { currentSlot = slot; MarkStructureChanged(); }
    void SetEditedSlot(int32_t slot) { editedSlot = slot; }
    // The preset manager's edited slot becomes slot (0 main, 1 or 2 a part)
    // and so does this manager's; slot 0 while another tab is current ends
    // the mapping mode. Without a preset side only this manager's changes.
    void SelectEditedSlot(int32_t slot);
    // The part the macro panel edits (its assign button): as SelectEditedSlot,
    // but slot 0 while a part slot is current leaves assign mode.
    void SetEditedPart(int32_t slot);
    // The preset side marks the current preset as unverified; false without one.
    bool IsCurrentPresetUnverified() const { return presetSide != nullptr && presetSide->IsCurrentPresetUnverified(); }
    int32_t GetEditedSlot() const { return editedSlot; }
    int32_t GetSelectedParam() const { return selectedParam; }
    bool IsMappingInProgress() const { return mappingInProgress; }
    void SetTabChangesSuspended(bool on) { tabChangesSuspended = on; }
    bool IsPresetReactionRunning() const { return presetReactionRunning; }
    // OnPresetLoaded reacts: enabled, and no host state is being restored.
    bool IsPresetReactionActive() const { return presetReactionEnabled && !stateRestoreRunning; }
    void SetPresetReactionEnabled() { presetReactionEnabled = true; }
    void SetStateRestoreRunning(bool on) { stateRestoreRunning = on; }
    void SetHardwareCommandUsed() { hardwareCommandUsed = true; }
    bool IsHardwareCommandUsed() const { return hardwareCommandUsed; }
    bool AreBothPartButtonsHeld() const { return bothPartButtonsHeld; }
    // Any thread: preset and state builds may read it on a host thread.
    bool GetMacrosChanged() const { return macrosChanged.load(std::memory_order_relaxed); }
    void SetMacroPanel(IMacroPanel* panel) { macroPanel = panel; }
    const MappingValueList& GetBaseValues() const { return baseValues; }
    const MappingSnapshotPublisher& Publisher() const { return publisher; }

    // ---- Suspension (the controller's switch around work that changes many parameters) ----
    // A mapping change held back for the end of a suspension: the mapping
    // parameter, the slot its destination must belong to (-2: any) and the
    // destination (-1: unmapped), as SetMapping takes them.
    struct PendingMappingUpdate
    {
        int32_t mappingParam = -1;
        int32_t slot = -2;
        int32_t destination = -1;
    };
    // The manager's copy of the controller's mapping-suspend flag.
    void SetMappingSuspended(bool on) { mappingSuspended = on; }
    bool IsMappingSuspended() const { return mappingSuspended; }
    void HoldMappingUpdate(const PendingMappingUpdate& update) { pendingUpdates.push_back(update); }
    // The held updates in the order they came; the list is emptied.
    std::vector<PendingMappingUpdate> TakePendingMappingUpdates();
    // SetMapping on the entry of the live family holding the mapping
    // parameter (the parameter alone when no family holds it), then publishes.
    bool ApplyMappingUpdate(const PendingMappingUpdate& update);
    // An entry of the current table (ListMappings): its selectors and the
    // display names follow its mapping again.
    void RefreshMapping(const MappingListEntry& entry);

private:
    friend class ParamMappingMgrTestAccess;

    // Reads of the current live state through a freshly published snapshot.
    const MappingSnapshot& FreshSnapshot();
    void MarkStructureChanged() { structureChanged = true; }
    static void BuildValueIndex(MappingStructure& structure);
    float ContributionFromSnapshot(const MappingSnapshot& snapshot, uint32_t entryIndex, const MappingEntry& entry,
                                   bool twoState, float control) const noexcept;
    void MarkBaseValuesChanged() { baseValuesChanged = true; }
    // Reserves the base-value list for every destination the configured
    // mapping slots of the live and pending slots can hold (allocates).
    void ReserveBaseValues();
    std::shared_ptr<const MappingStructure> BuildStructure() const;

    static void CollectMappingsIn(const MappingStructure& structure, int32_t destination, MappingList& out) noexcept;
    // The full scan over the slots that the structure's indexes are built from.
    static void ScanMappingsTo(const MappingStructure& structure, int32_t destination, MappingList& out) noexcept;
    static void BuildIndexes(MappingStructure& structure);
    float Contribution(const MappingEntry& entry, bool twoState, float control, bool audio) const noexcept;
    static bool MappedParamIn(const MappingStructure& structure, int32_t source, int32_t& out,
                              int64_t mappingIndex) noexcept;
    float ContributionIn(const MappingStructure& structure, const MappingEntry& entry, int32_t destination,
                         bool audio) const noexcept;
    void ComputeIn(const MappingSnapshot& snapshot, int32_t source, float value, const MappingValueArrays& arrays,
                   MappingValueList& out, MappingValueList& bases, MappingComputeCache& cache, int depth) const noexcept;
    float ReadValue(int32_t id, bool audio) const noexcept;
    void WriteDirectMappings(const MappingList& list, int32_t destination, float base, float effective);
    void WriteMappingDisplayParams(const MappingList& list, int32_t destination, float base, float effective);

    bool MatchesSource(const MappableParam& source, const std::string& paramName, int slot) const;
    std::pair<int32_t, int32_t> FamilyKind(std::map<std::string, std::pair<int32_t, int32_t>>& cache,
                                           const std::string& name, int slot) const;
    std::optional<int32_t> ReservedId(MappingReserved which, uint32_t slot = 0) const;
    std::optional<int32_t> ReservedInternalId(MappingReservedInternal which, uint32_t slot = 0) const;
    size_t ReservedItemCount(MappingReserved which) const;
    float ValueOf(int32_t id) const; // message thread; -1 when unknown
    const ParamDescriptor* DescriptorOf(int32_t id) const;
    std::optional<int32_t> FindParamInSlot(uint32_t slot, const std::string& name) const;
    void WriteFloat(int32_t origin, int32_t id, float value, bool ifChanged = false);
    void WriteMappingValue(int32_t mappingParam, int32_t value);
    int32_t MappingParamValue(int32_t mappingParam) const;
    int32_t SlotOfSource(const MappableParam& source) const { return source.slot == -1 ? currentSlot : source.slot; }
    const MappableParam* FindSource(int32_t id, int* slotOut = nullptr) const;
    size_t CountMappingsTo(int32_t destination) const;
    // A range bound of an entry of the macro of slot: the parameter's value,
    // or, until the macro is repaired after the load, the loaded preset's
    // stored one when that is out of 0..1 (no parameter holds such a value:
    // the load clamps it, and the ranges are derived again as it applies).
    float MacroRangeBound(int32_t id, int slot, int macroIndex) const;
    // Whether FixMacroMappings re-seats entry i of the macro's family: the
    // entry is mapped and its range minimum is not at least 0 or its maximum
    // is above 1 (MacroRangeBound).
    bool EntryRangeBroken(const MappingFamily& family, size_t i, int slot, int macroIndex) const;
    // False, logged, when the preset manager has no browser controller.
    bool HasBrowserControllerLogged() const;

    // ---- The steps of LoadCurrentSlot (ParamMappingMgrSlotLoad.cpp) ----
    struct SlotLoad;
    struct FamilyLoad;
    void ClearSlotSelectors(MappingSlot& slot);
    // Marks the run's identifiers that older versions wrote, from the current preset.
    void ReadLegacyIdMarks(SlotLoad& run) const;
    void LoadFamily(SlotLoad& run, const std::string& familyName, MappingFamily& F);
    void LoadFamilyEntry(SlotLoad& run, const FamilyLoad& family, size_t k, int32_t g, int32_t counter);
    // The entry's destination from its mapping parameter; -1, unmapped, when out of range.
    int32_t ReadEntryDestination(const SlotLoad& run, const FamilyLoad& family, size_t k);
    void ConvertLegacyDestination(const SlotLoad& run, const FamilyLoad& family, size_t k, int32_t& destination);
    // The family's default for the entry; false when the entry is done and its destination is not registered.
    bool LoadEntryDefault(SlotLoad& run, const FamilyLoad& family, size_t k, int32_t g, bool reset,
                          int32_t& destination);
    void LoadHardwareDefault(const FamilyLoad& family, size_t k, int32_t g, bool reset, int32_t& destination);
    bool LoadMappedDefault(const SlotLoad& run, const FamilyLoad& family, size_t k, int32_t g, bool reset,
                           int32_t& destination);
    void RegisterEntryDestination(SlotLoad& run, const FamilyLoad& family, size_t k, int32_t g, int32_t counter,
                                  int32_t destination);
    void MacroDefault(MappingFamily& family, const MappingFamilyDesc& desc, size_t k, int slotC, int32_t destSlotS,
                      uint32_t instrumentI, std::vector<MappingListEntry>& local);
    // Unmaps id from every other macro entry of every live slot (entry k of macro u excepted).
    void ReleaseMacroSharedDestination(int32_t id, int u, size_t k, std::vector<MappingListEntry>& local);
    void WriteDefaultMacroName(const MappingSlot& slot, const DefaultMappingMacro& macro, int u, int slotC);
    void InitialiseMacroRange(MappingFamily& family, size_t k, int u, int32_t destination,
                              const ParamMappingRange& range);
    void InitialiseMacroEnvelope(const MappingEnvelope& envelope, const ParamMappingRange& range,
                                 const std::map<std::string, double>& vars);
    void ApplyMacroBasesAndAmounts();
    // The sources whose destinations were applied, for their display names.
    std::set<int32_t> ApplyLoadedDestinations(const SlotLoad& run);
    // False when the destination cannot be read: the entry is then unmapped and not refreshed.
    bool ApplyLoadedDestination(int mode, const MappingListEntry& entry, std::set<int32_t>& seenDestinations);
    // Each hardware control shows the value of the parameter it drives.
    void ShowHardwareTargetValues(const MappingSlot& slot);

    void RegisterListeners();
    void UnregisterListeners();

    IMappingHost& host;
    IMappingPresetSide* presetSide = nullptr;
    bool initialised = false;
    MidiConfigManager* midiConfig = nullptr;
    const InstrumentParamDescProxy* descProxy = nullptr;
    std::vector<std::string> controllerNames;
    std::deque<MappingFamilyDesc> familyDescs; // never shrinks: sources point into it
    IMacroPanel* macroPanel = nullptr;
    bool mappingInProgress = false;
    int32_t selectedParam = -1;
    int32_t transferTarget = -1;
    int32_t currentTab = 0;
    int32_t editedSlot = 0;
    int32_t currentSlot = 0;
    bool hardwareSelectBusy = false;
    bool tabChangesSuspended = false;
    bool presetReactionRunning = false;
    bool presetReactionEnabled = false;
    bool stateRestoreRunning = false;
    MappingValueList baseValues;
    // What BeginWholePresetLoad cleared, kept until the load ends.
    bool wholeLoadPending = false;
    MappingValueList baseValuesBeforeLoad;
    std::map<std::string, std::vector<int32_t>> destinationsBeforeLoad;
    std::array<MappingSlot, 3> live;
    std::array<MappingSlot, 3> pending;
    std::unique_ptr<DefaultMacrosByInstrument> defaultMacros;
    std::unique_ptr<InstrumentDataByInstrument> instrumentData;
    std::atomic<bool> macrosChanged{false}; // written on the message thread only
    // Per live slot, the macro pages FixMacroMappings changed since the last
    // load began. Message thread.
    std::array<std::set<int>, 3> repairedSinceLoad;
    std::atomic<bool> mappingChanged{false};
    bool bothPartButtonsHeld = false;
    bool hardwareCommandUsed = false;
    bool mappingSuspended = false;
    std::vector<PendingMappingUpdate> pendingUpdates;
    uint32_t pluginInstrument = 0;
    const InstrumentParamDesc* mainDescriptors = nullptr;
    std::vector<uint32_t> initListeners;

    // Publication of the state the readers see.
    bool structureChanged = true;
    bool baseValuesChanged = true;
    bool valuesChanged = true;
    std::shared_ptr<const MappingStructure> publishedStructure;
    MappingSnapshotPublisher publisher;
};

} // namespace Vellmar::WrapperLib
