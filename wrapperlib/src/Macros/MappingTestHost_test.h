/*
 * Fakes for driving ParamMappingMgr without a real controller, preset manager or preset.
 * MappingRig builds a FakeMappingHost whose parameter table is fixed once constructed, hands it to
 * the manager, then runs Init, InitializeSlot and SwapPendingSlot in that order. From then on an
 * edit enters through PerformEdit, which stores the value, refreshes the atomic copy read by
 * GetParamValueForAudio, logs the edit and calls the listeners before it returns. FakePresetSide
 * logs much of what it is told and answers from public fields, and FakePresetView is a plain bag
 * of preset values that a test fills in and points FakePresetSide::preset at.
 */
#pragma once

// A controller stand-in for the mapping manager's tests: one instrument in
// slot 0 with destination parameters, macros and their mapping parameters,
// plus the reserved parameters; edits are stored and passed to listeners.

#include "wrapperlib/src/Macros/MappingInterfaces.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Vellmar::WrapperLib::testing {

// One destination to create. The defaults give a continuous, automatable parameter at 0.5; with
// audioSample set, value is ignored and the parameter starts with empty data.
struct DestSpec
{
    std::string name;
    float value = 0.5f;
    size_t items = 0; // 0 continuous
    bool audioSample = false;
    bool automatable = true;
};

// Ids follow from the order of creation. A VST parameter's id is its index in the table, an
// internal one's is its index with kInternalParamBit set, and reserved ones count up from 900000.
// Listeners are held as plain pointers and are not owned, so they must unregister or outlive the
// last edit.
class FakeMappingHost final : public IMappingHost
{
public:
    // An envelope takes 1 + 2 * 4 = 9 parameters, one for the point count and two coordinates per
    // point. Keep this at or below MappingLimits::kMaxEnvelopePoints, the capacity of
    // MappingEnvelope's lists.
    static constexpr size_t kEnvelopePoints = 4;

    // The last bareEntries entries of each macro have no amount nor envelope.
    FakeMappingHost(const std::vector<DestSpec>& destinations, int macroCount, int entriesPerMacro,
                    int plainMappings = 0, int bareEntries = 0)
    {
        table.Reserve(destinations.size() + 8, 4096);
        for (const DestSpec& spec : destinations) {
            ParamDescriptor d;
            d.mName = spec.name;
            d.mDisplayName = spec.name + " shown";
            // The descriptor holds a bare pointer to a list made by the table, so the list has to
            // stay in place while later ones are created.
            if (spec.items) {
                ItemList& list = table.CreateItemList();
                for (size_t i = 0; i < spec.items; ++i)
                    list.names.push_back("item" + std::to_string(i));
                d.mItemList = &list;
            }
            if (!spec.automatable)
                d.mVstFlags = 0;
            if (spec.audioSample) {
                d.SetFlag(IsAudioSampleObject, true);
                Add(true, std::move(d), ::ParamValue(nullptr, 0));
                continue;
            }
            Add(true, std::move(d), ::ParamValue(spec.value));
        }
        // Macros follow the destinations in the VST list and proxies follow the macros. With 3
        // destinations and 2 macros, the destinations have ids 0 to 2, the macros 3 and 4, and the
        // first proxy 5.
        for (int m = 1; m <= macroCount; ++m) {
            ParamDescriptor d;
            d.mName = "__Macro" + std::to_string(m);
            d.mDisplayName = "Macro " + std::to_string(m);
            d.SetMappingFlag(Mappable, true);
            // A macro names its first mapping slot and gives the number of slots; the others share
            // the name up to the trailing digits, as in Macro1_Mapped1 and Macro1_Mapped2.
            d.mMappingParam = "Macro" + std::to_string(m) + "_Mapped1";
            d.mNbMapping = static_cast<uint64_t>(entriesPerMacro);
            Add(true, std::move(d), ::ParamValue(0.0f));
        }
        // A mapping slot stores its destination's id as a four-byte integer, not as a float, and
        // -1 stands for no destination. Read it with Int, since Float gives -1 for data whatever
        // it contains.
        const int32_t none = -1;
        for (int m = 1; m <= macroCount; ++m) {
            const std::string macro = "__Macro" + std::to_string(m);
            const std::string base = "Macro" + std::to_string(m) + "_";
            // Names count entries from 1 while the mapping index passed to AddInternal counts from
            // 0, so Macro1_Amount3 has mapping index 2.
            for (int k = 1; k <= entriesPerMacro; ++k) {
                const std::string n = std::to_string(k);
                AddInternal(base + "Mapped" + n, IsMappingParam, {}, ::ParamValue(&none, 4));
                // With 4 entries and 1 bare entry, k > 3 holds for entry 4 alone. A bare entry
                // still gets its base, total, minimum and maximum parameters.
                const bool bare = k > entriesPerMacro - bareEntries;
                if (!bare)
                    AddInternal(base + "Amount" + n, IsMappingAmountParam, macro, ::ParamValue(0.5f), 0, k - 1);
                // Parameter 0 is the point count and carries a list of 4 items, from which the
                // envelope's capacity can be read; parameters 1 to 8 are the coordinates and have
                // no list.
                for (size_t p = 0; p < 1 + 2 * kEnvelopePoints && !bare; ++p)
                    AddInternal(base + "Env" + n + "_" + std::to_string(p), IsMappingAmountEnvParam, macro,
                                ::ParamValue(0.0f), p == 0 ? kEnvelopePoints : 0, k - 1);
                AddInternal(base + "Base" + n, IsMappingBaseValueParam, macro, ::ParamValue(0.0f), 0, k - 1);
                AddInternal(base + "Total" + n, IsMappingTotalValueParam, macro, ::ParamValue(0.0f), 0, k - 1);
                AddInternal(base + "Min" + n, IsMappingMinValueParam, macro, ::ParamValue(0.0f), 0, k - 1);
                AddInternal(base + "Max" + n, IsMappingMaxValueParam, macro, ::ParamValue(1.0f), 0, k - 1);
            }
            const std::string empty;
            AddInternal(base + "Name", IsMacroNameParam, {}, ::ParamValue(empty.data(), 0));
        }
        // Single-destination sources ("Proxy<k>") and their general mapping slots.
        for (int k = 1; k <= plainMappings; ++k) {
            ParamDescriptor d;
            d.mName = "Proxy" + std::to_string(k);
            d.mDisplayName = d.mName;
            d.SetMappingFlag(Mappable, true);
            // A proxy has a single slot with its own number, so Proxy2 maps through __Mapped__2,
            // and that slot comes without amount, envelope or range parameters.
            d.mMappingParam = "__Mapped__" + std::to_string(k);
            Add(true, std::move(d), ::ParamValue(0.5f));
            AddInternal("__Mapped__" + std::to_string(k), IsMappingParam, {}, ::ParamValue(&none, 4));
        }
        // Reserved parameters, in slot 0 beyond the instrument's own.
        macroEdited = AddReserved("Macro Edited", static_cast<size_t>(macroCount), ::ParamValue(0.0f));
        mapAssign = AddReserved("MapAssignModeOn", 0, ::ParamValue(0.0f));
        controllerTab = AddReserved("MapControllerTab", 0, ::ParamValue(0.0f));
        assignTarget = AddReserved("CurrentMapAssignTargetParamId", 0, ::ParamValue(-1.0f));
        // The three ids are consecutive because AddReserved counts up. GetReservedParamId hands
        // out the first, and the other two are that id plus 1 and plus 2.
        for (int s = 0; s < 3; ++s)
            AddReserved("ControllerTabSelect" + std::to_string(s + 1), 0, ::ParamValue(0.0f));
        selectFirst = reservedIds.at("ControllerTabSelect1");
        splitPoint = AddReserved("SplitPointMode", 0, ::ParamValue(0.0f));
        // This has to come after the last Add and AddReserved, since the array is sized once and
        // atomics cannot be moved into a larger one. Entry i belongs to order[i]; a parameter
        // holding data instead of a float gets -1.
        audioValues = std::make_unique<std::atomic<float>[]>(order.size());
        for (size_t i = 0; i < order.size(); ++i)
            audioValues[i].store(Float(order[i]));
    }

    // ---- IMappingHost ----
    bool PerformEdit(int32_t origin, uint32_t id, const ::ParamValue& value) override
    {
        // An unknown id is refused before anything is logged or a listener is called.
        auto found = values.find(id);
        if (found == values.end())
            return false;
        // The new value is in place before the listeners run, so one that reads the parameter back
        // sees it. Values that are not floats leave the audio copy as it was.
        found->second = value;
        if (value.IsFloat())
            audioValues[position.at(id)].store(value.GetFloat());
        // Logged ahead of the listeners, so edits they make in response come later in the log than
        // the edit that caused them.
        edits.emplace_back(origin, id, value);
        auto listeners = listenersOf.find(id);
        // Iterates over a copy because a listener may register or unregister from within the call,
        // which would invalidate iterators into the stored vector.
        if (listeners != listenersOf.end())
            for (IParamListener* listener : std::vector<IParamListener*>(listeners->second))
                listener->ParamChangedNotification(id, value, origin);
        return true;
    }
    bool PerformEditIfChanged(int32_t origin, uint32_t id, const ::ParamValue& value) override
    {
        // False means either that the value was already equal or that the id is unknown; the
        // latter falls through to PerformEdit, which refuses it.
        auto found = values.find(id);
        if (found != values.end() && found->second == value)
            return false;
        return PerformEdit(origin, id, value);
    }
    // The flag in a gesture record is true for a begin and false for an end. Neither call touches
    // gestureParam, which a test sets by hand.
    void BeginEdit(int32_t origin, uint32_t id) override { gestures.emplace_back(origin, id, true); }
    void EndEdit(int32_t origin, uint32_t id) override { gestures.emplace_back(origin, id, false); }
    int32_t GetParamIdUnderGesture() const override { return gestureParam; }
    void RecordUndoableChange(int32_t origin, uint32_t id, const ::ParamValue&, bool force) override
    {
        undoRecords.emplace_back(origin, id, force);
    }
    std::optional<::ParamValue> GetParamValue(uint32_t id) const override
    {
        auto found = values.find(id);
        if (found != values.end())
            return found->second;
        // Other parameters of the three slots (not modelled) read as 0.5.
        const uint32_t slot = GetSlotFromParamId(id);
        // Parameters of slots 1 and 2 therefore have a value but no descriptor, as
        // FindParamDescriptor answers for slot 0 and the reserved ids.
        if (id != kNoParamId && slot <= 2 && GetLocalParamId(id) < 200000)
            return ::ParamValue(0.5f);
        return std::nullopt;
    }
    const ParamDescriptor* FindParamDescriptor(uint32_t id) const override
    {
        // Reserved ids are looked up first because they are not indices into the table. The
        // pointers returned here and below stay owned by the host.
        auto reserved = reservedDescriptors.find(id);
        if (reserved != reservedDescriptors.end())
            return &reserved->second;
        if (id == kNoParamId || GetSlotFromParamId(id) != 0)
            return nullptr;
        const uint32_t local = GetLocalParamId(id);
        // Internal ids carry a marker bit, which has to be removed before the id can index the
        // descriptors.
        if (InternalParamIds::IsInternalParam(local)) {
            const uint32_t index = InternalParamIds::GetParamIndex(local);
            return index < table.mInternalParamDescriptors.size() ? &table.mInternalParamDescriptors[index] : nullptr;
        }
        return local < table.mVstParamDescriptors.size() ? &table.mVstParamDescriptors[local] : nullptr;
    }
    std::optional<uint32_t> GetReservedParamId(MappingReserved which, uint32_t slot) const override
    {
        if (slot != 0)
            return std::nullopt;
        switch (which) {
        case MappingReserved::MacroEdited: return macroEdited;
        case MappingReserved::MapAssignModeOn: return mapAssign;
        case MappingReserved::MapControllerTab: return controllerTab;
        case MappingReserved::CurrentMapAssignTargetParamId: return assignTarget;
        case MappingReserved::ControllerTabSelect1: return selectFirst;
        case MappingReserved::SplitPointMode: return splitPoint;
        default: return std::nullopt;
        }
    }
    std::optional<uint32_t> GetReservedInternalParamId(MappingReservedInternal, uint32_t) const override
    {
        return std::nullopt;
    }
    void RegisterParamListener(uint32_t id, IParamListener* listener) override
    {
        // Registering twice keeps one entry, so a listener is called once per edit and a single
        // unregister removes it.
        auto& list = listenersOf[id];
        if (std::find(list.begin(), list.end(), listener) == list.end())
            list.push_back(listener);
    }
    void UnregisterParamListener(uint32_t id, IParamListener* listener) override
    {
        auto found = listenersOf.find(id);
        if (found != listenersOf.end())
            std::erase(found->second, listener);
    }
    // Kept apart from the descriptors, whose mDisplayName stays as built, so a test can tell which
    // names were set through this call.
    void SetParamDisplayName(uint32_t id, const std::string& name) override { displayNames[id] = name; }
    uint32_t GetSlotInstrumentId(uint32_t slot) const override { return slot == 0 ? kProductInstrumentId : 0; }
    // Looks in the table alone, so reserved parameters are not found by name here; the Id helper
    // does find them.
    std::optional<uint32_t> FindParamByName(uint32_t instrumentId, std::string_view name) const override
    {
        if (instrumentId != kProductInstrumentId)
            return std::nullopt;
        return table.FindParamIndex(name);
    }
    std::string GetInstrumentName(uint32_t instrumentId) const override
    {
        return instrumentId == kProductInstrumentId ? "Kestrolyn One" : std::string();
    }
    void SetMidiAssignMode(bool) override {}
    void SetMidiLearnTarget(int32_t) override {}
    size_t CountMidiAssignments(uint32_t) const override { return 0; }
    float GetParamValueForAudio(uint32_t id) const noexcept override
    {
        // Direct indexing, as the controller's parameter tables allow.
        const uint32_t index = InternalParamIds::GetParamIndex(id);
        // These arrays and the position map do not change after the constructor, so they can be
        // read without a lock while PerformEdit stores into the atomics. Relaxed loads are enough
        // because one value is read on its own, with no other data ordered by it.
        const auto& positions = InternalParamIds::IsInternalParam(id) ? internalPositions : vstPositions;
        if (index < positions.size())
            return audioValues[positions[index]].load(std::memory_order_relaxed);
        // Ids beyond the two arrays, such as the reserved ones, take the hash lookup. An id
        // unknown there too gives -1.
        auto found = position.find(id);
        return found == position.end() ? -1.0f : audioValues[found->second].load(std::memory_order_relaxed);
    }

    // ---- Test helpers ----
    uint32_t Id(const std::string& name) const
    {
        // An unknown name throws, so a misspelled parameter fails the test instead of passing as
        // some other value.
        auto reserved = reservedIds.find(name);
        if (reserved != reservedIds.end())
            return reserved->second;
        auto local = table.FindParamIndex(name);
        if (!local)
            throw std::out_of_range("no parameter " + name);
        return *local;
    }
    // Mapping slots and the mapping types hold ids as signed integers with -1 for none, so
    // comparisons with them need this form.
    int32_t Sid(const std::string& name) const { return static_cast<int32_t>(Id(name)); }
    float Float(uint32_t id) const
    {
        // An unknown id throws from at(); a parameter that holds data gives -1.
        const ::ParamValue& value = values.at(id);
        return value.IsFloat() ? value.GetFloat() : -1.0f;
    }
    float Float(const std::string& name) const { return Float(Id(name)); }
    // Goes through PerformEdit like an edit from outside, so it reaches the listeners and adds to
    // edits; clear the log after setting up if a test counts entries.
    void Set(const std::string& name, float value) { PerformEdit(ToInt(EditSource::MidiPosition), Id(name), ::ParamValue(value)); }
    int32_t Int(const std::string& name) const
    {
        // The parameter must hold at least four bytes of data, as the mapping slots do. The bytes
        // are copied because the stored data need not be aligned for an int.
        int32_t stored = -1;
        std::memcpy(&stored, values.at(Id(name)).GetData(), 4);
        return stored;
    }
    void SetInt(const std::string& name, int32_t value) { PerformEdit(ToInt(EditSource::MidiPosition), Id(name), ::ParamValue(&value, 4)); }

    InstrumentParamDesc table;
    // Current value by id for table and reserved parameters alike. The set of keys is fixed by the
    // constructor; PerformEdit replaces values but adds none.
    std::map<uint32_t, ::ParamValue> values;
    std::vector<std::tuple<int32_t, uint32_t, ::ParamValue>> edits;
    std::vector<std::tuple<int32_t, uint32_t, bool>> gestures;
    std::vector<std::tuple<int32_t, uint32_t, bool>> undoRecords;
    std::map<uint32_t, std::string> displayNames;
    int32_t gestureParam = -1;

private:
    void Add(bool vst, ParamDescriptor&& d, const ::ParamValue& value)
    {
        // The id is the count before the descriptor goes in, so it equals the index the parameter
        // will have: the third internal one gets kInternalParamBit | 2.
        const uint32_t local = vst ? static_cast<uint32_t>(table.GetVstParamCount())
                                   : (kInternalParamBit | static_cast<uint32_t>(table.GetInternalParamCount()));
        table.AddParamDescriptor(vst, std::move(d), local);
        values.emplace(local, value);
        // order.size() is read here, and again for the index arrays, before the id is appended, so
        // both refer to the same entry of order and audioValues.
        position.emplace(local, order.size());
        (vst ? vstPositions : internalPositions).push_back(order.size());
        order.push_back(local);
    }
    // source names the macro a parameter belongs to and is empty for mapping slots and macro
    // names. mappingIndex stays -1 where no single entry is meant.
    void AddInternal(const std::string& name, MappingFlag flag, const std::string& source, const ::ParamValue& value,
                     size_t items = 0, int32_t mappingIndex = -1)
    {
        ParamDescriptor d;
        d.mMappingIndex = mappingIndex;
        d.mName = name;
        d.mDisplayName = name;
        d.SetMappingFlag(flag, true);
        d.mMappableParam = source;
        if (items) {
            ItemList& list = table.CreateItemList();
            list.names.assign(items, "point");
            d.mItemList = &list;
        }
        Add(false, std::move(d), value);
    }
    uint32_t AddReserved(const std::string& name, size_t items, const ::ParamValue& value)
    {
        // The id comes from the size of reservedIds, so names must differ: a repeated one would
        // not enlarge the map, and the next id would collide.
        const uint32_t id = 900000 + static_cast<uint32_t>(reservedIds.size());
        ParamDescriptor d;
        d.mName = name;
        if (items) {
            ItemList& list = table.CreateItemList();
            list.names.assign(items, "macro");
            d.mItemList = &list;
        }
        reservedDescriptors.emplace(id, std::move(d));
        reservedIds.emplace(name, id);
        values.emplace(id, value);
        position.emplace(id, order.size());
        // The id joins order, and so gets an audio value, but neither index array, since it does
        // not index the table.
        order.push_back(id);
        return id;
    }

    std::map<uint32_t, ParamDescriptor> reservedDescriptors;
    std::map<std::string, uint32_t> reservedIds;
    std::map<uint32_t, std::vector<IParamListener*>> listenersOf;
    // Ids in order of creation. position, vstPositions, internalPositions and audioValues all
    // refer to indices in this list.
    std::vector<uint32_t> order;
    tsl::robin_map<uint32_t, size_t> position;
    std::vector<size_t> vstPositions;
    std::vector<size_t> internalPositions;
    std::unique_ptr<std::atomic<float>[]> audioValues;
    uint32_t macroEdited = 0, mapAssign = 0, controllerTab = 0, assignTarget = 0, selectFirst = 0, splitPoint = 0;
};

} // namespace Vellmar::WrapperLib::testing

namespace Vellmar::WrapperLib::testing {

// The preset manager's side: an undo list and the notifications received.
class FakePresetSide final : public IMappingPresetSide
{
public:
    // Not owned and null until a test sets it, so the default is a session without a preset.
    const IMappingPresetView* GetCurrentPreset() const override { return preset; }
    bool IsPresetLoadInProgress() const override { return false; }
    bool HasBrowserController() const override { return browser; }
    bool RequestHardwareSlotSelection(int, int slot) override
    {
        // The request is logged even when allowSlotSelection makes the answer false.
        slotRequests.push_back(slot);
        return allowSlotSelection;
    }
    bool OnTabChanged(int tab) override
    {
        tabs.push_back(tab);
        return true;
    }
    void OnTabRestored(int) override {}
    bool PartHook(int) override { return false; }
    OutputHWManager* GetOutputHWManager() const override { return nullptr; }
    void RecordParamValue(int32_t, float) override {}
    void NotifyParamModified(int32_t id, int32_t, int32_t) override { modified.push_back(id); }
    bool HasUndoSystem() const override { return true; }
    bool IsUndoApplyingHistory() const override { return applying; }
    void AddUndoLambdaChange(std::function<void()> redo, std::function<void()> undo, const std::string& name) override
    {
        // The two functions are stored, not run. A test calls them itself, sets applying if it
        // wants the undo system to appear busy, and must do so while whatever they capture still
        // exists.
        undoSteps.push_back({std::move(redo), std::move(undo), name});
    }
    bool IsCurrentPresetUnverified() const override { return unverified; }
    void SelectEditedSlot(int slot) override { editedSlots.push_back(slot); }

    struct Step
    {
        std::function<void()> redo;
        std::function<void()> undo;
        std::string name;
    };
    const IMappingPresetView* preset = nullptr;
    bool browser = true;
    bool allowSlotSelection = true;
    bool applying = false;
    bool unverified = false;
    std::vector<int> editedSlots;
    std::vector<int> slotRequests;
    std::vector<int> tabs;
    std::vector<int32_t> modified;
    std::vector<Step> undoSteps;
};

} // namespace Vellmar::WrapperLib::testing

namespace Vellmar::WrapperLib::testing {

// A manager over a FakeMappingHost, initialised from the resources folder given.
struct MappingRig
{
    MappingRig(const std::vector<DestSpec>& destinations, int macros, int entries, const std::string& resources,
               int plainMappings = 0, int bareEntries = 0)
        : resourcesFolder(resources), host(destinations, macros, entries, plainMappings, bareEntries),
          manager(host, nullptr, nullptr)
    {
        // A failed Init does not stop the remaining steps, so tests that depend on it should look
        // at initResult.
        initResult = manager.Init(&presetSide, kProductInstrumentId, &host.table);
        manager.InitializeSlot(0, kProductInstrumentId, host.table);
        manager.SwapPendingSlot(0);
    }
    // The order of these members matters. The folder is in place before the manager is
    // constructed, and on destruction the manager goes first, while the host and the preset side
    // it refers to still exist.
    testsupport::ScopedResourcesFolder resourcesFolder;
    FakePresetSide presetSide;
    FakeMappingHost host;
    ParamMappingMgr manager;
    bool initResult = false;
};

} // namespace Vellmar::WrapperLib::testing

namespace Vellmar::WrapperLib::testing {

// A preset's values as the manager reads them.
struct FakePresetView final : IMappingPresetView
{
    uint32_t GetMainInstrumentId() const override { return main; }
    bool IsMultiPreset() const override { return multi; }
    // Parts 1 and 2 are reported whether or not multi is set; a part without an instrument shows
    // as instrument id 0.
    bool HasPart(int part) const override { return part == 1 || part == 2; }
    uint32_t GetPartInstrumentId(int part) const override { return part == 1 ? part1 : part == 2 ? part2 : 0; }
    uint32_t GetSlotInstrumentId(int slot) const override { return slot == 0 ? main : GetPartInstrumentId(slot); }
    std::string GetText(const std::string& key) const override
    {
        return key == "MVVersionLast" ? versionLast : key == "MVVersionFirst" ? versionFirst : std::string();
    }
    int32_t GetPlaylistPreset() const override { return 0; }
    bool IsFactory() const override { return factory; }
    bool IsRestoredFromState() const override { return restored; }
    // index must be 0 or 1, the bounds of partState.
    uint8_t GetPartStateByte(int index) const override { return partState[static_cast<size_t>(index)]; }
    bool HasParamValue(const std::string& name) const override { return floats.count(name) != 0; }
    std::optional<int32_t> GetDataValueInt(const std::string& name) const override
    {
        auto found = ints.find(name);
        return found == ints.end() ? std::nullopt : std::optional<int32_t>(found->second);
    }

    uint32_t main = kProductInstrumentId;
    bool multi = false;
    uint32_t part1 = 0, part2 = 0;
    std::string versionLast, versionFirst;
    bool factory = false, restored = false;
    std::array<uint8_t, 2> partState{0, 0};
    // Holds names alone: being in the set is what makes HasParamValue true, and no value goes with
    // it.
    std::set<std::string> floats;
    std::map<std::string, int32_t> ints;
};

} // namespace Vellmar::WrapperLib::testing
