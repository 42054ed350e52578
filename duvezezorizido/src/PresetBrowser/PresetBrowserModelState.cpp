// PresetBrowserModel: current preset, result rows, lookup caches and status values.

#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"

#include <chrono>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Tracks the current preset against the result rows and reads lookup maps and status values from
// the database. Selections go through SelectCurrentPreset, which sets identity, path and index
// together; ApplyPendingSelection and the two searches for a valid row pick the row for it.
// Queries pass their target to a row callback as an untyped pointer, so target type, callback and
// column order must agree. ExchangeDatabaseUpdateStatus combines GetStatusValue and
// SetStatusValue, which turn a DatabaseError into a result code.
int32_t ToKey(const char* text) { return static_cast<int32_t>(std::stol(text != nullptr ? text : "", nullptr, 10)); }
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Map has to be the exact type behind the pointer, since the cast is unchecked. The key column
// must hold a number, because ToKey throws on null or empty text.
template <typename Map>
int NameKeyRow(void* argument, int count, char** values, char**)
{
    if (count >= 2)
        (*static_cast<Map*>(argument))[OrEmpty(values[0])] = ToKey(values[1]);
    return 0;
}

// A pack is identified by name and factory flag together, as in the table's unique constraint.
// Only the text "1" counts as factory; "0" and null both give false.
int PackRow(void* argument, int count, char** values, char**)
{
    if (count >= 3)
        (*static_cast<decltype(PresetBrowserLookupCache::packs)*>(argument))[{OrEmpty(values[0]),
                                                                               std::string(OrEmpty(values[1])) == "1"}] =
            ToKey(values[2]);
    return 0;
}

// The same subtype name may occur under several types, so the type key is part of the map key: the
// row Pluck, 3, 17 becomes {Pluck, 3} -> 17.
int SubtypeRow(void* argument, int count, char** values, char**)
{
    if (count >= 3)
        (*static_cast<decltype(PresetBrowserLookupCache::subtypes)*>(argument))[{OrEmpty(values[0]),
                                                                                  ToKey(values[1])}] = ToKey(values[2]);
    return 0;
}

int CharacteristicRow(void* argument, int count, char** values, char**)
{
    if (count >= 3)
        (*static_cast<decltype(PresetBrowserLookupCache::characteristics)*>(argument))[{OrEmpty(values[0]),
                                                                                         OrEmpty(values[1])}] =
            ToKey(values[2]);
    return 0;
}

// The inner join leaves out characteristics without a matching type. CharacteristicRow depends on
// this column order.
constexpr const char* kCharacteristicsQuery = "SELECT c.name, ct.name, c.key_id FROM Characteristics c INNER JOIN "
                                              "Characteristics_Types ct ON ct.key_id = c.type_key";

std::string NowSecondsText()
{
    return std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

struct StatusRow
{
    std::string* value;
    uint64_t* timestamp;
};

int StatusCallback(void* argument, int count, char** values, char**)
{
    if (count != 2)
        return 0;
    auto* row = static_cast<StatusRow*>(argument);
    *row->value = OrEmpty(values[0]);
    *row->timestamp = std::stoull(OrEmpty(values[1]), nullptr, 10);
    return 0;
}

} // namespace

// An empty path clears the selection, while an instrument id of 0 leaves it untouched. Only a
// completed selection discards the pending index.
void PresetBrowserModel::SelectCurrentPreset(const PresetDataId& identity, const std::string& path, int32_t index)
{
    if (path.empty()) {
        ResetCurrentPreset();
        return;
    }
    if (identity.instrumentId == 0)
        return;
    currentPreset = identity;
    currentPresetPath = path;
    currentIndex = index;
    pendingIndex = -1;
}

void PresetBrowserModel::ResetCurrentPreset()
{
    currentPreset = PresetDataId();
    currentPresetPath.clear();
    currentIndex = -1;
}

void PresetBrowserModel::ClearResults()
{
    resultRows.clear();
    pendingIndex = -1;
}

// Uses up the pending index, so a second call returns currentIndex. An index outside the rows
// gives -1 and keeps the current preset.
int32_t PresetBrowserModel::ApplyPendingSelection()
{
    const int32_t pending = pendingIndex;
    pendingIndex = -1;
    if (pending == -1)
        return currentIndex;
    if (pending < 0 || pending >= static_cast<int32_t>(resultRows.size()))
        return -1;
    const PresetBrowserRow& row = resultRows[size_t(pending)];
    SelectCurrentPreset(row.identity, row.filePath, pending);
    return pending;
}

// Indices outside the rows are dropped, so results need not line up with the input: {0, 99, 2} on
// five rows gives two paths.
std::vector<std::string> PresetBrowserModel::GetPresetPathsAtIndices(const std::vector<int32_t>& indices) const
{
    std::vector<std::string> paths;
    for (const int32_t index : indices)
        if (index >= 0 && index < static_cast<int32_t>(resultRows.size()))
            paths.push_back(resultRows[size_t(index)].filePath);
    return paths;
}

// Compares bank and preset name only, not the instrument. Checking the hint first saves the scan
// and, among rows with equal names, keeps the hinted one.
int32_t PresetBrowserModel::FindResultIndex(const PresetDataId& identity, int32_t hint) const
{
    auto matches = [&](const PresetBrowserRow& row) {
        return row.identity.bankName == identity.bankName && row.identity.name == identity.name;
    };
    if (hint >= 0 && hint < static_cast<int32_t>(resultRows.size()) && matches(resultRows[size_t(hint)]))
        return hint;
    for (size_t i = 0; i < resultRows.size(); ++i)
        if (matches(resultRows[i]))
            return static_cast<int32_t>(i);
    return -1;
}

// Rows without a path are passed over, because selecting one would reset the current preset. If
// none qualifies, the selection stays as it was.
void PresetBrowserModel::SelectFirstValidFrom(int32_t start)
{
    if (start < 0)
        return;
    for (size_t i = size_t(start); i < resultRows.size(); ++i)
        if (!resultRows[i].filePath.empty()) {
            SelectCurrentPreset(resultRows[i].identity, resultRows[i].filePath, static_cast<int32_t>(i));
            return;
        }
}

// Searches towards index 0. Here a start past the last row is rejected, not moved back to the end.
void PresetBrowserModel::SelectLastValidFrom(int32_t start)
{
    if (start < 0 || start >= static_cast<int32_t>(resultRows.size()))
        return;
    // The counter is signed so that it can reach -1 and end the loop.
    for (int32_t i = start; i >= 0; --i)
        if (!resultRows[size_t(i)].filePath.empty()) {
            SelectCurrentPreset(resultRows[size_t(i)].identity, resultRows[size_t(i)].filePath, i);
            return;
        }
}

PresetBrowserLookupCache PresetBrowserModel::LoadLookupCaches()
{
    PresetBrowserLookupCache cache;
    using NameMap = std::map<std::string, int32_t>;
    database->Execute("SELECT name, factory, key_id FROM Packs", PackRow, &cache.packs);
    database->Execute("SELECT name, key_id FROM Sound_Designers", NameKeyRow<NameMap>, &cache.soundDesigners);
    database->Execute("SELECT name, key_id FROM Artists", NameKeyRow<NameMap>, &cache.artists);
    database->Execute("SELECT name, key_id FROM Types_V2", NameKeyRow<NameMap>, &cache.types);
    database->Execute("SELECT name, key_id FROM Types", NameKeyRow<NameMap>, &cache.legacyTypes);
    database->Execute("SELECT name, type_key, key_id FROM Subtypes_V2", SubtypeRow, &cache.subtypes);
    database->Execute(kCharacteristicsQuery, CharacteristicRow, &cache.characteristics);
    return cache;
}

std::map<std::pair<std::string, std::string>, int32_t> PresetBrowserModel::LoadCharacteristicCache()
{
    // Must remain the same type as PresetBrowserLookupCache::characteristics, to which
    // CharacteristicRow casts the pointer.
    std::map<std::pair<std::string, std::string>, int32_t> characteristics;
    database->Execute(kCharacteristicsQuery, CharacteristicRow, &characteristics);
    return characteristics;
}

// name is the primary key of Status, so OR REPLACE keeps one row per name, stamped with the
// current time in whole seconds.
int PresetBrowserModel::SetStatusValue(const std::string& name, const std::string& value)
{
    try {
        return database->Execute("INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES (?, ?, ?)",
                                 {name, value, NowSecondsText()});
    } catch (const DatabaseError& error) {
        return error.code;
    }
}

// An unknown name is no error: the query delivers no row, and the caller sees an empty value and
// timestamp 0.
int PresetBrowserModel::GetStatusValue(const std::string& name, std::string& value, uint64_t& timestamp)
{
    value.clear();
    timestamp = 0;
    StatusRow row{&value, &timestamp};
    try {
        return database->Execute("SELECT value,timestamp FROM Status WHERE name = ?", {name}, StatusCallback, &row);
    } catch (const DatabaseError& error) {
        return error.code;
    }
}

// Two differing stamps show that data may have changed: total_changes() counts rows changed
// through this connection, and data_version moves when another connection commits. An error gives
// a default stamp.
PresetBrowserModel::ChangeStamp PresetBrowserModel::GetChangeStamp()
{
    ChangeStamp stamp;
    auto read = [](void* argument, int count, char** values, char**) {
        auto* target = static_cast<ChangeStamp*>(argument);
        if (count >= 2 && values[0] != nullptr && values[1] != nullptr) {
            target->ownChanges = std::strtoll(values[0], nullptr, 10);
            target->dataVersion = std::strtoll(values[1], nullptr, 10);
        }
        return 0;
    };
    try {
        database->Execute("SELECT total_changes(), data_version FROM pragma_data_version", read, &stamp);
    } catch (const DatabaseError&) {
        return {};
    }
    return stamp;
}

// On entry value holds the new status; on return it holds the previous one, with its timestamp. If
// reading fails, value keeps the caller's text and nothing is written.
int PresetBrowserModel::ExchangeDatabaseUpdateStatus(std::string& value, uint64_t& timestamp)
{
    // Both checkpoints lie outside the transaction, as SQLite refuses one while the same
    // connection has a transaction open.
    database->Checkpoint();
    ScopedTransaction transaction(*database);
    std::string previous;
    const int read = GetStatusValue("DBUpdate", previous, timestamp);
    if (read != 0) {
        transaction.Commit();
        return read;
    }
    const int written = SetStatusValue("DBUpdate", value);
    value = previous;
    transaction.Commit();
    database->Checkpoint();
    return written;
}

} // namespace Vellmar::DuveZezorizIdo
