/*
 * Lists, deletes and renames the banks of the preset database, rewrites preset files together with
 * their rows, and keeps which preset each slot last loaded. Deleting and renaming first look the
 * name up with GetBankNames. Renaming then changes the bank's row and passes its presets to
 * RewritePresets, which has WritePresetFiles put the new files in place before it updates the
 * rows. Both end by refreshing the filter lists and the result rows. The database is reached
 * through mModel, which may be null: the bank operations then refuse, and GetBankNames answers no
 * names.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/widgets/banks/BankImages.h"
#include "duvezezorizido/src/widgets/banks/BankMenu.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Appends (key, path) of each row.
int PresetBrowserControllerKeyPathRow(void* argument, int count, char** values, char**)
{
    // A row without a key is skipped, while a missing path is kept as an empty string, so callers
    // must expect empty paths.
    if (count >= 2 && values[0] != nullptr)
        static_cast<std::vector<std::pair<std::string, std::string>>*>(argument)->emplace_back(
            values[0], values[1] != nullptr ? values[1] : "");
    // Zero lets the query go on to its next row, as SQLite's row callbacks have it.
    return 0;
}

} // namespace

// The path and the instrument names are copied, but the preset manager is held by reference and
// must outlive the browser. No model is set yet, so until SetModel is called there are no banks.
PresetBrowserController::PresetBrowserController(const std::string& databasePath, IPresetManager& presetManager,
                                                 const std::vector<std::string>& instrumentNames)
    : mDatabasePath(databasePath), mPresetManager(presetManager), mInstrumentNames(instrumentNames)
{
    InitFilterControllers();
}

// Waiting in the destructor's body matters: members are destroyed only after it, so the worker
// still finds them while it finishes.
PresetBrowserController::~PresetBrowserController()
{
    // The population worker calls back into the browser when it ends.
    StopPopulation();
}

// Stores the category whether or not it differs from the current one. A refresh is only counted
// here; no query runs.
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

// Slot 0 takes the current preset's identity, slot n the entry n - 1 of the part list. With two
// parts, slot 2 reads parts[1]; with a single part the test 2 <= 1 fails and slot 2 falls back to
// the current preset's identity.
void PresetBrowserController::NotifyPresetLoaded(int32_t slot)
{
    // The sign is tested before the cast, since a negative slot would turn into a huge unsigned
    // index.
    if (slot < 0 || static_cast<size_t>(slot) >= kSlotCount)
        return;
    const std::vector<PresetDataId> parts = mPresetManager.GetCurrentPartIds();
    mLoadedPresetIds[static_cast<size_t>(slot)] =
        slot > 0 && static_cast<size_t>(slot) <= parts.size() ? parts[static_cast<size_t>(slot) - 1]
                                                              : mPresetManager.GetCurrentPresetId();
}

// Answers a reference into the slot array, so a later NotifyPresetLoaded for the same slot changes
// what the caller sees. Copy it to keep the old identity.
const PresetDataId& PresetBrowserController::GetLoadedPresetId(int32_t slot) const
{
    // Static, because the returned reference must outlive the call.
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
    // The outer join keeps banks without presets, whose pi columns are then NULL. DISTINCT folds
    // the one row per preset back into one name per bank.
    std::string sql = "SELECT DISTINCT(p.name) FROM Packs p LEFT OUTER JOIN Preset_Id pi ON pi.pack = p.key_id ";
    if (kind == kFactoryBanks)
        sql += "WHERE p.factory = 1";
    else if (kind == kUserBanks)
        sql += "WHERE p.factory = 0";
    else
        sql += "WHERE 1";
    // Keys are the database's own integers.
    const std::vector<std::string>& instruments = mModel->GetRegisteredInstrumentKeys();
    // Without registered instruments there is no restriction. With them, a bank whose presets all
    // belong to other instruments is not listed, so deleting or renaming it is refused as well.
    if (!instruments.empty()) {
        sql += " AND (pi.key_id IS NULL OR pi.instrument_key IN (";
        // The keys go into the SQL text itself, so each passes through std::stoll and only an
        // integer can get there; text that does not start with a number throws. Keys "3" and "7"
        // give "IN (3,7)".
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
    // Instrument 0 adds no instrument condition, so the bank's presets of every instrument go.
    return DeleteBankPresets(name, 0, refusal);
}

bool PresetBrowserController::DeleteUserBank(const std::string& name)
{
    std::string refusal;
    return DeleteUserBank(name, refusal);
}

bool PresetBrowserController::DeleteUserBank(const std::string& name, std::string& refusal)
{
    return DeleteBankPresets(name, kOwnInstrumentId, refusal);
}

bool PresetBrowserController::DeleteBankPresets(const std::string& name, uint32_t instrument, std::string& refusal)
{
    // Only the built-in "Factory" is kept; another bank of factory presets goes.
    if (name == "Factory") {
        refusal = "The factory bank cannot be deleted.";
        return false;
    }
    // This lookup also covers a null model: the list is then empty and the name is refused, so
    // mModel is set from here on.
    const std::vector<std::string> banks = GetBankNames(kAllBanks);
    if (std::find(banks.begin(), banks.end(), name) == banks.end()) {
        refusal = "The bank " + name + " does not exist.";
        return false;
    }
    try {
        Database& database = mModel->GetDatabase();
        std::string sql = "SELECT pi.key_id, pi.file_path FROM Preset_Id pi JOIN Packs p ON pi.pack = p.key_id "
                          "WHERE p.name = ?";
        SqlParameters parameters = {name};
        if (instrument != 0) {
            // The parameters bind in the order of the question marks, so the instrument must
            // follow the name in both the text and the list.
            sql += " AND pi.instrument_key = ?";
            parameters.emplace_back(instrument);
        }
        // The rows are collected before anything is deleted, so no deletion runs while the SELECT
        // is still stepping through the same table.
        std::vector<std::pair<std::string, std::string>> rows;
        database.Execute(sql, parameters, PresetBrowserControllerKeyPathRow, &rows);
        // The error_code form of remove does not throw, so a file that is missing or cannot be
        // removed does not stop the remaining deletions.
        std::error_code ignored;
        for (const auto& [key, path] : rows) {
            mModel->DeletePreset(key, true);
            // Paths come from the database: only files below the preset root go.
            if (!path.empty() && !mModel->GetRelativePresetPath(path).empty())
                std::filesystem::remove(path, ignored);
        }
        // Presets of other instruments keep their bank, its row and files.
        if (database.ExecuteInt("SELECT COUNT(*) FROM Preset_Id pi JOIN Packs p ON pi.pack = p.key_id "
                                "WHERE p.name = ?",
                                {name}) == 0) {
            const std::string imagePath =
                BankImagePath(mPackImagesFolder.empty() ? BankPacksFolder() : mPackImagesFolder, name);
            if (!imagePath.empty()) {
                std::filesystem::remove(imagePath, ignored);
                // The bank's description lies beside its picture.
                std::filesystem::remove(std::filesystem::path(imagePath).replace_extension(".json"), ignored);
            }
            // Rows are matched by name alone, so a factory and a user bank of the same name would
            // go together.
            database.Execute("DELETE FROM Packs WHERE name = ?", {name});
        } else {
            // A bank with five presets, three of them of the given instrument, still counts two
            // here and keeps its row, picture and side file.
            CLog::Log("preset", 2, "DeleteBank ", name, " : kept for the presets of other instruments");
        }
    } catch (const std::exception& error) {
        // Deletions made before the exception are not undone here; the refresh below then shows
        // what is left.
        CLog::Log("preset", 4, "DeleteBank ", name, " : ", error.what());
    }
    ++mRefreshCount;
    // The shown filter lists and result rows no longer hold the bank.
    UpdateSmartFilledControllers(false);
    UpdatePresetList(true, true);
    return true;
}

bool PresetBrowserController::CheckPresetInfoChange(const PresetInfoEdit& edit, const PresetInfoEdit& previous,
                                                    std::string& error)
{
    // The texts are counted from 1 in their description but indexed from 0, so index 1 is text 2.
    // Only a change to "Factory" is refused; a preset already in that bank may keep it.
    const std::string& bank = edit.texts[PresetInfoEdit::kBankText];
    if (bank != previous.texts[PresetInfoEdit::kBankText] && bank == "Factory") {
        error = "This bank name is not allowed.";
        return false;
    }
    return true;
}

// Works in two passes: the first writes the new contents beside the targets, the second renames
// them into place. A failure in the first pass therefore leaves the targets untouched.
bool PresetBrowserController::WritePresetFiles(
    const std::vector<std::pair<std::filesystem::path, const PresetData*>>& files, std::string& failed)
{
    std::vector<std::filesystem::path> staged;
    const auto discard = [&staged] {
        std::error_code error;
        for (const std::filesystem::path& path : staged)
            std::filesystem::remove(path, error);
    };
    for (const auto& [target, preset] : files) {
        std::filesystem::path path = target;
        // Appends to the file name without adding a folder level: "Deep.ext" becomes
        // "Deep.ext.staged" in the same folder, so the later rename stays within one folder.
        path += ".staged";
        if (!PresetData::WritePresetFile(path, *preset)) {
            discard();
            failed = target.string();
            return false;
        }
        staged.push_back(path);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        std::error_code error;
        // Renaming replaces an existing target. The index fits both lists because the first pass
        // added one staged path per file, in order.
        std::filesystem::rename(staged[i], files[i].first, error);
        if (error) {
            CLog::Log("preset", 4, "[PresetBrowserController] Cannot replace ", files[i].first.string(), " : ",
                      error.message());
            // The first i staged files have already become targets and stay replaced, so only the
            // others are discarded. If the third of four files fails (i = 2), targets 0 and 1 hold
            // the new contents and staged files 2 and 3 are removed.
            staged.erase(staged.begin(), staged.begin() + static_cast<std::ptrdiff_t>(i));
            discard();
            failed = files[i].first.string();
            return false;
        }
    }
    return true;
}

bool PresetBrowserController::RewritePresets(const std::vector<PresetFileRef>& presets,
                                             const std::function<bool(const PresetData&)>& canChange,
                                             const std::function<void(PresetData&, std::filesystem::path&)>& change,
                                             std::string& error)
{
    if (mModel == nullptr) {
        error = "The preset database is not available";
        return false;
    }
    // Every preset is read and checked before the first one changes.
    std::vector<PresetData> read(presets.size());
    for (size_t i = 0; i < presets.size(); ++i) {
        if (!PresetData::ReadPresetFile(presets[i].path, read[i], PresetData::kReadCheckFileSystem)) {
            error = "The preset " + presets[i].path + " could not be read";
            return false;
        }
        if (!canChange(read[i])) {
            error = "A factory preset cannot be changed";
            return false;
        }
    }
    std::vector<std::filesystem::path> targets;
    for (size_t i = 0; i < presets.size(); ++i) {
        std::filesystem::path target = presets[i].path;
        // Edits only the copy in memory and the target path; nothing is on disk yet, so a refusal
        // below needs no undoing.
        change(read[i], target);
        std::error_code ignored;
        const bool moved = target != std::filesystem::path(presets[i].path);
        // An unmoved preset is exempt, since its own file exists. The list of earlier targets
        // catches two presets moving to one path, which the disk cannot show yet. A move onto the
        // old path of another preset in the same call is refused too, as that file is still in
        // place.
        if (moved && (std::filesystem::exists(target, ignored) ||
                      std::find(targets.begin(), targets.end(), target) != targets.end())) {
            error = GetNameErrorMessage(NameExists, "preset");
            return false;
        }
        targets.push_back(target);
    }
    std::vector<std::pair<std::filesystem::path, const PresetData*>> files;
    // Holds pointers into read, which must not be resized until the files are written.
    for (size_t i = 0; i < presets.size(); ++i)
        files.emplace_back(targets[i], &read[i]);
    std::string failed;
    if (!WritePresetFiles(files, failed)) {
        error = "The preset " + failed + " could not be written";
        return false;
    }
    for (size_t i = 0; i < presets.size(); ++i) {
        const std::filesystem::path oldPath = presets[i].path;
        const std::filesystem::path& newPath = targets[i];
        if (newPath != oldPath) {
            // The row keeps its key (and so its tags and playlists' links).
            const std::string stored = NormalizePath(newPath.string(), false);
            // The path must change before AddPresetToDatabase runs below: that call finds the
            // existing row by path, and with the old path still stored it would add a second row
            // under a new key.
            mModel->GetDatabase().Execute("UPDATE Preset_Id SET file_path = ? WHERE key_id = ?",
                                          {SqlParameter(stored), SqlParameter(presets[i].key)});
            std::error_code removeError;
            // The new contents went to another path, so the old file is still there. A failure is
            // only logged, because the row already names the new file.
            std::filesystem::remove(oldPath, removeError);
            if (removeError)
                CLog::Log("preset", 4, "[PresetBrowserController] Cannot remove ", oldPath.string(), " : ",
                          removeError.message());
            TagsListModel& tags = GetTagsListModel();
            // Looked up by the new path, which works only because the row was updated above.
            for (const std::string& tag : mModel->GetTagsOfPreset(stored)) {
                TagRow row;
                row.name = tag;
                tags.ReplacePresetPath(presets[i].path, stored, row);
            }
        }
        // Presets rewritten in place come through here too, so edited values reach the lookup
        // rows. Time 0 takes the new file's last write time.
        AddPresetToDatabase(read[i].id, NormalizePath(newPath.string(), false), 0, true);
    }
    error.clear();
    // The filter lists and the result rows show the new values.
    UpdateSmartFilledControllers(false);
    UpdatePresetList(true, true);
    return true;
}

bool PresetBrowserController::RenameBank(const std::string& oldName, const std::string& newName, std::string& error)
{
    if (mModel == nullptr) {
        error = "The preset database is not available";
        return false;
    }
    const int32_t productKind = GetInstrumentKind(kOwnInstrumentId);
    if (IsBuiltInFactoryBank(oldName, productKind) || IsBuiltInFactoryBank(newName, productKind)) {
        error = "This bank name is not allowed.";
        return false;
    }
    const std::vector<std::string> renamable = GetBankNames(kUserBanks);
    if (std::find(renamable.begin(), renamable.end(), oldName) == renamable.end()) {
        error = "The bank " + oldName + " cannot be renamed.";
        return false;
    }
    // Its own name changes nothing and is no error. A factory bank's name is
    // taken as well: banks are known by name, so deleting the renamed bank
    // would delete the factory bank's presets too.
    const std::vector<std::string> factory = GetBankNames(kFactoryBanks);
    if (std::find(renamable.begin(), renamable.end(), newName) != renamable.end()
        || std::find(factory.begin(), factory.end(), newName) != factory.end()) {
        // Renaming a bank to its own name answers false with an empty error, so callers must check
        // the text before reporting a failure.
        error = newName == oldName ? std::string() : "The bank " + newName + " already exists.";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> rows;
    mModel->GetDatabase().Execute("SELECT pi.key_id, pi.file_path FROM Preset_Id pi JOIN Packs p ON pi.pack = "
                                  "p.key_id WHERE p.name = ?",
                                  {oldName}, PresetBrowserControllerKeyPathRow, &rows);
    std::vector<PresetFileRef> presets;
    for (const auto& [key, path] : rows) {
        PresetFileRef preset;
        preset.key = static_cast<int32_t>(std::stol(key));
        preset.path = path;
        presets.push_back(preset);
    }
    // The row is renamed first, so the presets rewritten below join it and the
    // bank keeps its key.
    mModel->RenamePack(oldName, newName);
    // A preset's bank follows its folder: the files in the bank's folder move
    // into the new name's, beside it.
    const auto moveIntoBank = [&oldName, &newName](PresetData& preset, std::filesystem::path& path) {
        preset.id.bankName = newName;
        // "Root/Old/a.ext" becomes "Root/New/a.ext". A file in a folder of another name stays
        // where it is, and only the bank name inside it changes.
        if (path.parent_path().filename() == oldName)
            path = path.parent_path().parent_path() / newName / path.filename();
    };
    if (!presets.empty() && !RewritePresets(presets, [](const PresetData&) { return true; }, moveIntoBank, error)) {
        // Puts the row's old name back, since it was renamed before the presets were tried.
        mModel->RenamePack(newName, oldName);
        return false;
    }
    // The bank's picture follows its name.
    const std::string imagesFolder = mPackImagesFolder.empty() ? BankPacksFolder() : mPackImagesFolder;
    const std::string oldImage = BankImagePath(imagesFolder, oldName);
    const std::string newImage = BankImagePath(imagesFolder, newName);
    std::error_code imageError;
    // A bank without a picture is skipped. A failed rename is only logged, as the bank itself
    // already has its new name.
    if (!oldImage.empty() && !newImage.empty() && std::filesystem::exists(oldImage, imageError)) {
        std::filesystem::rename(oldImage, newImage, imageError);
        if (imageError)
            CLog::Log("preset", 4, "RenameBank: the picture ", oldImage, " was not renamed : ", imageError.message());
    }
    // The old folder goes once empty (remove leaves a folder that is not).
    for (const PresetFileRef& preset : presets) {
        // The references still hold the old paths, because RewritePresets changes its own copies.
        // Presets often share a folder; once it is gone, removing it again does nothing.
        const std::filesystem::path folder = std::filesystem::path(preset.path).parent_path();
        std::error_code ignored;
        if (folder.filename() == oldName)
            std::filesystem::remove(folder, ignored);
    }
    ++mRefreshCount;
    // Rewriting refreshed the lists already; a bank without presets still shows its new name.
    if (presets.empty()) {
        UpdateSmartFilledControllers(false);
        UpdatePresetList(true, true);
    }
    return true;
}

// Asks the preset manager at each call, so the answer may differ from the identity
// NotifyPresetLoaded stored for slot 0.
PresetDataId PresetBrowserController::GetCurrentPresetId() const { return mPresetManager.GetCurrentPresetId(); }

} // namespace Vellmar::DuveZezorizIdo
