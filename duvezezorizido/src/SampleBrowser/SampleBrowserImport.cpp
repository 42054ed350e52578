/*
 * Moves files between the outside world and the tree under settings.sampleRoot, laid out as folder
 * key, then bank, then sample. AddMultipleSamples sorts a batch of paths into AddFolder and
 * AddSample with their refresh turned off and refreshes once at the end. Removals pass through
 * ContainedInRoot before anything is deleted, then post a message and emit a signal. The disk
 * calls here take a std::error_code, so a failure is logged or handed to ReportRemovalFailure
 * instead of thrown.
 */
#include "duvezezorizido/src/SampleBrowser/SampleBrowser.h"

#include "duvezezorizido/src/SampleBrowser/SampleBankFiles.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "basictools/log/CLog.h"
#include "basictools/text/stlutils.h"

#include <filesystem>

// Copying samples and folders into the user banks, removing user samples and
// banks. Copies never overwrite (samplebankfiles).

namespace Vellmar::DuveZezorizIdo {
namespace fs = std::filesystem;

void SampleBrowser::AddSample(const std::string& path, bool refresh, bool select)
{
    const fs::path source = fs::path(path);
    const fs::path name = source.filename();
    // The destination comes from the view, not from an argument. This switch away from the factory
    // folder must therefore come before viewFolder and viewBank are read for the path.
    if (!IPresetManager::ReadSoundDesignModeFlags().soundDesign && viewFolder == FactoryKey())
        ShowBankList(false, settings.defaultUserBank);
    const fs::path folder = fs::path(settings.sampleRoot) / fs::path(viewFolder) / fs::path(viewBank);
    std::error_code error;
    // A failed creation does not end the call: the copy below is still tried and logs its own
    // failure.
    if (!fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (error)
            CLog::Log("sample", 4, "Cannot create directory ", folder.string(), ": ", error.message());
    }
    const fs::path target = samplebankfiles::FreeFileName(folder, name);
    error.clear();
    // With copy_options::none an existing target is an error, so a file that appears after
    // FreeFileName has chosen the name is still not overwritten.
    const bool copied = fs::copy_file(source, target, fs::copy_options::none, error);
    if (!copied || error)
        CLog::Log("sample", 4, "Cannot copy file ", path, " to ", target.string(), ": ", error.message());
    else if (select)
        SampleSelected(target.generic_string(), false);
    if (refresh)
        RefreshSampleList(false, true);
}

// Makes a new user bank from the files directly inside one directory. Subfolders are skipped, and
// a file that fails to copy is logged while the rest go on, so the bank can end up partly filled
// or empty.
void SampleBrowser::AddFolder(const std::string& path, bool refresh)
{
    const fs::path source = fs::path(path);
    std::error_code error;
    if (!fs::is_directory(source, error)) {
        CLog::Log("sample", 4, path, " is not a valid folder path.");
        return;
    }
    const fs::path bankFolder =
        samplebankfiles::FreeFolderName(fs::path(settings.sampleRoot) / fs::path(UserKey())
                                        / samplebankfiles::FolderName(source));
    // The name is read back from the chosen folder, because FreeFolderName may return one that
    // differs from the source's name.
    const std::string bank = bankFolder.filename().string();
    error.clear();
    fs::create_directories(bankFolder, error);
    if (error) {
        CLog::Log("sample", 4, "Cannot create directory ", bankFolder.string(), ": ", error.message());
        return;
    }
    // One branch is a temporary, so the conditional yields a vector whose lifetime this reference
    // extends. Without a sample list, .wav is the one accepted extension.
    const std::vector<std::string>& extensions =
        sampleList != nullptr ? sampleList->GetExtensions() : std::vector<std::string>{".wav"};
    fs::directory_iterator entry(source, error);
    // error belongs to the iteration alone. The body uses typeError and copyError so that one bad
    // file cannot end the loop, and the check after it still sees a failed open or increment.
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code typeError;
        // A link to a file counts as the file.
        if (!fs::is_regular_file(fs::status(entry->path(), typeError)))
            continue;
        if (!SampleList::HasAcceptedExtension(entry->path().filename().string(), extensions))
            continue;
        const fs::path target = bankFolder / entry->path().filename();
        std::error_code copyError;
        if (!fs::copy_file(entry->path(), target, fs::copy_options::none, copyError) || copyError)
            CLog::Log("sample", 4, "Cannot copy ", entry->path().string(), " to ", target.string(), ": ",
                      copyError.message());
    }
    if (error)
        CLog::Log("sample", 4, "Cannot list ", path, ": ", error.message());
    ShowBankList(false, bank);
    if (refresh)
        RefreshSampleList(true, true);
}

// Takes paths separated by semicolons and handles them in order, since AddSample reads the current
// view on each call. For "a.wav;Kit;b.wav", with Kit a folder, a.wav is copied unselected (0 + 1
// is not 3), Kit becomes a bank, and b.wav is copied and selected (2 + 1 is 3).
void SampleBrowser::AddMultipleSamples(const std::string& text)
{
    std::vector<std::string> pieces;
    stlutils::Split(text, pieces, ";", true);
    const std::vector<std::string>& extensions =
        sampleList != nullptr ? sampleList->GetExtensions() : std::vector<std::string>{".wav"};
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (piece.empty())
            continue;
        const fs::path path = fs::path(piece);
        std::error_code error;
        // A piece that is neither a folder nor a file with an accepted extension is dropped
        // without a log entry.
        if (fs::is_directory(path, error))
            AddFolder(piece, false);
        else if (fs::is_regular_file(path, error)
                 && SampleList::HasAcceptedExtension(path.filename().string(), extensions))
            AddSample(piece, false, i + 1 == pieces.size());
    }
    RefreshSampleList(true, true);
}

// Both removals read an empty result as "outside the root", and delete the returned path rather
// than the one they were given.
std::string SampleBrowser::ContainedInRoot(const std::string& path) const
{
    return samplebankfiles::ContainedIn(path, settings.sampleRoot);
}

void SampleBrowser::RemoveSample(const std::string& path)
{
    std::error_code error;
    if (!samplebankfiles::EntryExists(fs::path(path)))
        return;
    const std::string contained = ContainedInRoot(path);
    if (contained.empty()) {
        ReportRemovalFailure(path, "outside the sample root folder");
        return;
    }
    // remove_all deletes a link itself, never what it points to.
    fs::remove_all(fs::path(contained), error);
    if (error) {
        ReportRemovalFailure(path, error.message());
        return;
    }
    // Posted rather than called, so the list is refreshed after the current call has unwound.
    postMessage(new SampleBrowserMessage(SampleBrowserMessage::kRefreshSamples));
    Emit(removedSample, path);
}

void SampleBrowser::RemoveBank(const std::string& name)
{
    if (userBankList == nullptr || currentBankList != userBankList)
        return;
    const std::string folder = settings.sampleRoot + "/" + UserKey() + "/" + name + "/";
    // parent_path only strips the trailing slash here: "root/user/Kit/" becomes "root/user/Kit".
    // The form with the slash is the one reported and emitted.
    if (!samplebankfiles::EntryExists(fs::path(folder).parent_path()))
        return;
    const std::string contained = ContainedInRoot(settings.sampleRoot + "/" + UserKey() + "/" + name);
    if (contained.empty()) {
        ReportRemovalFailure(folder, "outside the sample root folder");
        return;
    }
    std::error_code error;
    fs::remove_all(fs::path(contained), error);
    if (error) {
        ReportRemovalFailure(folder, error.message());
        return;
    }
    // The view must leave a bank that no longer exists. currentBankList is read after
    // ShowBankList, so the selection lands in the list then on show.
    if (name == viewBank) {
        ShowBankList(false, settings.defaultUserBank);
        currentBankList->SelectByName(settings.defaultUserBank);
    }
    // The model falls back to the default factory bank with no sample, so that it does not keep
    // naming a deleted one.
    if (name == modelBank) {
        modelFolder = FactoryKey();
        modelBank = settings.defaultBank;
        modelSample.clear();
    }
    postMessage(new SampleBrowserMessage(SampleBrowserMessage::kShowUserBanks));
    Emit(removedFolder, folder);
}

} // namespace Vellmar::DuveZezorizIdo
