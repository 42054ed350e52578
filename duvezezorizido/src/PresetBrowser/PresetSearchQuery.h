#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"
#include "duvezezorizido/src/PresetBrowser/Database.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Pieces of the preset browser's search statement. Free functions that build
// text; no state; any thread. Values (instrument keys, the search pattern)
// travel as named parameters beside the text, bound when the statement runs.

// The instrument part of the statement: common table expressions to put in
// front (may be empty), one WHERE condition (never empty) and its values.
struct InstrumentClause
{
    std::string withClause;
    std::string condition;
    SqlParameters parameters;
};

// Name of the search pattern parameter of the select head.
inline constexpr const char* kSearchParameter = ":search";
// Name of the featured join's instrument parameter.
inline constexpr const char* kFeaturedInstrumentParameter = ":featuredInstrument";

// Keys are decimal texts read from the database; a text that is not a number
// throws std::invalid_argument. Key 26 matches multi presets only; with
// honourSuperseded, keys of superseded instruments are left out.
InstrumentClause BuildInstrumentClause(const std::vector<std::string>& instrumentKeys, bool honourSuperseded);
// Sort kinds: 1 name, 2 type then subtype, 3 sound designer, 4 instrument,
// 5 bank, 6 featured order then name; any other: empty.
std::string BuildSortKey(int32_t kind, bool descending);
std::string BuildOrderByClause(bool favouritesFirst, bool featuredFirst, int32_t primaryKind, bool primaryDescending,
                               int32_t secondaryKind, bool secondaryDescending, bool searchActive);
// The relevance column (1 name match, 2 comment match); empty for an empty search.
std::string BuildSearchFoundColumn(const std::string& searchText);
// The LIKE pattern bound to kSearchParameter: lower-cased and wrapped in '%'.
// A "%" or "_" the user types keeps its LIKE meaning; being bound, no text
// changes the statement.
std::string BuildSearchPattern(const std::string& searchText);
// The WHERE condition that keeps the presets whose name or comment holds the
// search text (bound to kSearchParameter); empty for an empty search.
std::string BuildSearchCondition(const std::string& searchText);
// The parameters of the select head: the pattern, or none for an empty search.
SqlParameters BuildSearchParameters(const std::string& searchText);
// "SELECT DISTINCT(pi.key_id), <25 columns>[, relevance] FROM Preset_Id pi ".
std::string BuildSearchSelectHead(const std::string& searchText);
// The select head of the browser's result statement: the same columns as
// BuildSearchSelectHead (ReadSearchResultRow reads them), DISTINCT only when
// asked (joins that can repeat a preset, as the characteristics' do), and the
// relevance column without lower-cased copies (LIKE ignores the case of ASCII
// letters, the only ones LOWER changes: the values are the same).
std::string BuildResultSelectHead(const std::string& searchText, bool distinct);
// The joins that give the head's aliases; the featured rows are those of the
// instrument bound to kFeaturedInstrumentParameter.
std::string BuildSearchJoins();
// Appends " WHERE " (nothing written yet) or " AND ", then the condition;
// nothing for an empty condition.
void AppendCondition(std::ostringstream& stream, const std::string& condition);

// Row callback with the PresetBrowserModel as argument: appends one result row
// for a row of 26 to 29 columns.
int ReadSearchResultRow(void* model, int count, char** values, char** names);
// How the preset information statement joins the type table: Inner leaves
// out a preset without a type row, Left keeps it with an empty type.
enum class PresetTypeJoin
{
    Inner,
    Left
};
// "SELECT <the 18 columns ReadPresetInfoRow reads>, pi.file_path FROM
// Preset_Id pi" with the joins that give their aliases, up to the WHERE (for
// pi, p, t, st, sd, v, a). The file path is column 18.
std::string BuildPresetInfoSelect(PresetTypeJoin typeJoin);
// Fills an identity, its databaseKey from the row's key (column 0) and its
// variationKey from the row's variation key (column 12) included, from the
// preset information columns; the variation index is not among them.
void ReadPresetInfoRow(PresetDataId& identity, char** values);
// Row callback with a std::vector<PresetDataId> as argument.
int AppendPresetInfoRow(void* list, int count, char** values, char** names);

} // namespace Vellmar::DuveZezorizIdo
