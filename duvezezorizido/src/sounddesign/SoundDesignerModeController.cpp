/*
 * Loads, exports, validates and fixes packs of presets for the sound-designer mode. RunTask copies
 * the current selection into a snapshot and runs the work on a worker thread; accessors such as
 * SelectedPack read that snapshot inside the task and the live members elsewhere. The task state
 * goes from idle to running, perhaps to cancel requested, then to finished, and only
 * AcknowledgeFinishedTask brings it back to idle, which RunTask needs before it starts anything.
 * FixAll uses the same states but works on the calling thread. Saving and deleting presets through
 * the browser takes messageLock first.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/sounddesign/PackExports.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"

#include "basictools/log/CLog.h"
#include "basictools/system/KnownFolders.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {
// Set by the worker for the length of its task.
struct RunningTask
{
    // Compared with this, so a different controller called from inside the task still reads its
    // own live members.
    const SoundDesignerModeController* controller = nullptr;
    // Points to the snapshot held by the worker's lambda and is valid only while the task runs.
    // RunningTaskSnapshot casts it back.
    void* snapshot = nullptr;
};
// One per thread: any thread but the worker sees null here, and that is how the same accessor
// gives the task its copy and the message thread the live value.
thread_local RunningTask runningTask;

// The folder stored under the export folder key, else the desktop folder.
std::string ResolveExportFolder(IPresetManager* presetManager)
{
    std::string folder;
    if (presetManager == nullptr ||
        !presetManager->GetGUIValue(SoundDesignerModeController::kExportFolderKey, folder, 0) || folder.empty())
        GetKnownFolderPath(KnownFolder::Desktop, folder);
    return folder;
}
} // namespace

// Both lists get the same preset root; validation later reads it back from errors alone.
SoundDesignerModeController::SoundDesignerModeController(IPresetManager* manager, int32_t key)
    : presetManager(manager), instrumentKey(key), errors(GetPresetRootPath()), warnings(GetPresetRootPath()),
      spellChecker(OpenResourceSpellChecker())
{
}

// The order matters. The cancel makes loops that poll the state stop at their next item, closing
// the lock releases a task waiting for it, and only then can the join return. Destroying a
// std::thread that is still joinable would end the process.
SoundDesignerModeController::~SoundDesignerModeController()
{
    taskState.store(kTaskCancelRequested, std::memory_order_release);
    // This thread is the one a task's wait for the lock waits on.
    messageLock.Close();
    if (worker.joinable())
        worker.join();
}

void SoundDesignerModeController::AddObserver(ObserverSoundDesigner* observer)
{
    // Adding the same observer twice keeps one entry, so it is notified once. The pointer is not
    // owned and has to be removed before the observer goes.
    if (std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void SoundDesignerModeController::RemoveObserver(ObserverSoundDesigner* observer)
{
    std::erase(observers, observer);
}

// Starts a task only from idle. While one runs the call is refused with a warning; with a cancel
// pending or a finished task not yet acknowledged it returns without a word. The second argument
// has no effect.
void SoundDesignerModeController::RunTask(std::function<void()> task, bool /*runInBackground*/)
{
    const int32_t state = taskState.load(std::memory_order_acquire);
    if (state == kTaskRunning)
    {
        SetStatus(kStatusWarning, "A task is running. Wait or cancel it");
        RefreshInfoBar();
        return;
    }
    if (state != kTaskIdle)
        return;
    // The last worker has already stored its finished state, but its thread object remains
    // joinable, and assigning over a joinable std::thread ends the process.
    if (worker.joinable())
        worker.join();
    progress = 0.0;
    // Stored before the thread starts. The other way round, a very short task could store finished
    // first and have it overwritten with running, and the state would then stay there.
    taskState.store(kTaskRunning, std::memory_order_release);
    RefreshInfoBar();
    // The snapshot is taken in the capture, so on the calling thread and before the worker exists.
    // The lambda is mutable because validation may change the snapshot's pack name.
    worker = std::thread(
        [this, task = std::move(task), snapshot = TakeBrowserSnapshot()]() mutable { RunOnWorker(task, snapshot); });
}

// Copies whatever a task may need from the members and the browser, so that changing the selection
// meanwhile doesn't alter a run under way.
SoundDesignerModeController::BrowserSnapshot SoundDesignerModeController::TakeBrowserSnapshot() const
{
    BrowserSnapshot snapshot;
    snapshot.packName = packName;
    snapshot.exportFolder = ResolveExportFolder(presetManager);
    snapshot.importFilePath = importFilePath;
    snapshot.importBankName = importBankName;
    snapshot.useResultList = useResultList;
    snapshot.selectionOnly = selectionOnly;
    PresetBrowserController* browser = presetManager != nullptr ? presetManager->FindBrowserController() : nullptr;
    PresetBrowserModel* model = browser != nullptr ? browser->GetModel() : nullptr;
    // Without a browser or model the pack name, folders and flags are still filled in; only the
    // row paths and the variation condition stay at their defaults.
    if (model == nullptr)
        return snapshot;
    snapshot.hasModel = true;
    // Both the selected and the full paths are copied, since the snapshot serves either kind of
    // request.
    snapshot.selectedPaths = model->GetPresetPathsAtIndices(browser->selectedRows);
    for (const PresetBrowserRow& row : model->resultRows)
        snapshot.resultPaths.push_back(row.filePath);
    snapshot.variationCondition = browser->GetVariationSelection().condition;
    return snapshot;
}

SoundDesignerModeController::BrowserSnapshot* SoundDesignerModeController::RunningTaskSnapshot() const
{
    // Null outside a task and in a task of another controller; callers take null to mean the live
    // members.
    return runningTask.controller == this ? static_cast<BrowserSnapshot*>(runningTask.snapshot) : nullptr;
}

// The reference points into the snapshot or to the member, so it follows a later change of the
// pack name and must not be kept beyond the task.
const std::string& SoundDesignerModeController::SelectedPack() const
{
    const BrowserSnapshot* snapshot = RunningTaskSnapshot();
    return snapshot != nullptr ? snapshot->packName : packName;
}

bool SoundDesignerModeController::UsesResultList() const
{
    const BrowserSnapshot* snapshot = RunningTaskSnapshot();
    return snapshot != nullptr ? snapshot->useResultList : useResultList;
}

bool SoundDesignerModeController::SelectionOnly() const
{
    const BrowserSnapshot* snapshot = RunningTaskSnapshot();
    return snapshot != nullptr ? snapshot->selectionOnly : selectionOnly;
}

std::vector<std::string> SoundDesignerModeController::ResultRowPaths(const PresetBrowserController& browser,
                                                                    bool selectedOnly) const
{
    // In a task the browser argument is not touched at all, because its rows may be changing on
    // the message thread.
    if (const BrowserSnapshot* snapshot = RunningTaskSnapshot())
        return selectedOnly ? snapshot->selectedPaths : snapshot->resultPaths;
    const PresetBrowserModel* model = browser.GetModel();
    if (model == nullptr)
        return {};
    if (selectedOnly)
        return model->GetPresetPathsAtIndices(browser.selectedRows);
    std::vector<std::string> paths;
    for (const PresetBrowserRow& row : model->resultRows)
        paths.push_back(row.filePath);
    return paths;
}

// In a task this tells whether a model existed when the task was started, not whether one exists
// now.
bool SoundDesignerModeController::HasBrowserModel(const PresetBrowserController& browser) const
{
    const BrowserSnapshot* snapshot = RunningTaskSnapshot();
    return snapshot != nullptr ? snapshot->hasModel : browser.GetModel() != nullptr;
}

// filePaths may be null when only the identities are wanted. The variation filter is the one in
// force when the task started, or the browser's current one outside a task.
std::vector<PresetDataId> SoundDesignerModeController::PackPresetsMatching(PresetBrowserController& browser,
                                                                           const std::string& pack,
                                                                           int32_t factoryFilter,
                                                                           std::vector<std::string>* filePaths) const
{
    // The multi-part host's packs hold presets of every instrument.
    const auto own = static_cast<uint32_t>(instrumentKey);
    const uint32_t instrument = own == kMultiHostInstrumentId ? PresetBrowserController::kAnyInstrument : own;
    // The message thread may change the browser's filter while a task runs.
    const BrowserSnapshot* snapshot = RunningTaskSnapshot();
    const PresetBrowserController::VariationSelection variations =
        snapshot != nullptr ? PresetBrowserController::VariationSelection{snapshot->variationCondition}
                            : browser.GetVariationSelection();
    return browser.GetPresetsMatching(PresetBrowserController::kAnyMode, pack, factoryFilter, {}, instrument, {}, {},
                                      false, variations, filePaths);
}

void SoundDesignerModeController::RunOnWorker(const std::function<void()>& task, BrowserSnapshot& snapshot)
{
    // Set before the task runs, as its first call may already ask for the selected pack.
    runningTask = {this, &snapshot};
    // A task's failure must not end the process: it becomes the status.
    try
    {
        task();
    }
    catch (const std::exception& error)
    {
        SetStatus(kStatusError, error.what());
    }
    catch (...)
    {
        SetStatus(kStatusError, "The task failed");
    }
    // Cleared before the state changes. The store is the worker's last step: whoever reads
    // finished with acquire also sees the status and results written before it. A cancelled task
    // ends in the same state.
    runningTask = {};
    taskState.store(kTaskFinished, std::memory_order_release);
}

// Returns true once per finished task. Observers are called before the state becomes idle, so a
// RunTask made from within OnTaskFinished starts nothing.
bool SoundDesignerModeController::AcknowledgeFinishedTask()
{
    if (taskState.load(std::memory_order_acquire) != kTaskFinished)
        return false;
    NotifyTaskFinished();
    taskState.store(kTaskIdle, std::memory_order_release);
    return true;
}

void SoundDesignerModeController::RequestCancel()
{
    int32_t running = kTaskRunning;
    // Changes the state only if it is still running. A plain store could overwrite a finished
    // state set by the worker a moment earlier, and the finish would then never be acknowledged.
    taskState.compare_exchange_strong(running, kTaskCancelRequested, std::memory_order_acq_rel);
}

void SoundDesignerModeController::RefreshInfoBar()
{
    if (infoBarRefresh)
        infoBarRefresh();
}

void SoundDesignerModeController::NotifyTaskFinished()
{
    // Works on a copy, because an observer may add or remove observers while it is being called,
    // which would invalidate the loop over the member.
    const std::vector<ObserverSoundDesigner*> listening = observers;
    for (ObserverSoundDesigner* observer : listening)
        observer->OnTaskFinished(activeTab);
}

void SoundDesignerModeController::SetStatus(const int32_t& kind, const std::string& text)
{
    // Text and kind change under one lock, so GetStatus can't pair the text of one call with the
    // kind of another when the worker and the message thread both use them.
    const std::lock_guard lock(statusMutex);
    statusText = text;
    statusKind = kind;
}

std::pair<int32_t, std::string> SoundDesignerModeController::GetStatus() const
{
    const std::lock_guard lock(statusMutex);
    return {statusKind, statusText};
}

void SoundDesignerModeController::NotifyPackLoaded()
{
    const std::vector<ObserverSoundDesigner*> listening = observers;
    for (ObserverSoundDesigner* observer : listening)
        observer->OnPackLoaded();
}

// Selects a pack or one of the two special names, tells the observers and returns whether it holds
// any preset. The selection is kept even when nothing is found.
bool SoundDesignerModeController::LoadPack(const std::string& name)
{
    SetStatus(kStatusSuccess, "Loading Pack " + name);
    useResultList = name == kFullResultList || name == kFromSelection;
    selectionOnly = name == kFromSelection;
    // Both special names store kFullResultList, so a selection also exports under that name;
    // selectionOnly is what tells the two apart.
    packName = useResultList ? std::string(kFullResultList) : name;
    // Fetching may set a status of its own, such as "Please select a pack" for an empty name. The
    // status set next replaces it with "No Preset in bank ".
    const bool found = !GetPresetsToProcess().empty();
    if (found)
        SetStatus(kStatusSuccess, "Selected Pack " + name);
    else
        SetStatus(kStatusError, "No Preset in bank " + name);
    NotifyPackLoaded();
    RefreshInfoBar();
    return found;
}

std::vector<std::string> SoundDesignerModeController::GetPackNames()
{
    // Having no manager is an exception and not an empty list, so callers can tell it from an
    // instrument without packs.
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    PresetBrowserController& browser = presetManager->GetBrowserController();
    std::vector<std::string> names =
        browser.GetBankNamesForInstrument(PresetBrowserController::kAllBanks, 2, static_cast<uint32_t>(instrumentKey));
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SoundDesignerModeController::GetPresetPathsToProcess()
{
    // Having no value means that the result list is not in use; an empty list means that it is in
    // use and holds nothing, and must not fall through to the pack.
    if (std::optional<std::vector<std::string>> rows = ResultListPaths())
        return std::move(*rows);
    // A row without a file stays: validation files it as unreadable.
    std::vector<std::string> files;
    SelectedPackPresets(files);
    return files;
}

// Result-list rows are read from their files, and those whose identity can't be read are dropped.
// The answer may thus be shorter than that of GetPresetPathsToProcess for the same selection.
std::vector<PresetDataId> SoundDesignerModeController::GetPresetsToProcess()
{
    if (const std::optional<std::vector<std::string>> rows = ResultListPaths())
    {
        std::vector<PresetDataId> identities;
        for (const std::string& path : *rows)
            if (PresetDataId identity; PresetData::ReadPresetId(path, identity, 0))
                identities.push_back(std::move(identity));
        return identities;
    }
    std::vector<std::string> files;
    return SelectedPackPresets(files);
}

// Has no value when the mode works on a pack. The browser is needed only past that check, so pack
// mode doesn't throw here.
std::optional<std::vector<std::string>> SoundDesignerModeController::ResultListPaths()
{
    if (!UsesResultList())
        return std::nullopt;
    PresetBrowserController& browser = BrowserOrThrow();
    if (!SelectionOnly())
        return ResultRowPaths(browser, false);
    // Only the selection case reports a lack of model; the full list simply comes back empty.
    if (!HasBrowserModel(browser))
    {
        SetStatus(kStatusError, "Unable to get presets from the result list selection");
        return std::vector<std::string>();
    }
    return ResultRowPaths(browser, true);
}

std::vector<PresetDataId> SoundDesignerModeController::SelectedPackPresets(std::vector<std::string>& files)
{
    // Emptied first, so files holds nothing from an earlier call when no pack is selected.
    files.clear();
    // Without a pack the answer is the status, browser or not.
    const std::string& pack = SelectedPack();
    if (pack.empty())
    {
        SetStatus(kStatusError, "Please select a pack");
        return {};
    }
    return PackPresetsMatching(BrowserOrThrow(), pack, PresetBrowserController::kAllBanks, &files);
}

// Turns a null manager into an exception, which RunOnWorker shows as the error status when it
// happens in a task.
PresetBrowserController& SoundDesignerModeController::BrowserOrThrow() const
{
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return presetManager->GetBrowserController();
}

// Looks the folder up again and keeps it in the member. ExportFolder gives the same folder without
// changing the member.
std::string SoundDesignerModeController::ReadExportFolder()
{
    exportFolder = ResolveExportFolder(presetManager);
    return exportFolder;
}

// In a task the folder is the one found at the start, so a change of setting during the export
// doesn't affect it.
std::string SoundDesignerModeController::ExportFolder() const
{
    const BrowserSnapshot* snapshot = RunningTaskSnapshot();
    return snapshot != nullptr ? snapshot->exportFolder : ResolveExportFolder(presetManager);
}

const std::string& SoundDesignerModeController::ImportFilePath() const
{
    const BrowserSnapshot* snapshot = RunningTaskSnapshot();
    return snapshot != nullptr ? snapshot->importFilePath : importFilePath;
}

const std::string& SoundDesignerModeController::ImportBankName() const
{
    const BrowserSnapshot* snapshot = RunningTaskSnapshot();
    return snapshot != nullptr ? snapshot->importBankName : importBankName;
}

void SoundDesignerModeController::ExportPackYaml()
{
    SetStatus(kStatusWarning, "Exporting to .Yaml");
    // An empty selection still goes on to the writer, and any status set while fetching is
    // replaced by the writer's.
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    // The pack "Foo" goes to "Foo_info.yml" in the export folder.
    const std::string path = ExportFolder() + "/" + SelectedPack() + "_info.yml";
    const auto [kind, text] = WritePackYamlFile(path, SelectedPack(), presets, &progress);
    progress = 1.0;
    SetStatus(kind, text);
}

void SoundDesignerModeController::ExportPackCsv()
{
    SetStatus(kStatusSuccess, "Exporting " + SelectedPack() + " to CSV");
    std::vector<PackCsvEntry> entries;
    for (const std::string& path : GetPresetPathsToProcess())
        if (PresetDataId identity; PresetData::ReadPresetId(path, identity, 0))
            entries.push_back({std::move(identity), path});
    const std::string path = ExportFolder() + "/" + SelectedPack() + ".csv";
    const auto [kind, text] = WritePackCsvFile(path, entries, taskState, progress);
    SetStatus(kind, text);
}

void SoundDesignerModeController::ValidatePack()
{
    // The status comes first: fetching the list may replace it ("Please select a pack").
    BeginValidation(SelectedPack());
    ValidateListedFiles(GetPresetPathsToProcess());
}

// For a list chosen by the caller: name and files come from the arguments, whatever the
// result-list flags say.
void SoundDesignerModeController::ValidatePresetFiles(const std::string& validatedPack,
                                                      const std::vector<std::string>& files)
{
    BeginValidation(validatedPack);
    ValidateListedFiles(files);
}

// Sets up the name, the status and two empty lists before any file is looked at. The argument may
// be a reference to the very string assigned here, which std::string's assignment allows.
void SoundDesignerModeController::BeginValidation(const std::string& validatedPack)
{
    // In a task the name is the task's own: the message thread may be
    // selecting another pack meanwhile.
    if (BrowserSnapshot* snapshot = RunningTaskSnapshot())
        snapshot->packName = validatedPack;
    else
        packName = validatedPack;
    SetStatus(kStatusWarning, "Validating Pack " + SelectedPack());
    errors.Clear();
    warnings.Clear();
}

void SoundDesignerModeController::ValidateListedFiles(const std::vector<std::string>& files)
{
    const std::string& pack = SelectedPack();
    // Leaves the status alone, so that the reason set while fetching, such as "Please select a
    // pack", stays visible.
    if (files.empty())
        return;
    // The files share three quarters of the bar: with four files each adds 0.1875. The rest comes
    // in one jump at the end.
    const double step = 0.75 / static_cast<double>(files.size());
    for (const std::string& file : files)
    {
        // Checked between files, so the one in hand is always completed. Findings gathered up to
        // the cancel stay in both lists.
        if (taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
        {
            progress = 1.0;
            SetStatus(kStatusWarning, "Validation cancelled");
            return;
        }
        // Held for one file at a time and not for the whole run, so another thread that wants it
        // waits for one file at most.
        const std::lock_guard lock(taskMutex);
        PresetData preset;
        std::string displayPath;
        if (!ValidatePresetFile(errors, warnings, errors.GetPresetRoot(), file, {pack}, preset, displayPath,
                                instrumentHooks, spellChecker.get()))
        {
            // An unreadable file skips the extra checks and adds no progress, but the run goes on.
            // This status is brief: the next such file or the final summary replaces it.
            SetStatus(kStatusError, "Can't read " + displayPath);
            continue;
        }
        ValidatePresetExtra(errors, warnings, preset);
        progress = progress + step;
    }
    progress = 1.0;
    const auto [kind, text] = PackValidationStatus(pack, errors, warnings);
    SetStatus(kind, text);
}

// The context is filled in anew on each call. It points into this controller and its lambda
// captures this, so it may not be used once the controller is gone.
bool SoundDesignerModeController::ApplyFix(ValidationIssue& issue)
{
    fixContext.instrumentHooks = &instrumentHooks;
    fixContext.repairMacrosThroughInstrument = [this](PresetData& preset) {
        return RepairMacrosThroughInstrument(preset);
    };
    return ApplyValidationFix(issue, fixContext);
}

// Returns whether the preset was written. On failure the old file and both lists are left as they
// were, so the finding can be tried again. FixAll passes false for report and gives one summary
// for all.
bool SoundDesignerModeController::SaveFixedPreset(ValidationIssue& issue, bool report)
{
    PresetBrowserController* browser = presetManager ? presetManager->FindBrowserController() : nullptr;
    const PresetDataId& identity = issue.preset.id;
    // The fix's target is the file its identity names in the browser's
    // folders; one elsewhere (or without a database) is written alone.
    const bool listed =
        browser != nullptr && browser->GetModel() != nullptr
        && NormalizePath(issue.targetPath, false)
               == NormalizePath(
                   identity.GetPresetFilePath(browser->GetInstrumentPresetFolder(identity.instrumentId), identity.factory)
                       .string(),
                   false);
    // The fixed preset is written before the old file goes: a failed write
    // loses nothing.
    bool ok = false;
    if (listed)
    {
        const auto [saved, path] = SavePresetUnderIdentity(issue.preset);
        // The manager may have chosen another path than the planned one. It is taken over before
        // the comparison below, which decides whether the old file is deleted.
        if (saved)
            issue.targetPath = path;
        ok = saved;
    }
    else
        ok = PresetData::WritePresetFile(issue.targetPath, issue.preset);
    if (ok)
    {
        // Normalised forms are compared, so two spellings of one path don't pass for a move, which
        // would delete the file just written.
        if (NormalizePath(issue.targetPath, false) != NormalizePath(issue.sourcePath, false))
            RemoveMovedPreset(issue.sourcePath);
        warnings.UpdateAfterFix(issue);
        errors.UpdateAfterFix(issue);
    }
    if (report)
    {
        if (ok)
            SetStatus(kStatusSuccess, "Fixed " + issue.preset.id.name);
        else
            SetStatus(kStatusError, "Error when trying to fix " + issue.preset.id.name);
        RefreshInfoBar();
        NotifyTaskFinished();
    }
    return ok;
}

bool SoundDesignerModeController::SavePreset(const PresetData& preset)
{
    return SavePresetUnderIdentity(preset).first;
}

// Gives back success and the path written; when the lock is refused, the second value holds the
// reason instead.
std::pair<bool, std::string> SoundDesignerModeController::SavePresetUnderIdentity(const PresetData& preset)
{
    // Called only for its exception, since the manager is used without a check below.
    BrowserOrThrow();
    // The browser's database and lists belong to the message thread.
    const WorkerMessageLock::Scoped lock = messageLock.Acquire();
    // Acquire can come back without the lock, for instance after the destructor has closed it.
    // Touching the browser then is ruled out, so nothing is saved.
    if (!lock.Locked())
        return {false, "the window is closing"};
    return presetManager->SavePresetFileAndUpdatePresetList(preset, 0, true, true);
}

// Deletes only presets the database knows. For any other file it returns false and leaves the file
// in place, and RemoveMovedPreset then removes that itself.
bool SoundDesignerModeController::DeletePresetFile(const std::string& path)
{
    PresetBrowserController& browser = BrowserOrThrow();
    const WorkerMessageLock::Scoped lock = messageLock.Acquire();
    if (!lock.Locked())
        return false;
    // The database keys a preset by its file's one form.
    const std::string stored = NormalizePath(path, true);
    PresetBrowserModel* model = browser.GetModel();
    const std::string key = model != nullptr ? model->GetPresetKeyFromPath(stored) : std::string();
    if (key.empty())
    {
        CLog::Log("preset", 4, "[DeletePresetFile] not a preset of the database : ", path);
        return false;
    }
    return browser.DeletePreset(key, stored);
}

// Clears up after a fix that moved a preset: the old file, then its folder if that is now empty,
// then the browser's lists. Failures are ignored, because the fixed preset has already been
// written.
void SoundDesignerModeController::RemoveMovedPreset(const std::string& oldPath)
{
    PresetBrowserController* browser = presetManager ? presetManager->FindBrowserController() : nullptr;
    // Without a browser the database step is skipped. The file is removed directly in that case,
    // and also when the deletion through the browser fails.
    if (browser == nullptr || !DeletePresetFile(oldPath))
    {
        std::error_code ignored;
        std::filesystem::remove(oldPath, ignored);
    }
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(oldPath).parent_path();
    // With an error code is_empty returns false on failure, so a folder that is already gone is
    // left alone.
    if (std::filesystem::is_empty(folder, ignored))
        std::filesystem::remove(folder, ignored);
    if (browser == nullptr || browser->GetModel() == nullptr)
        return;
    // Taken anew, since DeletePresetFile gave up its own lock on returning. If it is refused, the
    // files are gone but the lists are not refreshed.
    const WorkerMessageLock::Scoped lock = messageLock.Acquire();
    if (!lock.Locked())
        return;
    browser->DeleteUnusedLookupRows(true);
    browser->UpdateSmartFilledControllers(false);
    browser->UpdatePresetList(true, true);
}

void SoundDesignerModeController::PumpMessages()
{
    // Asks for the message manager without creating one, and does nothing on any other thread, as
    // only the message thread may run the dispatch loop. On that thread it handles messages for up
    // to 100 ms.
    if (auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        messages != nullptr && messages->isThisTheMessageThread())
        messages->runDispatchLoopUntil(100);
}

bool SoundDesignerModeController::RefuseWhileTaskRuns()
{
    const int32_t state = taskState.load(std::memory_order_acquire);
    // A finished task that is not yet acknowledged doesn't count as running, so FixAll may start
    // where RunTask would not.
    if (state != kTaskRunning && state != kTaskCancelRequested)
        return false;
    SetStatus(kStatusWarning, "A task is running. Wait or cancel it");
    RefreshInfoBar();
    return true;
}

// Fixes the findings one by one on the calling thread, handling messages in between so that a
// cancel can arrive. Returns true only if each fix was applied and saved and no cancel came.
bool SoundDesignerModeController::FixAll(std::vector<ValidationIssue>& issues)
{
    if (RefuseWhileTaskRuns())
        return false;
    SetStatus(kStatusSuccess, "Fixing...");
    progress = 0.0;
    // Marking the state as running makes RequestCancel take effect and has RunTask refuse tasks
    // asked for by the messages handled in the loop.
    taskState.store(kTaskRunning, std::memory_order_release);
    RefreshInfoBar();
    bool allFixed = true;
    bool cancelled = false;
    // An empty list avoids the division by zero, skips the loop and ends with "Fixed 0 Presets"
    // and true. With four findings each adds 0.25.
    const double step = issues.empty() ? 0.0 : 1.0 / static_cast<double>(issues.size());
    // The messages pumped between fixes may close the window, which deletes
    // this controller (and the caller's findings): nothing is touched after.
    const std::weak_ptr<const bool> alive = liveness;
    for (ValidationIssue& issue : issues)
    {
        if (taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
        {
            cancelled = true;
            break;
        }
        // A fix that can't be applied is not saved. One failure doesn't stop the loop; it only
        // changes the summary.
        if (!ApplyFix(issue) || !SaveFixedPreset(issue, false))
            allFixed = false;
        progress = progress + step;
        PumpMessages();
        // Has to come straight after the pumping: even the loop's next step would read the
        // caller's list, which may be gone.
        if (alive.expired())
            return false;
    }
    if (cancelled)
    {
        progress = 1.0;
        SetStatus(kStatusWarning, "Fixing cancelled");
    }
    else if (allFixed)
        SetStatus(kStatusSuccess, "Fixed " + std::to_string(issues.size()) + " Presets");
    else
        SetStatus(kStatusWarning, "Some Fixes failed");
    // Observers are told while the state is still running, so a task they ask for from the
    // callback is refused. The finished state then waits for AcknowledgeFinishedTask.
    NotifyTaskFinished();
    taskState.store(kTaskFinished, std::memory_order_release);
    return allFixed && !cancelled;
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
