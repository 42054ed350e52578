#pragma once

#include "duvezezorizido/src/Samples/SampleHelper.h"
#include "duvezezorizido/src/sounddesign/InstrumentHooks.h"
#include "duvezezorizido/src/sounddesign/PresetFixes.h"
#include "duvezezorizido/src/sounddesign/SpellChecker.h"
#include "duvezezorizido/src/sounddesign/ValidationIssues.h"
#include "duvezezorizido/src/sounddesign/WorkerMessageLock.h"

#include <atomic>
#include <memory>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class IPresetManager;
class PresetBrowserController;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

// The views of the sound-designer mode; called on the message thread.
class ObserverSoundDesigner
{
public:
    virtual ~ObserverSoundDesigner() = default;
    // The selected pack or its preset list changed.
    virtual void OnPackLoaded() = 0;
    // A task, a fix or a series of fixes ended; activeTab is the tab on show.
    virtual void OnTaskFinished(const int32_t& activeTab) = 0;
};

// The model and controller of the sound-designer mode: one background task
// at a time with progress, status text and cooperative cancel, and the
// validation findings with their fixes.
//
// Threads: RunTask, AcknowledgeFinishedTask, the fixes and the observers
// belong to the message thread; a task runs on the one worker thread. The
// status is handed over under a mutex; taskState's store of 3 (release)
// publishes what a task left (errors, warnings) to the acquiring reader.
class SoundDesignerModeController
{
public:
    enum TaskState : int32_t
    {
        kTaskIdle = 0,
        kTaskCancelRequested = 1,
        kTaskRunning = 2,
        kTaskFinished = 3,
    };

    // presetManager may be null (tests); the sound-designer window passes its
    // own and 91.
    SoundDesignerModeController(IPresetManager* presetManager, int32_t instrumentKey);
    // Asks a running task to stop and waits for the worker; a task waiting
    // for the message manager's lock gives up first.
    virtual ~SoundDesignerModeController();
    SoundDesignerModeController(const SoundDesignerModeController&) = delete;
    SoundDesignerModeController& operator=(const SoundDesignerModeController&) = delete;

    // ---- Observers (message thread) ----
    void AddObserver(ObserverSoundDesigner* observer);
    void RemoveObserver(ObserverSoundDesigner* observer);

    // ---- Tasks ----
    // Starts task on the worker: refused with a kind 2 status while one runs,
    // dropped silently while a cancelled or finished one is not yet
    // acknowledged. An exception out of the task becomes a kind 0 status.
    void RunTask(std::function<void()> task, bool runInBackground);
    // The bottom bar's timer step: a finished task is told to every observer
    // and the state returns to idle. True when it did so.
    bool AcknowledgeFinishedTask();
    // The bar's CANCEL: a running task stops at its next check.
    void RequestCancel();
    // Hook of the bottom bar's "active" layout; nothing while unset.
    void SetInfoBarRefresh(std::function<void()> refresh) { infoBarRefresh = std::move(refresh); }
    void RefreshInfoBar();

    // ---- Status (any thread) ----
    void SetStatus(const int32_t& kind, const std::string& text);
    // {kind, text}
    std::pair<int32_t, std::string> GetStatus() const;

    // ---- Packs (message thread unless stated) ----
    // Pseudo-packs of LoadPack.
    static constexpr const char* kFullResultList = "Full Result List";
    static constexpr const char* kFromSelection = "From Selection";
    // Selects a pack, or the browser's selected rows ("From Selection", kept
    // as "Full Result List"); false, with a kind 0 status, when it holds no
    // preset. Tells the observers.
    bool LoadPack(const std::string& name);
    // The packs holding presets of the instrument, factory and user, in
    // ascending byte order.
    std::vector<std::string> GetPackNames();
    // The files of the presets every tool works on: the browser's selected
    // rows or all its result rows (in a task, as they were when it started),
    // or the selected pack's factory and user presets (of every instrument
    // for the multi-part host), a row without a file as an empty path. Any
    // thread. With a pack or the result list, throws std::runtime_error
    // without a browser controller; with neither, "Please select a pack".
    std::vector<std::string> GetPresetPathsToProcess();
    // Their identities: a pack's as the database records them, the result
    // rows' as their files give them (unreadable files are skipped).
    std::vector<PresetDataId> GetPresetsToProcess();
    // Writes the preset to the file its identity names and enters it in the
    // database, the browser's lists following, under the message manager's
    // lock (waited for; false once the window closes). False when refused.
    // Throws std::runtime_error without a browser controller. Any thread.
    bool SavePreset(const PresetData& preset);
    // Deletes the preset the database knows at path: its rows and its file,
    // under the same lock. False, nothing deleted, for a path the database
    // does not know. Throws std::runtime_error without a browser controller.
    bool DeletePresetFile(const std::string& path);

    // ---- Exports (tasks) ----
    static constexpr const char* kExportFolderKey = "SoundDesign_export_folder_path";
    // The folder stored under kExportFolderKey, else the desktop folder,
    // kept in exportFolder. Message thread.
    std::string ReadExportFolder();
    // The running task's own copies of the tab's choices, taken when it
    // started (the members themselves off a task).
    std::string ExportFolder() const;
    const std::string& ImportFilePath() const;
    const std::string& ImportBankName() const;
    // The selected pack's description, "<folder>/<pack>_info.yml".
    void ExportPackYaml();
    // The selected pack's preset list, "<folder>/<pack>.csv"; cancellable.
    void ExportPackCsv();
    // The selected pack as a dated package under "<folder>/<pack>_InApp":
    // preset files, the bank file, the recommendation files and their zip.
    void ExportPackInApp();
    // OnTaskFinished on every observer, for a view's action that ends
    // without a task (message thread).
    void NotifyObserversOfTaskEnd() { NotifyTaskFinished(); }

    // ---- Preset text files and factory import (tasks; SetExportFolder on the message thread) ----
    // Comments from the file at importFilePath: "<relative path>,<comment>"
    // or with ";", the comment optionally in double quotes. Stops at the first
    // bad line, unreadable preset or failed write (kind 0).
    void ImportComments();
    // "<folder>/<pack>_COMMENTS.csv": "<relative path>;<comment>", ";" in a
    // comment written as ".".
    void ExportComments();
    // "<folder>/<pack>_ARTISTS.csv": "<name>;<artist>".
    void ExportArtists();
    // "<folder>/preset_spell_issues.txt": the last validation's spelling
    // findings, one message a line. Throws std::out_of_range before any is
    // filed.
    void ExportSpellIssues();
    // Stores folder under kExportFolderKey and reports "New path : <folder>".
    void SetExportFolder(const std::string& folder);
    // The presets of the file or archive at importFilePath: entered in the
    // database as read, then each checked for its samples and written as a
    // factory preset of importBankName; cancellable between presets.
    void ImportAsFactoryBank();
    // The one preset of the file at importFilePath, entered in the database
    // as read and written as the instrument's factory "Default" template.
    void ImportAsDefaultPreset();

    // ---- Validation ----
    // The selected presets through the authoring rules (a task).
    void ValidatePack();
    // The validation loop over preset files of packName (the pack's presets
    // as the browser lists them): findings into errors and warnings,
    // progress and status as the pack validation reports them. Task thread.
    void ValidatePresetFiles(const std::string& validatedPack, const std::vector<std::string>& files);
    // Applies the finding's fix to its preset and target path; writes nothing.
    bool ApplyFix(ValidationIssue& issue);
    // Saves the fixed preset: SavePreset when its target is the file its
    // identity names in the browser's folders, else to its target path
    // alone. Only once written, and only when the path moved, the old preset
    // goes. The findings follow the fix only when it was saved. With report
    // the outcome is the status and the observers hear of it.
    bool SaveFixedPreset(ValidationIssue& issue, bool report);
    // Fixes and saves each finding on the message thread, cancellable.
    // Refused (false) while a task runs.
    bool FixAll(std::vector<ValidationIssue>& issues);
    // True, with the kind 2 status "A task is running. Wait or cancel it",
    // while a task runs or is being cancelled: the fixes edit the findings a
    // validation fills and share its task state. Message thread.
    bool RefuseWhileTaskRuns();
    virtual void ValidatePresetExtra(ValidationIssues& /*errors*/, ValidationIssues& /*warnings*/,
                                     const PresetData& /*preset*/)
    {
    }

    // ---- Renaming and conversion (tasks; the check on the message thread) ----
    // Puts affix before or after each name, or removes its first occurrence.
    void SetAffix(bool prefix, bool add, const std::string& affix);
    // "BIG PAD_ONE" -> "Big Pad_One"; see CapitalizeName.
    void CapitalizeNames();
    // Single presets become slot 1 of a multi of the multi-part host.
    void ConvertToMulti();
    void ChangeInstrument(int32_t instrumentKey);
    // Sets sameInstrumentSelection and morveltSelection; no status.
    void CheckSelectionInstrument();
    // Capitals after the first of a word become lower case; a word ends at a
    // blank or an underscore. Only A to Z change.
    static std::string CapitalizeName(const std::string& name);

    // ---- Macros (RenameMacros, ReformatMacroNames: tasks; ResetMacros on the
    // message thread). A selector names macro index + 1; nullopt all four. ----
    using MacroSelector = std::optional<uint64_t>;
    // Resets the selected macros of each preset to the instrument's defaults.
    void ResetMacros(MacroSelector macro);
    // One preset through the running instrument (instrumentHooks).
    void ResetPresetMacros(PresetData& preset, MacroSelector macro);
    // The fix of broken macro ranges: the preset is loaded into the running
    // instrument (instrumentHooks.applyPresetData, else the preset manager's
    // synchronous load); when the load repaired its macros the preset takes
    // the instrument's parameter values and data as they now are. False, the
    // preset unchanged, when it could not be loaded or nothing was repaired.
    bool RepairMacrosThroughInstrument(PresetData& preset);
    // "Brightness", "Timbre", "Time", "Movement"; files rewritten in place.
    void RenameMacros(MacroSelector macro);
    void ReformatMacroNames();

    // ---- FX duplication and variations (tasks) ----
    // Copies the base preset's "FXBus" values into the other (multi) presets.
    void DuplicateFx(const std::string& basePresetName);
    // Saves each preset as that variation of the product's effect instrument.
    void ConvertToVariation(const std::string& variationName);
    // "(Presets :<c> created, <r> replaced, <left> left)".
    static std::string VariationTally(size_t created, size_t replaced, size_t total);

    // ---- Filters and set-for-all (tasks) ----
    // Every factory preset of the instrument (of every instrument for the
    // multi-part host) across the packs, pack by pack.
    std::vector<PresetDataId> GetAllFactoryPresets();
    // The recommendation step of the in-app export: the presets taken (every
    // factory preset with allPresets, else the presets to process of the
    // selected pack), "dataset_mfcc.json" (JSON null) with writeDataset, and
    // "<pack>_GENERATED.txt" or, in checkMode, "<pack>_CHECKED.txt" with one
    // line per preset, all in "<folder>/recommendation" (which must exist;
    // unopenable files are skipped). Cancellable per preset. False with
    // forceFalse, else true exactly when no preset was taken.
    bool GenerateRecommendations(const std::filesystem::path& folder, bool allPresets, bool checkMode,
                                 bool writeDataset, bool forceFalse);
    // Result list = factory presets of that designer ("ALL": every one).
    void FilterBySoundDesigner(const std::string& soundDesigner);
    // Result list = presets to process whose value compares as code says
    // (0 ==, 1 <=, 2 >=, 3 <, 4 >, 5 !=, other never); writes
    // "<exportFolder>/<name>.csv".
    void FilterByParameterValue(const std::string& parameterName, int32_t code, float value);
    static bool MatchesComparison(float presetValue, int32_t code, float value);
    // A number 0..1 sets a float value (added only with addWhenMissing);
    // other text sets an existing data parameter.
    void SetParameterForAll(const std::string& parameterName, const std::string& valueText, bool addWhenMissing);

    // ---- Comparison (a task) ----
    // The browser's selected presets side by side in one CSV file.
    void ExportPresetDifferences(const std::string& csvPath, bool differencesOnly);
    // The shown text of a data parameter's bytes.
    std::string FormatDataValue(const std::string& parameterName, const std::string& value) const;

    IPresetManager* presetManager = nullptr;
    // The last check's findings: set on the message thread, read by tasks.
    std::atomic<bool> sameInstrumentSelection{false};
    std::atomic<bool> morveltSelection{false};
    // LoadPack's source flags and the selected pack: message thread; a task
    // reads them as they were when it started.
    bool useResultList = false;
    bool selectionOnly = false;
    int32_t instrumentKey = 0;
    std::string packName;
    ValidationIssues errors;
    ValidationIssues warnings;
    PresetFixContext fixContext;           // tables and hooks of the fixes
    SoundDesignInstrumentHooks instrumentHooks; // the running instrument's services
    std::atomic<int32_t> taskState{kTaskIdle};
    std::atomic<double> progress{0.0};
    int32_t activeTab = 0;                 // written by the tab component
    // Message thread: a task reads its copies (ExportFolder, ImportFilePath,
    // ImportBankName), so a dialog answered while it runs changes none of them.
    std::string exportFolder;              // resolved by ReadExportFolder
    std::string importFilePath;            // set by the export tab before an import
    std::string importBankName;
    SampleFolders sampleFolders;           // where the factory import's sample check looks
    // The English dictionary with the maker's word list, opened from the
    // resources at construction; null (no spelling findings) without them.
    SpellCheckerPtr spellChecker;

private:
    // Sets the running instrument's state from the preset: through
    // instrumentHooks.applyPresetData, else the preset manager's synchronous
    // load. False when it could not, or with neither.
    bool ApplyThroughInstrument(const PresetData& preset);
    // What a task reads of the browser's lists, of the selected pack and of
    // the export tab's choices, which the editor changes while the task runs:
    // copied on the message thread before it starts, then the worker's own.
    struct BrowserSnapshot
    {
        std::string packName;
        std::string exportFolder;
        std::string importFilePath;
        std::string importBankName;
        bool useResultList = false;
        bool selectionOnly = false;
        bool hasModel = false;
        std::vector<std::string> selectedPaths;  // the result rows the selection names
        std::vector<std::string> resultPaths;    // every result row, in list order
        std::string variationCondition;          // the browser's variation (instrument) selection
    };
    // Message thread.
    BrowserSnapshot TakeBrowserSnapshot() const;
    // The snapshot of this controller's task when called on its worker, else null.
    BrowserSnapshot* RunningTaskSnapshot() const;
    // The selected pack and source flags: the task's own on its worker.
    const std::string& SelectedPack() const;
    bool UsesResultList() const;
    bool SelectionOnly() const;
    // The files of the selected result rows (of every row without
    // selectedOnly): the snapshot's in a task, else the browser's own.
    // Nothing without a model.
    std::vector<std::string> ResultRowPaths(const PresetBrowserController& browser, bool selectedOnly) const;
    // The result rows to process with useResultList, else nullopt; none,
    // with a kind 0 status, for a selection without a model.
    std::optional<std::vector<std::string>> ResultListPaths();
    // The selected pack's presets from the browser's database, files in the
    // same order; none, with "Please select a pack", without a pack.
    std::vector<PresetDataId> SelectedPackPresets(std::vector<std::string>& files);
    // Throws std::runtime_error without a browser controller.
    PresetBrowserController& BrowserOrThrow() const;
    // The browser had a model: when the task started, or now outside a task.
    bool HasBrowserModel(const PresetBrowserController& browser) const;
    // The pack's presets of factoryFilter's banks as the browser's preset
    // query finds them, of instrumentKey (every instrument for the multi-part
    // host), under the variation selection the task started with (outside a
    // task, the browser's own). With filePaths, it holds afterwards each
    // preset's file, in the same order.
    std::vector<PresetDataId> PackPresetsMatching(PresetBrowserController& browser, const std::string& pack,
                                                  int32_t factoryFilter,
                                                  std::vector<std::string>* filePaths = nullptr) const;

    void RunOnWorker(const std::function<void()>& task, BrowserSnapshot& snapshot);
    void NotifyTaskFinished();
    void NotifyPackLoaded();
    // SavePreset with the file saved ({true, path as the database keys it}).
    std::pair<bool, std::string> SavePresetUnderIdentity(const PresetData& preset);
    // After a save to a new path: the old preset goes (DeletePresetFile, its
    // file alone when the database does not know it), then its folder when
    // empty, unused lookup rows, and the browser's lists follow.
    void RemoveMovedPreset(const std::string& oldPath);
    // The edit loop of the utilities: each preset to process is read, changed
    // by edit (false: left unsaved) and saved under its new identity. stop
    // ends the loop after a failed read. A failed save keeps the old preset
    // and gives a kind 0 status; true when the list was done and every save
    // succeeded (false also after a cancel).
    bool EditPresets(const std::function<bool(PresetData&)>& edit, bool cancellable, bool stopOnReadError,
                     const std::string& readError, bool advanceUnread);
    // SavePreset; only once saved, and only when the path differs, the old
    // preset goes (RemoveMovedPreset).
    bool ReplacePreset(const std::string& oldPath, const PresetData& preset);
    // Macro utilities: read, edit and rewrite each preset in place; stops at
    // the first preset that does not read or write.
    void RewritePresetsInPlace(const std::function<void(PresetData&)>& edit, const std::string& doneText);
    // The filters' rows replace the browser's result rows (message-manager
    // lock held by the caller or taken here).
    void PublishResultRows(const std::vector<std::pair<PresetDataId, std::string>>& matches, bool locked);
    // Message thread: lets the bar and its CANCEL button live between fixes.
    void PumpMessages();
    // ValidatePack's and ValidatePresetFiles' steps: the pack, the status and
    // empty findings; then the loop over the files.
    void BeginValidation(const std::string& validatedPack);
    void ValidateListedFiles(const std::vector<std::string>& files);
    // Expires with the controller (FixAll's message pump may delete it).
    std::shared_ptr<const bool> liveness = std::make_shared<const bool>(true);

    mutable std::mutex statusMutex;
    std::string statusText;                // guarded by statusMutex
    int32_t statusKind = 1;                // guarded by statusMutex
    std::mutex taskMutex;                  // held by the validation around each preset
    WorkerMessageLock messageLock;         // taken by tasks around the browser; closed by the destructor
    std::vector<ObserverSoundDesigner*> observers;
    std::function<void()> infoBarRefresh;
    std::thread worker;
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
