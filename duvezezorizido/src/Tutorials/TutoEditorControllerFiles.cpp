// The tutorial editor controller's file operations: saving, step presets,
// backups, exports, creation and deletion of tutorial files, time stamps.

#include "duvezezorizido/src/Tutorials/TutoEditorController.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/CurrentSound.h"
#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "basictools/log/CLog.h"
#include "basictools/system/AtomicFile.h"

#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>

#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLog = "TutoEditor";

// The template of a new tutorial: lines joined by "\n", none at the end.
constexpr const char* kNewTutoTemplate = "<rootnode>\n\t<screen cond=\"next\" title=\"Empty Title\">\n\t</screen>\n</rootnode>";

// Tests the owner's write bit and no other. A status that cannot be read counts as writable, so
// the caller goes on and the write itself reports the failure.
bool IsReadOnly(const fs::path& path)
{
    std::error_code error;
    const fs::perms permissions = fs::status(path, error).permissions();
    return !error && (permissions & fs::perms::owner_write) == fs::perms::none;
}

// Copies source to target, never replacing: the copy is made under a
// temporary name beside target and takes target's name only once whole.
bool CopyWhole(const fs::path& source, const fs::path& target, std::string& failure)
{
    std::error_code error;
    if (fs::exists(target, error)) {
        failure = target.string() + " exists";
        return false;
    }
    // The suffix is added to the whole name, so "01_A.xml" is copied as "01_A.xml.part". Staying
    // in the target's folder keeps the final rename within one file system.
    fs::path partial = target;
    partial += ".part";
    // A partial file left by an interrupted run would make copy_file fail, as copy_options::none
    // refuses an existing target.
    fs::remove(partial, error);
    // When both size queries fail they return the same value and compare equal, so error is tested
    // once more at the end.
    if (!fs::copy_file(source, partial, fs::copy_options::none, error) ||
        fs::file_size(partial, error) != fs::file_size(source, error) || error) {
        failure = "cannot copy " + source.string() + (error ? ": " + error.message() : std::string());
        std::error_code ignored;
        fs::remove(partial, ignored);
        return false;
    }
    // Checked again because rename may silently replace a file that appeared under the target's
    // name during the copy.
    if (fs::exists(target, error)) {
        failure = target.string() + " exists";
        fs::remove(partial, error);
        return false;
    }
    fs::rename(partial, target, error);
    if (error) {
        failure = "cannot rename " + partial.string() + ": " + error.message();
        std::error_code ignored;
        fs::remove(partial, ignored);
        return false;
    }
    return true;
}

// Unlike CopyWhole this overwrites an existing target, so exporting the same tutorial twice into
// one folder succeeds both times.
bool CopyReplacing(const fs::path& source, const fs::path& target, std::string& failure)
{
    std::error_code error;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (error)
        failure = "cannot copy " + source.string() + " to " + target.string() + ": " + error.message();
    return !error;
}

// The folder's path without trailing separators.
fs::path WithoutTrailingSeparator(std::string folder)
{
    // Backup takes the parent_path of the result: for "a/tutorials/" that would be "a/tutorials",
    // and the backup would land inside the folder it empties. The size test keeps a lone "/" as it
    // is.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return fs::path(folder);
}

// Creates one level only, so the parent must exist. A folder that is already there counts as
// success.
bool MakeFolder(const fs::path& folder, std::string& failure)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
        return true;
    fs::create_directory(folder, error);
    if (error)
        failure = "cannot create " + folder.string() + ": " + error.message();
    return !error;
}

} // namespace

// ---- Time ----

std::string TutoEditorController::FormatTimestamp(const std::tm& localTime)
{
    // Spelled out here because the "%B" of strftime follows the current locale.
    static constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",
                                                            "May",     "June",     "July",      "August",
                                                            "September", "October", "November", "December"};
    const auto twoDigits = [](int value) {
        std::string text = std::to_string(value);
        return text.size() < 2 ? "0" + text : text;
    };
    // tm_mon counts from 0, so 2 gives "March". A month outside 0 to 11 is written as January
    // instead of indexing past the table.
    const int month = localTime.tm_mon >= 0 && localTime.tm_mon < 12 ? localTime.tm_mon : 0;
    return twoDigits(localTime.tm_mday) + "-" + kMonths[static_cast<size_t>(month)] + "_" +
           twoDigits(localTime.tm_hour) + "-" + twoDigits(localTime.tm_min) + "-" + twoDigits(localTime.tm_sec);
}

// mLocalTime must hold a function, since calling an empty std::function throws.
std::string TutoEditorController::GetTimestamp() const { return FormatTimestamp(mLocalTime()); }

// ---- Saving ----

bool TutoEditorController::Save()
{
    std::error_code error;
    // Save never creates a file: the empty path left by Delete and a path whose file is gone both
    // end here.
    if (mCurrentPath.empty() || !fs::is_regular_file(mCurrentPath, error))
        return false;
    // Needed because replacing a file by a rename depends on the folder's permissions, so a
    // read-only tutorial could be overwritten without this check.
    if (IsReadOnly(mCurrentPath)) {
        CLog::Log(kLog, 4, "[Save] The tutorial file is read-only: ", mCurrentPath);
        return false;
    }
    // Copies the overlay's zones into the current step, so it has to run before the steps are
    // written into the document.
    AnchorZones();
    for (StepController& step : mSteps)
        step.WriteComponentsAndListeners(*mDocument);
    std::string failure;
    if (!WriteFileReplacing(mCurrentPath, xml_tools::NodeToString(mDocument.get()), failure)) {
        CLog::Log(kLog, 4, "[Save] ", failure);
        return false;
    }
    return true;
}

bool TutoEditorController::SaveStepPreset()
{
    StepController* step = CurrentStep();
    if (step == nullptr)
        return false;
    if (mPresetManager == nullptr) {
        CLog::Log(kLog, 4, "[SaveStepPreset] mPresetManager is null");
        return false;
    }
    std::string failure;
    if (!MakeFolder(mTutorialsPresetFolder, failure)) {
        CLog::Log(kLog, 4, "[SaveStepPreset] ", failure);
        return false;
    }
    // CurrentStep returned a step, so mCurrentStep holds a value. It counts from 0: "Intro.xml"
    // with index 2 gives "Intro_Step3".
    const std::string name =
        fs::path(mCurrentPath).stem().string() + "_Step" + std::to_string(*mCurrentStep + 1);
    const std::string target = mTutorialsPresetFolder + "/" + name;
    // The sound goes straight into the tutorials folder: the current preset's
    // own file is neither rewritten nor moved.
    if (!PresetData::WritePresetFile(target, CurrentSoundPreset(*mPresetManager))) {
        CLog::Log(kLog, 4, "[SaveStepPreset] Cannot write the step preset ", target);
        return false;
    }
    // Reached only once the preset file exists, so the step never names a preset that failed to be
    // written. The path starts at the instrument's folder, not at the file system's root, and
    // reaches the tutorial's file with the next Save.
    step->SetPreset(mTutorialsSubPath + "/" + name, *mDocument);
    return true;
}

// ---- Backups ----

bool TutoEditorController::Backup(std::string* backupFolder)
{
    const fs::path folder = WithoutTrailingSeparator(TutorialsFolder());
    std::string failure;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        // A missing folder is created and there is nothing to move, which counts as success.
        if (!MakeFolder(folder, failure)) {
            CLog::Log(kLog, 4, "[Backup] ", failure);
            return false;
        }
        return true;
    }

    // The list is complete before the first file is removed, so the folder does not change while
    // it is being iterated.
    std::vector<fs::path> files;
    bool anyTutorial = false;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        if (it->is_directory(statusError))
            continue;
        // Files of every kind are collected, images included, but they move only if at least one
        // of them is a regular ".xml" file. Subfolders stay where they are.
        files.push_back(it->path());
        if (it->is_regular_file(statusError) && it->path().extension() == ".xml")
            anyTutorial = true;
    }
    // A failed increment also ends the loop, so a listing cut short is told from a complete one
    // here, before anything moves.
    if (error) {
        CLog::Log(kLog, 4, "[Backup] Cannot list ", folder.string(), ": ", error.message());
        return false;
    }
    if (!anyTutorial)
        return true;

    // The stamp counts whole seconds. Two backups within one second share a folder, and CopyWhole
    // then refuses the names already in it.
    const fs::path backup = folder.parent_path() / ("tutorials_backup_" + GetTimestamp());
    if (!MakeFolder(backup, failure)) {
        CLog::Log(kLog, 4, "[Backup] ", failure);
        return false;
    }
    // Set before the first move, so the caller knows the folder even when some files fail.
    if (backupFolder != nullptr)
        *backupFolder = backup.string();
    // One failure does not stop the loop; the other files are still moved and the result turns
    // false.
    bool whole = true;
    for (const fs::path& file : files) {
        // A file leaves only once its copy is whole.
        if (!CopyWhole(file, backup / file.filename(), failure)) {
            CLog::Log(kLog, 4, "[Backup] ", failure, "; ", file.string(), " stays");
            whole = false;
            continue;
        }
        fs::remove(file, error);
        if (error) {
            CLog::Log(kLog, 4, "[Backup] Cannot remove ", file.string(), ": ", error.message());
            whole = false;
        }
    }
    return whole;
}

// ---- Exports ----

bool TutoEditorController::Export(const std::string& targetFolder, bool all)
{
    // Exports copy files from disk, so edits that are only in the model have to be written first.
    Save();
    std::string failure;
    if (!all) {
        std::string name = fs::path(mCurrentPath).stem().string();
        // With two tutorials in the catalogue, kNoTutoIndex (255) fails the size test and the
        // file's stem stays the name.
        if (mTutoAction != nullptr && mTutoIndex < mTutoAction->GetCatalogue().size())
            name = mTutoAction->GetCatalogue()[mTutoIndex].name;
        if (mCurrentPath.empty() || !CopyReplacing(mCurrentPath, fs::path(targetFolder) / (name + ".xml"), failure)) {
            // CopyReplacing fills failure whenever it fails, so an empty text means that the path
            // was empty and no copy was tried.
            CLog::Log(kLog, 4, "[Export] ", failure.empty() ? "No tutorial is open" : failure);
            return false;
        }
        return true;
    }
    if (mTutoAction == nullptr) {
        CLog::Log(kLog, 4, "[Export] mTutoAction is null");
        return false;
    }

    const fs::path exportFolder = fs::path(targetFolder) / ("export_tutorials_" + GetTimestamp());
    const fs::path presetsFolder = exportFolder / "presets";
    // The order matters: MakeFolder makes one level, so "presets" can only be created once the
    // export folder exists.
    if (!MakeFolder(exportFolder, failure) || !MakeFolder(presetsFolder, failure)) {
        CLog::Log(kLog, 4, "[Export] ", failure);
        return false;
    }
    bool whole = true;
    for (const TutoDescription& tuto : mTutoAction->GetCatalogue())
        if (!CopyReplacing(tuto.path, exportFolder / (tuto.name + ".xml"), failure)) {
            CLog::Log(kLog, 4, "[Export] ", failure);
            whole = false;
        }
    std::error_code error;
    // Without a preset folder there are no step presets to copy, and that does not make the export
    // fail.
    if (fs::is_directory(mTutorialsPresetFolder, error))
        for (fs::directory_iterator it(mTutorialsPresetFolder, error), end; !error && it != end; it.increment(error))
            if (std::error_code kind; !it->is_directory(kind) && !CopyWhole(it->path(), presetsFolder / it->path().filename(), failure)) {
                CLog::Log(kLog, 4, "[Export] ", failure);
                whole = false;
            }

    fs::path archive = exportFolder;
    // Appends to the folder's own name, where the operator "/" would have put the archive inside
    // the folder being zipped.
    archive += ".zip";
    fs::path partial = archive;
    partial += ".part";
    // Poco, the stream checks and the rename all report by exception, so one handler removes the
    // partial archive whichever step failed.
    try {
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            if (!out)
                throw std::runtime_error("cannot open " + partial.string());
            // The second argument says that the stream can seek, which lets Poco go back and
            // complete an entry's header after its data.
            Poco::Zip::Compress zip(out, true);
            zip.addRecursive(Poco::Path::forDirectory(exportFolder.string()), Poco::Zip::ZipCommon::CL_MAXIMUM, true);
            // Writes the archive's central directory, so it must come before the stream is closed.
            zip.close();
            // Closing flushes the last buffered bytes; testing the stream afterwards catches a
            // disk that filled up at the very end.
            out.close();
            if (!out)
                throw std::runtime_error("cannot write " + partial.string());
        }
        fs::rename(partial, archive);
    } catch (const std::exception& exception) {
        // The unzipped export folder stays; just the partial archive is removed.
        fs::remove(partial, error);
        CLog::Log(kLog, 4, "[Export] Cannot zip ", archive.string(), ": ", exception.what());
        return false;
    }
    return whole;
}

// ---- Creation and deletion ----

bool TutoEditorController::CreateTuto(const std::string& name, bool duplicate)
{
    if (mTutoAction == nullptr) {
        CLog::Log(kLog, 4, "[CreateTuto] mTutoAction is null");
        return false;
    }
    const std::string folder = TutorialsFolder();
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return true;
    const std::string file = folder + "/" + name + ".xml";
    if (fs::exists(file, error))
        return false;

    std::string content = kNewTutoTemplate;
    // Saving first puts unsaved edits into the copy. With duplicate but no open tutorial, the
    // template is used.
    if (duplicate && mLoaded) {
        Save();
        content = xml_tools::ReadFileToString(mCurrentPath);
    }
    std::string failure;
    if (!WriteFileReplacing(file, content, failure)) {
        CLog::Log(kLog, 4, "[CreateTuto] ", failure);
        return false;
    }
    // Loading the new file replaces the model, so the open tutorial's edits are written before
    // that.
    Save();
    // The catalogue has to list the new file before it is opened, or no index would be found for
    // it.
    if (mShared != nullptr)
        mTutoAction->ReloadTutos(*mShared);
    LoadTutoFromPath(file);
    return true;
}

void TutoEditorController::Delete()
{
    // Removing a file that is already gone sets no error, so only a real failure is logged.
    std::error_code error;
    if (!mCurrentPath.empty())
        fs::remove(mCurrentPath, error);
    // Logged before ClearModel, which empties mCurrentPath.
    if (error)
        CLog::Log(kLog, 4, "[Delete] Cannot remove ", mCurrentPath, ": ", error.message());
    ClearModel();
    NotifyObservers();
}

} // namespace Vellmar::DuveZezorizIdo
