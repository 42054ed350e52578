// The sound-designer mode's text files over sets of presets: comments in and
// out, artists, the spelling findings, and the export folder.
#include "duvezezorizido/src/sounddesign/PresetTextFiles.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

// Shared by the imports and exports here, and compared literally by the tests.
constexpr const char* kOpenError = "Error when trying to open file";

// A comments file names presets below the root: an absolute path or one
// climbing out with ".." would read and rewrite a file elsewhere.
bool StaysBelowRoot(const std::string& relative)
{
    // An empty path would leave just the root folder itself, so it is refused along with absolute
    // ones.
    const std::filesystem::path path(relative);
    if (relative.empty() || path.is_absolute())
        return false;
    // Whole path components are compared, so a name such as "Lead..2" passes, while "A/../B" is
    // refused although it ends up below the root.
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

} // namespace

std::string PresetRoot(IPresetManager* presetManager)
{
    if (const PresetBrowserController* browser = presetManager ? presetManager->FindBrowserController() : nullptr)
        return browser->GetBankRoot();
    return GetPresetRootPath();
}

std::string RelativePresetPath(const PresetDataId& identity)
{
    // generic_string turns the platform's own separators into "/". Where a backslash is an
    // ordinary character it would stay, so the replacement below makes the text the same on every
    // platform.
    std::string path =
        identity.GetPresetFilePath(GetInstrumentName(identity.instrumentId, true), identity.factory).generic_string();
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::optional<std::pair<std::string, std::string>> ParseCommentLine(const std::string& line)
{
    const size_t separator = line.find_first_of(",;");
    if (separator == std::string::npos)
        return std::nullopt;
    std::string comment = line.substr(separator + 1);
    // The size check keeps a lone quote from counting as both the opening and the closing one,
    // which would make size() - 2 wrap around. One pair goes, so ""Inner"" becomes "Inner" with
    // its quotes.
    if (comment.size() > 1 && comment.front() == '"' && comment.back() == '"')
        comment = comment.substr(1, comment.size() - 2);
    return std::make_pair(line.substr(0, separator), comment);
}

// Applies the file line by line and stops at the first line that fails. Nothing is rolled back:
// presets from earlier lines keep their new comments. A blank line has no separator and so counts
// as a failure too.
void SoundDesignerModeController::ImportComments()
{
    SetStatus(kStatusNotice, "Importing comments into presets");
    std::error_code error;
    if (!std::filesystem::exists(ImportFilePath(), error))
    {
        SetStatus(kStatusError, kOpenError);
        return;
    }
    std::ifstream file(ImportFilePath(), std::ios::binary);
    const std::string root = PresetRoot(presetManager);
    std::string line;
    while (std::getline(file, line))
    {
        // A cancel is noticed between lines, so no preset is left half handled. The opening notice
        // stays as the status.
        if (taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
            return;
        // A file written with carriage returns reads as its lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto fields = ParseCommentLine(line);
        if (!fields)
        {
            SetStatus(kStatusError, "Bad formatted: " + line);
            return;
        }
        const auto& [relative, comment] = *fields;
        PresetData preset;
        const std::string path = root + "/" + relative;
        // The path check comes first, so a refused path is not even opened.
        if (!StaysBelowRoot(relative) || !PresetData::ReadPresetFile(path, preset, PresetData::kReadNormalize))
        {
            SetStatus(kStatusError, "Cannot load preset " + line);
            return;
        }
        preset.id.comment = comment;
        // The preset is written back whole to the path it was read from, not just its comment.
        if (!PresetData::WritePresetFile(path, preset))
        {
            SetStatus(kStatusError, "Cannot write comment for " + line);
            return;
        }
    }
    SetStatus(kStatusSuccess, "Successfully import comments into presets");
}

void SoundDesignerModeController::ExportComments()
{
    SetStatus(kStatusSuccess, "Exporting comments to text");
    // Collected before the file is opened, so an exception from here leaves an earlier export as
    // it was.
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    std::ofstream file(ExportFolder() + "/" + SelectedPack() + "_COMMENTS.csv", std::ios::binary | std::ios::trunc);
    if (!file)
    {
        SetStatus(kStatusError, kOpenError);
        return;
    }
    // Each preset adds an equal share, 0.25 for four of them. An empty list has no share, and the
    // assignment after the loop sets 1.0 for it and absorbs rounding.
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (const PresetDataId& identity : presets)
    {
        // A ";" inside the comment would look like another column, so "Deep; round" is written as
        // "Deep. round".
        std::string comment = identity.comment;
        std::replace(comment.begin(), comment.end(), ';', '.');
        file << RelativePresetPath(identity) << ";" << comment << "\n";
        progress = progress + step;
    }
    file.close();
    progress = 1.0;
    SetStatus(kStatusSuccess, "Successfully exported comments to text");
}

void SoundDesignerModeController::ExportArtists()
{
    SetStatus(kStatusSuccess, "Exporting artists to csv");
    progress = 0.0;
    // A missing browser is its own error, not a file error.
    const std::vector<PresetDataId> presets = GetPresetsToProcess();
    try
    {
        std::ofstream file(ExportFolder() + "/" + SelectedPack() + "_ARTISTS.csv", std::ios::binary | std::ios::trunc);
        if (file)
        {
            // Set once the file is open: from here a failed write throws and ends in the catch
            // below. A file that did not open skips this block and keeps the opening status.
            file.exceptions(std::ios::badbit | std::ios::failbit);
            const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
            for (const PresetDataId& identity : presets)
            {
                file << identity.name << ";" << identity.artist << "\n";
                progress = progress + step;
            }
        }
        progress = 1.0;
    }
    catch (const std::exception&)
    {
        CLog::Log("preset", 4, "Could not generate artist file for pack");
        SetStatus(kStatusError, kOpenError);
        progress = 1.0;
    }
}

void SoundDesignerModeController::ExportSpellIssues()
{
    SetStatus(kStatusSuccess, "Exporting spell issues to text");
    std::ofstream file(ExportFolder() + "/preset_spell_issues.txt", std::ios::binary | std::ios::trunc);
    if (!file)
    {
        SetStatus(kStatusError, kOpenError);
        return;
    }
    const auto found = warnings.issues.find(kIssueSpelling);
    // Having no spelling entry, for example before a validation, is answered with an exception and
    // not with a status, so the caller has to handle it. The report file has already been emptied
    // by then.
    if (found == warnings.issues.end())
        throw std::out_of_range("invalid map<K, T> key");
    for (const ValidationIssue& issue : found->second)
        file << issue.message << "\n";
    file.close();
    progress = 1.0;
    SetStatus(kStatusSuccess, "Successfully exported spell issues to text");
}

void SoundDesignerModeController::SetExportFolder(const std::string& folder)
{
    if (presetManager != nullptr)
        presetManager->SetGUIValue(kExportFolderKey, folder, false, 0);
    // Read back after the store, so the status shows the folder the controller will really use and
    // not just the argument.
    ReadExportFolder();
    SetStatus(kStatusSuccess, "New path : " + exportFolder);
    RefreshInfoBar();
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
