// The sound-designer mode's imports of a preset file or archive: as a factory
// bank, and as the instrument's default preset.
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetImportExport.h"
#include "duvezezorizido/src/Samples/SampleHelper.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/PresetTextFiles.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"
#include "duvezezorizido/src/sounddesign/WorkerMessageLock.h"

#include "basictools/log/CLog.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

// The presets of the file or archive at path, entered in the database as
// read, under the message manager's lock (the browser's database and lists
// belong to the message thread); false when nothing could be read, or the
// lock was refused.
bool ReadAndEnterPresets(IPresetManager* presetManager, WorkerMessageLock& messageLock, const std::string& path,
                         std::vector<PresetData>& presets)
{
    // Held until the function returns, so that reading, importing the files and entering the
    // presets form one step for the message thread.
    const WorkerMessageLock::Scoped lock = messageLock.Acquire();
    if (!lock.Locked())
        return false;
    std::vector<std::string> failedNames;
    std::vector<FileToImport> files;
    std::string error;
    bool imported = false;
    try
    {
        imported = PresetImportExport::ReadPresets(path, presets, files, failedNames, error);
        // Each preset takes the archive's files it needs; every one sees them all.
        if (imported && presetManager != nullptr)
            for (PresetData& preset : presets)
            {
                std::vector<FileToImport> offered = files;
                presetManager->ImportPresetFiles(preset, offered, false);
            }
    }
    catch (const std::exception& exception)
    {
        // An exception while reading or importing counts as a failed read. The presets may be
        // partly filled then; both callers return on false without using them.
        CLog::Log("preset", 4, "[SoundDesignImport] ", path, " : ", exception.what());
        imported = false;
    }
    if (imported && presetManager != nullptr)
        presetManager->AddPresetsToDataBase(presets, true);
    return imported;
}

} // namespace

// Reads the presets, then takes them one by one: check the samples, stamp the factory identity,
// write the file. An error or a cancel ends the run between presets, and the files written before
// it stay.
void SoundDesignerModeController::ImportAsFactoryBank()
{
    const std::string& bankName = ImportBankName();
    SetStatus(kStatusNotice, "Importing as factory bank " + bankName);
    std::vector<PresetData> presets;
    if (!ReadAndEnterPresets(presetManager, messageLock, ImportFilePath(), presets))
    {
        SetStatus(kStatusError, "Error when trying to open file");
        return;
    }
    // The bank names the factory folder the presets are written to.
    if (ValidateFileName(bankName) != NameAllowed)
    {
        SetStatus(kStatusError, "Invalid bank name " + bankName);
        return;
    }
    const std::string root = PresetRoot(presetManager);
    bool samplesMissing = false;
    // Each preset adds an equal share: with four presets the progress rises by 0.25 each time.
    // With none the division is avoided and the loop does not run.
    const double step = presets.empty() ? 0.0 : 1.0 / static_cast<double>(presets.size());
    for (PresetData& preset : presets)
    {
        // A multi-host preset holds two slots. Each is turned into a single preset of its own,
        // because the sample check is made on singles.
        if (preset.id.instrumentId == kMultiHostInstrumentId)
        {
            for (int slot = 1; slot <= 2; ++slot)
            {
                PresetData single = preset;
                // The conversion works on the copy, so the multi-host preset stays as it was
                // unless the check below changes something.
                if (!single.ConvertMorveltSlotToPluginSingle(slot, false))
                {
                    SetStatus(kStatusError, "Invalid Slot " + std::to_string(slot) + "  for preset " + preset.id.name);
                    return;
                }
                bool changed = false;
                // Missing samples do not stop the import; they turn the final status into a
                // warning.
                if (!CheckPresetSamples(single, changed, sampleFolders).empty())
                    samplesMissing = true;
                // The check may edit the preset it is given. Here that is the copy, so its changes
                // have to be put back into the slot they came from.
                if (changed)
                    preset.ReplaceMorveltSlotWithPluginSingle(single, slot);
            }
        }
        else
        {
            bool changed = false;
            // The check works on the preset itself here, so there is nothing to copy back.
            if (!CheckPresetSamples(preset, changed, sampleFolders).empty())
                samplesMissing = true;
        }
        // The identity is completed first, because the target path below is made from it.
        preset.id.factory = true;
        preset.id.liked = false;
        preset.id.bankName = bankName;
        if (ValidateFileName(preset.id.name) != NameAllowed)
        {
            SetStatus(kStatusError, "Invalid preset name " + preset.id.name);
            return;
        }
        const std::filesystem::path path =
            preset.id.GetPresetFilePath(root + "/" + GetInstrumentName(preset.id.instrumentId, true), true);
        std::error_code error;
        // A path with nothing at it is no error here, and a folder standing there is removed with
        // its content. The error_code overload reports file system errors without throwing.
        std::filesystem::remove_all(path, error);
        if (!PresetData::WritePresetFile(path, preset))
            CLog::Log("preset", 4, "[ImportAsFactoryBank] could not write ", path.string());
        // Asked after the write, so a cancel falls between two presets and the current one is
        // still handled in full.
        if (taskState.load(std::memory_order_acquire) == kTaskCancelRequested)
        {
            progress = 1.0;
            SetStatus(kStatusWarning, "Import cancelled");
            return;
        }
        progress = progress + step;
    }
    if (samplesMissing)
        SetStatus(kStatusWarning, "Samples not found in imported presets, please check the logs");
    else
        SetStatus(kStatusSuccess, "Successfully imported as Factory");
}

// Replaces the instrument's default preset with the one preset of the chosen file. The sounds come
// from the file, while the name, bank and type are fixed here.
void SoundDesignerModeController::ImportAsDefaultPreset()
{
    SetStatus(kStatusNotice, "Importing as default bank " + ImportBankName());
    std::vector<PresetData> presets;
    if (!ReadAndEnterPresets(presetManager, messageLock, ImportFilePath(), presets))
    {
        SetStatus(kStatusError, "Error when trying to open file");
        return;
    }
    // An archive with several presets gives no way to choose the default, and one with none has
    // nothing to write; both are refused.
    if (presets.size() != 1)
    {
        SetStatus(kStatusError, "Should have only one preset");
        return;
    }
    PresetData preset = presets.front();
    // These fields must be set before the path is asked for, since GetPresetFilePath works on this
    // identity. What is not named here, such as the values and the instrument, stays as read.
    preset.id.name = "Default";
    preset.id.bankName = "Factory";
    preset.id.factory = true;
    preset.id.liked = false;
    preset.id.type = "Template";
    preset.id.subtype.clear();
    preset.id.characteristics.clear();
    const std::string root = PresetRoot(presetManager);
    const std::filesystem::path path =
        preset.id.GetPresetFilePath(root + "/" + GetInstrumentName(preset.id.instrumentId, false), true);
    // Written by temporary file and rename: the old default goes only when the new one is whole.
    if (PresetData::WritePresetFile(path, preset))
        SetStatus(kStatusSuccess, "Successfully imported as Default preset");
    else
        SetStatus(kStatusError, "Cannot write Default preset");
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
