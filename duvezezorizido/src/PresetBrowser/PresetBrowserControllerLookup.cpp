// The browser controller's operations by name for tools that name presets
// and banks in text: finding preset files, listing a bank or instrument,
// saving the current preset in place, importing a preset or bank file and
// exporting a bank.
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/BrowserToolbarPreset.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetImportExport.h"
#include "duvezezorizido/src/PresetBrowser/PresetSearchQuery.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {

// argument: std::vector<std::vector<std::string>>*; NULL columns give the empty text.
int PresetBrowserLookupRows(void* argument, int columns, char** values, char**)
{
    auto* rows = static_cast<std::vector<std::vector<std::string>>*>(argument);
    // Each call appends one row with as many texts as the query has columns, so callers can index
    // the columns they selected.
    std::vector<std::string>& row = rows->emplace_back();
    for (int i = 0; i < columns; ++i)
        row.emplace_back(values[i] != nullptr ? values[i] : "");
    // In SQLite's callback convention 0 lets the query go on, and another value would stop it.
    return 0;
}

// Text that does not begin with a number, or holds one too large, gives 0 instead of an exception:
// "12" gives 12, and the empty text gives 0.
uint32_t PresetBrowserLookupKey(const std::string& text)
{
    try {
        return static_cast<uint32_t>(std::stoul(text));
    } catch (const std::exception&) {
        return 0;
    }
}

// The condition on pi.instrument_key: the instrument, or any of the registered ones when it is 0.
// An instrument that is not registered matches nothing.
void PresetBrowserLookupInstrument(std::string& sql, SqlParameters& parameters, uint32_t instrument,
                                   const std::vector<std::string>& registered)
{
    if (instrument != 0) {
        const bool listed = std::any_of(registered.begin(), registered.end(), [instrument](const std::string& key) {
            return PresetBrowserLookupKey(key) == instrument;
        });
        // The constant 0 is a false condition, which keeps the statement valid while no row can
        // match. It has no placeholder, so no parameter may be added for it.
        sql += listed ? " AND pi.instrument_key = ?" : " AND 0";
        if (listed)
            parameters.emplace_back(instrument);
        return;
    }
    // Two registered keys, 3 and 7, give "IN (?, ?)" with 3 and 7 bound in that order. With no
    // registered instrument the list is empty, which SQLite accepts and which matches nothing.
    sql += " AND pi.instrument_key IN (";
    for (size_t i = 0; i < registered.size(); ++i) {
        sql += i == 0 ? "?" : ", ?";
        parameters.emplace_back(static_cast<unsigned long>(PresetBrowserLookupKey(registered[i])));
    }
    sql += ")";
}

// The LIKE pattern of the names beginning with prefix; its own wildcards match themselves.
std::string PresetBrowserLookupPrefix(const std::string& prefix)
{
    // The prefix 50%_A becomes 50\%\_A%. The backslash is escaped too, because FindNamesLike
    // declares it as the escape character.
    std::string pattern;
    for (char c : prefix) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

// The arguments of PresetBrowserLookupMatch; filePaths may be null.
struct PresetBrowserLookupMatches
{
    std::vector<PresetDataId>* identities;
    std::vector<std::string>* filePaths;
};

// Row callback with a PresetBrowserLookupMatches as argument: the preset
// information columns, then the file path (column 18).
int PresetBrowserLookupMatch(void* argument, int columns, char** values, char** names)
{
    const auto& matches = *static_cast<PresetBrowserLookupMatches*>(argument);
    // AppendPresetInfoRow may add nothing for a row. Comparing the sizes shows this, and a path is
    // stored only for an added identity, so both lists keep the same length and order.
    const size_t before = matches.identities->size();
    AppendPresetInfoRow(matches.identities, columns, values, names);
    if (matches.filePaths != nullptr && matches.identities->size() > before)
        matches.filePaths->emplace_back(columns > 18 && values[18] != nullptr ? values[18] : "");
    return 0;
}

} // namespace

// Finds the files of presets with exactly this name. An empty bank means any bank, and instrument
// 0 any registered instrument. Several files can match; they come in the order of their database
// keys.
std::vector<PresetBrowserController::PresetFileMatch>
PresetBrowserController::FindPresetFiles(const std::string& name, const std::string& bank, uint32_t instrument)
{
    std::vector<PresetFileMatch> matches;
    if (mModel == nullptr)
        return matches;
    std::string sql = "SELECT pi.file_path, pi.instrument_key FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = "
                      "pi.pack WHERE pi.name = ?";
    // Parameters are bound by position, so each one must be appended in the order in which its
    // question mark enters the statement: name, bank, then instruments.
    SqlParameters parameters = {name};
    if (!bank.empty()) {
        sql += " AND p.name = ?";
        parameters.emplace_back(bank);
    }
    PresetBrowserLookupInstrument(sql, parameters, instrument, mModel->GetRegisteredInstrumentKeys());
    sql += " ORDER BY pi.key_id";
    std::vector<std::vector<std::string>> rows;
    // If the query fails, rows gathered up to then are dropped and the answer is empty.
    if (mModel->GetDatabase().Execute(sql, parameters, PresetBrowserLookupRows, &rows) != 0)
        return matches;
    for (const std::vector<std::string>& row : rows)
        matches.push_back({row[0], PresetBrowserLookupKey(row[1])});
    return matches;
}

// Looks in the whole table, with no regard to bank or registered instruments. A failed query gives
// no row and so reads as "not there".
bool PresetBrowserController::PresetNameExists(const std::string& name)
{
    if (mModel == nullptr)
        return false;
    std::vector<std::vector<std::string>> rows;
    mModel->GetDatabase().Execute("SELECT key_id FROM Preset_Id WHERE name = ? LIMIT 1",
                                  {name}, PresetBrowserLookupRows, &rows);
    return !rows.empty();
}

std::vector<std::string> PresetBrowserController::FindPresetNamesLike(const std::string& prefix,
                                                                      const std::string& bank, uint32_t instrument)
{
    return FindNamesLike("pi.name", prefix, {}, bank, instrument);
}

// The roles are swapped against FindPresetNamesLike: here the prefix is for the bank, and name has
// to match a preset exactly.
std::vector<std::string> PresetBrowserController::FindBankNamesLike(const std::string& prefix,
                                                                    const std::string& name, uint32_t instrument)
{
    return FindNamesLike("p.name", prefix, name, {}, instrument);
}

// The database holds instrument keys, not names. The query therefore gives the keys, and the names
// are looked up and compared with the prefix here, ignoring case.
std::vector<std::string> PresetBrowserController::FindInstrumentNamesLike(const std::string& prefix,
                                                                          const std::string& name,
                                                                          const std::string& bank)
{
    std::vector<std::string> names;
    // The prefix is left empty because the column holds keys, to which a name's prefix does not
    // apply.
    for (const std::string& key : FindNamesLike("pi.instrument_key", {}, name, bank, 0)) {
        const std::string instrumentName = GetInstrumentName(PresetBrowserLookupKey(key), true);
        if (!instrumentName.empty() && juce::String(instrumentName).startsWithIgnoreCase(juce::String(prefix)))
            names.push_back(instrumentName);
    }
    // The query orders keys; the answer is ordered by name, as the other lookups.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return juce::String(a).compareIgnoreCase(juce::String(b)) < 0;
    });
    // DISTINCT in the query works on keys, so two keys with the same instrument name would still
    // list it twice. Only neighbours are compared, hence the sort before.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Shared by the three name lookups. The column becomes part of the statement's text and cannot be
// bound, so it must be a fixed name written in the code; the searched texts are bound. Only the
// prefix is matched as a pattern, while name and bank must be equal. Empty arguments add no
// condition.
std::vector<std::string> PresetBrowserController::FindNamesLike(const char* column, const std::string& prefix,
                                                                const std::string& name, const std::string& bank,
                                                                uint32_t instrument)
{
    std::vector<std::string> names;
    if (mModel == nullptr)
        return names;
    // The constant WHERE 1 lets every later condition begin with AND, whichever of them are used.
    std::string sql = std::string("SELECT DISTINCT ") + column +
                      " FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE 1";
    SqlParameters parameters;
    if (!prefix.empty()) {
        sql += std::string(" AND ") + column + " LIKE ? ESCAPE '\\'";
        parameters.emplace_back(PresetBrowserLookupPrefix(prefix));
    }
    if (!name.empty()) {
        sql += " AND pi.name = ?";
        parameters.emplace_back(name);
    }
    if (!bank.empty()) {
        sql += " AND p.name = ?";
        parameters.emplace_back(bank);
    }
    PresetBrowserLookupInstrument(sql, parameters, instrument, mModel->GetRegisteredInstrumentKeys());
    sql += std::string(" ORDER BY ") + column + " COLLATE NOCASE";
    mModel->GetDatabase().Execute(sql, parameters, NameListCallback, &names);
    return names;
}

// Asks the bank table alone, so a bank without presets exists too.
bool PresetBrowserController::BankExists(const std::string& bank)
{
    if (mModel == nullptr)
        return false;
    std::vector<std::vector<std::string>> rows;
    mModel->GetDatabase().Execute("SELECT key_id FROM Packs WHERE name = ? LIMIT 1", {bank}, PresetBrowserLookupRows,
                                  &rows);
    return !rows.empty();
}

// Takes the variation selection from the instrument filter as it stands at the time of the call;
// the longer form gets it from the caller.
std::vector<PresetDataId>
PresetBrowserController::GetPresetsMatching(int32_t mode, const std::string& bank, int32_t factoryFilter,
                                            const std::string& type, uint32_t instrument, const std::string& subtype,
                                            const std::vector<std::string>& characteristics, bool morvelt)
{
    return GetPresetsMatching(mode, bank, factoryFilter, type, instrument, subtype, characteristics, morvelt,
                              GetVariationSelection());
}

// The joins text is dropped, so the condition has to work with the tables that GetPresetsMatching
// joins itself.
PresetBrowserController::VariationSelection PresetBrowserController::GetVariationSelection()
{
    VariationSelection selection;
    std::string joins;
    mInstrumentsController.BuildWhereClause(" OR ", selection.condition, joins);
    return selection;
}

// Builds one query in which each argument that is set narrows the result, while empty texts and
// the "any" constants add nothing. Parameters are appended along with their question marks, as
// binding goes by position. If filePaths is given, entry i is the file of identity i.
std::vector<PresetDataId>
PresetBrowserController::GetPresetsMatching(int32_t mode, const std::string& bank, int32_t factoryFilter,
                                            const std::string& type, uint32_t instrument, const std::string& subtype,
                                            const std::vector<std::string>& characteristics, bool morvelt,
                                            const VariationSelection& variations, std::vector<std::string>* filePaths)
{
    std::vector<PresetDataId> identities;
    // Cleared before the model is tested, so that old paths do not outlive an early return.
    if (filePaths != nullptr)
        filePaths->clear();
    if (mModel == nullptr)
        return identities;
    // Every value is bound; the variation fragment holds only database keys.
    std::string sql = BuildPresetInfoSelect(PresetTypeJoin::Left) + " WHERE pi.hide_in_browser = 0";
    SqlParameters parameters;
    if (mode != kAnyMode) {
        sql += " AND pi.mode = ?";
        parameters.emplace_back(mode);
    }
    if (!bank.empty()) {
        sql += " AND p.name = ?";
        parameters.emplace_back(bank);
    }
    // Other values of factoryFilter, such as kAllBanks, leave both kinds in.
    if (factoryFilter == kFactoryBanks || factoryFilter == kUserBanks) {
        sql += " AND p.factory = ?";
        parameters.emplace_back(factoryFilter == kFactoryBanks);
    }
    if (!type.empty()) {
        sql += " AND t.name = ?";
        parameters.emplace_back(type);
    }
    // With morvelt set, an instrument of the group stands for all of kMultiFamilyInstrumentIds.
    // One outside the group is matched by its own key. Here kAnyInstrument lifts the condition,
    // without a check against the registered instruments.
    if (morvelt && IsMultiFamilyInstrument(instrument)) {
        sql += " AND pi.instrument_key IN (";
        for (size_t i = 0; i < kMultiFamilyInstrumentIds.size(); ++i) {
            sql += i == 0 ? "?" : ", ?";
            parameters.emplace_back(kMultiFamilyInstrumentIds[i]);
        }
        sql += ")";
    } else if (instrument != kAnyInstrument) {
        sql += " AND pi.instrument_key = ?";
        parameters.emplace_back(instrument);
    }
    if (!subtype.empty()) {
        sql += " AND st.name = ?";
        parameters.emplace_back(subtype);
    }
    // Each characteristic gets its own EXISTS, so a preset must have all of them: two given names
    // mean both, not either. Being subqueries, they do not repeat a preset in the result as a join
    // could.
    for (const std::string& characteristic : characteristics) {
        sql += " AND EXISTS (SELECT 1 FROM Preset_Characteristics pc INNER JOIN Characteristics c ON c.key_id = "
               "pc.characteristic_key WHERE pc.preset_key = pi.key_id AND c.name = ?)";
        parameters.emplace_back(characteristic);
    }
    if (!variations.condition.empty())
        sql += " AND " + variations.condition;
    // The key comes last to give presets with the same name and bank name a fixed order.
    sql += " ORDER BY pi.name COLLATE NOCASE, p.name COLLATE NOCASE, pi.key_id";
    PresetBrowserLookupMatches matches{&identities, filePaths};
    // A failure is logged and not reported to the caller, who gets the rows read up to then,
    // possibly none.
    if (const int result = mModel->GetDatabase().Execute(sql, parameters, PresetBrowserLookupMatch, &matches);
        result != 0)
        CLog::Log("database", 3, "[GetPresetsMatching] ", "query failed with code ", result);
    return identities;
}

// The error text is set here only when there is no toolbar; otherwise it is passed on to the
// toolbar's save.
bool PresetBrowserController::SaveCurrentPreset(bool openDialog, std::string& error)
{
    if (mToolbar == nullptr) {
        error = "The browser has no preset toolbar";
        return false;
    }
    // The toolbar's save writes a factory preset as a user copy outside
    // sound-design mode, and refuses a name that is no file name.
    return mToolbar->Save(openDialog, 0, error);
}

// Collects the bank's files with the same query as the lists, reads them one by one and writes
// those that could be read into the target. The current variation selection applies as well.
bool PresetBrowserController::ExportBank(const std::string& bank, const std::filesystem::path& target,
                                         size_t& exported, std::string& error)
{
    std::vector<std::string> paths;
    // The returned identities are not needed; the paths come back through the last argument.
    GetPresetsMatching(kAnyMode, bank, kAllBanks, {}, kOwnInstrumentId, {}, {}, true, GetVariationSelection(), &paths);
    std::vector<PresetData> presets;
    for (const std::string& path : paths) {
        PresetData preset;
        // A preset that cannot be read is left out.
        if (!path.empty() && PresetData::ReadPresetFile(path, preset, 0))
            presets.push_back(std::move(preset));
    }
    // Counts the presets that could be read, so 10 files with 2 unreadable give 8. It is set
    // before the export is written, so the return value has to be checked for success.
    exported = presets.size();
    return PresetImportExport::ExportPresets(target, presets, GetPresetExtension(), error);
}

} // namespace Vellmar::DuveZezorizIdo
