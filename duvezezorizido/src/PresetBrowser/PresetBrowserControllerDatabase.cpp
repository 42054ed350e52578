// The browser controller's catalogue duties: storing, finding and deleting
// presets, the lookup names the views list, and the population run. Every
// outside value is bound to its statement; keys are checked to be numbers.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetCatalogueFill.h"
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"
#include "duvezezorizido/src/PresetBrowser/PresetSearchQuery.h"
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <set>
#include <system_error>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The instrument key that lists every instrument's presets.
constexpr uint32_t kPresetBrowserControllerAllInstruments = 105;

// Admits 1 to 18 digits, so a later std::stoll can neither fail nor overflow: the largest value,
// 999999999999999999, is below the 64-bit limit of 9223372036854775807. Signs and spaces are
// refused as well. Taking unsigned char matters because std::isdigit is undefined for negative
// values.
bool PresetBrowserControllerIsNumber(const std::string& text)
{
    return !text.empty() && text.size() < 19 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

uint64_t PresetBrowserControllerWriteSeconds(const std::filesystem::path& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    const auto now = std::chrono::system_clock::now();
    // A file whose time cannot be read counts as written now.
    if (error)
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
    // The file clock may have a different epoch from the system clock, so the file's age is
    // carried over instead of its raw value. A file written 60 seconds ago gives a difference of
    // -60 seconds, which is added to the system time.
    const auto system = now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                  time - std::filesystem::file_time_type::clock::now());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    // Times before 1970 become 0, because a negative count cast to uint64_t would turn into a huge
    // number.
    return seconds > 0 ? static_cast<uint64_t>(seconds) : 0;
}

// (file path, time, key) rows into KnownPresets.
int PresetBrowserControllerKnownRow(void* argument, int count, char** values, char**)
{
    // The path is the map key, so a row without one is skipped, while a missing time or key is
    // kept as empty text. A path that is already in the map has its entry replaced.
    if (count >= 3 && values[0] != nullptr)
        (*static_cast<PresetBrowserController::KnownPresets*>(argument))[values[0]] = {
            values[1] != nullptr ? values[1] : "", values[2] != nullptr ? values[2] : ""};
    return 0;
}

// (name, type name) rows.
int PresetBrowserControllerPairRow(void* argument, int count, char** values, char**)
{
    // Both columns are needed, since a name without its group could not be filed by the caller.
    if (count >= 2 && values[0] != nullptr && values[1] != nullptr)
        static_cast<std::vector<std::pair<std::string, std::string>>*>(argument)->emplace_back(values[0], values[1]);
    return 0;
}

} // namespace

void PresetBrowserController::SetModel(std::shared_ptr<PresetBrowserModel> model)
{
    // Keeping shared ownership is what allows a background population: Start hands this pointer to
    // the worker, and runs synchronously when it is empty.
    mOwnedModel = std::move(model);
    SetModel(mOwnedModel.get());
}

bool PresetBrowserController::IsDatabaseAvailable() const
{
    // The shared guard of the methods below: mModel may be dereferenced only after this has
    // returned true.
    return mModel != nullptr && mModel->GetDatabase().IsLoaded();
}

std::string PresetBrowserController::GetBankRoot() const
{
    return mBankRoot.empty() ? GetPresetRootPath() : mBankRoot;
}

// ---- Population ----

void PresetBrowserController::Start(bool /*unused*/, bool backgroundPopulation, int32_t /*reserved*/)
{
    // Ends any earlier run first, so two populations never work for this controller at once.
    StopPopulation();
    if (!IsDatabaseAvailable())
        return;
    // A background run needs a model it can co-own. When only the raw pointer is set, the work is
    // done here, before Start returns.
    if (!backgroundPopulation || !mOwnedModel) {
        populateDatabase();
        return;
    }
    // Must be set before the worker exists. Set afterwards, a quick run could clear the flag first
    // and leave it stuck at true.
    mPopulating.store(true, std::memory_order_release);
    // The worker opens and closes its own connection around the run.
    mPopulation = std::make_unique<PresetCataloguePopulation>(
        mOwnedModel, FindInstrumentIndices(mInstrumentNames), GetBankRoot(), ReadPresetIdentity,
        [this, alive = std::weak_ptr<bool>(mAlive)](PresetBrowserModel&) {
            // The flag drops only after the playlist hook and the tags are done, so a reader that
            // sees false finds the whole run complete. The views are then refreshed through the
            // message thread.
            RunPlaylistFolderHook();
            InitTags();
            mPopulating.store(false, std::memory_order_release);
            // Views built meanwhile (a first run's editor) listed a partial catalogue.
            juce::MessageManager::callAsync([this, alive] {
                // The message may arrive after the controller has been destroyed. The weak pointer
                // tells, and this is touched only if the lock succeeds.
                if (alive.lock())
                    CataloguePopulated();
            });
        });
}

void PresetBrowserController::CataloguePopulated()
{
    // Checked again because time passes between posting this call and its delivery, and the
    // database may no longer be available.
    if (!IsDatabaseAvailable())
        return;
    if (mTagsListModel) {
        mTagsListModel->Refresh();
        mTagsListModel->PostListRefresh(true);
    }
    ++mRefreshCount;
    UpdateSmartFilledControllers(false);
    // Results are filled only for a shown view: without one, program changes
    // follow the current bank's order.
    if (presetBrowserView != nullptr)
        UpdatePresetList(true, true);
}

void PresetBrowserController::StopPopulation()
{
    // The population object goes first, and only then is the flag cleared. Clearing it here covers
    // a run that is stopped before its own callback gets to do so.
    mPopulation.reset();
    mPopulating.store(false, std::memory_order_release);
}

void PresetBrowserController::populateDatabase()
{
    if (!IsDatabaseAvailable())
        return;
    // The synchronous counterpart of the background run: catalogue, then playlist hook, then tags.
    // It does not call CataloguePopulated, so refreshing the views is left to the caller.
    RefreshPresetCatalogue(*mModel, FindInstrumentIndices(mInstrumentNames), GetBankRoot());
    RunPlaylistFolderHook();
    InitTags();
}

void PresetBrowserController::RunPlaylistFolderHook()
{
    if (!PlaylistFolderHook)
        return;
    // A std::exception from the hook is logged and goes no further, so InitTags still runs after
    // it in both kinds of population.
    try {
        PlaylistFolderHook(std::filesystem::path(GetBankRoot()) / "Playlists");
    } catch (const std::exception& error) {
        CLog::Log("database", 4, "[PresetBrowserController::populateDatabase] ", error.what());
    }
}

// ---- Storing and finding presets ----

int32_t PresetBrowserController::AddPresetToDatabase(const PresetDataId& identity, const std::string& path,
                                                     uint64_t modificationTime, bool ownTransaction)
{
    // Zero stands for "not stored" on every failing path, and the callers test for it.
    if (!IsDatabaseAvailable() || path.empty())
        return 0;
    try {
        // Stays null when the caller manages its own transaction or a population is running. If
        // anything below throws, the block is left before Commit is reached.
        std::unique_ptr<ScopedTransaction> transaction;
        if (ownTransaction && !IsPopulating())
            transaction = std::make_unique<ScopedTransaction>(mModel->GetDatabase());
        // The set drops repeats and the test drops zeros: ids 5, 5 and 0 leave just 5.
        std::set<uint32_t> instruments;
        for (const uint32_t key : {identity.instrumentId, identity.part1InstrumentId, identity.part2InstrumentId})
            if (key != 0)
                instruments.insert(key);
        // Preset_Id refers to the lookup tables by key, so their rows are added before the preset
        // itself.
        mModel->AddInstrumentsAndVariations(instruments);
        mModel->AddTypes({identity.type});
        if (!identity.legacyType.empty())
            mModel->AddLegacyTypes({identity.legacyType});
        mModel->AddSubtypes({{identity.subtype, identity.type}});
        mModel->AddSoundDesigners({identity.soundDesigner});
        std::set<std::string> artists = {identity.artist};
        mModel->AddArtists(artists);
        mModel->AddPacks({{identity.bankName, identity.factory}});
        mModel->AddCharacteristics(identity.characteristics);
        // A caller passes 0 to have the file's own write time stored, as processPresetsFiles does.
        const uint64_t time = modificationTime != 0 ? modificationTime : PresetBrowserControllerWriteSeconds(path);
        const int64_t key = mModel->AddOrUpdatePreset(identity, path, time);
        if (key != 0) {
            // Linking comes last because it needs the preset's key. The cache is loaded after
            // AddCharacteristics, so it can include names that were added just above.
            auto cache = mModel->LoadCharacteristicCache();
            mModel->LinkPresetToCharacteristics(std::to_string(key), identity.characteristics, cache);
        }
        if (transaction)
            transaction->Commit();
        return static_cast<int32_t>(key);
    } catch (const std::exception& error) {
        CLog::Log("database", 4, "AddPresetToDatabase ", path, " : ", error.what());
        return 0;
    }
}

void PresetBrowserController::UpdatePresetLastOpenTime(const std::string& path)
{
    if (!IsDatabaseAvailable())
        return;
    std::string key;
    mModel->GetDatabase().Execute("SELECT key_id FROM Preset_Id WHERE file_path = ?", {NormalizePath(path, false)},
                                  SingleTextCallback, &key);
    // An unknown path leaves the key empty and ends here without an update; the check also guards
    // the std::stoll below.
    if (!PresetBrowserControllerIsNumber(key))
        return;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    mModel->GetDatabase().Execute("UPDATE Preset_Id SET time_last_open = ? WHERE key_id = ?",
                                  {std::to_string(now), std::stoll(key)});
}

void PresetBrowserController::GetKnownPresets(KnownPresets& known, uint32_t instrumentKey)
{
    if (!IsDatabaseAvailable())
        return;
    // Rows are added to the caller's map without clearing it. A preset with no save time gets an
    // empty text, which equals no real time, so processPresetsFiles will read its file again.
    std::string sql = "SELECT file_path, COALESCE(time_last_save, ''), key_id FROM Preset_Id";
    SqlParameters values;
    if (instrumentKey != kPresetBrowserControllerAllInstruments) {
        sql += " WHERE instrument_key = ?";
        values.emplace_back(instrumentKey);
    }
    mModel->GetDatabase().Execute(sql, values, PresetBrowserControllerKnownRow, &known);
}

// Brings the database up to date with a folder, reading only files that are new or whose write
// time has changed. It returns false for a missing folder or database; files that cannot be read
// or stored are passed over and the result is still true.
bool PresetBrowserController::processPresetsFiles(const std::string& folder, int32_t /*flag*/, KnownPresets& known,
                                                  const std::string& /*text*/, int32_t /*flag2*/)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        CLog::Log("preset", 4, "[DIR NOT FOUND] Cannot process presets ", folder);
        return false;
    }
    if (!IsDatabaseAvailable())
        return false;
    std::vector<std::filesystem::path> files;
    std::filesystem::recursive_directory_iterator walk(folder, std::filesystem::directory_options::skip_permission_denied,
                                                       error);
    // The error_code overloads keep the walk from throwing. If opening or advancing it fails, the
    // walk ends and the files found so far are still processed.
    for (const std::filesystem::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        const std::string name = walk->path().filename().string();
        // Names starting with a dot are ignored. For a folder, skipping the entry is not enough:
        // the next increment would still descend into it unless recursion is switched off.
        if (!name.empty() && name[0] == '.') {
            if (walk->is_directory(error))
                walk.disable_recursion_pending();
            continue;
        }
        if (walk->is_regular_file(error))
            files.push_back(walk->path());
    }
    // Directory order is unspecified; sorting makes the order in which presets are added
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::string path = NormalizePath(file.string(), true);
        const std::string time = std::to_string(PresetBrowserControllerWriteSeconds(file));
        const auto found = known.find(path);
        // Times are compared as text, the form the database rows arrive in. A stored "500" against
        // a current "650" means the file is read again; equal texts skip it without opening it.
        if (found != known.end() && found->second.first == time)
            continue;
        PresetDataId identity;
        if (!ReadPresetIdentity(file, identity))
            continue;
        // Each file is added on its own, so one failure does not undo the others. Successes are
        // noted in the map, which lets a later call with the same map skip them.
        const int32_t key = AddPresetToDatabase(identity, path, 0, true);
        if (key != 0)
            known[path] = {time, std::to_string(key)};
    }
    return true;
}

bool PresetBrowserController::DeletePreset(const std::string& key, const std::string& path)
{
    if (!IsDatabaseAvailable())
        return false;
    try {
        // Failed checks throw so that all failures share one exit, which logs the reason and
        // returns false. Both checks stand before the first deletion, so a refused key or path
        // changes nothing.
        if (!PresetBrowserControllerIsNumber(key))
            throw std::runtime_error("not a preset key");
        // Paths come from the database or the views: only files below the
        // preset root are ever removed.
        if (!path.empty() && mModel->GetRelativePresetPath(path).empty())
            throw std::runtime_error("the file " + path + " is outside the preset folder");
        mModel->DeletePreset(key, true);
        std::error_code error;
        // A file that is already gone counts as removed: std::filesystem::remove then returns
        // false without an error. With an empty path only the database entry is deleted.
        if (!path.empty() && !std::filesystem::remove(path, error) && error &&
            error != std::errc::no_such_file_or_directory)
            throw std::runtime_error(error.message());
    } catch (const std::exception& error) {
        CLog::Log("preset", 4, "Failed to remove preset ", key, " with error : ", error.what());
        return false;
    }
    return true;
}

size_t PresetBrowserController::DeleteSelectedPresets()
{
    if (!IsDatabaseAvailable())
        return 0;
    // Rows are read before any goes: the list is refreshed once at the end.
    std::vector<std::pair<int32_t, PresetBrowserRow>> rows;
    // The selection may hold row numbers that no longer fit the list; those are skipped. Entries
    // are copied by value, so the deletions work from this snapshot.
    for (const int32_t row : selectedRows)
        if (row >= 0 && static_cast<size_t>(row) < mModel->resultRows.size())
            rows.emplace_back(row, mModel->resultRows[static_cast<size_t>(row)]);
    const int32_t currentRow = mModel->currentIndex;
    bool currentDeleted = false;
    int32_t firstRow = -1;
    size_t deleted = 0;
    for (const auto& [row, entry] : rows) {
        // A preset that could not be deleted is left out of the count, so the result can be
        // smaller than the selection.
        if (!DeletePreset(std::to_string(entry.presetKey), entry.filePath))
            continue;
        ++deleted;
        currentDeleted = currentDeleted || row == currentRow;
        // Keeps the smallest deleted row, where the list closes up. Deleting rows 3 and 5 of 10
        // gives 3, which is still valid among the 8 left. Deleting rows 8 and 9 gives 8, which the
        // limit below lowers to 7, the last remaining row.
        if (firstRow < 0 || row < firstRow)
            firstRow = row;
    }
    // The selected row numbers refer to the old list, so they are dropped before the refresh
    // renumbers it.
    selectedRows.clear();
    UpdatePresetList(true, true);
    // The row that took the deleted current preset's place becomes current.
    if (currentDeleted && !mModel->resultRows.empty())
        mModel->SelectFirstValidFrom(std::min<int32_t>(firstRow, static_cast<int32_t>(mModel->resultRows.size()) - 1));
    return deleted;
}

void PresetBrowserController::DeleteUnusedLookupRows(bool ownTransaction)
{
    if (!IsDatabaseAvailable())
        return;
    std::unique_ptr<ScopedTransaction> transaction;
    // A caller that already has a transaction open passes false and commits the deletions itself.
    if (ownTransaction)
        transaction = std::make_unique<ScopedTransaction>(mModel->GetDatabase());
    // The three link tables come first: their rows go when preset_key no longer matches a preset.
    mModel->DeleteOrphans("Preset_Characteristics", "key_id", "Preset_Id", {}, {}, "preset_key");
    mModel->DeleteOrphans("Preset_Metadata", "key_id", "Preset_Id", {}, {}, "preset_key");
    mModel->DeleteOrphans("Preset_Tags_V2", "key_id", "Preset_Id", {}, {}, "preset_key");
    mModel->DeleteOrphans("Packs", "pack", "Preset_Id");
    mModel->DeleteOrphans("Subtypes_V2", "subtype_v2", "Preset_Id");
    mModel->DeleteOrphans("Types_V2", "type_v2", "Preset_Id");
    mModel->DeleteOrphans("Sound_Designers", "sound_designer", "Preset_Id");
    mModel->DeleteOrphans("Artists", "artist", "Preset_Id");
    // Depends on the link rows having been cleaned above. If the last preset using a
    // characteristic is gone, its link goes first, then the characteristic here, and then its type
    // below if nothing else uses it. In another order, stale rows would keep their parents in use.
    mModel->DeleteOrphans("Characteristics", "characteristic_key", "Preset_Characteristics");
    mModel->DeleteOrphans("Characteristics_Types", "type_key", "Characteristics");
    if (transaction)
        transaction->Commit();
}

bool PresetBrowserController::PresetExists(const PresetDataId& identity, bool matchFactory)
{
    return IsDatabaseAvailable() && mModel->CountPresetsNamed(identity, matchFactory) != 0;
}

std::string PresetBrowserController::GetPresetFilePath(const PresetDataId& identity, bool matchFactory)
{
    if (!IsDatabaseAvailable())
        return {};
    // An empty result thus means either that no database is available or whatever the model
    // returns for a preset it does not find.
    return mModel->GetPresetPathByName(identity, matchFactory);
}

// ---- Lookup names ----

std::vector<std::string> PresetBrowserController::GetPackNames(int32_t filter)
{
    std::vector<std::string> names;
    if (!IsDatabaseAvailable())
        return names;
    // Filter 0 asks for factory banks, 1 for user banks, and any other value sets no factory
    // condition.
    std::vector<std::string> conditions;
    if (filter == 0)
        conditions.emplace_back(" p.factory = 1");
    else if (filter == 1)
        conditions.emplace_back(" p.factory = 0");
    // Leaves out presets with instrument key 26 and mode 0, so a bank holding nothing else
    // disappears. The NULL test keeps banks without presets, for which the outer join supplies no
    // instrument key.
    if (filter == 0 || filter == 2)
        conditions.emplace_back(" (pi.instrument_key IS NULL OR NOT(pi.instrument_key = 26 AND pi.mode = 0))");
    SqlParameters values;
    const std::vector<std::string>& instruments = mModel->GetRegisteredInstrumentKeys();
    // A NULL key never matches IN, so once instruments are registered only banks with a preset for
    // one of them are listed.
    if (!instruments.empty()) {
        std::string clause = " pi.instrument_key IN (";
        for (size_t i = 0; i < instruments.size(); ++i) {
            // One placeholder per key: three keys give "(?,?,?)", with the values appended in the
            // same order.
            clause += i == 0 ? "?" : ",?";
            values.emplace_back(std::stoll(instruments[i]));
        }
        conditions.push_back(clause + ")");
    }
    std::string sql = "SELECT DISTINCT(p.name) FROM Packs p LEFT OUTER JOIN Preset_Id pi ON pi.pack = p.key_id ";
    for (size_t i = 0; i < conditions.size(); ++i)
        sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
    // Ordered by key, unlike GetBankNamesForInstrument, which sorts by name.
    sql += " ORDER BY p.key_id";
    mModel->GetDatabase().Execute(sql, values, NameListCallback, &names);
    return names;
}

std::vector<std::string> PresetBrowserController::GetBankNamesForInstrument(int32_t factoryFilter, int32_t modeFilter,
                                                                            uint32_t instrument)
{
    std::vector<std::string> names;
    if (!IsDatabaseAvailable())
        return names;
    // The WHERE can stand open because the hide_in_browser test always closes it, so each optional
    // filter may end in AND. The inner join leaves out banks without presets.
    std::string sql = "SELECT DISTINCT(t.name) FROM Packs t  INNER JOIN Preset_Id pi ON pi.pack = t.key_id WHERE";
    SqlParameters values;
    // The value 2 switches this filter off, as it does for the mode below. The stored flag is the
    // reverse of the argument: 0 selects factory = 1 and 1 selects factory = 0. Values must be
    // appended in the order their placeholders appear.
    if (factoryFilter != 2) {
        sql += " t.factory = ? AND";
        values.emplace_back(factoryFilter == 0 ? 1 : 0);
    }
    if (modeFilter != 2) {
        sql += " pi.mode = ? AND";
        values.emplace_back(modeFilter);
    }
    if (instrument != kAnyInstrument) {
        sql += " pi.instrument_key = ? AND";
        values.emplace_back(instrument);
    }
    sql += " (pi.hide_in_browser = 0)  ORDER BY LOWER(t.name) ASC";
    mModel->GetDatabase().Execute(sql, values, NameListCallback, &names);
    return names;
}

std::map<std::string, std::vector<std::string>> PresetBrowserController::GetCharacteristicsByGroup()
{
    // The built-in lists of the browser's instruments (the product's own when
    // it names none), merged: each group's names once, in list order, the
    // first instrument's first.
    std::vector<uint32_t> instruments = FindInstrumentIndices(mInstrumentNames);
    if (instruments.empty())
        instruments.push_back(kOwnInstrumentId);
    std::map<std::string, std::vector<std::string>> groups;
    // Creates the group on first use and keeps the first occurrence of each name. The linear
    // search preserves list order, which a set would lose.
    const auto addName = [&groups](const std::string& group, const std::string& name) {
        std::vector<std::string>& names = groups[group];
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    for (const uint32_t instrument : instruments)
        for (const auto& [group, names] : GetCharacteristicTable(instrument))
            for (const std::string& name : names)
                addName(group, name);
    // In sound design mode, or without a database, only the built-in names are offered.
    if (!IsDatabaseAvailable() || mPresetManager.IsSoundDesignMode())
        return groups;

    // Then the names the browser's presets carry beyond those, by lower-case
    // name; a group only the database knows is listed too.
    std::string sql = "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types ct ON "
                      "ct.key_id = c.type_key INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = "
                      "c.key_id INNER JOIN Preset_Id pi ON pi.key_id = pc.preset_key";
    SqlParameters values;
    const std::vector<std::string>& keys = mModel->GetRegisteredInstrumentKeys();
    if (!keys.empty()) {
        sql += " WHERE pi.instrument_key IN (";
        for (size_t i = 0; i < keys.size(); ++i) {
            sql += i == 0 ? "?" : ",?";
            values.emplace_back(std::stoll(keys[i]));
        }
        sql += ")";
    }
    // The sorting affects only what is appended. Built-in "Warm", "Dark" followed by database rows
    // "Airy", "Dark" gives "Warm", "Dark", "Airy".
    sql += " ORDER BY LOWER(c.name) ASC";
    std::vector<std::pair<std::string, std::string>> rows;
    mModel->GetDatabase().Execute(sql, values, PresetBrowserControllerPairRow, &rows);
    // Rows arrive as name then type, while addName takes the group first.
    for (const auto& [name, type] : rows)
        addName(type, name);
    return groups;
}

std::string PresetBrowserController::BuildSearchQuery(const std::string& table, const std::string& column,
                                                      int32_t variation)
{
    // Table and column are the schema's own names, never outside text.
    static const std::set<std::string> kTables = {"Packs", "Types_V2", "Subtypes_V2", "Sound_Designers", "Artists",
                                                  "Characteristics"};
    // Identifiers cannot be bound as parameters, so the column is joined into the SQL text and
    // must consist of letters, digits and underscores.
    const bool columnOk = !column.empty() && std::all_of(column.begin(), column.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_';
    });
    // The empty text signals a refusal, which SearchNames turns into an empty list.
    if (kTables.count(table) == 0 || !columnOk)
        return {};
    std::string sql = "SELECT DISTINCT(t.name) FROM " + table + " t ";
    // Presets reach characteristics through the link table, whereas the other tables are
    // referenced by a column of Preset_Id itself.
    if (table == "Characteristics")
        sql += "INNER JOIN Preset_Characteristics pc ON pc." + column +
               " = t.key_id LEFT  JOIN Preset_Id pi ON pi.key_id = pc.preset_key ";
    else
        sql += "LEFT JOIN Preset_Id pi ON pi." + column + " = t.key_id ";
    // These tests also discard names without a preset, since their joined columns are NULL. The
    // numbers come from integers, so they are written directly, leaving the LIKE pattern as the
    // only placeholder.
    sql += "WHERE pi.hide_in_browser = 0  AND pi.instrument_key = " + std::to_string(kOwnInstrumentId);
    if (variation > 0)
        sql += " AND pi.instrument_variation_key_id = " + std::to_string(variation);
    sql += " AND LOWER(t.name) LIKE ?";
    return sql;
}

std::vector<std::string> PresetBrowserController::SearchNames(const std::string& table, const std::string& column,
                                                              const std::string& text, int32_t limit, int32_t variation)
{
    std::vector<std::string> names;
    std::string sql = BuildSearchQuery(table, column, variation);
    if (sql.empty() || !IsDatabaseAvailable())
        return names;
    // The pattern has to be the first value because its placeholder precedes the one for LIMIT.
    SqlParameters parameters{BuildSearchPattern(text)};
    // A negative limit means no limit, while 0 is passed on and yields no rows.
    if (limit >= 0) {
        sql += " LIMIT ?";
        parameters.emplace_back(limit);
    }
    // A failed query may already have delivered some rows; they are dropped so that callers never
    // see a partial list.
    if (mModel->GetDatabase().Execute(sql, parameters, NameListCallback, &names) != 0)
        names.clear();
    return names;
}

} // namespace Vellmar::DuveZezorizIdo
