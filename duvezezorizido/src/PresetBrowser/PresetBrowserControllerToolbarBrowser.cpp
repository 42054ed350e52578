// The browser controller's operations for the toolbar's two-column preset
// browser: the instrument's presets and types, the filter state and the
// current row.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/PresetBrowser/PresetSearchQuery.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Gathers the first column of each row, passing over null cells; the argument must point to a
// vector of strings.
int PresetBrowserControllerToolbarBrowserName(void* argument, int columns, char** values, char**)
{
    auto* names = static_cast<std::vector<std::string>*>(argument);
    if (columns > 0 && values[0] != nullptr)
        names->emplace_back(values[0]);
    return 0;
}

// The conditions on Preset_Id pi of a mode and an instrument, "any" giving none.
void PresetBrowserControllerToolbarBrowserConditions(int32_t mode, uint32_t instrument, std::string& sql,
                                                     SqlParameters& parameters)
{
    // Each fragment starts with AND, so the caller's SQL must already have a WHERE. Text and value
    // are appended together, which keeps the parameters in step with their question marks.
    if (mode != PresetBrowserController::kAnyMode) {
        sql += " AND pi.mode = ?";
        parameters.emplace_back(mode);
    }
    if (instrument != PresetBrowserController::kAnyInstrument) {
        sql += " AND pi.instrument_key = ?";
        parameters.emplace_back(instrument);
    }
}

} // namespace

std::vector<PresetDataId> PresetBrowserController::GetPresets(int32_t mode, uint32_t instrument)
{
    std::vector<PresetDataId> presets;
    if (mModel == nullptr)
        return presets;
    // A preset without a type row is not listed.
    std::string sql = BuildPresetInfoSelect(PresetTypeJoin::Inner) + " WHERE pi.hide_in_browser = 0";
    SqlParameters parameters;
    PresetBrowserControllerToolbarBrowserConditions(mode, instrument, sql, parameters);
    // Names are sorted without regard to ASCII case; the key settles ties, so presets with equal
    // names keep a fixed order between calls.
    sql += " ORDER BY pi.name COLLATE NOCASE, pi.key_id";
    // A failure is logged and the rows received up to then are still returned.
    const int result = mModel->GetDatabase().Execute(sql, parameters, AppendPresetInfoRow, &presets);
    if (result != 0)
        CLog::Log("database", 3, "[GetPresets] ", "query failed with code ", result);
    return presets;
}

// Lists the types in use by visible presets, narrowed by whichever arguments carry a condition.
// The inner joins leave out presets that lack a type row or a pack row.
std::vector<std::string> PresetBrowserController::GetTypeNames(int32_t mode, const std::string& bank, int32_t factory,
                                                               uint32_t instrument)
{
    std::vector<std::string> names;
    if (mModel == nullptr)
        return names;
    std::string sql = "SELECT DISTINCT t.name FROM Preset_Id pi INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 "
                      "INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.hide_in_browser = 0";
    SqlParameters parameters;
    PresetBrowserControllerToolbarBrowserConditions(mode, instrument, sql, parameters);
    // An empty bank means no bank condition; otherwise the name must match exactly.
    if (!bank.empty()) {
        sql += " AND p.name = ?";
        parameters.emplace_back(bank);
    }
    // Values other than 0 and 1 add no condition, so passing 2 lists factory and user types
    // together.
    if (factory == 0 || factory == 1) {
        sql += " AND p.factory = ?";
        parameters.emplace_back(factory);
    }
    sql += " ORDER BY LOWER(t.name)";
    mModel->GetDatabase().Execute(sql, parameters, PresetBrowserControllerToolbarBrowserName, &names);
    return names;
}

bool PresetBrowserController::HasActiveFilters() const
{
    // A single selected type does not count as an active filter, two or more do. Everything else
    // counts from the first selection on.
    return mTypesController.GetSelection().size() > 1 || HasNonTypeFilters();
}

bool PresetBrowserController::HasNonTypeFilters() const
{
    // The six filters of the filter panel; the browser's sound-bank list is not one of them.
    for (const SmartFilledController* filter : {static_cast<const SmartFilledController*>(&mBanksController),
                                                static_cast<const SmartFilledController*>(&mSubtypesController),
                                                static_cast<const SmartFilledController*>(&mStylesController),
                                                static_cast<const SmartFilledController*>(&mInstrumentsController),
                                                static_cast<const SmartFilledController*>(&mDesignersController),
                                                static_cast<const SmartFilledController*>(&mArtistsController)})
        if (!filter->GetSelection().empty())
            return true;
    // Search text counts like a filter, though it lives in the model and not in a filter
    // controller.
    return mModel != nullptr && !mModel->browsing.searchText.empty();
}

std::string PresetBrowserController::GetPresetPath(const PresetDataId& identity, bool compareFactory)
{
    return GetPresetFilePath(identity, compareFactory);
}

PresetDataId PresetBrowserController::LeaveFilterCategory(bool refresh)
{
    // Dropped before the view refills its rows, so that the refill no longer finds the old node.
    currentBrowseNode.reset();
    if (refresh && presetBrowserView != nullptr)
        presetBrowserView->FillResultRows();
    return mPresetManager.GetCurrentPresetId();
}

// With update set, every filter is cleared and the preset list is queried again. Without it the
// sound-bank selection survives and only the view's rows are refilled. The search text is emptied
// either way.
void PresetBrowserController::ClearFilters(bool update)
{
    if (mModel != nullptr)
        mModel->browsing.searchText.clear();
    for (SmartFilledController* filter : GetFilterControllers())
        if (update || filter != &mSoundBanksController)
            filter->ClearSelection(false);
    if (update)
        UpdatePresetList(true, true);
    else if (presetBrowserView != nullptr)
        presetBrowserView->FillResultRows();
}

bool PresetBrowserController::SelectPresetByPath(const std::string& path)
{
    if (mModel == nullptr)
        return false;
    // Emptied before the lookup, so a path that is not found leaves no row selected.
    selectedRows.clear();
    const auto& rows = mModel->resultRows;
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&path](const PresetBrowserRow& row) { return row.filePath == path; });
    // An empty path is refused even if some row has no file path, which would otherwise compare
    // equal.
    if (found == rows.end() || path.empty()) {
        mModel->currentIndex = -1;
        return false;
    }
    // Only the index and the selected rows change here; loading the preset is left to the caller.
    mModel->currentIndex = static_cast<int32_t>(found - rows.begin());
    selectedRows.push_back(mModel->currentIndex);
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
