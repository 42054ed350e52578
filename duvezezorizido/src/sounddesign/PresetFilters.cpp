/*
 * Finds presets by sound designer or by a parameter's value, shows them in the browser's result
 * list, and can write one value into a whole set of presets. A filter collects identities,
 * resolves each to a file path through the browser and hands the matches to PublishResultRows,
 * which replaces the model's rows. The value filter and the bulk change read each preset file; the
 * designer filter compares the identities it is given. Outcomes reach the user through SetStatus,
 * where the last call wins, so the order of status calls is part of the behaviour. The browser's
 * rows are replaced only while the message lock is held.
 */
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/sounddesign/CsvFiles.h"
#include "duvezezorizido/src/sounddesign/PackValidation.h"
#include "duvezezorizido/src/sounddesign/WorkerMessageLock.h"

#include "basictools/text/CNumberText.h"
#include "basictools/text/stlutils.h"
#include "basictools/xml/xml_tools.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <locale>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

namespace {

constexpr unsigned kFilterReadFlags = 2;

// Each entry point gets the browser here, so a missing manager ends the operation with an
// exception before any preset is touched.
PresetBrowserController& FilterBrowser(IPresetManager* manager)
{
    if (manager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return manager->GetBrowserController();
}

// The database key text as a decimal 32-bit integer, with the standard
// conversion's failures and their texts.
int32_t ParseDatabaseKey(const std::string& text)
{
    return xml_tools::ToInt(text);
}

// The whole text, without skipping leading blanks, reads as one number.
bool ReadFloatText(const std::string& text, float& value)
{
    // On false the value stays as the caller set it. Texts such as " 0.5" and "0.5x" are refused
    // as a whole, not read up to the first odd character.
    if (!IsNumber(text))
        return false;
    value = ParseFloatC(text.c_str());
    return true;
}

// The stream's default float form: six significant digits, "C" locale.
std::string DefaultFloatText(float value)
{
    char text[64];
    // Six digits hide the rounding of a float: 0.6f is about 0.60000002 as a double and prints as
    // 0.6.
    SnprintfC(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

} // namespace

// The preset's value is the left operand: 0.25 with code 3 and 0.5 asks 0.25 < 0.5 and matches. An
// unknown code matches nothing, so a filter using it ends in "No preset match".
bool SoundDesignerModeController::MatchesComparison(float presetValue, int32_t code, float value)
{
    switch (code)
    {
    case 0:
        // Exact equality without a tolerance: the stored float must be the very one asked for.
        return presetValue == value;
    case 1:
        return presetValue <= value;
    case 2:
        return presetValue >= value;
    case 3:
        return presetValue < value;
    case 4:
        return presetValue > value;
    case 5:
        return presetValue != value;
    default:
        return false;
    }
}

// Walks the packs in the order GetPackNames gives and takes the factory banks of each. The status
// stays at the progress text; the final one is up to the caller.
std::vector<PresetDataId> SoundDesignerModeController::GetAllFactoryPresets()
{
    SetStatus(kStatusWarning, "Getting all presets... ");
    PresetBrowserController& browser = FilterBrowser(presetManager);
    std::vector<PresetDataId> presets;
    for (const std::string& pack : GetPackNames())
        for (PresetDataId& identity : PackPresetsMatching(browser, pack, PresetBrowserController::kFactoryBanks))
            presets.push_back(std::move(identity));
    return presets;
}

// The flag says whether the caller already holds the message lock; if not, it is taken here and
// kept until the method returns. Paths and identities come in pairs, one row each.
void SoundDesignerModeController::PublishResultRows(const std::vector<std::pair<PresetDataId, std::string>>& matches,
                                                    bool locked)
{
    // Leaves before the model is touched: the rows of the previous search stay in the list.
    if (matches.empty())
    {
        SetStatus(kStatusWarning, "No preset match");
        return;
    }
    PresetBrowserController& browser = FilterBrowser(presetManager);
    std::optional<WorkerMessageLock::Scoped> lock;
    // Without the lock nothing is published and the status keeps its last text.
    if (!locked && !lock.emplace(messageLock.Acquire()).Locked())
        return;
    if (PresetBrowserModel* model = browser.GetModel(); model != nullptr)
    {
        std::vector<PresetBrowserRow> rows;
        rows.reserve(matches.size());
        Database& database = model->GetDatabase();
        for (const auto& [identity, path] : matches)
        {
            // A key of 0 or less has no database row to ask about, so both queries are skipped and
            // both flags stay false.
            const int32_t key = ParseDatabaseKey(model->GetPresetKeyFromPath(path));
            // The flags the browser's query gives the row: featured for this
            // instrument, and the host's factory mark.
            const bool featured =
                key > 0 && database.ExecuteInt("SELECT COUNT(*) FROM Featured WHERE preset_key = ? AND instrument_key = ?",
                                               {key, kOwnInstrumentId}) > 0;
            const bool hostFactory =
                key > 0 && database.ExecuteInt("SELECT morvelt_factory FROM Preset_Id WHERE key_id = ?", {key}) == 1;
            PresetBrowserRow row;
            row.Set(identity, key, path, featured, hostFactory);
            rows.push_back(std::move(row));
        }
        // The new rows are complete before the old ones go, so an exception while building them,
        // for instance from a key that is no number, leaves the list as it was.
        model->ClearResults();
        model->resultRows = std::move(rows);
    }
    SetStatus(kStatusSuccess, std::to_string(matches.size()) + " presets match. See the result list");
    // The rows are the model's now: the browser's query is not run again.
    browser.UpdatePresetList(false, false);
}

void SoundDesignerModeController::FilterBySoundDesigner(const std::string& soundDesigner)
{
    SetStatus(kStatusWarning, "Filtering all the presets with sound designer " + soundDesigner);
    PresetBrowserController& browser = FilterBrowser(presetManager);
    std::vector<std::pair<PresetDataId, std::string>> matches;
    // "ALL" lets every factory preset through; any other name must be equal to the letter,
    // including case.
    for (const PresetDataId& identity : GetAllFactoryPresets())
        if (soundDesigner == "ALL" || identity.soundDesigner == soundDesigner)
            matches.emplace_back(identity, browser.GetPresetFilePath(identity));
    PublishResultRows(matches, false);
}

// Matches are collected without the lock, since reading many files can take long; it is taken only
// for the CSV and the rows.
void SoundDesignerModeController::FilterByParameterValue(const std::string& parameterName, int32_t code, float value)
{
    SetStatus(kStatusWarning, "Filtering all the presets for the parameter " + parameterName);
    // A multi's parameters are looked up in its first part.
    const std::string lookedUp = morveltSelection ? PresetData::GetSlotPrefix(1) + parameterName : parameterName;
    PresetBrowserController& browser = FilterBrowser(presetManager);
    std::vector<std::pair<PresetDataId, std::string>> matches;
    std::vector<float> values;
    for (const PresetDataId& identity : GetPresetsToProcess())
    {
        const std::string path = browser.GetPresetFilePath(identity);
        PresetData preset;
        if (!path.empty())
            PresetData::ReadPresetFile(path, preset, kFilterReadFlags);
        const std::optional<float> presetValue = preset.GetValue(lookedUp);
        // A preset without the parameter never matches, not even with code 5 (not equal). The two
        // vectors grow together, so one index serves both when the CSV is written.
        if (presetValue && MatchesComparison(*presetValue, code, value))
        {
            matches.emplace_back(preset.id, path);
            values.push_back(*presetValue);
        }
    }
    // No match means no lock and no CSV; PublishResultRows only sets the status.
    if (matches.empty())
    {
        PublishResultRows(matches, false);
        return;
    }
    // Held across the CSV and the rows, which is why PublishResultRows is called with true below.
    // If it isn't granted, neither is written.
    const WorkerMessageLock::Scoped lock = messageLock.Acquire();
    if (!lock.Locked())
        return;
    const std::string csvPath = ExportFolder() + "/" + lookedUp + ".csv";
    std::string csv = "Preset,Value\n";
    for (size_t i = 0; i < matches.size(); ++i)
        csv += CsvField(matches[i].second) + "," + DefaultFloatText(values[i]) + "\n";
    // An empty result means the file was written; otherwise it is the error text. It is kept until
    // after PublishResultRows, whose success status would replace an error set now.
    const std::string written = WriteCsvFile(csvPath, csv);
    PublishResultRows(matches, true);
    // The rows are shown all the same; the file that did not land is the status.
    if (!written.empty())
        SetStatus(kStatusError, written + " " + csvPath);
}

// The text decides the kind of entry: a number goes to the values, anything else to the strings.
// Presets are handled one by one, so a refusal skips that preset and neither stops the loop nor
// undoes files already replaced. The name is used as given, without the part prefix the value
// filter adds.
void SoundDesignerModeController::SetParameterForAll(const std::string& parameterName, const std::string& valueText,
                                                     bool addWhenMissing)
{
    SetStatus(kStatusWarning, "Setting all the presets for the parameter " + parameterName);
    PresetBrowserController& browser = FilterBrowser(presetManager);
    const std::vector<PresetDataId> identities = GetPresetsToProcess();
    const std::string refused = "Can't set the value : " + valueText + " to parameter: " + parameterName;
    float number = 0.0f;
    const bool isNumber = ReadFloatText(valueText, number);
    bool failed = false;
    // Later errors replace earlier ones, so the status names the last failure.
    const auto fail = [&](const std::string& text) {
        SetStatus(kStatusError, text);
        failed = true;
    };
    for (const PresetDataId& identity : identities)
    {
        const std::string path = browser.GetPresetFilePath(identity);
        PresetData preset;
        if (path.empty() || !PresetData::ReadPresetFile(path, preset, kFilterReadFlags))
        {
            fail("Error when loading preset");
            continue;
        }
        if (isNumber)
        {
            // Both limits are allowed. The check comes before the lookup, so an out-of-range
            // number is reported as such even when the parameter is missing too.
            if (number < 0.0f || number > 1.0f)
            {
                fail("The value must be between 0 and 1");
                continue;
            }
            if (preset.values.count(parameterName) == 0 && !addWhenMissing)
            {
                fail(refused);
                continue;
            }
            // Overwrites the entry or creates it; the check above lets a missing one get here only
            // with addWhenMissing.
            preset.values[parameterName] = number;
        }
        else
        {
            // Text entries can only be replaced: addWhenMissing has no effect on this branch.
            const auto entry = preset.strings.find(parameterName);
            if (entry == preset.strings.end())
            {
                fail(refused);
                continue;
            }
            entry->second = valueText;
        }
        // No text is set here: the status stays as ReplacePreset left it, and the flag keeps the
        // summary from covering it.
        if (!ReplacePreset(path, preset))
            failed = true;
    }
    // An error of the loop stays the status: the summary would hide it.
    if (!failed)
        SetStatus(kStatusSuccess, parameterName + "  changed to " + valueText + " for "
                                      + std::to_string(identities.size()) + " presets");
}

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
