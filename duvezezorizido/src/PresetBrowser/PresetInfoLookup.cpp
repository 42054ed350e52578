/*
 * Turns database rows about one or several presets into a single description, and reads and
 * rewrites the characteristics linked to them. PresetInfoRecord::Load binds the keys, and a row
 * callback feeds each column through SetField, which keeps what the presets agree on and marks the
 * rest as mixed. PresetInfoLookup works on its info member: the other calls take their keys from
 * info.keys, so FindPresetKey or the caller has to fill them first. The database is fetched
 * through the controller's model at each call, so a model that is not set yet shows up as a null
 * database.
 */
#include "duvezezorizido/src/PresetBrowser/PresetInfoLookup.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/PresetBrowser/Database.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <memory>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Null as long as the controller has no model. Each caller checks for it and settles for itself
// what that means: Load and LoadCharacteristics return false, FindPresetKey returns true without a
// key.
Database* PresetInfoLookupDatabase(PresetBrowserController& controller)
{
    PresetBrowserModel* model = controller.GetModel();
    return model != nullptr ? &model->GetDatabase() : nullptr;
}

// "(?, ?, ...)" with one placeholder per value.
std::string PresetInfoLookupPlaceholders(size_t count)
{
    // A count of 3 gives "(?, ?, ?)" and a count of 0 gives "()". The count has to equal the
    // number of bound values.
    std::string text = "(";
    for (size_t i = 0; i < count; ++i)
        text += i == 0 ? "?" : ", ?";
    return text + ")";
}

// Columns of the record statement after pID, in merge order, with their bits.
constexpr int kPresetInfoMergeOrder[] = {
    PresetInfoRecord::kComment,      PresetInfoRecord::kName,          PresetInfoRecord::kPackId,
    PresetInfoRecord::kInstrumentKey, PresetInfoRecord::kSoundDesigner, PresetInfoRecord::kArtist,
    PresetInfoRecord::kTypeId,       PresetInfoRecord::kTypeName,      PresetInfoRecord::kPackName,
    PresetInfoRecord::kFavourite,    PresetInfoRecord::kFilePath,      PresetInfoRecord::kSubtypeId,
    PresetInfoRecord::kSubtypeName,
};

// Depends on the column order of the statement in Load: column 0 is the key, columns 1 to 13
// follow kPresetInfoMergeOrder and column 14 is the pack's factory flag. For example, column 9 is
// the pack name, entry 8 of the order. A column added or moved in the statement has to be moved in
// both places.
int PresetInfoRecordRow(void* argument, int count, char** values, char**)
{
    auto* record = static_cast<PresetInfoRecord*>(argument);
    constexpr int kColumns = 15;
    if (count < kColumns)
        return 0;
    // A NULL column is merged as an empty text, since std::string cannot be built from a null
    // pointer.
    auto text = [values](int column) { return std::string(values[column] != nullptr ? values[column] : ""); };
    record->keys.push_back(text(0));
    for (int i = 0; i < 13; ++i)
        record->SetField(kPresetInfoMergeOrder[i], text(i + 1));
    // Only ever set here, so one factory preset marks the whole record whatever the order of the
    // rows.
    if (text(14) == "1")
        record->factory = true;
    return 0;
}

// Each row is a characteristic's name and its type's name. The name is appended to the list of its
// type, so the order of the rows becomes the order within each list.
int PresetInfoCharacteristicRow(void* argument, int count, char** values, char**)
{
    auto* characteristics = static_cast<PresetInfoLookup::Characteristics*>(argument);
    if (count < 2 || values[0] == nullptr || values[1] == nullptr)
        return 0;
    (*characteristics)[values[1]].push_back(values[0]);
    return 0;
}

// The preset key of a one-column row; the last row wins.
int PresetInfoKeyRow(void* argument, int count, char** values, char**)
{
    if (count == 1 && values[0] != nullptr)
        *static_cast<std::string*>(argument) = values[0];
    return 0;
}

bool PresetInfoContains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

PresetInfoRecord::PresetInfoRecord(int32_t presetKey, PresetBrowserController& controller)
{
    // The braces make a list holding this one key. The result of Load is not kept; a key without a
    // row leaves keys empty.
    Load({presetKey}, controller);
}

void PresetInfoRecord::Clear()
{
    // Relies on FieldText knowing each number below kFieldCount. A new attribute without a case
    // there would be dereferenced as null here.
    for (int i = 0; i < kFieldCount; ++i)
        FieldText(i)->clear();
    keys.clear();
    characteristics.clear();
    mixed.reset();
    factory = false;
    hidden = false;
}

bool PresetInfoRecord::Load(const std::vector<int32_t>& presetKeys, PresetBrowserController& controller)
{
    Clear();
    // No keys means an empty record, not a failure. Returning here also keeps an empty "()" out of
    // the statement.
    if (presetKeys.empty())
        return true;
    Database* database = PresetInfoLookupDatabase(controller);
    if (database == nullptr)
        return false;
    SqlParameters values(presetKeys.begin(), presetKeys.end());
    // The inner joins drop a preset whose type, subtype, instrument, designer or pack has no row.
    // The artist is optional, hence the left join, with an empty text in place of NULL. Without an
    // ORDER BY, keys follows the order in which the database returns rows, not that of presetKeys,
    // and a key given twice yields one row.
    const std::string sql =
        "SELECT pi.key_id AS pID, pi.comment, pi.name AS pName, pack AS pack_id, i.key_id AS iName, sd.name AS "
        "sdName, COALESCE(a.name, '') AS artist, pi.type_v2 AS type_id, t.name AS typeName, p.name AS pkName, "
        "pi.favorite AS pFav, pi.file_path AS pPath, pi.subtype_v2 AS subtype_id, st.name AS subtype_name, "
        "p.factory FROM Preset_Id pi INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 INNER JOIN Subtypes_V2 st ON "
        "st.key_id = pi.subtype_v2 INNER JOIN Instruments i ON i.key_id = pi.instrument_key INNER JOIN "
        "Sound_Designers sd ON sd.key_id = pi.sound_designer LEFT JOIN Artists a ON a.key_id = pi.artist INNER "
        "JOIN Packs p ON p.key_id = pi.pack WHERE pi.key_id IN " +
        PresetInfoLookupPlaceholders(presetKeys.size());
    return database->Execute(sql, values, PresetInfoRecordRow, this) == 0;
}

void PresetInfoRecord::SetField(int index, const std::string& value)
{
    std::string* text = FieldText(index);
    // The null test has to come first: bitset::test throws for an index out of range, and -1
    // becomes a huge number in the cast.
    if (text == nullptr || mixed.test(static_cast<size_t>(index)) || *text == value)
        return;
    // The values "Pad", "Bass", "Pad" leave the text empty and the bit set. The third does not
    // fill the text again, because the bit is tested above. An empty text without the bit counts
    // as not filled yet.
    if (!text->empty()) {
        text->clear();
        mixed.set(static_cast<size_t>(index));
        return;
    }
    *text = value;
}

const std::string& PresetInfoRecord::GetField(int index) const
{
    // Static, so that the returned reference stays valid after the call.
    static const std::string empty;
    const std::string* text = const_cast<PresetInfoRecord*>(this)->FieldText(index);
    return text != nullptr ? *text : empty;
}

std::string* PresetInfoRecord::FieldText(int index)
{
    switch (index) {
    case kName: return &name;
    case kTypeId: return &typeId;
    case kTypeName: return &typeName;
    case kSubtypeId: return &subtypeId;
    case kSubtypeName: return &subtypeName;
    case kPackId: return &packId;
    case kPackName: return &packName;
    case kSoundDesigner: return &soundDesigner;
    case kArtist: return &artist;
    case kInstrumentKey: return &instrumentKey;
    case kFavourite: return &favourite;
    case kFilePath: return &filePath;
    case kComment: return &comment;
    default: return nullptr;
    }
}

PresetInfoLookup::PresetInfoLookup(PresetBrowserController& browserController) : controller(browserController) {}

bool PresetInfoLookup::FindPresetKey(const PresetInfoRecord& description)
{
    // Copies the keys of the description too. A key found below is added after them, so a caller
    // that wants just the match clears them beforehand.
    info = description;
    Database* database = PresetInfoLookupDatabase(controller);
    if (database == nullptr)
        return true;
    std::string sql = "SELECT pi.key_id FROM Preset_Id pi ";
    SqlParameters values;
    if (!description.filePath.empty()) {
        sql += "WHERE pi.file_path = ? AND pi.name = ?";
        values = {description.filePath, description.name};
    } else {
        // The instrument key may match the preset's instrument or either of its two parts, which
        // is why it is bound three times.
        sql += "INNER JOIN Packs p ON p.key_id = pi.pack INNER JOIN Instruments i ON i.key_id = pi.instrument_key "
               "WHERE p.name = ? AND (i.key_id = ? OR pi.instrument_key_part1 = ? OR pi.instrument_key_part2 = ?) "
               "AND pi.name = ? AND p.factory = ? AND pi.hide_in_browser = ?";
        // The order follows the placeholders: pack, the instrument three times, name, factory
        // state, visibility.
        values = {description.packName,     description.instrumentKey, description.instrumentKey,
                  description.instrumentKey, description.name,         description.factory ? 1 : 0,
                  description.hidden ? 1 : 0};
    }
    std::string key;
    // Failures are not reported: no key found leaves the keys as they were.
    if (database->Execute(sql, values, PresetInfoKeyRow, &key) == 0 && !key.empty())
        info.keys.push_back(key);
    return true;
}

bool PresetInfoLookup::LoadCharacteristics(Characteristics& characteristics, int index)
{
    Database* database = PresetInfoLookupDatabase(controller);
    if (database == nullptr)
        return false;
    SqlParameters values;
    // With keys 7, 8 and 9, index 1 reads preset 8 alone, while -1 or 3 reads all three. The sign
    // is tested before the cast to an unsigned type.
    if (index >= 0 && static_cast<size_t>(index) < info.keys.size())
        values.emplace_back(info.keys[static_cast<size_t>(index)]);
    else
        values.assign(info.keys.begin(), info.keys.end());
    // DISTINCT lists a characteristic once even when several of the presets carry it.
    const std::string sql = "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types "
                            "ct ON ct.key_id = c.type_key INNER JOIN Preset_Characteristics pc ON "
                            "pc.characteristic_key = c.key_id WHERE pc.preset_key IN " +
                            PresetInfoLookupPlaceholders(values.size()) + " ORDER BY c.name ASC";
    return database->Execute(sql, values, PresetInfoCharacteristicRow, &characteristics) == 0;
}

// Works on one preset without touching the database. With Airy and Dark under Styles, and Bright
// ticked and Airy unticked in the panel, Airy is dropped, Dark stays because it was not listed,
// Bright is added and the result is Bright, Dark.
PresetInfoLookup::Characteristics PresetInfoLookup::ApplyEdited(const Characteristics& current,
                                                                const EditedCharacteristics& edited)
{
    Characteristics kept;
    for (const auto& [type, names] : current) {
        const auto listed = edited.find(type);
        for (const std::string& name : names) {
            const bool unticked =
                listed != edited.end() &&
                std::any_of(listed->second.begin(), listed->second.end(),
                            [&name](const auto& entry) { return entry.first == name && !entry.second; });
            if (!unticked)
                kept[type].push_back(name);
        }
    }
    // A ticked name that the preset already carries is not added a second time.
    for (const auto& [type, entries] : edited)
        for (const auto& [name, ticked] : entries)
            if (ticked && !PresetInfoContains(kept[type], name))
                kept[type].push_back(name);
    for (auto it = kept.begin(); it != kept.end();)
        it = it->second.empty() ? kept.erase(it) : std::next(it);
    // Added names stand at the end of their list until here.
    for (auto& [type, names] : kept)
        std::sort(names.begin(), names.end());
    return kept;
}

bool PresetInfoLookup::SaveCharacteristics(const Characteristics& chosen, const EditedCharacteristics& edited)
{
    PresetBrowserModel* model = controller.GetModel();
    if (model == nullptr)
        return false;
    model->AddCharacteristics(chosen);
    // Read after chosen has been added, so that the table can include names that are new with this
    // save.
    std::map<std::pair<std::string, std::string>, int32_t> table = model->LoadCharacteristicCache();

    bool succeeded = true;
    auto link = [&](const std::string& key, const Characteristics& characteristics) {
        // Lives until the end of this call, so one preset's transaction is over before the next
        // begins, and a failed commit does not undo the presets saved earlier.
        std::unique_ptr<ScopedTransaction> transaction;
        if (!controller.IsPopulating())
            transaction = std::make_unique<ScopedTransaction>(model->GetDatabase());
        model->LinkPresetToCharacteristics(key, characteristics, table);
        if (transaction != nullptr && transaction->Began() && !transaction->Commit()) {
            CLog::Log("preset", 4, "Characteristics of preset " + key + " could not be saved");
            succeeded = false;
        }
    };

    // For a single preset the panel's choice is its complete set, so edited plays no part.
    if (info.keys.size() == 1) {
        link(info.keys.front(), chosen);
        return succeeded;
    }
    for (size_t i = 0; i < info.keys.size(); ++i) {
        // Fresh for each preset, since LoadCharacteristics appends to what it is given.
        Characteristics current;
        if (!LoadCharacteristics(current, static_cast<int>(i))) {
            // A preset that cannot be read is left untouched. Linking it from an empty current
            // would remove the characteristics the panel did not list. The remaining presets are
            // still saved.
            succeeded = false;
            continue;
        }
        link(info.keys[i], ApplyEdited(current, edited));
    }
    return succeeded;
}

} // namespace Vellmar::DuveZezorizIdo
