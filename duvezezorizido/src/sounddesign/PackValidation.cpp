#include "duvezezorizido/src/sounddesign/PackValidation.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/sounddesign/PresetSpelling.h"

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

// The path a finding shows: the instrument's name, "/", then the
// root-relative path, whose first segment, when it is the instrument's own
// folder, is not repeated.
std::string DisplayPath(std::uint32_t instrument, const std::string& relative)
{
    const std::string name = GetInstrumentName(instrument, true);
    const size_t slash = relative.find('/');
    if (slash != std::string::npos && relative.compare(0, slash, name) == 0)
        return name + relative.substr(slash);
    return name + "/" + relative;
}

// The instrument whose folder holds the file, else this product's.
std::uint32_t InstrumentOfFolder(const std::string& relative)
{
    const std::uint32_t found = FindInstrumentIndexByName(relative.substr(0, relative.find('/')));
    return found != 0 ? found : kOwnInstrumentId;
}

} // namespace

bool ValidatePresetFile(ValidationIssues& errors, ValidationIssues& warnings, const std::string& presetRoot,
                        const std::string& filePath, const std::vector<std::string>& allowedPackNames,
                        PresetData& preset, std::string& displayPath,
                        const SoundDesignManager::SoundDesignInstrumentHooks& hooks, Hunspell* spellChecker)
{
    const std::string relative = RelativeToRoot(presetRoot, filePath);
    PresetData read;
    // Normalised as every sound-designer read: the rules see the part lists
    // a load gives.
    if (!PresetData::ReadPresetFile(filePath, read, PresetData::kReadNormalize))
    {
        displayPath = DisplayPath(InstrumentOfFolder(relative), relative);
        PresetData unreadable;
        unreadable.id.name = std::filesystem::path(filePath).filename().string();
        // Our reader refuses archives newer than its own: a file written by a
        // newer version gets the finding that says so rather than 43.
        ValidationIssues scratch(errors.GetPresetRoot());
        const bool newer = ReadPresetArchiveVersion(scratch, filePath) > kMaxReleasedArchiveVersion;
        if (newer)
            errors.AddIssue(kIssuePresetDataVersion, relative + kNewArchiveMessage, unreadable);
        else
            errors.AddIssue(kIssueUnreadablePreset, displayPath, unreadable);
        ValidationIssue& added = errors.issues[newer ? kIssuePresetDataVersion : kIssueUnreadablePreset].back();
        added.sourcePath = filePath;
        added.targetPath = filePath;
        return false;
    }
    preset = std::move(read);
    displayPath = DisplayPath(preset.id.instrumentId, relative);

    if (ReadPresetArchiveVersion(errors, filePath) > kMaxReleasedArchiveVersion)
        errors.AddIssue(kIssuePresetDataVersion, relative + kNewArchiveMessage, preset);

    const uint32_t instrument = preset.id.instrumentId < kInstrumentCount ? preset.id.instrumentId : 0;
    bool hasFindings = false;
    RunPresetRules(errors, warnings, preset, GetSubtypeTable(instrument), GetCharacteristicTable(instrument),
                   allowedPackNames, hasFindings, hooks);
    CheckPresetFileName(preset, errors, std::filesystem::path(filePath).filename().string());
    CheckPresetSpelling(warnings, preset, spellChecker);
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
