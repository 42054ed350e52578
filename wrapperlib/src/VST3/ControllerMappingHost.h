#pragma once

// The controller's side of the mapping manager: its parameter services
// (IMappingHost), its preset side (IMappingPresetSide) and the current preset
// as the manager reads it (IMappingPresetView). Owned by the controller;
// message thread unless an operation says otherwise.

#include "wrapperlib/src/Macros/MappingInterfaces.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include <deque>
#include <map>
#include <memory>

namespace Vellmar::DuveZezorizIdo {
class PresetBrowserController;
}

namespace Vellmar::WrapperLib {

class BaseController;
class PresetManager;
class ParamMappingMgr;

// The preset as the mapping manager reads it: a copy taken when asked for.
class PresetDataMappingView final : public IMappingPresetView
{
public:
    explicit PresetDataMappingView(std::shared_ptr<const DuveZezorizIdo::PresetData> preset) : mPreset(std::move(preset)) {}
    uint32_t GetMainInstrumentId() const override { return mPreset->id.instrumentId; }
    bool IsMultiPreset() const override { return mPreset->id.mode == 1; }
    bool HasPart(int part) const override { return part >= 1 && static_cast<size_t>(part) <= mPreset->parts.size(); }
    uint32_t GetPartInstrumentId(int part) const override;
    uint32_t GetSlotInstrumentId(int slot) const override;
    std::string GetText(const std::string& key) const override;
    int32_t GetPlaylistPreset() const override { return mPreset->id.playlistPreset; }
    bool IsFactory() const override { return mPreset->id.factory; }
    bool IsRestoredFromState() const override { return mPreset->id.restoredFromHostState; }
    uint8_t GetPartStateByte(int index) const override;
    bool HasParamValue(const std::string& name) const override { return mPreset->values.count(name) != 0; }
    std::optional<float> GetStoredParamValue(const std::string& name) const override { return mPreset->GetValue(name); }
    std::optional<int32_t> GetDataValueInt(const std::string& name) const override;
    const DuveZezorizIdo::PresetData& GetPreset() const { return *mPreset; }
    const std::shared_ptr<const DuveZezorizIdo::PresetData>& GetSharedPreset() const { return mPreset; }

private:
    std::shared_ptr<const DuveZezorizIdo::PresetData> mPreset; // the manager's record, never null
};

class ControllerMappingHost final : public IMappingHost, public IMappingPresetSide
{
public:
    explicit ControllerMappingHost(BaseController& controller);
    ~ControllerMappingHost() override;
    ControllerMappingHost(const ControllerMappingHost&) = delete;
    ControllerMappingHost& operator=(const ControllerMappingHost&) = delete;

    // Set while a preset load that holds the preset loader's lock runs the
    // manager's reaction: engine values then travel with the preset's own.
    void SetWithinLoad(bool within) { mWithinLoad = within; }
    // The manager whose listeners this host relays (null: none).
    void SetManager(const std::shared_ptr<ParamMappingMgr>& manager) { mManager = manager; }

    // ---- IMappingHost ----
    bool PerformEdit(int32_t origin, uint32_t id, const ::ParamValue& value) override;
    bool PerformEditIfChanged(int32_t origin, uint32_t id, const ::ParamValue& value) override;
    void BeginEdit(int32_t origin, uint32_t id) override;
    void EndEdit(int32_t origin, uint32_t id) override;
    int32_t GetParamIdUnderGesture() const override;
    void RecordUndoableChange(int32_t origin, uint32_t id, const ::ParamValue& value, bool force) override;
    std::optional<::ParamValue> GetParamValue(uint32_t id) const override;
    const ParamDescriptor* FindParamDescriptor(uint32_t id) const override;
    std::optional<uint32_t> GetReservedParamId(MappingReserved which, uint32_t slot) const override;
    std::optional<uint32_t> GetReservedInternalParamId(MappingReservedInternal which, uint32_t slot) const override;
    void RegisterParamListener(uint32_t id, IParamListener* listener) override;
    void UnregisterParamListener(uint32_t id, IParamListener* listener) override;
    void SetParamDisplayName(uint32_t id, const std::string& name) override;
    uint32_t GetSlotInstrumentId(uint32_t slot) const override;
    std::optional<uint32_t> FindParamByName(uint32_t instrumentId, std::string_view name) const override;
    std::string GetInstrumentName(uint32_t instrumentId) const override;
    void SetMidiAssignMode(bool on) override;
    void SetMidiLearnTarget(int32_t id) override;
    size_t CountMidiAssignments(uint32_t id) const override;
    float GetParamValueForAudio(uint32_t id) const noexcept override;

    // ---- IMappingPresetSide ----
    const IMappingPresetView* GetCurrentPreset() const override;
    bool IsPresetLoadInProgress() const override;
    bool HasBrowserController() const override;
    bool RequestHardwareSlotSelection(int tab, int slot) override;
    bool OnTabChanged(int tab) override;
    void OnTabRestored(int tab) override;
    bool PartHook(int part) override;
    OutputHWManager* GetOutputHWManager() const override;
    void RecordParamValue(int32_t id, float value) override;
    void NotifyParamModified(int32_t id, int32_t slot, int32_t singleId) override;
    bool HasUndoSystem() const override;
    bool IsUndoApplyingHistory() const override;
    void AddUndoLambdaChange(std::function<void()> redo, std::function<void()> undo, const std::string& name) override;
    // The preset manager's edited part (PresetManager::SelectPartToEdit).
    void SelectEditedSlot(int slot) override;
    bool IsCurrentPresetUnverified() const override;

private:
    // Hears a parameter for the manager and hands the change to it on the
    // message thread: a change notified on another thread (the preset
    // loader's worker) is posted there.
    class Relay;

    // The preset manager's browser controller; null without one.
    DuveZezorizIdo::PresetBrowserController* BrowserController() const;

    BaseController& mController;
    std::weak_ptr<ParamMappingMgr> mManager;
    bool mWithinLoad = false;
    std::map<std::pair<uint32_t, IParamListener*>, std::unique_ptr<Relay>> mRelays;
    // The current preset's view, rebuilt when the preset changed; views
    // handed out before stay valid for a few changes (callers keep the
    // pointer through one reaction).
    mutable std::unique_ptr<PresetDataMappingView> mCurrentView;
    mutable std::deque<std::unique_ptr<PresetDataMappingView>> mFormerViews;
    // The manager and its current-preset revision the view was last checked against.
    mutable const PresetManager* mViewManager = nullptr;
    mutable uint64_t mViewRevision = 0;
};

} // namespace Vellmar::WrapperLib
