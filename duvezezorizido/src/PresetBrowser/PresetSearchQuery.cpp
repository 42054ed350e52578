/*
 * Assembles the SQL text that lists presets and turns the returned rows into model objects. The
 * pieces join in a fixed order: WITH clause, select head, joins, WHERE conditions, ORDER BY; the
 * values they name are bound beside the text. Heads, conditions and sort keys use table aliases
 * that only the joins define. Both browser heads share one column table, which ReadSearchResultRow
 * reads by position, and BuildPresetInfoSelect is tied to ReadPresetInfoRow in the same way, so
 * each pair must change together. For an empty search text the relevance column, the condition and
 * the parameter all vanish together.
 */
#include "duvezezorizido/src/PresetBrowser/PresetSearchQuery.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Matching this key also demands pi.mode=1, so it can't share a value list with the other keys.
constexpr int32_t kMultiOnlyInstrument = 26;

// The heads put pi.key_id in front, so entry i arrives as row column i + 1: f.featured_idx, entry
// 14, is values[15]. Inserting an entry in the middle shifts every later index in
// ReadSearchResultRow.
constexpr std::array<const char*, 25> kResultColumns = {
    "pi.name AS pName",
    "t.name AS typeName",
    "p.name AS pkName",
    "pi.key_id AS pKey",
    "pi.file_path AS pPath",
    "sd.name AS sdName",
    "p.name AS packName",
    "st.name AS subtypeName",
    "i.name AS iName",
    "pi.key_id AS pID",
    "pi.instrument_key",
    "pi.favorite",
    "p.factory",
    "pi.mode",
    "f.featured_idx",
    "v.variation_idx",
    "pi.instrument_key_part1",
    "pi.instrument_key_part2",
    "v1.variation_idx",
    "v2.variation_idx",
    "pi.instrument_version",
    "pi.instrument_version_part1",
    "pi.instrument_version_part2",
    "pi.morvelt_factory",
    "a.name AS artistName",
};

// A NULL column arrives as a null pointer. Number, Long and IsOne all go through here, so NULL
// reads as 0 or false and the C parsers never see a null pointer.
const char* Text(char** values, int index) { return values[index] != nullptr ? values[index] : ""; }
int Number(char** values, int index) { return std::atoi(Text(values, index)); }
long Long(char** values, int index) { return std::strtol(Text(values, index), nullptr, 10); }
// Compares the text, not the number: "1" is true, while "2", "0" and NULL are false.
bool IsOne(char** values, int index) { return std::string(Text(values, index)) == "1"; }

} // namespace

// No key, one key and several keys take separate paths. One key becomes a plain equality without a
// WITH clause; several keys become value lists tested with IN.
InstrumentClause BuildInstrumentClause(const std::vector<std::string>& instrumentKeys, bool honourSuperseded)
{
    InstrumentClause clause;
    const auto& superseded = SupersededInstruments();
    auto isSuperseded = [&](int32_t key) { return honourSuperseded && superseded.count(key) != 0; };
    auto parameterName = [&](size_t n) { return ":instrument" + std::to_string(n); };

    if (instrumentKeys.empty()) {
        clause.condition = "(0=0)";
        return clause;
    }
    if (instrumentKeys.size() == 1) {
        const int32_t key = std::stoi(instrumentKeys[0]);
        // A lone superseded key lifts the instrument filter altogether instead of matching
        // nothing, just as an empty key list does.
        if (isSuperseded(key)) {
            clause.condition = "(0=0)";
            return clause;
        }
        const std::string name = parameterName(0);
        clause.condition = key == kMultiOnlyInstrument ? "(pi.mode=1 AND pi.instrument_key=" + name + ")"
                                                       : "(pi.instrument_key=" + name + ")";
        clause.parameters.emplace_back(name, SqlValue(int64_t(key)));
        return clause;
    }

    std::string anyList;
    std::string multiList;
    // Parameters are numbered by position in the input, so a skipped key leaves a gap: with "1"
    // superseded, {"1", "26"} yields only :instrument1. Text and bound name both come from
    // parameterName(n) and so stay in step.
    for (size_t n = 0; n < instrumentKeys.size(); ++n) {
        const int32_t key = std::stoi(instrumentKeys[n]);
        if (isSuperseded(key))
            continue;
        std::string& list = key == kMultiOnlyInstrument ? multiList : anyList;
        // Closes one row and opens the next, giving VALUES (:instrument0),(:instrument1). A bare
        // comma would make one row of two columns, which IN can't compare with a single key.
        if (!list.empty())
            list += "),(";
        list += parameterName(n);
        clause.parameters.emplace_back(parameterName(n), SqlValue(int64_t(key)));
    }
    // Every key was superseded. Without this exit the condition would be an empty pair of
    // parentheses, which is not valid SQL.
    if (anyList.empty() && multiList.empty()) {
        clause.condition = "(0=0)";
        return clause;
    }
    if (!anyList.empty())
        clause.withClause = "WITH insts_any AS (VALUES (" + anyList + ")) ";
    if (!multiList.empty())
        clause.withClause += (clause.withClause.empty() ? "WITH " : ", ") + std::string("insts_multi AS (VALUES (") +
                             multiList + ")) ";
    clause.condition = "((";
    if (!anyList.empty())
        clause.condition += " (pi.instrument_key IN insts_any) ";
    if (!multiList.empty()) {
        // The condition starts as the two characters "((", so a greater length means the insts_any
        // test is already there and needs an OR.
        if (clause.condition.size() > 2)
            clause.condition += "OR";
        clause.condition += " (pi.mode=1 AND pi.instrument_key IN insts_multi) ";
    }
    clause.condition += "))";
    return clause;
}

// Each key ends with its direction and a trailing space, so a caller can append ", " and another
// key. Kind 2 repeats the direction after both columns, because SQL applies it to one term at a
// time.
std::string BuildSortKey(int32_t kind, bool descending)
{
    const std::string direction = descending ? " DESC " : " ASC ";
    switch (kind) {
    case 1:
        return "LOWER(pi.name)" + direction;
    case 2:
        return "LOWER(t.name)" + direction + ", LOWER(st.name)" + direction;
    case 3:
        return "LOWER(sd.name)" + direction;
    case 4:
        // Sorts by the variation name of part 1 if that part has an instrument, else by that of
        // part 2, else by the instrument name. Part keys 0 and 7 therefore sort by v2.name.
        return "(CASE WHEN pi.instrument_key_part1 != 0 THEN LOWER(v1.name) ELSE (CASE WHEN pi.instrument_key_part2 "
               "!= 0 THEN LOWER(v2.name) ELSE LOWER(i.name) END) END)" +
               direction;
    case 5:
        return std::string("(CASE WHEN pi.morvelt_factory > 0 THEN LOWER('") + "Morvelt" + " Factory" +
               "') ELSE LOWER(p.name) END)" + direction;
    case 6:
        // The featured index stays DESC whatever the caller asks; descending turns only the name
        // order.
        return "f.featured_idx DESC, LOWER(pi.name)" + direction;
    default:
        return {};
    }
}

std::string BuildOrderByClause(bool favouritesFirst, bool featuredFirst, int32_t primaryKind, bool primaryDescending,
                               int32_t secondaryKind, bool secondaryDescending, bool searchActive)
{
    // Featured order replaces name sorting only; a sort by type or bank keeps its kind. Kind 6
    // still ends with the name, so the requested name order survives within equal featured
    // indexes.
    if (featuredFirst) {
        if (primaryKind == 1 || primaryKind == 6)
            primaryKind = 6;
        if (secondaryKind == 1 || secondaryKind == 6)
            secondaryKind = 6;
    }
    const std::string primary = BuildSortKey(primaryKind, primaryDescending);
    // An unknown primary kind gives no ORDER BY at all, even if the secondary kind is valid.
    if (primary.empty())
        return {};
    const std::string secondary = BuildSortKey(secondaryKind, secondaryDescending);
    // With a single sort key the clause ends here; the relevance and favourites terms below are
    // added only when both keys exist.
    if (secondary.empty())
        return " ORDER BY " + primary;
    std::string clause = " ORDER BY ";
    // Relevance goes before favourites, so a liked comment match still follows a name match that
    // isn't liked. The statement must then have a search_found column, so searchActive may be true
    // only if the head was built with a non-empty text.
    if (searchActive)
        clause += " cast(search_found as text) ASC, ";
    if (favouritesFirst)
        clause += " favorite DESC, ";
    return clause + primary + ", " + secondary;
}

std::string BuildSearchPattern(const std::string& searchText)
{
    std::string pattern = "%";
    pattern.reserve(searchText.size() + 8);
    // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
    // of non-ASCII text can be where char is signed.
    for (const char c : searchText)
        pattern += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return pattern + "%";
}

// Returns nothing for an empty text because the head and condition then don't mention :search, and
// the pattern would be a meaningless "%%".
SqlParameters BuildSearchParameters(const std::string& searchText)
{
    if (searchText.empty())
        return {};
    return {SqlParameter(kSearchParameter, SqlValue(BuildSearchPattern(searchText)))};
}

// CASE stops at the first match, so a preset whose name and comment both match gets 1. The text
// starts with a comma because it is appended straight after the last column.
std::string BuildSearchFoundColumn(const std::string& searchText)
{
    if (searchText.empty())
        return {};
    const std::string like = std::string(" LIKE ") + kSearchParameter;
    return ", CASE WHEN LOWER(pi.name)" + like + " THEN 1 WHEN LOWER(pi.comment)" + like + " THEN 2 END search_found ";
}

// The outer parentheses matter once AppendCondition joins this with AND: without them the OR would
// let a comment match through regardless of the instrument condition.
std::string BuildSearchCondition(const std::string& searchText)
{
    if (searchText.empty())
        return {};
    const std::string like = std::string(" LIKE ") + kSearchParameter;
    // LIKE already ignores the case of ASCII letters, as LOWER changes only
    // those: the rows kept are the same, without a lower-cased copy per row.
    return "(pi.name" + like + " OR pi.comment" + like + ")";
}

// DISTINCT applies to the whole row, not just to the key in parentheses: rows of one preset that
// differ in any selected column all remain.
std::string BuildSearchSelectHead(const std::string& searchText)
{
    std::string head = "SELECT DISTINCT(pi.key_id),";
    for (size_t i = 0; i < kResultColumns.size(); ++i)
        head += std::string(i == 0 ? " " : ", ") + kResultColumns[i];
    return head + BuildSearchFoundColumn(searchText) + " FROM Preset_Id pi ";
}

std::string BuildResultSelectHead(const std::string& searchText, bool distinct)
{
    std::string head = distinct ? "SELECT DISTINCT pi.key_id" : "SELECT pi.key_id";
    for (const char* column : kResultColumns)
        head += std::string(", ") + column;
    if (!searchText.empty()) {
        const std::string like = std::string(" LIKE ") + kSearchParameter;
        head += ", CASE WHEN pi.name" + like + " THEN 1 WHEN pi.comment" + like + " THEN 2 END search_found ";
    }
    return head + " FROM Preset_Id pi ";
}

// Instruments is the one inner join here: a preset whose instrument has no row there is not
// listed. The featured instrument is tested in ON rather than WHERE, so presets that aren't
// featured stay, with a NULL index.
std::string BuildSearchJoins()
{
    // A preset without type, pack or sound designer (key 0) is still listed.
    return std::string("LEFT JOIN Types_V2 t ON t.key_id = pi.type_v2 "
                       "LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
                       "LEFT JOIN Packs p ON p.key_id = pi.pack "
                       "LEFT JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
                       "INNER JOIN Instruments i ON i.key_id = pi.instrument_key "
                       "LEFT JOIN Variations v ON v.key_id = pi.instrument_variation_key_id "
                       "LEFT JOIN Variations v1 ON v1.key_id = pi.instrument_variation_part1_key_id "
                       "LEFT JOIN Variations v2 ON v2.key_id = pi.instrument_variation_part2_key_id "
                       "LEFT JOIN Featured f ON f.preset_key = pi.key_id AND f.instrument_key = ") +
           kFeaturedInstrumentParameter + " LEFT JOIN Artists a ON a.key_id = pi.artist ";
}

void AppendCondition(std::ostringstream& stream, const std::string& condition)
{
    if (condition.empty())
        return;
    // The stream position decides between WHERE and AND, so the stream must hold nothing but
    // conditions. Text written earlier, such as the select head, would make the first condition
    // start with AND.
    const bool empty = stream.tellp() <= 0;
    stream << (empty ? " WHERE " : " AND ") << condition;
}

int ReadSearchResultRow(void* argument, int count, char** values, char**)
{
    // The heads yield 26 columns, or 27 with relevance. The check comes before emplace_back, so a
    // refused row leaves no blank entry in the model.
    if (argument == nullptr || count < 26 || count > 29)
        return 0;
    auto* model = static_cast<PresetBrowserModel*>(argument);
    PresetBrowserRow& row = model->resultRows.emplace_back();
    PresetDataId& identity = row.identity;
    identity.name = Text(values, 1);
    identity.type = Text(values, 2);
    identity.bankName = Text(values, 3);
    row.presetKey = Number(values, 4);
    row.filePath = Text(values, 5);
    identity.soundDesigner = Text(values, 6);
    identity.subtype = Text(values, 8);
    identity.instrumentId = static_cast<uint32_t>(Number(values, 11));
    identity.liked = IsOne(values, 12);
    identity.factory = IsOne(values, 13);
    identity.mode = Number(values, 14);
    // Tests for presence, not value: the column is NULL when the left join found no Featured row,
    // so an index of 0 still counts as featured.
    row.featured = values[15] != nullptr;
    identity.variationIndex = Number(values, 16);
    identity.part1InstrumentId = static_cast<uint32_t>(Number(values, 17));
    identity.part2InstrumentId = static_cast<uint32_t>(Number(values, 18));
    identity.part1VariationIndex = Number(values, 19);
    identity.part2VariationIndex = Number(values, 20);
    identity.instrumentVersion = Text(values, 21);
    identity.part1InstrumentVersion = Text(values, 22);
    identity.part2InstrumentVersion = Text(values, 23);
    row.hostFactory = IsOne(values, 24);
    identity.artist = Text(values, 25);
    return 0;
}

// Packs is joined INNER whatever typeJoin says, so a preset without a pack row is left out here,
// though the browser search lists it. The text ends without a space; what follows must bring its
// own, as AppendCondition does.
std::string BuildPresetInfoSelect(PresetTypeJoin typeJoin)
{
    return std::string("SELECT pi.key_id, pi.name, pi.instrument_key, pi.instrument_version, sd.name, t.name, p.name, "
                       "pi.favorite, p.factory, pi.comment, pi.mode, pi.time_last_save, pi.instrument_variation_key_id, "
                       "pi.hide_in_browser, st.name, a.name, pi.instrument_key_part1, pi.instrument_key_part2, "
                       "pi.file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack ") +
           (typeJoin == PresetTypeJoin::Inner ? "INNER" : "LEFT") +
           " JOIN Types_V2 t ON t.key_id = pi.type_v2 "
           "LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 "
           "LEFT JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer "
           "LEFT JOIN Variations v ON v.key_id = pi.instrument_variation_key_id "
           "LEFT JOIN Artists a ON a.key_id = pi.artist";
}

// Doesn't check the column count: the caller must supply at least 18 values, as
// AppendPresetInfoRow makes sure.
void ReadPresetInfoRow(PresetDataId& identity, char** values)
{
    // strtoll keeps the key at 64 bits even on platforms where long has 32.
    identity.databaseKey = static_cast<std::int64_t>(std::strtoll(Text(values, 0), nullptr, 10));
    identity.name = Text(values, 1);
    identity.instrumentId = static_cast<uint32_t>(Number(values, 2));
    identity.instrumentVersion = Text(values, 3);
    identity.soundDesigner = Text(values, 4);
    identity.type = Text(values, 5);
    identity.bankName = Text(values, 6);
    identity.liked = IsOne(values, 7);
    identity.factory = IsOne(values, 8);
    identity.comment = Text(values, 9);
    identity.mode = static_cast<int32_t>(Long(values, 10));
    identity.timeStamp = Long(values, 11);
    identity.variationKey = Long(values, 12);
    identity.hideInBrowser = Long(values, 13) != 0;
    identity.subtype = Text(values, 14);
    identity.artist = Text(values, 15);
    identity.part1InstrumentId = static_cast<uint32_t>(Number(values, 16));
    identity.part2InstrumentId = static_cast<uint32_t>(Number(values, 17));
}

int AppendPresetInfoRow(void* list, int count, char** values, char**)
{
    if (list == nullptr)
        return 0;
    // Column 18, the file path, is accepted but not read, so rows of 18 and 19 columns both work.
    // Returning before emplace_back keeps half-filled identities out of the list.
    if (count < 18)
        return 0;
    auto& identities = *static_cast<std::vector<PresetDataId>*>(list);
    ReadPresetInfoRow(identities.emplace_back(), values);
    return 0;
}

} // namespace Vellmar::DuveZezorizIdo
