#pragma once

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/IUndoPresetManager.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

class AsyncPresetLoader;
class BaseController;
class PresetParamWrapper;

// The plug-in core's preset manager: the current preset of the instrument,
// its loading state, and the loads into the processor slots through its
// parameter wrapper and its asynchronous loader (both owned). One per
// controller, created by initialize, destroyed by terminate.
//
// Threads: loads from the message thread, the host thread or the loader's
// worker; the loading flags are atomics read anywhere (the audio thread
// included).
class PresetManager : public DuveZezorizIdo::IPresetManager, public IUndoPresetManager
{
public:
    explicit PresetManager(BaseController& controller);
    ~PresetManager() override;

    // Raises the stopping flag, stops the loader's worker (pending requests
    // are dropped) and updates the current preset's elapsed-use record.
    void Stop();
    bool IsStopping() const { return mStopping.load(); }

    // The controller's undo system.
    DuveZezorizIdo::IUndoSystem* GetUndoSystem() const override;

    // The editor values of the slot's preferences file ("gui" entries), so
    // that they outlive the instance; save writes the file at once.
    bool GetPreferenceValue(const std::string& name, float& value, uint32_t slot) const override;
    void SetPreferenceValue(const std::string& name, float value, bool save, uint32_t slot) override;
    // The editor texts of the slot's preferences file ("guiStr" entries: the
    // export folder, the skin), so that they outlive the instance; save
    // writes the file at once. A text set by this instance is its answer for
    // the instance's lifetime, also after a reload of the file.
    bool GetGUIValue(const std::string& key, std::string& value, uint32_t slot) const override;
    void SetGUIValue(const std::string& key, const std::string& value, bool save, uint32_t slot) override;

    // ---- Loading state ----
    // mPresetLoading: a preset load is in progress. A slot still loading its
    // samples does not count: host edits and state restores go on meanwhile.
    bool IsPresetLoading() const override;
    // Whether a processor slot reported in the last block that it is still
    // loading (its samples, say): the audio thread after each block, the
    // deactivation once no block runs. An atomic store, no lock.
    void SetSlotLoading(bool loading) { mSlotLoading.store(loading); }
    bool IsSlotLoading() const { return mSlotLoading.load(); }
    // Stores loading into mPresetLoading. For slot 0 while the controller is
    // not restoring state it logs "[Controller] set param PresetLoading to "
    // 0 or 1 ("audio_engine", 2) and sets slot 0's "PresetLoading" parameter
    // (source 2). Ending a load tells the listeners that every load is done.
    void SetPresetLoading(bool loading, uint32_t slot);
    // 1 while the asynchronous loader fills the alternate table set, else 0.
    int32_t GetLoadState() const { return mLoadState.load(); }
    // The table set the calling thread addresses: the load state on the
    // loader's worker thread, 0 elsewhere (callers compare with 1).
    int32_t GetActiveSlotTable() const;

    // ---- Edit history (PresetManagerUndo.cpp; message thread) ----
    // The controller records a load as one step from the loading state
    // (BaseController::BeginPresetChangeUndo): no step of its own here.
    void SaveUndoStateBeforeLoad(uint32_t slot) override;
    // "<bank>/<name>" in a folder of the system's temporary folder of this
    // manager's own: the loader names the preset after the file.
    std::string WriteTemporaryPreset(const DuveZezorizIdo::PresetData& preset) override;
    bool DeleteTemporaryPreset() override;
    void SetLoadingFromHistory(bool fromHistory) override { mLoadingFromHistory = fromHistory; }
    bool IsLoadingFromHistory() const { return mLoadingFromHistory; }
    // The browser controller's loads; null while it has none.
    IUndoPresetBrowser* GetUndoPresetBrowser() override;
    void MarkCurrentPresetModified() override;

    // ---- Loads ----
    // Applies the preset to the slot through the loader (the request says
    // synchronous or asynchronous) and makes it current. False when a load is
    // in progress (either loading flag), the manager is stopping, or the
    // preset could not be applied; then no part of it becomes current.
    bool LoadPresetFromData(const DuveZezorizIdo::PresetData& preset, const DuveZezorizIdo::PresetLoadRequest& request);
    bool ApplyLoadedPreset(const DuveZezorizIdo::PresetData& preset,
                           const DuveZezorizIdo::PresetLoadRequest& request) override;
    AsyncPresetLoader* GetAsyncLoader() const;

    // ---- Current bank ----
    // The controller's preset database answers.
    DuveZezorizIdo::BankPresets GetCurrentBankPresets() const override;

    // ---- Single and multi form ----
    // This product is one instrument with no multi form: both refuse, logged
    // (category "preset"), and the current preset stays as it is.
    bool ConvertSingleToMulti(bool duplicateChild) override;
    bool ConvertMultiToSingle() override;

    // ---- Modified mark ----
    // Marks the current preset of the slot modified (-1, 0, -1: without a
    // parameter); with a current preset the listeners hear kPresetIdentityChanged.
    void MarkPresetModified(int32_t paramId, int32_t slot, int32_t singleId);

    // ---- Usage events ----
    // Appends {"Category", "Event", "rev", "ts", "content"} to the "Events" record.
    void LogUsageEvent(const std::string& category, const std::string& event, int32_t revision,
                       const std::string& jsonContent = "{}");
    void RecordEvent(const std::string& category, const std::string& event, const std::string& jsonContent,
                     int32_t revision) override;
    // The "Events" record as JSON text ({"Events": [...]}).
    std::string GetEventsJson() const;

    // ---- Files of presets ----
    // The export collector over the sample settings of the preset's
    // instrument (ApplyPresetSampleSettings): the main slot's samples manager
    // for this product, another instrument's actions description otherwise;
    // nothing without either (this product declares no samples manager).
    void GetFilesToExport(DuveZezorizIdo::PresetData& preset, std::vector<DuveZezorizIdo::FileToExport>& files,
                          bool inAppExport) override;
    // Writes the files of an imported preset that its samples refer to into
    // the samples folder of the preset's instrument (the same sample
    // settings), placed as SampleExportHelper::PlaceImportedSamples says;
    // the others, and any that cannot be written (logged), leave the list.
    // Nothing is written without sample settings.
    void ImportPresetFiles(DuveZezorizIdo::PresetData& preset, std::vector<DuveZezorizIdo::FileToImport>& files,
                           bool flag) override;

    // ---- Hardware ----
    // Sets the reserved hardware filter-display parameter (reserved internal
    // position 12) to the item at position value (source 2).
    void ResetHardwareFilterDisplay(int32_t value);
    // The part the controller keyboard controls, from slot 0's
    // "MapControllerTab" (0.0 without it): int(value * 3) within 0..2,
    // 0 both parts, 1 part 1, 2 part 2.
    int32_t GetControlledPart() const;

    // ---- Playlists (message thread) ----
    // Keeps the current preset and the playlist's current entry as they were
    // before a playlist entry replaces the sound.
    void PrepareForPlaylistLoad(int32_t flag) override;
    struct BeforePlaylistLoad
    {
        DuveZezorizIdo::PresetData preset;
        std::string playlist;  // empty without a playlist controller
        std::string entryUuid; // empty when no entry was current
    };
    const BeforePlaylistLoad& GetBeforePlaylistLoad() const { return mBeforePlaylistLoad; }
    // Sets the instrument's "Playlist Position" parameter, when it has one,
    // to the item at position row (source 2); this product declares none.
    void SetPlaylistPosition(float row) override;
    static constexpr const char* kPlaylistPositionParamName = "Playlist Position";
    DuveZezorizIdo::IOutputHWManager* GetOutputHWManager() const override;

    // ---- GUI builders (PresetManagerGui.cpp; message thread) ----
    // The controller's slot-0 editor builder; null before the editor is built.
    DuveZezorizIdo::UIBuilder* GetMainUIBuilder() const override;
    // The plug-in's builder of the slot on root, bound to this controller.
    std::unique_ptr<DuveZezorizIdo::UIBuilder> CreateUIBuilder(int slot, void* unused,
                                                             DuveZezorizIdo::SmartComponent* root) override;
    // The controller's dump of the hardware-integration pages, file and menu.
    void OpenNks2Viewer() override;

    // ---- Accessors of the controller ----
    BaseController& GetController() const { return mController; }
    PresetParamWrapper& GetParamWrapper() const;
    uint32_t GetCurrentInstrumentIndex() const;
    bool GetSaveIndicator() const { return mSaveIndicator; }
    void SetSaveIndicator(bool on) { mSaveIndicator = on; }
    uint8_t GetCurrentPresetModifiedByte() const;

    // Message thread (PresetManagerParts.cpp). Makes part (0 main, 1 or 2)
    // the edited part; a part's editor is then built by the controller. The
    // mapping manager's edited slot follows, and the main part chosen while
    // another mapping tab is current ends the mapping mode.
    void SelectPartToEdit(int32_t part);
    // The macros the repair covers: pages 0 to kRepairedMacroCount - 1.
    static constexpr int kRepairedMacroCount = 4;
    // Repairs the first four macros: of both parts when the main instrument is
    // the multi-instrument host, then of the main slot. True when any changed.
    bool FixMacroMappings();
    // After a load, while the mapping manager reacts to loads: repairs those
    // of the same macros whose ranges need it, so that a load of a sound
    // without broken macros changes nothing. True when any changed.
    bool RepairMacrosAfterLoad();
    // Whether the repair changed one of those macros since the last load began.
    bool MacrosRepairedOnLoad() const override;
    // The edited part, 0 when the main instrument is edited.
    int32_t GetEditedPart() const { return mPartMode; }
    int32_t GetCurrentPartNumber() const override { return mPartMode; }
    // Copies the values of one child (group) of the edited part onto another
    // (PresetData::ConvertPresetChildXToChildY) and loads the result into the
    // part synchronously, with the preset-loading state set throughout; the
    // current preset is then marked modified. True when the values were
    // applied; false when the source child holds none. Throws CException
    // without a parameter wrapper. Message thread.
    bool CopyChildParameters(int32_t sourceChild, int32_t destinationChild) override;

    // The instruments of the part slots (1 and 2) as the controller's part
    // loads leave them. Any thread (the loader's worker writes); other slots
    // are ignored and answer false.
    // The slot's tables were exchanged for another instrument's: until the
    // load records the new part, the slot counts as replaced and holds no
    // loaded instrument.
    void OnPartReplaced(uint32_t slot);
    // The part's parameters were reloaded: whether the slot now holds a
    // loaded instrument (false for an emptied part or one whose parameter
    // file failed). Ends the replaced state.
    void SetPartLoadedInstrument(uint32_t slot, bool loaded);
    bool IsPartReplaced(uint32_t slot) const;
    bool IsPartLoadedInstrument(uint32_t slot) const;

    // Members the controller reads and writes.
    std::filesystem::path mPresetRootPath;     // set by the controller
    std::atomic<bool> mPresetLoading{false};   // a preset load is in progress
    std::atomic<bool> mSlotLoading{false};     // a processor slot reports it is still loading
    std::atomic<int32_t> mLoadState{0};        // 1 while loading into the alternate table set
    int32_t mPartMode = 0;                     // edited part: 0 main, 1 and 2 the parts
    std::atomic<int32_t> mMultiFlag{0};        // 1 while the current preset is a multi using the parts
    DuveZezorizIdo::PresetDataId mReferenceId; // the reference identity, when mHasReference
    int32_t mReferenceIndex1 = -1;
    int32_t mReferenceIndex2 = -1;
    bool mHasReference = false;

private:
    BaseController& mController;
    std::atomic<bool> mStopping{false};
    bool mSaveIndicator = false;
    mutable std::mutex mEventsMutex;
    std::vector<std::string> mEvents; // one JSON object text per event
    std::chrono::steady_clock::time_point mCurrentPresetSince;
    std::shared_ptr<IUndoPresetBrowser> mUndoBrowser; // made on first use
    std::filesystem::path mTemporaryPresetFolder; // holds the history's file, removed with it
    std::filesystem::path mTemporaryPresetPath;
    bool mLoadingFromHistory = false;
    BeforePlaylistLoad mBeforePlaylistLoad;
    // Per slot (0 unused): the part loads' record, see OnPartReplaced.
    struct PartSlotState
    {
        std::atomic<bool> replaced{false};
        std::atomic<bool> loadedInstrument{false};
    };
    static constexpr uint32_t kPartSlotCount = 3;
    std::array<PartSlotState, kPartSlotCount> mPartSlots;

    // Sets the list parameter to the item at position (clamped to its items;
    // 0 with a single item), source 2.
    void SetListPosition(uint32_t paramId, int32_t position);
};

} // namespace Vellmar::WrapperLib
