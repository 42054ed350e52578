// Speed of the preset database: a text search with two filters over 10,000
// presets, the first start with a factory bank, 1,000 presets added in one
// transaction.

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"
#include "duvezezorizido/src/PresetBrowser/PresetSearchQuery.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

const std::string kOwnName = GetInstrumentName(kOwnInstrumentId, true);

// A folder under the system's temporary folder, removed with its content.
struct BenchFolder
{
    BenchFolder()
    {
        // mkdtemp replaces the six trailing X characters in place, so it needs a writable string
        // of its own. If it fails, path stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrolyn-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~BenchFolder()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Derives every field from the number alone, so each run works on the same data. For 10 the name
// is "Deep Cold 10" (words 10 % 8 = 2 and 10 / 8 = 1), the bank "Bank 10", the artist "Artist 3"
// and the type "Bass"; the comment is empty, since 10 is no multiple of 4. The number at the end
// keeps names distinct where the word pairs repeat, which they do after 64 presets.
PresetDataId GeneratedIdentity(int i)
{
    static const char* types[] = {"Bass", "Keys", "Lead", "Pad", "Sequence"};
    static const char* words[] = {"Warm", "Cold", "Deep", "Bright", "Soft", "Hard", "Wide", "Thin"};
    PresetDataId id;
    id.name = std::string(words[i % 8]) + " " + words[(i / 8) % 8] + " " + std::to_string(i);
    id.bankName = "Bank " + std::to_string(i % 20);
    id.factory = i % 3 == 0;
    id.instrumentId = kOwnInstrumentId;
    id.soundDesigner = "Designer " + std::to_string(i % 30);
    id.artist = i % 5 == 0 ? "Artist " + std::to_string(i % 7) : "";
    id.type = types[i % 5];
    id.subtype = "Other";
    id.comment = i % 4 == 0 ? "made with deep filters" : "";
    id.liked = i % 11 == 0;
    id.metadata = {{"Origin", "generated"}};
    return id;
}

void AddGenerated(PresetBrowserModel& model, int first, int count, const std::string& root)
{
    // Spans the whole batch, so that the cost of committing arises once and not for each preset.
    // No files are written for these presets; the model gets just a path and a fixed write time.
    ScopedTransaction transaction(model.GetDatabase());
    for (int i = first; i < first + count; ++i)
        model.AddOrUpdatePreset(GeneratedIdentity(i), root + "/presets/" + std::to_string(i), 1700000000);
    transaction.Commit();
}

void BM_AddThousandPresetsInOneTransaction(benchmark::State& state)
{
    for (auto _ : state) {
        // Creating the folder and the empty database is left out of the measurement.
        state.PauseTiming();
        BenchFolder folder;
        auto model = std::make_unique<PresetBrowserModel>(folder.path + "/db.db3", std::vector<std::string>{kOwnName});
        state.ResumeTiming();
        AddGenerated(*model, 0, 1000, folder.path);
        state.PauseTiming();
        // Closes the database while the clock stands still, and before the folder that holds it is
        // removed.
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddThousandPresetsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextSearchWithTwoFilters(benchmark::State& state)
{
    BenchFolder folder;
    PresetBrowserModel model(folder.path + "/db.db3", {kOwnName});
    // Filled once before the timed loop, which only reads.
    AddGenerated(model, 0, 10000, folder.path);
    model.browsing.searchText = "deep";
    model.browsing.favouritesFirst = true;

    const InstrumentClause clause = BuildInstrumentClause(model.GetRegisteredInstrumentKeys(), true);
    std::ostringstream where;
    // The statement and its values are built once, outside the loop, so the time measured is that
    // of running the query and reading its rows.
    AppendCondition(where, clause.condition);
    AppendCondition(where, BuildSearchCondition(model.browsing.searchText));
    AppendCondition(where, "(pi.hide_in_browser = 0)");
    AppendCondition(where, "(t.name = :type)");
    // The banks repeat every 20 presets and the types every 5, so "Bank 0" and "Bank 5" hold 1,000
    // of the 10,000 presets, all of type "Bass". The text search narrows these further.
    AppendCondition(where, "(p.name IN (:pack1, :pack2))");
    // The order is fixed by SQL: the WITH part precedes the SELECT, then come the joins, the
    // conditions and the sort order.
    const std::string sql = clause.withClause + BuildSearchSelectHead(model.browsing.searchText) + BuildSearchJoins() +
                            where.str() +
                            BuildOrderByClause(true, false, model.browsing.primarySortKind, false,
                                               model.browsing.secondarySortKind, false, true);
    // Collects the values for the named parameters of all the parts above; a condition added there
    // with a new name needs its value here too.
    SqlParameters values = clause.parameters;
    for (SqlParameter& value : BuildSearchParameters(model.browsing.searchText))
        values.push_back(value);
    values.emplace_back(kFeaturedInstrumentParameter, SqlValue(int64_t(kOwnInstrumentId)));
    values.emplace_back(":type", SqlValue(std::string("Bass")));
    values.emplace_back(":pack1", SqlValue(std::string("Bank 0")));
    values.emplace_back(":pack2", SqlValue(std::string("Bank 5")));
    size_t rows = 0;
    for (auto _ : state) {
        // Drops the rows of the previous pass, so that the count below is that of a single query.
        // The clearing is part of the measured time.
        model.ClearResults();
        model.GetDatabase().Execute(sql, values, ReadSearchResultRow, &model);
        rows = model.resultRows.size();
    }
    // Shown beside the timing; a changed row count tells that two runs did not do the same work.
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TextSearchWithTwoFilters)->Unit(benchmark::kMillisecond);

void BM_FirstStartWithFactoryBank(benchmark::State& state)
{
    BenchFolder bank;
    const int presets = static_cast<int>(state.range(0));
    // The bank is written once, before the timed loop, and all iterations read the same files.
    for (int i = 0; i < presets; ++i) {
        PresetData preset;
        preset.id = GeneratedIdentity(i);
        // Overrides the generated flag, which is set only for every third preset.
        preset.id.factory = true;
        preset.id.characteristics = {{"Styles", {i % 2 == 0 ? "Dark" : "Bright"}}};
        // Gives each file 200 parameter values from 0 to 0.995 besides its identity, so the files
        // are larger than what the catalogue stores of them.
        for (int p = 0; p < 200; ++p)
            preset.values["Param " + std::to_string(p)] = float(p) / 200.0f;
        PresetData::WritePresetFile(std::filesystem::path(bank.path) / kOwnName / "Factory" / preset.id.bankName /
                                        preset.id.name,
                                    preset);
    }
    size_t stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder for each iteration makes every start a first one. On a kept database the
        // second start would find the files unchanged and store nothing.
        BenchFolder data;
        state.ResumeTiming();
        // The measured part covers creating the database, registering the instrument, and reading
        // and storing the whole bank.
        PresetDatabaseStartup startup =
            StartPresetDatabase(data.path + "/db.db3", {kOwnName}, {kOwnInstrumentId}, bank.path);
        stored = startup.presetCount;
        state.PauseTiming();
        // Releases the model before the folder with its database file goes at the end of the
        // iteration.
        startup.model.reset();
        state.ResumeTiming();
    }
    state.counters["presets"] = double(stored);
}
// The argument is the number of presets in the bank, read through range(0).
BENCHMARK(BM_FirstStartWithFactoryBank)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace Vellmar::DuveZezorizIdo
