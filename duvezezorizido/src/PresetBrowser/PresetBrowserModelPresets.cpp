// PresetBrowserModel: preset records, queries, favourites and renames.

#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"

#include <algorithm>
#include <cctype>
#include <locale>

namespace Vellmar::DuveZezorizIdo {

namespace {

// A key passed as decimal text, bound as the integer it names (a text that
// is not a number is bound as text and matches no key).
SqlParameter KeyOf(const std::string& key)
{
    // Empty text is bound as text, so as a key it matches no row.
    if (key.empty())
        return SqlParameter(key);
    size_t start = key[0] == '-' ? 1 : 0;
    // The digit test is needed because std::stoll would read "12abc" as 12 and so hit a different
    // row. "-7" passes. A lone "-" is caught by the first condition, since all_of is true for an
    // empty range. The unsigned char keeps std::isdigit defined for bytes above 127.
    if (start == key.size() || !std::all_of(key.begin() + long(start), key.end(), [](unsigned char c) {
            return std::isdigit(c) != 0;
        }))
        return SqlParameter(key);
    // A text of digits alone can still be too large for 64 bits, such as one with 20 digits;
    // std::stoll then throws and the text is bound instead.
    try {
        return SqlParameter(static_cast<int64_t>(std::stoll(key)));
    } catch (const std::exception&) {
        return SqlParameter(key);
    }
}

// Result of the path lookup in AddOrUpdatePreset. A key that is still empty after the query means
// that no preset has that path.
struct KeyAndHidden
{
    std::string key;
    bool hidden = false;
};

int KeyAndHiddenCallback(void* argument, int count, char** values, char**)
{
    // The select must ask for exactly the key and the flag, in this order; with another number of
    // columns the row is ignored.
    if (count == 2) {
        auto* row = static_cast<KeyAndHidden*>(argument);
        row->key = values[0] != nullptr ? values[0] : "";
        // Only the text "0" means visible; NULL and other values count as hidden.
        row->hidden = values[1] == nullptr || std::string(values[1]) != "0";
    }
    // A value other than 0 would stop the query.
    return 0;
}

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    // A default std::locale is a copy of the global one, so the order follows the program's locale
    // settings for upper case.
    const std::locale locale;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char ca = std::toupper(a[i], locale);
        const char cb = std::toupper(b[i], locale);
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    }
    // If one name is the start of the other, the shorter comes first: "Bass" before "Bass 2".
    return a.size() < b.size();
}

} // namespace

// Stores a preset under its normalised path: a known path updates the row and keeps its key, a new
// path inserts one. Lookup rows come first because the preset row stores their keys. No
// transaction is opened here.
int64_t PresetBrowserModel::AddOrUpdatePreset(const PresetDataId& identity, const std::string& path,
                                              uint64_t saveTime)
{
    AddInstrument(identity.instrumentId);
    AddInstrument(identity.part1InstrumentId);
    AddInstrument(identity.part2InstrumentId);

    // An empty name is key 0: no lookup row stands for "none".
    const int64_t pack = GetOrAddPackKey(identity.bankName, identity.factory);
    const int64_t designer = GetOrAddSoundDesignerKey(identity.soundDesigner);
    const int64_t artist = GetOrAddArtistKey(identity.artist);
    const int64_t type = GetOrAddTypeKey(identity.type);
    // Must follow the line for the type, because a subtype is only stored under a type that is
    // already in the table.
    const int64_t subtype = GetOrAddSubtypeKey(identity.subtype, identity.type);
    // Variations are looked up, not created. One that AddInstrumentsAndVariations has not stored
    // yet gives key 0.
    const int64_t variation = GetVariationKey(identity.variationIndex, identity.instrumentId, false);
    const int64_t variation1 = GetVariationKey(identity.part1VariationIndex, identity.part1InstrumentId, false);
    const int64_t variation2 = GetVariationKey(identity.part2VariationIndex, identity.part2InstrumentId, false);

    // The order of the columns of InsertPreset and UpdatePreset.
    const SqlParameters keys = {type, subtype, designer, artist, pack, variation, variation1, variation2};

    // One form of each path: the lookup and the stored row use the same text.
    const std::string normalised = NormalizePath(path, true);
    KeyAndHidden found;
    database->Execute("SELECT key_id, hide_in_browser FROM Preset_Id WHERE file_path = ?", {normalised},
                      KeyAndHiddenCallback, &found);
    int64_t key = 0;
    if (!found.key.empty()) {
        // The stored hidden flag is handed back to the update, so saving a preset again does not
        // change its visibility.
        UpdatePreset(found.key, identity, normalised, saveTime, keys, found.hidden);
        key = std::stoll(found.key);
    } else {
        key = InsertPreset(identity, normalised, saveTime, keys);
    }
    // Adds the names to the lookup tables only. The links to the preset are made by
    // LinkPresetToCharacteristics, which is a separate call.
    AddCharacteristics(identity.characteristics);
    return key;
}

// The positions in keys are fixed by AddOrUpdatePreset: 0 type, 1 subtype, 2 designer, 3 artist, 4
// pack, 5 variation, 6 and 7 the variations of the two parts. A change there must be made here and
// in UpdatePreset too.
int64_t PresetBrowserModel::InsertPreset(const PresetDataId& identity, const std::string& path, uint64_t saveTime,
                                         const SqlParameters& keys)
{
    // The 0 goes to the column type; the key of the type goes to type_v2, with the subtype right
    // after it.
    SqlParameters values = {identity.name, 0};
    values.insert(values.end(), keys.begin(), keys.begin() + 2);
    // These 18 values and the four before them match the 22 columns by position alone. The last
    // one makes a playlist's preset start out hidden.
    values.insert(values.end(), {identity.instrumentId, keys[2], keys[3], keys[4], keys[5], path,
                                 std::to_string(saveTime), identity.comment, identity.mode,
                                 identity.part1InstrumentId, identity.part2InstrumentId, keys[6], keys[7],
                                 identity.instrumentVersion, identity.part1InstrumentVersion,
                                 identity.part2InstrumentVersion, identity.liked, identity.playlistPreset != 0});
    database->Execute("INSERT OR REPLACE INTO Preset_Id (name, type, type_v2, subtype_v2, instrument_key, "
                      "sound_designer, artist, pack, instrument_variation_key_id, file_path, time_last_save, "
                      "comment, mode, instrument_key_part1, instrument_key_part2, instrument_variation_part1_key_id, "
                      "instrument_variation_part2_key_id, instrument_version, instrument_version_part1, "
                      "instrument_version_part2, favorite, hide_in_browser) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      values);
    // The key is read back by path, which also covers a replaced row that received a new key.
    const int64_t key = database->ExecuteInt("SELECT key_id FROM Preset_Id WHERE file_path = ?", {path});
    // Metadata rows need a real preset key, so they are left out if the row was not found.
    if (key != 0)
        ReplacePresetMetadata(std::to_string(key), identity.metadata);
    return key;
}

// Builds the SET list and the values side by side, so each added column needs its value at the
// same point. Empty name, path and version texts leave the stored ones alone, whereas an empty
// comment does overwrite.
void PresetBrowserModel::UpdatePreset(const std::string& key, const PresetDataId& identity, const std::string& path,
                                      uint64_t saveTime, const SqlParameters& keys, bool hidden)
{
    std::string sql = "UPDATE Preset_Id SET time_last_save = ?, sound_designer = ?, artist = ?, favorite = ?, "
                      "comment = ?, type_v2 = ?, subtype_v2 = ?, pack = ?, instrument_variation_key_id = ?";
    SqlParameters values = {std::to_string(saveTime), keys[2], keys[3], identity.liked, identity.comment,
                            keys[0],                  keys[1], keys[4], keys[5]};
    if (!identity.name.empty()) {
        sql += ", name = ?";
        values.emplace_back(identity.name);
    }
    if (!path.empty()) {
        sql += ", file_path = ?";
        values.emplace_back(path);
    }
    sql += ", mode = ?, instrument_key = ?, instrument_key_part1 = ?, instrument_key_part2 = ?, "
           "instrument_variation_part1_key_id = ?, instrument_variation_part2_key_id = ?, hide_in_browser = ?";
    values.insert(values.end(), {identity.mode, identity.instrumentId, identity.part1InstrumentId,
                                 identity.part2InstrumentId, keys[6], keys[7], hidden});
    // The three version columns share the rule for empty texts: with only part 1 filled in, just
    // instrument_version_part1 is added to the statement.
    for (const auto& [column, text] : {std::pair<const char*, const std::string*>{"instrument_version",
                                                                                   &identity.instrumentVersion},
                                       {"instrument_version_part1", &identity.part1InstrumentVersion},
                                       {"instrument_version_part2", &identity.part2InstrumentVersion}})
        if (!text->empty()) {
            sql += std::string(", ") + column + " = ?";
            values.emplace_back(*text);
        }
    sql += " WHERE key_id = ?";
    // The key is bound last because its placeholder is the last in the text.
    values.push_back(KeyOf(key));
    database->Execute(sql, values);
    ReplacePresetMetadata(key, identity.metadata);
}

// Deletes and writes anew, so that entries no longer in the map disappear. An empty map clears the
// preset's metadata.
void PresetBrowserModel::ReplacePresetMetadata(const std::string& key,
                                               const std::map<std::string, std::string>& metadata)
{
    database->Execute("DELETE FROM Preset_Metadata WHERE preset_key = ?", {KeyOf(key)});
    if (metadata.empty())
        return;
    std::string sql = "INSERT OR REPLACE INTO Preset_Metadata (preset_key, name, value) VALUES ";
    SqlParameters values;
    values.reserve(metadata.size() * 3);
    bool first = true;
    for (const auto& [name, value] : metadata) {
        // One group per entry, three values each: two entries give "(?, ?, ?), (?, ?, ?)" and six
        // values, with the preset key repeated in each group.
        sql += first ? "(?, ?, ?)" : ", (?, ?, ?)";
        first = false;
        values.push_back(KeyOf(key));
        values.emplace_back(name);
        values.emplace_back(value);
    }
    database->Execute(sql, values);
}

// Replaces the characteristic links of a preset. The caller fills cache beforehand with the keys
// from the Characteristics table; nothing is looked up here.
void PresetBrowserModel::LinkPresetToCharacteristics(
    const std::string& key, const std::map<std::string, std::vector<std::string>>& characteristics,
    std::map<std::pair<std::string, std::string>, int32_t>& cache)
{
    database->Execute("DELETE FROM Preset_Characteristics WHERE preset_key = ?", {KeyOf(key)});
    for (const auto& [type, names] : characteristics) {
        if (names.empty())
            continue;
        std::string sql = "INSERT OR IGNORE INTO Preset_Characteristics (preset_key, characteristic_key) VALUES ";
        SqlParameters values;
        for (const std::string& name : names) {
            // The cache is indexed by name first and type second, the reverse of the nesting of
            // the map. A missing pair reads as 0, and operator[] also adds it to the caller's
            // cache with that value.
            const int32_t characteristic = cache[{name, type}];
            if (characteristic == 0) {
                CLog::LogConditionFailed(kDatabaseLogCategory, "characteristicKey != 0", __FILE__, __LINE__,
                                         "[PresetBrowserModel::LinkPresetToCharacteristics] ",
                                         "Some characteristics are missing in the database");
                // Leaves the whole method: types handled earlier keep their new links, while this
                // type and the later ones get none.
                return;
            }
            // Tested before the values are added, so the first group goes without a comma.
            sql += values.empty() ? "(?, ?)" : ", (?, ?)";
            values.push_back(KeyOf(key));
            values.emplace_back(characteristic);
        }
        database->Execute(sql, values);
    }
}

void PresetBrowserModel::DeletePreset(const std::string& key, bool transaction)
{
    // The guard has to live until the end of the method, yet exist only on request, hence the
    // pointer. With transaction false, grouping the deletes is up to the caller.
    std::unique_ptr<ScopedTransaction> guard;
    if (transaction)
        guard = std::make_unique<ScopedTransaction>(*database);
    const SqlParameters keyValue = {KeyOf(key)};
    // Featured and playlist rows that name the preset stay: the featured
    // file and the playlist files own them.
    for (const char* table : {"Preset_Characteristics", "Preset_Metadata", "Preset_Tags_V2"})
        database->Execute(std::string("DELETE FROM ") + table + " WHERE preset_key = ?", keyValue);
    // The preset's own row goes last, after the rows that refer to it.
    database->Execute("DELETE FROM Preset_Id WHERE key_id = ?", keyValue);
    if (guard)
        guard->Commit();
}

// The path is compared as given, so it must already have the form that AddOrUpdatePreset stores,
// NormalizePath with true. An unknown path gives an empty key.
std::string PresetBrowserModel::GetPresetKeyFromPath(const std::string& path)
{
    std::string key;
    database->Execute("SELECT key_id FROM Preset_Id WHERE file_path = ?", {path}, SingleTextCallback, &key);
    return key;
}

void PresetBrowserModel::SetFavorite(const std::string& key, bool favorite)
{
    if (!key.empty())
        database->Execute("UPDATE Preset_Id SET favorite = ? WHERE key_id = ?", {favorite, KeyOf(key)});
}

void PresetBrowserModel::SetFavorites(const std::vector<std::string>& keys, bool favorite)
{
    if (keys.empty())
        return;
    // Sets all presets with one statement: two keys give "IN ( ?,? )". The flag is bound first
    // because its placeholder comes first.
    std::string sql = "UPDATE Preset_Id SET favorite = ? WHERE key_id IN ( ";
    SqlParameters values = {favorite};
    for (size_t i = 0; i < keys.size(); ++i) {
        sql += i == 0 ? "?" : ",?";
        values.push_back(KeyOf(keys[i]));
    }
    database->Execute(sql + " )", values);
}

// Counts visible presets by name, instrument and bank. The inner join leaves out a preset whose
// pack key has no row in Packs, such as key 0 for an empty bank name.
uint32_t PresetBrowserModel::CountPresetsNamed(const PresetDataId& identity, bool compareFactory)
{
    std::string sql = "SELECT count(*) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.name = ? "
                      " AND pi.instrument_key = ?  AND pi.hide_in_browser = 0  AND p.name = ?";
    SqlParameters values = {identity.name, identity.instrumentId, identity.bankName};
    // Without this condition a factory and a user bank of the same name are counted together.
    if (compareFactory) {
        sql += " AND p.factory = ?";
        values.emplace_back(identity.factory);
    }
    uint32_t count = 0;
    uint32_t* target = &count;
    // A failed query counts as no presets.
    if (database->Execute(sql, values, SingleUIntCallback, &target) != 0)
        return 0;
    return count;
}

std::string PresetBrowserModel::GetPresetPathByName(const PresetDataId& identity, bool compareFactory)
{
    // A playlist's preset is no file of the catalogue; the database key is not consulted.
    if (identity.playlistPreset != 0)
        return {};
    std::string sql = "SELECT file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack "
                      " WHERE pi.name = ?  AND pi.instrument_key = ? AND p.name = ?  AND pi.hide_in_browser = 0";
    // The values follow the placeholders: name, instrument, bank, and the factory flag if it is
    // compared.
    SqlParameters values = {identity.name, identity.instrumentId, identity.bankName};
    if (compareFactory) {
        sql += " AND p.factory = ?";
        values.emplace_back(identity.factory);
    }
    std::string path;
    database->Execute(sql, values, SingleTextCallback, &path);
    return path;
}

// The column is joined into the text because it cannot be bound, so callers must pass a literal.
// Sorting by key_id gives the lists of paths and names the same row order.
std::vector<std::string> PresetBrowserModel::GetBankPresetColumn(const char* column, const std::string& bankName,
                                                                bool factory, uint32_t instrument)
{
    std::vector<std::string> values;
    database->Execute(std::string("SELECT ") + column +
                          " FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.instrument_key = ? "
                          "AND p.name = ? AND p.factory = ? AND pi.hide_in_browser = 0 ORDER BY pi.key_id",
                      {instrument, bankName, factory}, NameListCallback, &values);
    return values;
}

std::vector<std::string> PresetBrowserModel::GetBankPresetPaths(const std::string& bankName, bool factory,
                                                               uint32_t instrument)
{
    return GetBankPresetColumn("pi.file_path", bankName, factory, instrument);
}

std::vector<std::string> PresetBrowserModel::GetBankPresetNames(const std::string& bankName, bool factory,
                                                               uint32_t instrument)
{
    return GetBankPresetColumn("pi.name", bankName, factory, instrument);
}

// Takes the instrument first, unlike GetBankPresetNames, and always asks for the factory bank.
std::vector<std::string> PresetBrowserModel::GetFactoryBankPresetNames(uint32_t instrument, const std::string& bankName)
{
    return GetBankPresetColumn("pi.name", bankName, true, instrument);
}

// Joins the subtypes that stored presets use with the built-in ones. The instrument selects the
// built-in table only; the query covers presets of all instruments.
std::vector<std::string> PresetBrowserModel::GetSubtypesOfType(const std::string& type, uint32_t instrument)
{
    const std::string typeKey = GetTypeKey(type);
    RowValues rows{{}, nullptr};
    // The join with Preset_Id drops subtypes that no preset uses. For an unknown type the key is
    // empty and matches nothing, so just the built-in names remain.
    database->Execute("SELECT DISTINCT(st.name) FROM Subtypes_V2 st  INNER JOIN Preset_Id pi ON pi.subtype_v2 = "
                      "st.key_id  INNER JOIN Types_V2 t ON t.key_id = st.type_key  WHERE t.key_id = ?  AND st.name "
                      "!= ''",
                      {KeyOf(typeKey)}, RowValuesCallback, &rows);
    std::vector<std::string> names = std::move(rows.first);
    const auto& table = GetSubtypeTable(instrument);
    const auto builtIn = table.find(type);
    if (builtIn != table.end())
        for (const std::string& name : builtIn->second)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    // Names that differ only in case are both kept by the exact comparison above. They rank as
    // equal here, and the stable sort leaves the stored name before the built-in one.
    std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

// Changes the path in place, so the key and the rows that refer to it stay valid. Both paths must
// have the stored form.
void PresetBrowserModel::UpdatePresetPath(const std::string& oldPath, const std::string& newPath)
{
    database->Execute("UPDATE Preset_Id SET file_path = ? WHERE file_path = ?", {newPath, oldPath});
}

void PresetBrowserModel::RenamePreset(const std::string& oldPath, const std::string& newName,
                                      const std::string& newPath)
{
    // Name and path change in one statement, so the row never holds one without the other.
    database->Execute("UPDATE Preset_Id SET name = ?, file_path = ? WHERE file_path = ?", {newName, newPath, oldPath});
}

void PresetBrowserModel::RenamePack(const std::string& oldName, const std::string& newName)
{
    // Presets refer to a pack by key, so their rows need no change.
    database->Execute("UPDATE Packs SET name = ? WHERE name = ?", {newName, oldName});
}

std::string PresetBrowserModel::GetRelativePresetPath(const std::string& path) const
{
    const std::string normalised = NormalizePath(path, false);
    const std::string folder = NormalizePath(databaseFolder.string(), true);
    // Only a path below the preset root has a relative form.
    if (folder.empty() || normalised.size() <= folder.size() + 1 || normalised.compare(0, folder.size(), folder) != 0 ||
        normalised[folder.size()] != '/') {
        CLog::Log(kDatabaseLogCategory, 3, "GetRelativePresetPath: the path is not below the preset root.");
        return {};
    }
    // The slash after the root is kept: with the root "/data/presets", the path
    // "/data/presets/Bank/a" becomes "/Bank/a". The test for that slash is what rejects
    // "/data/presets2/a", which merely begins with the same text.
    return normalised.substr(folder.size());
}

} // namespace Vellmar::DuveZezorizIdo
