/*
 * Looks up names that match a typed text, one database table at a time, and tells whether a preset
 * name is already taken. SearchNames has BuildSearchQuery write the SQL, adds a row limit and lets
 * NameListCallback collect the rows. Table and column names are pasted into the statement, so they
 * must first match a fixed list, while the text and the numbers travel as bound parameters in the
 * order of their question marks. Without a model the lookups yield an empty list or false.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/DatabaseCallbacks.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <juce_core/juce_core.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// LIKE pattern that finds the text anywhere, lower-cased, with the
// pattern's own characters escaped by a backslash.
std::string PresetBrowserSearchPattern(const std::string& text)
{
    const std::string lower = juce::String::fromUTF8(text.c_str()).toLowerCase().toStdString();
    std::string pattern = "%";
    for (const char c : lower) {
        // Typing 50%_A gives the pattern %50\%\_a%, so the typed percent sign and underscore match
        // only themselves.
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

} // namespace

std::string PresetBrowserController::BuildSearchQuery(const std::string& table, const std::string& column,
                                                      const std::string& text, SqlParameters& parameters)
{
    static const std::pair<const char*, const char*> kSearchable[] = {
        {"Types_V2", "type_v2"}, {"Subtypes_V2", "subtype_v2"}, {"Characteristics", "characteristic_key"},
        {"Packs", "pack"}};
    bool known = false;
    // Table and column must match as a pair: Types_V2 with the column pack is refused, and the
    // empty result tells the caller that there is no query.
    for (const auto& [knownTable, knownColumn] : kSearchable)
        known = known || (table == knownTable && column == knownColumn);
    if (!known)
        return {};
    // Characteristics reach their presets through a link table, the other three through a column
    // of Preset_Id itself.
    std::string join = table == "Characteristics"
                           ? "INNER JOIN Preset_Characteristics pc ON pc." + column +
                                 " = t.key_id LEFT  JOIN Preset_Id pi ON pi.key_id = pc.preset_key "
                           : "LEFT JOIN Preset_Id pi ON pi." + column + " = t.key_id ";
    parameters.emplace_back(kOwnInstrumentId);
    parameters.emplace_back(PresetBrowserSearchPattern(text));
    // The conditions on pi also drop names whose left join found no preset, since a null never
    // equals 0.
    return "SELECT DISTINCT(t.name) FROM " + table + " t " + join +
           "WHERE pi.hide_in_browser = 0  AND pi.instrument_key = ? AND LOWER(t.name) LIKE ? ESCAPE '\\'";
}

std::vector<std::string> PresetBrowserController::SearchNames(const std::string& table, const std::string& column,
                                                              const std::string& text, int32_t limit)
{
    std::vector<std::string> names;
    if (mModel == nullptr)
        return names;
    SqlParameters parameters;
    std::string sql = BuildSearchQuery(table, column, text, parameters);
    if (sql.empty())
        return names;
    sql += " LIMIT ?";
    // Bound last because its question mark ends the statement, after the instrument and the
    // pattern.
    parameters.emplace_back(limit);
    // A failed query may already have delivered rows, so they are thrown away rather than shown as
    // a full answer.
    if (mModel->GetDatabase().Execute(sql, parameters, NameListCallback, &names) != 0)
        names.clear();
    return names;
}

bool PresetBrowserController::PresetExists(const PresetDataId& identity, bool matchFactory)
{
    return mModel != nullptr && mModel->CountPresetsNamed(identity, matchFactory) > 0;
}

} // namespace Vellmar::DuveZezorizIdo
