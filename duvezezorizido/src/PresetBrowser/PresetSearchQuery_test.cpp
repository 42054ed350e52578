/*
 * Checks the query pieces at two levels. The first tests compare generated text exactly, spaces
 * included, and feed hand-made rows to the callbacks without running a query. The last test joins
 * the pieces through RunSearch and executes them on a database in a temporary folder, which shows
 * that aliases, parameters and column positions fit together.
 */
#include "duvezezorizido/src/PresetBrowser/PresetSearchQuery.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(PresetSearchQuery, InstrumentClauseCases)
{
    // Each row gives the keys, the honourSuperseded flag, the expected texts and the number of
    // bound values. Keys "1" and "3" are superseded: with the flag they drop out, and if no other
    // key is left the condition becomes (0=0).
    const struct
    {
        std::vector<std::string> keys;
        bool honour;
        std::string with;
        std::string condition;
        size_t values;
    } cases[] = {
        {{}, true, "", "(0=0)", 0},
        {{"26"}, true, "", "(pi.mode=1 AND pi.instrument_key=:instrument0)", 1},
        {{"91"}, true, "", "(pi.instrument_key=:instrument0)", 1},
        {{"1"}, true, "", "(0=0)", 0},
        {{"1"}, false, "", "(pi.instrument_key=:instrument0)", 1},
        {{"1", "26"}, true, "WITH insts_multi AS (VALUES (:instrument1)) ",
         "(( (pi.mode=1 AND pi.instrument_key IN insts_multi) ))", 1},
        {{"3", "26"}, false, "WITH insts_any AS (VALUES (:instrument0)) , insts_multi AS (VALUES (:instrument1)) ",
         "(( (pi.instrument_key IN insts_any) OR (pi.mode=1 AND pi.instrument_key IN insts_multi) ))", 2},
        {{"3", "5", "9"}, false, "WITH insts_any AS (VALUES (:instrument0),(:instrument1),(:instrument2)) ",
         "(( (pi.instrument_key IN insts_any) ))", 3},
        {{"1", "3"}, true, "", "(0=0)", 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::PrintToString(row.keys));
        const InstrumentClause clause = BuildInstrumentClause(row.keys, row.honour);
        EXPECT_EQ(clause.withClause, row.with);
        EXPECT_EQ(clause.condition, row.condition);
        EXPECT_EQ(clause.parameters.size(), row.values);
    }
    // The exception comes from std::stoi, which finds no digits in "x".
    EXPECT_THROW(BuildInstrumentClause({"x"}, false), std::invalid_argument);
}

TEST(PresetSearchQuery, OrderByCases)
{
    // featuredFirst turns name sorting (1) into kind 6. Secondary kind 0 has no key, so the clause
    // ends after the primary one.
    EXPECT_EQ(BuildOrderByClause(false, true, 1, false, 0, false, false),
              " ORDER BY f.featured_idx DESC, LOWER(pi.name) ASC ");
    // Fixes the order of the terms: relevance, favourites, primary key, secondary key. Kind 2
    // contributes two columns, each with its own direction.
    EXPECT_EQ(BuildOrderByClause(true, false, 2, false, 1, false, true),
              " ORDER BY  cast(search_found as text) ASC,  favorite DESC, LOWER(t.name) ASC , LOWER(st.name) ASC , "
              "LOWER(pi.name) ASC ");
    // Kind 7 is unknown, and without a primary key the valid secondary kind 1 and both flags have
    // no effect.
    EXPECT_EQ(BuildOrderByClause(true, false, 7, false, 1, false, true), "");
    EXPECT_EQ(BuildSortKey(5, true), "(CASE WHEN pi.morvelt_factory > 0 THEN LOWER('Morvelt Factory') ELSE "
                                     "LOWER(p.name) END) DESC ");
    EXPECT_EQ(BuildSortKey(9, false), "");
}

TEST(PresetSearchQuery, SearchTextIsABoundPatternWhoseWildcardsKeepTheirMeaning)
{
    EXPECT_EQ(BuildSearchFoundColumn(""), "");
    EXPECT_TRUE(BuildSearchParameters("").empty());
    // Only letters change; the quote, "%", "_" and the single backslash pass through as typed
    // between the two added "%".
    EXPECT_EQ(BuildSearchPattern("It's 50%_A\\"), "%it's 50%_a\\%");
    const std::string head = BuildSearchSelectHead("x");
    EXPECT_EQ(head.find("SELECT DISTINCT(pi.key_id), pi.name AS pName, t.name AS typeName"), 0u);
    EXPECT_NE(head.find("a.name AS artistName, CASE WHEN LOWER(pi.name) LIKE :search THEN 1"),
              std::string::npos);
    // The last 18 characters include the trailing space, which the joins need because their text
    // starts directly with LEFT JOIN.
    EXPECT_EQ(head.substr(head.size() - 18), "FROM Preset_Id pi ");

    std::ostringstream stream;
    // An empty condition must leave the stream untouched, or "(a)" would get AND instead of WHERE.
    AppendCondition(stream, "");
    AppendCondition(stream, "(a)");
    AppendCondition(stream, "(b)");
    EXPECT_EQ(stream.str(), " WHERE (a) AND (b)");
}

TEST(PresetSearchQuery, RowReadersTakeTheirColumns)
{
    testsupport::TempFolder folder;
    PresetBrowserModel model(folder / "db.db3", {});
    // 26 columns is the smallest row the reader takes, that of a search without relevance column.
    // The strings own the characters behind the pointers in values, so texts must not change size
    // afterwards.
    std::vector<std::string> texts(26, "0");
    texts[1] = "Name";
    texts[4] = "12";
    texts[5] = "/p";
    texts[12] = "1";
    texts[25] = "Artist";
    std::vector<char*> values;
    for (std::string& text : texts)
        values.push_back(text.data());
    // Stands for a preset without a Featured row. The "0" used as filler would count as featured,
    // since only NULL means it is not.
    values[15] = nullptr;
    // One column too few: the callback still returns 0 but adds no row.
    EXPECT_EQ(ReadSearchResultRow(&model, 25, values.data(), nullptr), 0);
    EXPECT_TRUE(model.resultRows.empty());
    ReadSearchResultRow(&model, 26, values.data(), nullptr);
    ASSERT_EQ(model.resultRows.size(), 1u);
    const PresetBrowserRow& row = model.resultRows[0];
    EXPECT_EQ(row.identity.name, "Name");
    EXPECT_EQ(row.presetKey, 12);
    EXPECT_EQ(row.filePath, "/p");
    EXPECT_TRUE(row.identity.liked);
    EXPECT_FALSE(row.featured);
    EXPECT_EQ(row.identity.artist, "Artist");

    std::vector<PresetDataId> identities;
    // Filling every column with "3" lets mode and instrumentId be checked without setting them one
    // by one.
    std::vector<std::string> info(18, "3");
    info[0] = "42";
    info[1] = "Info";
    info[9] = "Comment";
    std::vector<char*> infoValues;
    for (std::string& text : info)
        infoValues.push_back(text.data());
    AppendPresetInfoRow(&identities, 18, infoValues.data(), nullptr);
    ASSERT_EQ(identities.size(), 1u);
    EXPECT_EQ(identities[0].name, "Info");
    EXPECT_EQ(identities[0].comment, "Comment");
    EXPECT_EQ(identities[0].mode, 3);
    EXPECT_EQ(identities[0].instrumentId, 3u);
    EXPECT_EQ(identities[0].databaseKey, 42);
}

// The browser's statement, joined in the browser controller's order.
void RunSearch(PresetBrowserModel& model, const std::vector<std::string>& keys, const std::vector<std::string>& conditions,
               SqlParameters extra = {})
{
    const InstrumentClause clause = BuildInstrumentClause(keys, true);
    const std::string& search = model.browsing.searchText;
    std::ostringstream where;
    AppendCondition(where, clause.condition);
    AppendCondition(where, BuildSearchCondition(search));
    for (const std::string& condition : conditions)
        AppendCondition(where, condition);
    // The WITH clause has to precede SELECT, and the last argument must agree with the search text
    // given to the head, because the sort names search_found.
    const std::string sql = clause.withClause + BuildSearchSelectHead(search) + BuildSearchJoins() + where.str() +
                            BuildOrderByClause(model.browsing.favouritesFirst, model.browsing.featuredFirst,
                                               model.browsing.primarySortKind, model.browsing.primaryDescending,
                                               model.browsing.secondarySortKind, model.browsing.secondaryDescending,
                                               !search.empty());
    SqlParameters values = clause.parameters;
    for (SqlParameter& value : BuildSearchParameters(search))
        values.push_back(std::move(value));
    // The joins name this parameter in every statement, so it is bound even when featured sorting
    // is off.
    values.emplace_back(kFeaturedInstrumentParameter, SqlValue(int64_t(kOwnInstrumentId)));
    for (SqlParameter& value : extra)
        values.push_back(std::move(value));
    // The row callback only appends, so results of an earlier search would otherwise remain in
    // front of the new ones.
    model.ClearResults();
    // A failed ASSERT leaves only this helper; the calling test goes on and compares whatever rows
    // were read.
    ASSERT_EQ(model.GetDatabase().Execute(sql, values, ReadSearchResultRow, &model), 0) << sql;
}

TEST(PresetSearchQuery, TheSearchFindsOrdersAndReadsPresets)
{
    testsupport::TempFolder folder;
    const std::string own = GetInstrumentName(kOwnInstrumentId, true);
    PresetBrowserModel model(folder / "db.db3", {own});
    auto add = [&](const std::string& name, const std::string& comment, uint32_t instrument, bool liked) {
        PresetDataId identity;
        identity.name = name;
        identity.bankName = "Bank";
        identity.instrumentId = instrument;
        identity.comment = comment;
        identity.soundDesigner = "SD";
        identity.liked = liked;
        return model.AddOrUpdatePreset(identity, folder.MakeFile(name), 1);
    };
    add("beta", "", kOwnInstrumentId, false);
    add("Alpha", "", kOwnInstrumentId, false);
    add("gamma", "has 100% beta", kOwnInstrumentId, true);
    add("100% pure", "", kOwnInstrumentId, false);
    add("other beta", "", 5, false);
    // The search joins Instruments with an inner join, so a preset of instrument 5 can be listed
    // only if that instrument has a row.
    model.AddInstrument(5);

    RunSearch(model, {"91"}, {"(pi.hide_in_browser = 0)"});
    std::vector<std::string> names;
    for (const auto& row : model.resultRows)
        names.push_back(row.identity.name);
    // "Alpha" comes before "beta" because the sort compares lower-cased names. "other beta" is
    // missing since it belongs to instrument 5.
    EXPECT_EQ(names, (std::vector<std::string>{"100% pure", "Alpha", "beta", "gamma"}));

    // The pattern becomes "%beta%". "beta" matches by name (1) and "gamma" by comment (2), so
    // "gamma" comes second although it is liked and favourites are put first.
    model.browsing.searchText = "BETA";
    model.browsing.favouritesFirst = true;
    RunSearch(model, {"91"}, {});
    names.clear();
    for (const auto& row : model.resultRows)
        names.push_back(row.identity.name);
    EXPECT_EQ(names, (std::vector<std::string>{"beta", "gamma"})) << "name matches first, then comments";

    // The pattern becomes "%0%%", in which the typed "%" acts as a wildcard, so a 0 anywhere is
    // enough: "100% pure" has one in its name, "gamma" in its comment. Two keys also run the WITH
    // form of the instrument clause.
    model.browsing.searchText = "0%";
    RunSearch(model, {"91", "5"}, {});
    names.clear();
    for (const auto& row : model.resultRows)
        names.push_back(row.identity.name);
    EXPECT_EQ(names, (std::vector<std::string>{"100% pure", "gamma"})) << "'%' is a character of the text";

    // The quote and the SQL are bound as part of the pattern, so they are merely text that no
    // preset contains, and the table keeps its five rows.
    model.browsing.searchText = "'; DROP TABLE Preset_Id; --";
    RunSearch(model, {"91"}, {});
    EXPECT_TRUE(model.resultRows.empty());
    EXPECT_EQ(model.GetDatabase().ExecuteInt("SELECT COUNT(*) FROM Preset_Id"), 5);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
