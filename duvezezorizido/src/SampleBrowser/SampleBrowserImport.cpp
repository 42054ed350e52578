#include "duvezezorizido/src/SampleBrowser/SampleBrowser.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"

#include "basictools/log/CLog.h"
#include "basictools/text/stlutils.h"

#include <filesystem>

// Copying samples and folders into the user banks, removing user samples and
// banks. Copies never overwrite: a taken name gets "(k)" for the smallest
// free k, before the extension of a file.

namespace Vellmar::DuveZezorizIdo {
namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

fs::path FreeFileName(const fs::path& folder, const fs::path& name)
{
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    fs::path candidate = folder / name;
    for (int k = 1; Exists(candidate); ++k)
        candidate = folder / fs::path(stem + "(" + std::to_string(k) + ")" + extension);
    return candidate;
}

fs::path FreeFolderName(const fs::path& folder)
{
    fs::path candidate = folder;
    for (int k = 1; Exists(candidate); ++k)
        candidate = fs::path(folder.generic_string() + "(" + std::to_string(k) + ")");
    return candidate;
}

// The folder's own name, also for a path ending in "/".
fs::path FolderName(const fs::path& folder)
{
    const fs::path normal = folder.lexically_normal();
    return normal.has_filename() ? normal.filename() : normal.parent_path().filename();
}

// Whether `inner` is `outer` or lies below it (both canonical).
bool IsWithin(const fs::path& inner, const fs::path& outer)
{
    auto at = inner.begin();
    for (auto part = outer.begin(); part != outer.end(); ++part, ++at) {
        if (part->empty() && std::next(part) == outer.end())
            break; // trailing separator
        if (at == inner.end() || *at != *part)
            return false;
    }
    return true;
}

} // namespace

void SampleBrowser::AddSample(const std::string& path, bool refresh, bool select)
{
    const fs::path source = fs::path(path);
    const fs::path name = source.filename();
    if (!IPresetManager::ReadSoundDesignModeFlags().soundDesign && viewFolder == FactoryKey())
        ShowBankList(false, settings.defaultUserBank);
    const fs::path folder = fs::path(settings.sampleRoot) / fs::path(viewFolder) / fs::path(viewBank);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (error)
            CLog::Log("sample", 4, "Cannot create directory ", folder.string(), ": ", error.message());
    }
    const fs::path target = FreeFileName(folder, name);
    error.clear();
    const bool copied = fs::copy_file(source, target, fs::copy_options::none, error);
    if (!copied || error)
        CLog::Log("sample", 4, "Cannot copy file ", path, " to ", target.string(), ": ", error.message());
    else if (select)
        SampleSelected(target.generic_string(), false);
    if (refresh)
        RefreshSampleList(false, true);
}

void SampleBrowser::AddFolder(const std::string& path, bool refresh)
{
    const fs::path source = fs::path(path);
    std::error_code error;
    if (!fs::is_directory(source, error)) {
        CLog::Log("sample", 4, path, " is not a valid folder path.");
        return;
    }
    // A folder holding the sample root would be copied into itself.
    const fs::path sourceReal = fs::canonical(source, error);
    const fs::path rootReal = fs::weakly_canonical(fs::path(settings.sampleRoot), error);
    if (sourceReal.empty() || IsWithin(rootReal, sourceReal)) {
        CLog::Log("sample", 4, path, " holds the sample root folder: it cannot be imported.");
        return;
    }
    const fs::path bankFolder =
        FreeFolderName(fs::path(settings.sampleRoot) / fs::path(UserKey()) / FolderName(source));
    const std::string bank = bankFolder.filename().string();
    error.clear();
    fs::create_directories(bankFolder, error);
    if (error) {
        CLog::Log("sample", 4, "Cannot create directory ", bankFolder.string(), ": ", error.message());
        return;
    }
    const std::vector<std::string>& extensions =
        sampleList != nullptr ? sampleList->GetExtensions() : std::vector<std::string>{".wav"};
    fs::directory_iterator entry(source, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code typeError;
        // Links are not copied: only regular files themselves.
        if (!fs::is_regular_file(fs::symlink_status(entry->path(), typeError)))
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
        if (fs::is_directory(path, error))
            AddFolder(piece, false);
        else if (fs::is_regular_file(path, error)
                 && SampleList::HasAcceptedExtension(path.filename().string(), extensions))
            AddSample(piece, false, i + 1 == pieces.size());
    }
    RefreshSampleList(true, true);
}

std::string SampleBrowser::ContainedInRoot(const std::string& path) const
{
    const fs::path given = fs::path(path).lexically_normal();
    const fs::path name = given.filename();
    if (name.empty() || name == "." || name == "..")
        return {};
    const fs::path root = fs::path(settings.sampleRoot).lexically_normal();
    const fs::path relative = given.parent_path().lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        return {};
    // Every folder between the root and the entry is a real folder.
    fs::path walk = root;
    std::error_code error;
    for (const fs::path& part : relative) {
        if (part == "." || part.empty())
            continue;
        walk /= part;
        if (fs::is_symlink(fs::symlink_status(walk, error)) || !fs::is_directory(fs::symlink_status(walk, error)))
            return {};
    }
    return given.string();
}

void SampleBrowser::RemoveSample(const std::string& path)
{
    std::error_code error;
    if (!Exists(fs::path(path)))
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
    postMessage(new SampleBrowserMessage(SampleBrowserMessage::kRefreshSamples));
    Emit(removedSample, path);
}

void SampleBrowser::RemoveBank(const std::string& name)
{
    if (userBankList == nullptr || currentBankList != userBankList)
        return;
    const std::string folder = settings.sampleRoot + "/" + UserKey() + "/" + name + "/";
    if (!Exists(fs::path(folder).parent_path()))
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
    if (name == viewBank) {
        ShowBankList(false, settings.defaultUserBank);
        currentBankList->SelectByName(settings.defaultUserBank);
    }
    if (name == modelBank) {
        modelFolder = FactoryKey();
        modelBank = settings.defaultBank;
        modelSample.clear();
    }
    postMessage(new SampleBrowserMessage(SampleBrowserMessage::kShowUserBanks));
    Emit(removedFolder, folder);
}

} // namespace Vellmar::DuveZezorizIdo
