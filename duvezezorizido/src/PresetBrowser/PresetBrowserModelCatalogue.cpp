// PresetBrowserModel: lookup tables (packs, designers, artists, types, subtypes,
// instruments, variations, characteristics) and orphan clean-up.

#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"

#include <algorithm>
#include <array>

namespace Vellmar::DuveZezorizIdo {

namespace {

// "?, ?, ..." groups: count groups of width placeholders, e.g. "(?, ?), (?, ?)".
std::string Placeholders(size_t count, size_t width)
{
    std::string text;
    // One group takes width * 3 characters with its brackets and the separator between groups two
    // more, so this covers the whole text: two groups of two give "(?, ?), (?, ?)", 14 characters
    // in 20 reserved.
    text.reserve(count * (width * 3 + 4));
    for (size_t i = 0; i < count; ++i) {
        text += i == 0 ? "(" : ", (";
        for (size_t j = 0; j < width; ++j)
            text += j == 0 ? "?" : ", ?";
        text += ")";
    }
    return text;
}

void InsertNames(Database& database, const char* table, const std::set<std::string>& names)
{
    // With no names the statement would end after VALUES, which is a syntax error in SQL.
    if (names.empty())
        return;
    SqlParameters values(names.begin(), names.end());
    // A table name cannot be bound as a parameter, so it is joined into the text and must come
    // from a literal, as it does in the callers below. The names themselves are bound, one group
    // each, in the order of the set.
    database.Execute(std::string("INSERT OR IGNORE INTO ") + table + " (name) VALUES " +
                         Placeholders(names.size(), 1),
                     values);
}

// The schema's own table and column names: the only identifiers that
// DeleteOrphans writes into its statement.
bool IsSchemaIdentifier(const std::string& name)
{
    // The array size must match the number of names. With a larger size the last elements would be
    // null pointers, which cannot be compared with a std::string. The comparison is exact,
    // including upper and lower case.
    static const std::array<const char*, 40> known = {
        "Status", "Booleans", "Characteristics_Types", "Characteristics", "Instruments", "Types", "Types_V2",
        "Subtypes_V2", "Packs", "Sound_Designers", "Artists", "Preset_Id", "Preset_Characteristics", "Variations",
        "Playlists", "Preset_Playlists", "Preset_Metadata", "Tags", "Preset_Tags", "Tags_V2", "Preset_Tags_V2",
        "Playlists_V2", "Playlist_Presets", "Playlist_Songs", "Featured", "key_id", "pack", "sound_designer",
        "artist", "type", "type_v2", "subtype_v2", "type_key", "instrument_id", "instrument_key", "factory",
        "characteristic_key", "preset_key", "tag_key", "playlist_key"};
    return std::find(known.begin(), known.end(), name) != known.end();
}

} // namespace

// The insert leaves an existing row as it is, so the select that follows finds the key whether the
// pack is old or new. Name and flag identify a pack together: a factory and a user pack of the
// same name are looked up apart.
int32_t PresetBrowserModel::GetOrAddPackKey(const std::string& name, bool factory)
{
    // Returning before the insert keeps a nameless row out of Packs.
    if (name.empty())
        return 0;
    database->Execute("INSERT OR IGNORE INTO Packs (name, factory) VALUES (?, ?)", {name, factory});
    return database->ExecuteInt("SELECT key_id FROM Packs WHERE name = ? AND factory = ?", {name, factory});
}

int32_t PresetBrowserModel::GetOrAddSoundDesignerKey(const std::string& name)
{
    if (name.empty())
        return 0;
    database->Execute("INSERT OR IGNORE INTO Sound_Designers (name) VALUES (?)", {name});
    return database->ExecuteInt("SELECT key_id FROM Sound_Designers WHERE name = ?", {name});
}

int32_t PresetBrowserModel::GetOrAddArtistKey(const std::string& name)
{
    if (name.empty())
        return 0;
    database->Execute("INSERT OR IGNORE INTO Artists (name) VALUES (?)", {name});
    return database->ExecuteInt("SELECT key_id FROM Artists WHERE name = ?", {name});
}

// Works on Types_V2, the table GetTypeKey reads, so a type added here can be found at once by
// GetOrAddSubtypeKey.
int32_t PresetBrowserModel::GetOrAddTypeKey(const std::string& name)
{
    if (name.empty())
        return 0;
    database->Execute("INSERT OR IGNORE INTO Types_V2 (name) VALUES (?)", {name});
    return database->ExecuteInt("SELECT key_id FROM Types_V2 WHERE name = ?", {name});
}

// The type is looked up but not created: call GetOrAddTypeKey first, or a new type yields 0 here.
// An empty subtype is accepted and stored under its type; GetSubtypesOfType filters such names
// out.
int32_t PresetBrowserModel::GetOrAddSubtypeKey(const std::string& subtype, const std::string& type)
{
    if (type.empty())
        return 0;
    const std::string typeKey = GetTypeKey(type);
    if (typeKey.empty())
        return 0;
    // The check for an empty key has to come first, because std::stoll throws on text without a
    // number.
    const int64_t key = std::stoll(typeKey);
    database->Execute("INSERT OR IGNORE INTO Subtypes_V2 (name, type_key) VALUES (?, ?)", {subtype, key});
    // The same subtype name may stand under several types, so the name alone would not pick the
    // right row.
    return database->ExecuteInt("SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?", {subtype, key});
}

void PresetBrowserModel::AddPacks(const std::set<std::pair<std::string, bool>>& packs)
{
    if (packs.empty())
        return;
    // Two values per pack, in the column order of the statement: ("A", false) and ("B", true) are
    // bound as A, false, B, true to "(?, ?), (?, ?)".
    SqlParameters values;
    values.reserve(packs.size() * 2);
    for (const auto& [name, factory] : packs) {
        values.emplace_back(name);
        values.emplace_back(factory);
    }
    database->Execute("INSERT OR IGNORE INTO Packs (name,factory) VALUES " + Placeholders(packs.size(), 2), values);
}

void PresetBrowserModel::AddSoundDesigners(const std::set<std::string>& names)
{
    InsertNames(*database, "Sound_Designers", names);
}

// Changes the caller's set: the empty name is gone from it after the call.
void PresetBrowserModel::AddArtists(std::set<std::string>& names)
{
    names.erase(std::string());
    InsertNames(*database, "Artists", names);
}

void PresetBrowserModel::AddTypes(const std::set<std::string>& names) { InsertNames(*database, "Types_V2", names); }

// Fills Types, not Types_V2. The key lookups in this class go to Types_V2 and do not see names
// added here.
void PresetBrowserModel::AddLegacyTypes(const std::set<std::string>& names) { InsertNames(*database, "Types", names); }

void PresetBrowserModel::AddSubtypes(const std::set<std::pair<std::string, std::string>>& subtypes)
{
    SqlParameters values;
    values.reserve(subtypes.size() * 2);
    size_t count = 0;
    // The set is sorted by subtype first, so equal types are not neighbours. The map keeps the key
    // of each type, and an empty text for an unknown one, so a type is queried once per call.
    std::map<std::string, std::string> typeKeys;
    for (const auto& [subtype, type] : subtypes) {
        auto found = typeKeys.find(type);
        if (found == typeKeys.end())
            found = typeKeys.emplace(type, GetTypeKey(type)).first;
        if (found->second.empty()) {
            // One unknown type costs only its own subtypes.
            CLog::Log(kDatabaseLogCategory, 3, "Subtype skipped: its type is not in the catalogue.");
            continue;
        }
        values.emplace_back(subtype);
        values.emplace_back(std::stoll(found->second));
        // Counts the pairs that were kept, since skipped ones bind no values. With two pairs, one
        // of an unknown type, the statement needs one group and not subtypes.size() groups.
        ++count;
    }
    if (count == 0)
        return;
    database->Execute("INSERT OR IGNORE INTO Subtypes_V2 (name,type_key) VALUES " + Placeholders(count, 2), values);
}

// Rows are added in one statement, then the variations one by one. Unlike AddInstrument, this
// leaves an instrument row that already exists unchanged.
void PresetBrowserModel::AddInstrumentsAndVariations(const std::set<uint32_t>& instruments)
{
    if (instruments.empty())
        return;
    SqlParameters values;
    values.reserve(instruments.size() * 5);
    for (const uint32_t index : instruments) {
        const InstrumentEntry* entry = GetInstrumentEntry(index);
        values.emplace_back(index);
        // An index without a table entry still gets a row, with an empty name and version 0.
        values.emplace_back(entry != nullptr ? entry->name : std::string());
        values.emplace_back(GetInstrumentDisplayName(index));
        values.emplace_back(entry != nullptr ? entry->majorVersion : 0u);
        values.emplace_back(GetInstrumentKind(index));
    }
    database->Execute("INSERT OR IGNORE INTO Instruments (key_id, name, display_name, version, category_id) VALUES " +
                          Placeholders(instruments.size(), 5),
                      values);
    for (const uint32_t index : instruments) {
        const auto& variations = InstrumentVariations();
        const auto found = variations.find(index);
        // An instrument without a variation list gets the single variation 0; one with three
        // entries gets 0, 1 and 2.
        if (found == variations.end()) {
            GetVariationKey(0, index, true);
            continue;
        }
        for (size_t v = 0; v < found->second.size(); ++v)
            GetVariationKey(static_cast<int32_t>(v), index, true);
    }
    // Removes variations whose instrument_id matches no key_id in Instruments. It must follow the
    // insert above, or the variations of instruments just being added would count as orphans.
    DeleteOrphans("Variations", "key_id", "Instruments", {}, {}, "instrument_id");
}

void PresetBrowserModel::AddInstrument(uint32_t index)
{
    // A preset passes 0 for a part without an instrument, and that must not create a row.
    if (index == 0)
        return;
    const InstrumentEntry* entry = GetInstrumentEntry(index);
    // Replacing refreshes name, display name and version of a known instrument. The key is the
    // index itself, so references to the instrument stay valid.
    database->Execute("INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, category_id) VALUES "
                      "(?, ?, ?, ?, ?)",
                      {index, entry != nullptr ? entry->name : std::string(), GetInstrumentDisplayName(index),
                       std::to_string(entry != nullptr ? entry->majorVersion : 0u), GetInstrumentKind(index)});
}

// Finds the key of a variation and, if create is set, also adds or renames its row. The key is
// read before any insert, so a call that adds the row returns 0; the callers that pass true ignore
// the result.
int32_t PresetBrowserModel::GetVariationKey(int32_t variation, uint32_t instrument, bool create)
{
    const InstrumentEntry* entry = GetInstrumentEntry(instrument);
    std::string name = entry != nullptr ? entry->name : std::string();
    std::string displayName = GetInstrumentDisplayName(instrument);
    const auto& variations = InstrumentVariations();
    const auto found = variations.find(instrument);
    if (found != variations.end()) {
        // An index outside the list ends here, before any query, so no row is made for it.
        if (variation < 0 || variation >= static_cast<int32_t>(found->second.size()))
            return 1;
        name = displayName = found->second[size_t(variation)];
    } else {
        // Without a list there is one variation, named after the instrument: asking for index 3
        // reads or creates index 0.
        variation = 0;
    }
    std::vector<std::string> row;
    int32_t columns = -1;
    RowValues values{{}, &columns};
    database->Execute("SELECT key_id,name FROM Variations WHERE variation_idx = ? AND instrument_id = ?",
                      {variation, instrument}, RowValuesCallback, &values);
    const int32_t key = values.first.empty() ? 0 : std::atoi(values.first[0].c_str());
    // A changed name is written into the existing row, so its key stays the same for the presets
    // that store it.
    if (create && !values.first.empty() && (values.first.size() < 2 || values.first[1] != name))
        database->Execute("UPDATE Variations SET name = ?, display_name = ? WHERE key_id = ?", {name, displayName, key});
    if (create && values.first.empty())
        database->Execute("INSERT OR IGNORE INTO Variations (name, display_name, variation_idx, instrument_id) VALUES "
                          "(?, ?, ?, ?)",
                          {name, displayName, variation, instrument});
    return key;
}

// Looks up without adding, unlike GetOrAddPackKey. The key comes back as text, empty if there is
// no such pack.
std::string PresetBrowserModel::GetPackKey(const std::string& name, bool factory)
{
    std::string key;
    if (!name.empty())
        database->Execute("SELECT key_id FROM Packs WHERE name = ? AND factory = ?", {name, factory},
                          SingleTextCallback, &key);
    return key;
}

std::string PresetBrowserModel::GetTypeKey(const std::string& name)
{
    std::string key;
    if (!name.empty())
        database->Execute("SELECT key_id FROM Types_V2 WHERE name = ?", {name}, SingleTextCallback, &key);
    return key;
}

// Needs both names; an empty or unknown type also gives an empty key, because GetTypeKey returns
// one.
std::string PresetBrowserModel::GetSubtypeKey(const std::string& subtype, const std::string& type)
{
    std::string key;
    if (subtype.empty())
        return key;
    const std::string typeKey = GetTypeKey(type);
    if (typeKey.empty())
        return key;
    database->Execute("SELECT key_id FROM Subtypes_V2 WHERE name = ? AND type_key = ?", {subtype, std::stoll(typeKey)},
                      SingleTextCallback, &key);
    return key;
}

std::string PresetBrowserModel::GetCharacteristicTypeKey(const std::string& name)
{
    std::string key;
    if (!name.empty())
        database->Execute("SELECT key_id FROM Characteristics_Types WHERE name = ?", {name}, SingleTextCallback, &key);
    return key;
}

// Deletes the rows of table whose key no row of referencingTable uses. With "Packs", "pack" and
// "Preset_Id" the statement is DELETE FROM Packs WHERE key_id NOT IN the pack values of Preset_Id.
// If nothing refers to the table, all rows that meet the condition go.
void PresetBrowserModel::DeleteOrphans(const std::string& table, const std::string& referencingColumn,
                                       const std::string& referencingTable, const std::string& conditionColumn,
                                       const SqlValue& conditionValue, const std::string& column)
{
    const std::string keyColumn = column.empty() ? "key_id" : column;
    // Identifiers cannot be bound, so they are checked before they become part of the statement;
    // an unknown one means that nothing is deleted.
    for (const std::string* name : {&table, &referencingColumn, &referencingTable, &keyColumn})
        if (!IsSchemaIdentifier(*name)) {
            CLog::Log(kDatabaseLogCategory, 4, "DeleteOrphans: not a table or column of the schema.");
            return;
        }
    // A NULL among the referencing values would make NOT IN match no row.
    std::string sql = "DELETE FROM " + table + " WHERE " + keyColumn + " NOT IN (SELECT DISTINCT " +
                      referencingColumn + " FROM " + referencingTable + " WHERE " + referencingColumn +
                      " IS NOT NULL)";
    SqlParameters values;
    if (!conditionColumn.empty()) {
        if (!IsSchemaIdentifier(conditionColumn)) {
            CLog::Log(kDatabaseLogCategory, 4, "DeleteOrphans: not a column of the schema.");
            return;
        }
        // Narrows the deletion: "factory" with the value false spares orphans whose flag is set.
        // The column is written into the text, the value is bound.
        sql += " AND " + conditionColumn + " = ?";
        values.emplace_back(std::string(), conditionValue);
    }
    database->Execute(sql, values);
}

void PresetBrowserModel::AddCharacteristics(const std::map<std::string, std::vector<std::string>>& characteristics)
{
    for (const auto& [type, names] : characteristics) {
        // A type without names gets no row of its own either.
        if (names.empty())
            continue;
        std::string typeKey = GetCharacteristicTypeKey(type);
        if (typeKey.empty()) {
            database->Execute("INSERT OR IGNORE INTO Characteristics_Types (name) VALUES (?)", {type});
            // The insert does not hand back the key, so the type is looked up again.
            typeKey = GetCharacteristicTypeKey(type);
        }
        // Only this type is given up. Going on would pass an empty text to std::stoll, which
        // throws.
        if (typeKey.empty()) {
            CLog::Log(kDatabaseLogCategory, 4, "Characteristic type could not be added.");
            continue;
        }
        // The type key is repeated for each name: names A and B under type key 4 are bound as A,
        // 4, B, 4.
        SqlParameters values;
        values.reserve(names.size() * 2);
        for (const std::string& name : names) {
            values.emplace_back(name);
            values.emplace_back(std::stoll(typeKey));
        }
        database->Execute("INSERT OR IGNORE INTO Characteristics (name, type_key) VALUES " +
                              Placeholders(names.size(), 2),
                          values);
    }
}

} // namespace Vellmar::DuveZezorizIdo
