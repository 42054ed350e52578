// The sound-designer mode's in-app export: the selected pack as a dated
// package of preset files, bank file and recommendation files, and its zip.
#include "duvezezorizido/src/sounddesign/PackInAppExport.h"

#include "duvezezorizido/src/Preset/FileToExport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetImportExport.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/PresetTextFiles.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include "basictools/log/CLog.h"

#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace fs = std::filesystem;

namespace {

// Shared by all the per-preset problems recorded here; the text added to the preset's path tells a
// failed write or copy from an unreadable file.
constexpr int32_t kInAppUnreadablePreset = 43;
constexpr uint32_t kInAppMultiHost = kMultiHostInstrumentId;

std::string InAppTwoDigits(int value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string InAppSlugOf(uint32_t instrument)
{
    const InstrumentEntry* entry = GetInstrumentEntry(instrument);
    return entry != nullptr ? entry->slug : std::string();
}

std::tm InAppLocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, unlike localtime, whose shared buffer another thread could
    // overwrite.
    localtime_r(&now, &local);
    return local;
}

// Creates folder (with its parents when asked); false when it is not a folder afterwards.
bool MakeInAppFolder(const fs::path& folder, bool withParents)
{
    // The codes of the create calls are not looked at: a folder that already exists is as good as
    // a new one, and the last test decides. Without parents, a missing parent makes the result
    // false.
    std::error_code error;
    if (withParents)
        fs::create_directories(folder, error);
    else
        fs::create_directory(folder, error);
    return fs::is_directory(folder, error);
}

// Copies source into folder (made with its parents) under its own name,
// unless a file of that name is there already. False when neither holds.
bool CopyIntoInAppFolder(const fs::path& source, const fs::path& folder, const fs::path& name)
{
    std::error_code error;
    const fs::path copy = folder / name;
    // The existence test has to come first, because copy_file with skip_existing returns false
    // when it skips. A sample used by several presets is thus copied once and still counts as
    // success for the others.
    return MakeInAppFolder(folder, true)
           && (fs::exists(copy, error) || fs::copy_file(source, copy, fs::copy_options::skip_existing, error));
}

// The slug of the instrument whose display name the stem of the file's
// samples folder is, else the preset's instrument's.
std::string InAppSampleSlug(const FileToExport& file, uint32_t presetInstrument)
{
    // Trailing slashes must go, since the stem of a path ending in one is empty: "/x/Name/"
    // becomes "/x/Name" and gives "Name". A lone "/" is left as it is.
    std::string root = file.sourceRoot;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    const uint32_t owner = FindInstrumentIndexByName(fs::path(root).stem().string());
    // An index of 0 is taken as "no instrument of that name", which falls back to the preset's
    // own.
    return InAppSlugOf(owner != 0 ? owner : presetInstrument);
}

// The work folder's content, recursively, into zipPath: written beside it
// and renamed over it, so that a failure leaves no partial archive.
bool WriteInAppZip(const fs::path& workFolder, const fs::path& zipPath)
{
    // In the same folder as the target, so the rename stays within one file system and needs no
    // copying.
    const fs::path partial = zipPath.string() + ".part";
    std::error_code error;
    try
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        // The second argument tells Poco that it may not seek back in the stream. With the root
        // excluded below, entry names start inside the dated folder and do not repeat its name.
        Poco::Zip::Compress zip(out, false);
        zip.addRecursive(Poco::Path::forDirectory(workFolder.string()), Poco::Zip::ZipCommon::CL_NORMAL, true);
        // Writes the archive's central directory, so it has to come before the stream is closed.
        zip.close();
        out.close();
        // Checked after the close, because the last buffered bytes are written there and may fail.
        if (!out)
        {
            fs::remove(partial, error);
            return false;
        }
        fs::rename(partial, zipPath, error);
    }
    catch (const std::exception& exception)
    {
        CLog::Log("preset", 4, "[ExportPackInApp] Couldn't zip ", zipPath.string(), " : ", exception.what());
        // Unwinding has already closed the stream when the partial file is removed.
        fs::remove(partial, error);
        return false;
    }
    if (error)
    {
        fs::remove(partial, error);
        return false;
    }
    return true;
}

} // namespace

std::string InAppWorkFolderName(const std::tm& localTime)
{
    // The tm fields count years from 1900 and months from 0, so month 0 gives "01", and nine
    // minutes past seven gives "_07h09". Minutes are the finest part: two exports within the same
    // minute get the same name.
    return std::to_string(localTime.tm_year + 1900) + InAppTwoDigits(localTime.tm_mon + 1) + InAppTwoDigits(localTime.tm_mday)
           + "_" + InAppTwoDigits(localTime.tm_hour) + "h" + InAppTwoDigits(localTime.tm_min);
}

// Works in stages on one dated folder: copy presets and samples, write the bank file, generate the
// recommendation files, zip the folder. A missing folder, sample or recommendation file ends the
// export at once, while trouble with a single preset is recorded in errors and shows in the final
// status. The preset loop moves progress by up to 0.5 and the bank by 0.25.
void SoundDesignerModeController::ExportPackInApp()
{
    SetStatus(kStatusWarning, "Exporting to In App");
    const std::vector<PresetDataId> list = GetPresetsToProcess();
    PresetBrowserController& browser = presetManager->GetBrowserController();
    const fs::path packFolder = fs::path(ExportFolder()) / (SelectedPack() + "_InApp");
    const fs::path workFolder = packFolder / InAppWorkFolderName(InAppLocalTimeNow());
    // The export folder must exist: only the pack folder is made in it.
    if (!MakeInAppFolder(packFolder, false) || !MakeInAppFolder(workFolder, true))
    {
        progress = 1.0;
        SetStatus(kStatusError, "Error when trying to create folder " + workFolder.string());
        return;
    }

    std::vector<PresetData> kept;
    for (const PresetDataId& identity : list)
    {
        if (taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
            return;
        const std::string relative = RelativePresetPath(identity);
        const std::string path = browser.GetPresetFilePath(identity);
        PresetData preset;
        if (path.empty() || !PresetData::ReadPresetFile(path, preset, PresetData::kReadNormalize))
        {
            // Nothing usable was read, so the issue carries a blank preset with just the listed
            // identity.
            PresetData unread;
            unread.id = identity;
            errors.AddIssue(kInAppUnreadablePreset, relative, unread);
            continue;
        }
        // From here on the folder slugs, the sample lookup and the bank file go by the preset as
        // it stands after this step, not by the identity it was listed under.
        if (preset.id.instrumentId == kInAppMultiHost && preset.id.mode == 0)
            preset.ConvertMorveltSlotToPluginSingle(1, false);
        const int32_t version = ReadPresetArchiveVersion(errors, path);
        // Archives of version 8 or 9 are rewritten at their own path, in the preset's source file,
        // before the copy below is taken from it. If that fails, the preset is left out of the
        // bank file too.
        if ((version == 8 || version == 9) && !PresetData::WritePresetFile(path, preset))
        {
            errors.AddIssue(kInAppUnreadablePreset, relative + " - write failed", preset);
            continue;
        }
        kept.push_back(preset);

        if (!CopyIntoInAppFolder(path, workFolder / "presets" / InAppSlugOf(preset.id.instrumentId),
                                 preset.id.name + fs::path(path).extension().string()))
            errors.AddIssue(kInAppUnreadablePreset, relative + " - copy failed", preset);

        std::vector<FileToExport> files;
        presetManager->GetFilesToExport(preset, files, true);
        for (const FileToExport& file : files)
        {
            const fs::path sampleFolder = workFolder / "samples" / InAppSampleSlug(file, preset.id.instrumentId);
            std::error_code error;
            // Unlike a failed copy, which is recorded and passed over, a sample that does not
            // exist stops the whole export.
            if (!fs::exists(file.source, error))
            {
                progress = 1.0;
                SetStatus(kStatusError, "Error ! The sample " + file.source + " doesn't exist");
                return;
            }
            if (!CopyIntoInAppFolder(file.source, sampleFolder, fs::path(file.source).filename()))
                errors.AddIssue(kInAppUnreadablePreset, relative + " - copy of " + file.source + " failed", preset);
        }
        // Four presets add 0.125 each. Presets left by continue add nothing, so the loop may end
        // below 0.5.
        progress = progress + 0.5 / static_cast<double>(list.size());
    }
    // Taken before the later stages, so an issue recorded after this point does not change the
    // final status.
    const bool clean = errors.IsEmpty();

    const std::string extension = browser.GetPresetExtension();
    SetStatus(kStatusWarning, "Exporting to " + extension + "... (may take some time)");
    // The extension comes without its dot; when it is empty the file is named after the pack
    // alone, with no dot at the end.
    const fs::path bankFile = workFolder / (extension.empty() ? SelectedPack() : SelectedPack() + "." + extension);
    std::string bankError;
    const bool bankExported = PresetImportExport::ExportPresets(
        bankFile, kept, extension,
        [this](PresetData& preset, std::vector<FileToExport>& files) {
            presetManager->GetFilesToExport(preset, files, true);
        },
        bankError);
    // A failed bank file does not stop the export: the other stages still run, and bankExported
    // turns the final status into an error.
    if (!bankExported)
        CLog::Log("preset", 4, "[ExportPackInApp] ", bankFile.string(), " : ", bankError);
    progress = progress + 0.25;

    if (taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
    {
        progress = 1.0;
        SetStatus(kStatusWarning, "...");
        return;
    }

    // The generation's result answers whether no preset was taken; here its
    // files are what the package needs.
    const fs::path recommendation = workFolder / "recommendation";
    std::error_code error;
    const bool folderMade = MakeInAppFolder(recommendation, false);
    GenerateRecommendations(workFolder, false, false, true, false);
    if (!folderMade || !fs::is_regular_file(recommendation / "dataset_mfcc.json", error))
    {
        SetStatus(kStatusError, "Error - Recommendation generation failed");
        return;
    }

    SetStatus(kStatusWarning, "Compressing to zip... (may take some time)");
    // Set, not added, so the bar stands at the same place here however many presets were skipped.
    progress = 0.8;
    // Beside the work folder and not in it, so the archive cannot take itself in.
    const fs::path zipPath = workFolder.string() + ".zip";
    const bool zipped = WriteInAppZip(workFolder, zipPath);
    progress = 1.0;
    if (!zipped)
    {
        SetStatus(kStatusError, "Error when trying to write file " + zipPath.string());
        return;
    }

    // A cancel during the last stages takes precedence over the other results, but the finished
    // zip stays on disk.
    if (taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
        SetStatus(kStatusWarning, "Cancelling...");
    else if (clean && bankExported)
        SetStatus(kStatusSuccess, "Successfully exported " + SelectedPack() + " to InApp");
    else
        SetStatus(kStatusError, "Error " + SelectedPack() + " : Check _CONVERSION_INVALID.txt");
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
