#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/widgets/banks/BankImages.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Appends (key, path) of each row.
int PresetBrowserControllerKeyPathRow(void* argument, int count, char** values, char**)
{
    if (count >= 2 && values[0] != nullptr)
        static_cast<std::vector<std::pair<std::string, std::string>>*>(argument)->emplace_back(
            values[0], values[1] != nullptr ? values[1] : "");
    return 0;
}

} // namespace

PresetBrowserController::PresetBrowserController(const std::string& databasePath, IPresetManager& presetManager,
                                                 const std::vector<std::string>& instrumentNames)
    : mDatabasePath(databasePath), mPresetManager(presetManager), mInstrumentNames(instrumentNames)
{
    InitFilterControllers();
}

PresetBrowserController::~PresetBrowserController()
{
    // The population worker calls back into the browser when it ends.
    StopPopulation();
}

void PresetBrowserController::SetCurrentFilterCategory(int32_t category, bool refresh)
{
    mCurrentFilterCategory = category;
    if (refresh)
        ++mRefreshCount;
}

void PresetBrowserController::SetPlaylistController(std::shared_ptr<IPlaylistController> controller)
{
    mPlaylistController = std::move(controller);
}

void PresetBrowserController::NotifyPresetLoaded(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= kSlotCount)
        return;
    const std::vector<PresetDataId> parts = mPresetManager.GetCurrentPartIds();
    mLoadedPresetIds[static_cast<size_t>(slot)] =
        slot > 0 && static_cast<size_t>(slot) <= parts.size() ? parts[static_cast<size_t>(slot) - 1]
                                                              : mPresetManager.GetCurrentPresetId();
}

const PresetDataId& PresetBrowserController::GetLoadedPresetId(int32_t slot) const
{
    static const PresetDataId kNone;
    if (slot < 0 || static_cast<size_t>(slot) >= kSlotCount)
        return kNone;
    return mLoadedPresetIds[static_cast<size_t>(slot)];
}

std::vector<std::string> PresetBrowserController::GetBankNames(int32_t kind)
{
    std::vector<std::string> names;
    if (mModel == nullptr)
        return names;
    std::string sql = "SELECT DISTINCT(p.name) FROM Packs p LEFT OUTER JOIN Preset_Id pi ON pi.pack = p.key_id ";
    if (kind == kFactoryBanks)
        sql += "WHERE p.factory = 1";
    else if (kind == kUserBanks)
        sql += "WHERE p.factory = 0";
    else
        sql += "WHERE 1";
    // Keys are the database's own integers.
    const std::vector<std::string>& instruments = mModel->GetRegisteredInstrumentKeys();
    if (!instruments.empty()) {
        sql += " AND (pi.key_id IS NULL OR pi.instrument_key IN (";
        for (size_t i = 0; i < instruments.size(); ++i)
            sql += (i == 0 ? "" : ",") + std::to_string(std::stoll(instruments[i]));
        sql += "))";
    }
    sql += " ORDER BY p.key_id";
    mModel->GetDatabase().Execute(sql, NameListCallback, &names);
    return names;
}

bool PresetBrowserController::DeleteBank(const std::string& name)
{
    std::string refusal;
    return DeleteBank(name, refusal);
}

bool PresetBrowserController::DeleteBank(const std::string& name, std::string& refusal)
{
    if (name == "Factory") {
        refusal = "The factory bank cannot be deleted.";
        return false;
    }
    const std::vector<std::string> banks = GetBankNames(kAllBanks);
    if (std::find(banks.begin(), banks.end(), name) == banks.end()) {
        refusal = "The bank " + name + " does not exist.";
        return false;
    }
    try {
        Database& database = mModel->GetDatabase();
        std::vector<std::pair<std::string, std::string>> rows;
        database.Execute("SELECT pi.key_id, pi.file_path FROM Preset_Id pi JOIN Packs p ON pi.pack = p.key_id "
                         "WHERE p.name = ?",
                         {name}, PresetBrowserControllerKeyPathRow, &rows);
        std::error_code ignored;
        for (const auto& [key, path] : rows) {
            mModel->DeletePreset(key, true);
            // Paths come from the database: only files below the preset root go.
            if (!path.empty() && !mModel->GetRelativePresetPath(path).empty())
                std::filesystem::remove(path, ignored);
        }
        const std::string imagePath =
            BankImagePath(mPackImagesFolder.empty() ? BankPacksFolder() : mPackImagesFolder, name);
        if (!imagePath.empty())
            std::filesystem::remove(imagePath, ignored);
        database.Execute("DELETE FROM Packs WHERE name = ?", {name});
    } catch (const std::exception& error) {
        CLog::Log("preset", 4, "DeleteBank ", name, " : ", error.what());
    }
    ++mRefreshCount;
    return true;
}

bool PresetBrowserController::CheckPresetInfoChange(const PresetInfoEdit& edit, const PresetInfoEdit& previous,
                                                    std::string& error)
{
    const std::string& bank = edit.texts[PresetInfoEdit::kBankText];
    if (bank != previous.texts[PresetInfoEdit::kBankText] && bank == "Factory") {
        error = "This bank name is not allowed.";
        return false;
    }
    return true;
}

void PresetBrowserController::RenameBank(const std::string& oldName, const std::string& newName)
{
    if (mModel != nullptr)
        mModel->RenamePack(oldName, newName);
    ++mRefreshCount;
}

PresetDataId PresetBrowserController::GetCurrentPresetId() const { return mPresetManager.GetCurrentPresetId(); }

} // namespace Vellmar::DuveZezorizIdo
