#pragma once

#include "duvezezorizido/src/Preset/BankPresets.h"
#include "duvezezorizido/src/Preset/FileToExport.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetLoader.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class IOutputHWManager;
class IPresetParamWrapper;
class IUndoSystem;
class PresetBrowserController;
class SmartComponent;
class UIBuilder;

// The preset interface that editor components, the browser and the plug-in
// core share: the current preset, its modified state, the listeners, the
// loader and the parameter wrapper. The plug-in core's PresetManager derives
// from it.
//
// Threads: the current preset is read and replaced under mPresetMutex from
// any thread (the asynchronous loader's worker included); listeners are
// added, removed and called on the JUCE message thread (NotifyListeners from
// another thread posts the call there).
class IPresetManager
{
public:
    // Events of NotifyListeners.
    enum Event : int
    {
        kPresetIdentityChanged = 0, // IListener::OnPresetIdentityChanged
        kCurrentPresetChanged = 1,  // IListener::OnCurrentPresetChanged
        kPresetStateChanged = 2,    // IListener::OnPresetStateChanged
        kAllLoadsDone = 3,          // IListener::OnAllLoadsDone
    };

    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnPresetStateChanged() {}
        // After a preset became the current one (and after single/multi conversions).
        virtual void OnCurrentPresetChanged() {}
        // When every pending load is done.
        virtual void OnAllLoadsDone() {}
        // The current identity changed (modified mark, rename): the identity,
        // the part index (0 the main preset) and the item index (-1 a whole part).
        virtual void OnPresetIdentityChanged(const PresetDataId& /*identity*/, int32_t /*partIndex*/,
                                             int32_t /*index*/)
        {
        }
    };

    // The manager owns its loader (may be null until set).
    IPresetManager();
    virtual ~IPresetManager();
    IPresetManager(const IPresetManager&) = delete;
    IPresetManager& operator=(const IPresetManager&) = delete;

    // ---- Listeners (message thread) ----
    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);
    // Tells every registered listener; from another thread the call is
    // posted to the message thread (dropped when the manager is gone by then).
    void NotifyListeners(int event);

    // ---- Loader and wrapper ----
    PresetLoader* GetPresetLoader() const { return mPresetLoader.get(); }
    IPresetParamWrapper* GetPresetParamWrapper() const { return mPresetParamWrapper.get(); }
    // Throws CException "You need to define a mPresetParamWrapper to use this
    // function " when the manager has no wrapper.
    void CheckPresetParamWrapper() const;
    // The ids of the parameters the wrapper saves in a preset of slot index,
    // in the wrapper's order; empty without a wrapper.
    void GetCurrentPresetParamIds(std::vector<uint32_t>& ids, uint32_t index = 0) const;
    // The ids of the parameters of processor slot (0 the main instrument, 1
    // and 2 the parts) that the wrapper exposes, in the wrapper's order;
    // empty without a wrapper or for a negative slot.
    std::vector<uint32_t> GetParameterIds(int32_t slot) const;
    // The wrapper's name of the parameter; empty without a wrapper.
    std::string GetParameterName(uint32_t id) const;
    // Forwards to the loader's Load; kPresetNotLoaded without loader.
    int Load(const PresetLoadRequest& request);
    // Applies a prepared preset through the loader (LoadPreset with the
    // request's slot, the wrapper, the mode and the request's async value);
    // on success it becomes the current preset and the listeners hear it.
    // False, with the current preset unchanged, when the loader failed.
    virtual bool ApplyLoadedPreset(const PresetData& preset, const PresetLoadRequest& request);
    // The mode flag ApplyLoadedPreset hands the loader: an asynchronous
    // request applies every value (the set it fills is not the one playing),
    // a synchronous one skips unchanged "optimizeload" values.
    virtual bool GetLoadMode(const PresetLoadRequest& request) const { return request.async != 0; }

    // ---- Loading state ----
    // True while a preset load is in progress; the base has no controller: false.
    virtual bool IsPresetLoading() const { return false; }
    // The same question as widgets ask it (a part editor being built counts too).
    virtual bool IsLoadingPreset() const { return IsPresetLoading(); }
    // Copies the values of one child (group) of the edited part onto another;
    // true when they were applied. The base has no part to copy: false.
    virtual bool CopyChildParameters(int32_t /*sourceChild*/, int32_t /*destinationChild*/) { return false; }
    // Whether the macro mapping repair changed a mapping of macros 1 to 4 of
    // the main slot (and of both parts for the multi-part host) since the
    // last load began. The base has no mapping manager: false.
    virtual bool MacrosRepairedOnLoad() const { return false; }
    void SetLocalPresetLoading(bool loading) { mLocalPresetLoading = loading; }
    bool IsLocalPresetLoading() const { return mLocalPresetLoading; }

    // ---- Current preset (any thread) ----
    PresetData GetCurrentPresetData() const;
    // A copy of the current preset when it was replaced since revision (which
    // then becomes the current revision); nothing while it is the same record.
    std::optional<PresetData> GetCurrentPresetDataIfReplaced(uint64_t& revision) const;
    // The current preset itself, for readers that only read: the record is
    // never written once current (a replacement makes a new one). Never null.
    std::shared_ptr<const PresetData> GetCurrentPresetShared() const;
    // The current preset when it was replaced since revision (which then
    // becomes the current revision); null while it is the same record.
    std::shared_ptr<const PresetData> GetCurrentPresetSharedIfReplaced(uint64_t& revision) const;
    PresetDataId GetCurrentPresetId() const;
    std::vector<PresetDataId> GetCurrentPartIds() const;
    // The number of parts of the current preset (0 for a single preset).
    size_t GetPartCount() const;
    // The part being edited, 1 for the first part, 0 or less for none
    // (message thread). The base edits no part.
    virtual int32_t GetCurrentPartNumber() const { return 0; }
    // Makes the preset current and tells the listeners (kCurrentPresetChanged).
    virtual void SetCurrentPreset(const PresetData& preset, uint32_t slot);
    // The same with the record itself, shared instead of copied; the caller
    // never writes into it again. A part's preset of a multi is copied as above.
    void SetCurrentPresetShared(std::shared_ptr<const PresetData> preset, uint32_t slot);
    // Forgets the current preset: an empty record, not modified.
    void ClearCurrentPreset();
    bool IsCurrentPresetModified() const;
    // Writes into path the file the current preset was last loaded from or
    // saved to, whether the preset database lists it or not; empty when
    // none is known or the current preset is no longer the one recorded
    // with it (another name, bank, factory flag or instrument).
    void GetCurrentPresetPath(std::string& path) const;
    // Records the file of the preset of that identity, just made current by
    // a load from the file or saved to it (the loader and the saves).
    void SetCurrentPresetPath(const std::string& path, const PresetDataId& identity);

    // ---- Current bank (message thread) ----
    // The current preset's bank; empty in the base, which has no preset database.
    virtual BankPresets GetCurrentBankPresets() const { return {}; }

    // ---- Imported presets (IPresetManagerImport.cpp; message thread) ----
    // Saves each preset under its own identity below the browser's preset
    // folder of its instrument and enters it in the database (a preset saved
    // again replaces its file and keeps its one row); false when one could
    // not be saved or entered (the others still are). savedPaths, when
    // given, receives one entry per preset in order: the file saved and
    // entered, empty for one that was not. The flag is the authoring tools'
    // (they pass true). Throws without a browser controller.
    bool AddPresetsToDataBase(const std::vector<PresetData>& presets, bool fromAuthoringTools,
                              std::vector<std::string>* savedPaths = nullptr);
    // {saved, the file as the database keys it}; {false, the reason} when not.
    using PresetFileSave = std::pair<bool, std::string>;
    // Writes preset to the file its identity names below the browser's folder
    // of its instrument and enters it in the database (a preset saved again
    // replaces its file and keeps its row). part is the processor slot whose
    // preset it is: only the main one (0) is saved here. With fileTime the
    // row's save time is the file's write time (a preset changed now), else
    // the identity's. With updateLists the browser's unused lookup rows go
    // and its filter lists and preset list follow. Refused: a name or bank
    // that is no file name, a failed write or database row. Throws without a
    // browser controller. Message thread, or under its lock.
    PresetFileSave SavePresetFileAndUpdatePresetList(const PresetData& preset, int32_t part, bool fileTime,
                                                     bool updateLists);
    // Whether the plug-in core converts SysEx dumps into presets (the import
    // chooser then offers "*.syx"). This product's core does not.
    virtual bool IsSysexImportSupported() const { return false; }
    // Converts the SysEx dump at path into presets named after stem, stores
    // them and appends each to presets; nothing is appended when the dump
    // cannot be converted. This product has no SysEx sound format: the base
    // logs the refusal and appends nothing.
    virtual void ImportSysex(const std::filesystem::path& path, std::vector<PresetData>& presets,
                             const std::string& stem);

    // ---- Single and multi form (message thread) ----
    // Converts the current preset into a multi preset whose first part is the
    // current sound (duplicateChild: into the second part as well), or a
    // multi preset into the single preset of its first part; false when the
    // core cannot convert it, the current preset then unchanged. The base converts nothing.
    virtual bool ConvertSingleToMulti(bool /*duplicateChild*/) { return false; }
    virtual bool ConvertMultiToSingle() { return false; }

    // ---- Files of presets (IPresetManagerFiles.cpp) ----
    // Appends the files (samples) the preset needs to files, rewriting the
    // preset's sample records to where the files lie in an export; the flag
    // says an in-app export. Each entry's third path is the samples folder of
    // the instrument the file belongs to, named by that instrument. The base
    // has no instrument and lists nothing. The caller's thread.
    virtual void GetFilesToExport(PresetData& /*preset*/, std::vector<FileToExport>& /*files*/,
                                  bool /*inAppExport*/)
    {
    }
    // Takes over the files that came with an imported preset, before the
    // preset is written: each file written where the preset's instrument
    // keeps its samples (an identical file there serves, a different one
    // gets a numbered name and the preset's record follows). On return a
    // file's path is where it was written, or it is left out. The imports
    // pass false as the flag. The base has no instrument and takes nothing.
    virtual void ImportPresetFiles(PresetData& /*preset*/, std::vector<FileToImport>& /*files*/, bool /*flag*/) {}
    // The product's hook on each imported preset, run before the preset is
    // saved, with the files that came with the import (the console and the
    // toolbar pass 0 as flags): here it takes over the preset's files
    // (ImportPresetFiles, flag false). False refuses the preset; the base,
    // whose ImportPresetFiles takes nothing, accepts every preset.
    virtual bool ImportPresetHook(PresetData& preset, std::vector<FileToImport>& files, int /*flags*/)
    {
        ImportPresetFiles(preset, files, false);
        return true;
    }
    // Saves preset under its identity's bank and name (IPresetManagerImport.cpp):
    // a factory preset in sound-design mode, a user preset otherwise, then
    // updates the preset list; with makeCurrent the saved preset becomes the
    // current one. Refused (false, the reason in error when given): a name or
    // bank that is no file name, the reserved bank (IsReservedBankName)
    // outside sound-design mode, with refuseExisting a preset already saved
    // there, a failed write or database row. Throws without a browser controller.
    bool SavePresetAs(const PresetData& preset, bool makeCurrent, bool refuseExisting,
                      std::string* error = nullptr);
    // Writes the current sound (CurrentSoundPreset) as a preset file named by
    // the preset's name, in the current preset's folder (its identity's
    // folder below the instrument's preset folder, Factory or User as the
    // identity says) or, for a preset without a bank, in the preset root.
    // path receives the file written; false, path unchanged and nothing
    // written, when the name or bank is no valid file name or the write fails.
    // Replaces a file there; the file written becomes the current preset
    // path. Message thread.
    bool WriteCurrentPresetFile(std::string& path);

    // ---- Browser controller ----
    // Throws std::runtime_error "The preset Browser Controller hasn't been
    // created yet" while there is none.
    PresetBrowserController& GetBrowserController() const;
    PresetBrowserController* FindBrowserController() const { return mPresetBrowserController.get(); }
    // Replaces (and releases) the previous one.
    void SetBrowserController(std::shared_ptr<PresetBrowserController> controller);

    // ---- Usage events; the base records nothing ----
    virtual void RecordEvent(const std::string& /*category*/, const std::string& /*event*/,
                             const std::string& /*jsonContent*/, int32_t /*revision*/)
    {
    }

    // ---- Playlists ----
    // A playlist entry is about to replace the current sound (flag 0, the
    // playlist's own load). The base does nothing.
    virtual void PrepareForPlaylistLoad(int32_t /*flag*/) {}
    // Mirrors the playlist's current row into the instrument's playlist
    // position parameter, when it has one. The base does nothing.
    virtual void SetPlaylistPosition(float /*row*/) {}
    // The connected controller keyboard's output manager; null when none
    // exists (the base has none).
    virtual IOutputHWManager* GetOutputHWManager() const { return nullptr; }

    // ---- Edit history ----
    // The instrument's undo system; null when no controller stands behind the
    // manager (the base has none).
    virtual IUndoSystem* GetUndoSystem() const { return nullptr; }

    // ---- Instruments ----
    // The folder name of the instrument loaded in the processor slot: this
    // product's one instrument in every slot. False when there is none.
    virtual bool GetSlotInstrumentName(std::string& name, uint32_t slot) const;
    // Whether the plug-in core offers similar-preset discovery: the preset
    // menu's "Discover Similar Presets" entry and the lists' recommendation
    // mark. This product's core does not.
    virtual bool IsSimilarPresetDiscoveryEnabled() const { return false; }

    // ---- Modes ----
    virtual bool IsSoundDesignMode() const { return mSoundDesignMode; }
    // "validatormode.txt" present (and "sounddesignmode.txt" absent) when the
    // modes were read.
    virtual bool IsValidatorMode() const { return mValidatorMode; }
    // The marker files of the maker's folder in the shared data folder:
    // "sounddesignmode.txt" present, its first character other than '0', and
    // "validatormode.txt" present while the former is absent.
    struct SoundDesignModeFlags
    {
        bool available = false;
        bool soundDesign = false;
        bool validator = false;
    };
    static SoundDesignModeFlags ReadSoundDesignModeFlags();
    // Sets both modes from the marker files (the controller's manager, at start).
    void ReadModeMarkers();
    // Sound-designer mode may be switched only while its marker file exists.
    static bool IsSoundDesignModeAvailable() { return ReadSoundDesignModeFlags().available; }
    // Writes "1" or "0" into the marker file (the mode survives the editor's
    // reload and the next start); the mode changes only when the file was
    // written. False, logged, otherwise.
    virtual bool SetSoundDesignMode(bool on);
    // The plug-in core's NKS2 viewer; this manager has none (logged).
    virtual void OpenNks2Viewer();

    // ---- GUI builders of the plug-in (message thread; IPresetManagerGui.cpp) ----
    // The main editor's builder, not owned; null while no controller stands
    // behind the manager (the base has none) or no editor is built.
    virtual UIBuilder* GetMainUIBuilder() const;
    // A new builder of the plug-in's editors for the slot, building into
    // root and owned by the caller; the pointer argument is not used. Null
    // while no controller stands behind the manager (the base).
    virtual std::unique_ptr<UIBuilder> CreateUIBuilder(int slot, void* unused, SmartComponent* root);

    // ---- Editor reload mark (message thread) ----
    // Set before a switch (the sound-designer mode) reloads the editor; the
    // controller clears it once the main editor has been built.
    void SetGuiReloadPending(bool pending) { mGuiReloadPending = pending; }
    bool IsGuiReloadPending() const { return mGuiReloadPending; }

    // ---- GUI values (message thread) ----
    // Settings of the editor kept per slot (the chosen skin among them).
    // True with the value when one is stored under the key for the slot.
    virtual bool GetGUIValue(const std::string& key, std::string& value, uint32_t slot) const;
    // save asks for the value to be kept with the user's settings as well;
    // the base keeps it for the manager's lifetime only.
    virtual void SetGUIValue(const std::string& key, const std::string& value, bool save, uint32_t slot);
    // Named float values of the plug-in's preferences of the slot (message
    // thread). False, value untouched, when the name is absent; save asks for
    // the preferences file to be written at once. The base keeps them for
    // the manager's lifetime only.
    virtual bool GetPreferenceValue(const std::string& name, float& value, uint32_t slot) const;
    virtual void SetPreferenceValue(const std::string& name, float value, bool save, uint32_t slot);

    // ---- Loads, signatures and save checks (the last two in IPresetManagerChecks.cpp) ----
    // Message thread, before a synchronous load into slot: one undo step
    // "Load Preset" whose undo puts back the sound current now (and whose
    // redo the sound current when it is undone). Nothing without an undo
    // system, while it is busy or disabled. Allocates.
    virtual void SaveUndoStateBeforeLoad(uint32_t slot);
    // Verifies the preset's signature; our preset files carry no signature
    // block, so every preset passes. Records the outcome for
    // IsPresetSignatureInvalid and answers true. Any thread.
    virtual bool CheckPresetSignature(const PresetDataId& identity);
    // True when the preset verified last (the current one) failed its signature.
    bool IsPresetSignatureInvalid() const { return mPresetSignatureInvalid.load(); }
    // The answer of CheckSaveAllowed: the refusal's popup title and message.
    struct SaveCheck
    {
        bool allowed = true;
        std::string title;
        std::string message;
    };
    // Whether identity may be saved: a name, author, bank and type are
    // required, "factory" (any case) is reserved outside sound-design mode,
    // and bank and name must be valid file names. The first failure answers.
    SaveCheck CheckSaveAllowed(const PresetDataId& identity) const;
    // True for the bank name only factory presets take: "Factory", letter case
    // ignored. Saves and imports refuse it to a user preset; a user bank may
    // share any other factory bank's name.
    static bool IsReservedBankName(const std::string& bankName);
    // True when a file or folder is at identity's preset path (its factory
    // flag choosing the folder) in the instrument's folder that saves write
    // to: the browser's, else the one below the default preset root.
    bool PresetFileExists(const PresetDataId& identity) const;

    // The instrument identifiers (decimal texts) of a product with an
    // instrument set; none otherwise.
    std::optional<std::vector<std::string>> instrumentList;

    // ---- Multi presets edited by their singles (IPresetManagerParts.cpp; message thread) ----
    // Sets the modified mark; with a preset current also keeps a copy of it as
    // the modified data (part, item -1) and tells the listeners kPresetIdentityChanged.
    void MarkPartModified(int32_t part);
    // Replaces the current preset's part identities, its modified state kept;
    // the listeners hear kPresetIdentityChanged.
    void SetCurrentPartIds(std::vector<PresetDataId> parts);

protected:
    void DeliverToListeners(int event);
    // The instrument's folder that saves write to: the browser's, else the
    // one below the default preset root.
    std::filesystem::path InstrumentSaveFolder(uint32_t instrument) const;

    std::unique_ptr<PresetLoader> mPresetLoader;
    std::unique_ptr<IPresetParamWrapper> mPresetParamWrapper;
    std::shared_ptr<PresetBrowserController> mPresetBrowserController;

    mutable std::mutex mPresetMutex; // guards the current-preset fields below
    // Never null; the record it points to is immutable (readers share it).
    std::shared_ptr<const PresetData> mCurrentPreset = std::make_shared<const PresetData>();
    uint64_t mCurrentPresetRevision = 1; // counts the writes of mCurrentPreset; 0 is never current
    uint8_t mCurrentPresetModified = 0; // byte: the controller reads it as such
    std::string mCurrentPresetPath;    // the file SetCurrentPresetPath recorded
    PresetDataId mCurrentPresetPathOf; // the identity recorded with it
    int32_t mModifiedPartIndex = 0;
    int32_t mModifiedItemIndex = -1;
    PresetData mModifiedPresetData;

    bool mSoundDesignMode = false;
    bool mValidatorMode = false;
    bool mGuiReloadPending = false;
    std::map<std::pair<uint32_t, std::string>, std::string> mGUIValues;
    std::map<std::pair<uint32_t, std::string>, float> mPreferenceValues;
    bool mLocalPresetLoading = false;
    std::atomic<bool> mPresetSignatureInvalid{false}; // written by the loader's thread

private:
    struct ListenerState;
    std::shared_ptr<ListenerState> mListenerState; // shared with posted notifications
};

} // namespace Vellmar::DuveZezorizIdo
