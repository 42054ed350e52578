#include "duvezezorizido/src/sounddesign/PackValidation.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kNewArchiveMessage =
    ". This file will not be readbale into released Ombrel6 MV3 version. You should convert the bank by calling "
    "Export To Ombrel6 Format from the menu and then revalidate your pack";

// The file's path below the preset root, "/" separated; the path itself when
// it lies elsewhere.
std::string RelativeToRoot(const std::string& presetRoot, const std::string& filePath)
{
    const std::filesystem::path relative = std::filesystem::path(filePath).lexically_relative(presetRoot);
    if (relative.empty() || *relative.begin() == "..")
        return std::filesystem::path(filePath).generic_string();
    return relative.generic_string();
}

// The path below the instrument's folder: the first segment of the
// root-relative path is that folder.
std::string BelowInstrumentFolder(const std::string& relative)
{
    const size_t slash = relative.find('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

} // namespace

bool ValidatePresetFile(ValidationIssues& errors, ValidationIssues& warnings, const std::string& presetRoot,
                        const std::string& filePath, const std::vector<std::string>& allowedPackNames,
                        const std::map<std::string, std::vector<std::string>>& characteristicTable,
                        PresetData& preset, std::string& displayPath,
                        const SoundDesignManager::SoundDesignInstrumentHooks& hooks)
{
    const std::string relative = RelativeToRoot(presetRoot, filePath);
    PresetData read;
    if (!PresetData::ReadPresetFile(filePath, read, 0))
    {
        displayPath = relative;
        PresetData unreadable;
        unreadable.id.name = std::filesystem::path(filePath).filename().string();
        // Our reader refuses archives newer than its own: a file written by a
        // newer version gets the finding that says so rather than 43.
        ValidationIssues scratch(errors.GetPresetRoot());
        const bool newer = ReadPresetArchiveVersion(scratch, filePath) > kMaxReleasedArchiveVersion;
        if (newer)
            errors.AddIssue(kIssuePresetDataVersion, relative + kNewArchiveMessage, unreadable);
        else
            errors.AddIssue(kIssueUnreadablePreset, relative, unreadable);
        ValidationIssue& added = errors.issues[newer ? kIssuePresetDataVersion : kIssueUnreadablePreset].back();
        added.sourcePath = filePath;
        added.targetPath = filePath;
        return false;
    }
    preset = std::move(read);
    displayPath = GetInstrumentName(preset.id.instrumentId, true) + "/" + BelowInstrumentFolder(relative);

    if (ReadPresetArchiveVersion(errors, filePath) > kMaxReleasedArchiveVersion)
        errors.AddIssue(kIssuePresetDataVersion, relative + kNewArchiveMessage, preset);

    const uint32_t instrument = preset.id.instrumentId < kInstrumentCount ? preset.id.instrumentId : 0;
    bool hasFindings = false;
    RunPresetRules(errors, warnings, preset, GetSubtypeTable(instrument), characteristicTable, allowedPackNames,
                   hasFindings, hooks);
    CheckPresetFileName(preset, errors, std::filesystem::path(filePath).filename().string());
    CheckPresetGuidelines(errors, warnings, preset, hooks);
    return true;
}

std::pair<int32_t, std::string> PackValidationStatus(const std::string& packName, const ValidationIssues& errors,
                                                     const ValidationIssues& warnings)
{
    if (!errors.IsEmpty() || !warnings.IsEmpty())
        return {kStatusWarning, packName + " is not valid"};
    return {kStatusSuccess, packName + " is valid !"};
}

} // namespace Vellmar::DuveZezorizIdo
