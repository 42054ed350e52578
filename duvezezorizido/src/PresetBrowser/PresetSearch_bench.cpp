// Speed of a typed search through the browser controller's own query path
// (UpdatePresetList with the search text set) over 10,000 presets, with no
// filter and with each filter kind set. The goal is 50 ms for the results.

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/Database.h"
#include "duvezezorizido/src/PresetBrowser/FilterCategoryControllers.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr int kPresetSearchBenchPresets = 10000;
constexpr int kPresetSearchBenchTags = 12;
// Either word of a generated name can be "Deep": i = 2 gives "Deep Warm 2" and i = 16 gives "Warm
// Deep 16".
constexpr const char* kPresetSearchBenchText = "deep";

// The generated catalogue: the taxonomy's types with their subtypes, 20 banks
// (a third factory), 30 designers, 7 artists on a fifth of the presets, two
// to four characteristics of the three groups, up to three of 12 tags, and
// "deep" in one name of 8 and one comment of 4.
struct PresetSearchBenchCatalogue
{
    PresetSearchBenchCatalogue()
    {
        // Creates JUCE's message manager here, which makes this thread the message thread before
        // the controller is built.
        juce::MessageManager::getInstance();
        // mkdtemp overwrites the six X characters in place, so the template has to be a mutable
        // string. Afterwards it holds the path of the directory created.
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrolyn-search-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        // Whatever the controller keeps beside its database stays in the fixture.
        setenv("KESTROLYN_DATA_ROOT", folder.c_str(), 1);
        const std::string database = folder + "/db.db3";
        model = std::make_unique<PresetBrowserModel>(database,
                                                     std::vector<std::string>{GetInstrumentName(kOwnInstrumentId, true)});
        // The catalogue is committed before the controller is built on the same database path, so
        // the controller starts from the full data.
        Fill();
        browser = std::make_unique<PresetBrowserController>(database, presets, std::vector<std::string>{});
        browser->SetModel(model.get());
        // The filter lists are filled once before the search text is set. The text then stays set
        // for all the benchmarks, since none of them changes it.
        browser->UpdateSmartFilledControllers(false);
        model->browsing.searchText = kPresetSearchBenchText;
    }
    ~PresetSearchBenchCatalogue()
    {
        // The browser holds a raw pointer to the model, so it goes first. Both must be gone before
        // their folder is deleted.
        browser.reset();
        model.reset();
        // With an error code, a failed removal is reported there instead of being thrown out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Every field is computed from i with no random source, so each run searches the same
    // catalogue.
    static PresetDataId Identity(int i)
    {
        // Built on the first call and reused. Types without subtypes are left out because the
        // subtype index below is taken modulo the list's size, which must not be zero.
        static const std::vector<std::pair<std::string, std::vector<std::string>>> taxonomy = [] {
            std::vector<std::pair<std::string, std::vector<std::string>>> list;
            for (const auto& [type, subtypes] : GetSubtypeTable(kOwnInstrumentId))
                if (!subtypes.empty())
                    list.emplace_back(type, subtypes);
            return list;
        }();
        static const char* words[] = {"Warm", "Cold", "Deep", "Bright", "Soft", "Hard", "Wide", "Thin"};
        static const char* styles[] = {"Dark", "Bright", "Warm", "Soft", "Aggressive", "Wide", "Moving", "Slow"};
        static const char* genres[] = {"Ambient", "Techno", "House", "Cinematic", "Pop", "Trance"};
        static const char* traits[] = {"Monophonic", "Polyphonic", "Arpeggiated", "Percussive", "Sustained"};
        PresetDataId id;
        id.name = std::string(words[i % 8]) + " " + words[(i / 8) % 8] + " " + std::to_string(i);
        id.bankName = "Bank " + std::to_string(i % 20);
        // The flag follows from the same i % 20 as the bank's name, so a bank is factory for all
        // its presets or for none, and Fill collects exactly 20 packs.
        id.factory = i % 20 < 7;
        id.instrumentId = kOwnInstrumentId;
        id.soundDesigner = "Designer " + std::to_string(i % 30);
        id.artist = i % 5 == 0 ? "Artist " + std::to_string(i % 7) : "";
        const auto& [type, subtypes] = taxonomy[static_cast<size_t>(i) % taxonomy.size()];
        id.type = type;
        // Dividing by 13 first makes the subtype advance more slowly than the type, so a type is
        // not tied to a single subtype.
        id.subtype = subtypes[static_cast<size_t>(i / 13) % subtypes.size()];
        id.comment = i % 4 == 0 ? "made with deep filters" : "";
        id.liked = i % 11 == 0;
        id.characteristics["Styles"] = {styles[i % 8]};
        if (i % 3 != 0) {
            // The second style must differ from the first. For i = 40 both indices are 0, so (40 +
            // 4) % 8 = 4 is used instead and the preset gets "Dark" and "Aggressive". For i = 1
            // there is no clash, and it gets "Bright" and "Soft".
            const int second = (i / 8 + 3) % 8;
            id.characteristics["Styles"].push_back(styles[second == i % 8 ? (i + 4) % 8 : second]);
        }
        id.characteristics["Genres"] = {genres[i % 6]};
        if (i % 2 == 0)
            id.characteristics["Characteristics"] = {traits[i % 5]};
        id.metadata = {{"Origin", "generated"}};
        return id;
    }

    // Works in two transactions: first the shared rows (types, packs, tags and so on), then the
    // presets. The second part needs the tag keys and the characteristic cache, which are read
    // back from the first.
    void Fill()
    {
        std::vector<PresetDataId> identities;
        identities.reserve(kPresetSearchBenchPresets);
        // Sets, because thousands of presets repeat the same few values and each is to be added
        // once.
        std::set<std::string> types, designers, artists;
        std::set<std::pair<std::string, std::string>> subtypes;
        std::set<std::pair<std::string, bool>> packs;
        for (int i = 0; i < kPresetSearchBenchPresets; ++i) {
            identities.push_back(Identity(i));
            const PresetDataId& id = identities.back();
            types.insert(id.type);
            subtypes.emplace(id.subtype, id.type);
            designers.insert(id.soundDesigner);
            artists.insert(id.artist);
            packs.emplace(id.bankName, id.factory);
        }
        {
            // The block destroys this transaction object before the next one is opened on the same
            // database.
            ScopedTransaction transaction(model->GetDatabase());
            model->AddInstrumentsAndVariations({kOwnInstrumentId});
            model->AddTypes(types);
            model->AddSubtypes(subtypes);
            model->AddSoundDesigners(designers);
            model->AddArtists(artists);
            model->AddPacks(packs);
            for (const PresetDataId& id : identities)
                model->AddCharacteristics(id.characteristics);
            for (int t = 0; t < kPresetSearchBenchTags; ++t)
                model->AddTag("Tag " + std::to_string(t), "Tag " + std::to_string(t), t, true, "888888");
            transaction.Commit();
        }
        // The position in this list is the tag's number, so the presets below can pick a key by
        // arithmetic without another lookup.
        std::vector<std::string> tagKeys;
        for (int t = 0; t < kPresetSearchBenchTags; ++t)
            tagKeys.push_back(model->GetTagKey("Tag " + std::to_string(t)));
        // Loaded after the characteristics were added, so that the cache can cover them, and
        // shared by all the link calls below.
        auto cache = model->LoadCharacteristicCache();
        ScopedTransaction transaction(model->GetDatabase());
        for (int i = 0; i < kPresetSearchBenchPresets; ++i) {
            const int64_t key =
                model->AddOrUpdatePreset(identities[static_cast<size_t>(i)], folder + "/presets/" + std::to_string(i),
                                         1700000000);
            // A key of 0 stands for no stored preset, so there is nothing to link or tag.
            if (key == 0)
                continue;
            const std::string presetKey = std::to_string(key);
            model->LinkPresetToCharacteristics(presetKey, identities[static_cast<size_t>(i)].characteristics, cache);
            // Gives 0 to 3 tags. For i = 7 that is three: 7, (7 + 5) % 12 = 0 and (7 + 10) % 12 =
            // 5. Steps of 5 cannot repeat a tag within three picks from 12.
            for (int t = 0; t < i % 4; ++t)
                model->TagPreset(presetKey, tagKeys[static_cast<size_t>((i + t * 5) % kPresetSearchBenchTags)]);
        }
        transaction.Commit();
    }

    std::string folder;
    std::unique_ptr<PresetBrowserModel> model;
    // Declared before browser, which is built with it, so that it is destroyed later.
    IPresetManager presets;
    std::unique_ptr<PresetBrowserController> browser;
};

// Built on the first call. The benchmarks call it ahead of their timed loops, so the setup is not
// measured. All of them share the one browser, so each must leave the filters as it found them.
PresetSearchBenchCatalogue& PresetSearchBenchShared()
{
    static PresetSearchBenchCatalogue catalogue;
    return catalogue;
}

// One filter setting per benchmark argument.
struct PresetSearchBenchFilter
{
    const char* label;
    // Picks the filter's controller from the browser; null means no filter is set.
    SmartFilledController& (*controller)(PresetBrowserController&);
    std::vector<std::string> selection;
};

// The benchmark argument is an index into this list, so its nine entries must agree with
// DenseRange(0, 8) below. The "two styles" entry pairs a value of the Styles group with one of the
// Genres group.
const std::vector<PresetSearchBenchFilter>& PresetSearchBenchFilters()
{
    static const std::vector<PresetSearchBenchFilter> filters = {
        {"none", nullptr, {}},
        {"bank", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetBanksController(); },
         {"Bank 3", "Bank 8"}},
        {"type", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetTypesController(); },
         {"Bass"}},
        {"subtype", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetSubtypesController(); },
         {"Acid Bass"}},
        {"style", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetStylesController(); },
         {"Dark"}},
        {"two styles", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetStylesController(); },
         {"Dark", "Ambient"}},
        {"instrument",
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetInstrumentsController(); },
         {GetInstrumentDisplayName(kOwnInstrumentId)}},
        {"artist", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetArtistsController(); },
         {"Artist 3"}},
        {"designer", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetDesignersController(); },
         {"Designer 7"}},
    };
    return filters;
}

void BM_TypedSearchThroughTheBrowser(benchmark::State& state)
{
    PresetSearchBenchCatalogue& catalogue = PresetSearchBenchShared();
    PresetBrowserController& browser = *catalogue.browser;
    const PresetSearchBenchFilter& filter = PresetSearchBenchFilters()[static_cast<size_t>(state.range(0))];
    state.SetLabel(filter.label);
    SmartFilledController* controller = filter.controller != nullptr ? &filter.controller(browser) : nullptr;
    // Selected before the loop, so the timing covers the list update alone.
    if (controller != nullptr)
        controller->SetSelectedItems(filter.selection, false);
    for (auto _ : state)
        browser.UpdatePresetList(true, false);
    // Read after the loop, so it is the row count of the last update.
    state.counters["rows"] = double(catalogue.model->resultRows.size());
    // The browser is shared, so a selection left here would also narrow the benchmarks that run
    // next.
    if (controller != nullptr)
        controller->ClearSelection(false);
}
BENCHMARK(BM_TypedSearchThroughTheBrowser)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// The statement of the unfiltered search alone, its rows counted but not
// built: the rest of the search's time is the result rows' building.
int PresetSearchBenchCountRow(void* argument, int, char**, char**)
{
    // The argument is the caller's row counter. Returning 0 lets the statement go on to the next
    // row, as in an sqlite3_exec callback.
    ++*static_cast<size_t*>(argument);
    return 0;
}

void BM_TypedSearchStatementOnly(benchmark::State& state)
{
    PresetBrowserController& browser = *PresetSearchBenchShared().browser;
    // One untimed update, so that the statement fetched next belongs to the current text with no
    // filter selected.
    browser.UpdatePresetList(true, false);
    const std::string statement = browser.GetLastPresetStatement();
    size_t rows = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports the rows of one run and not the sum of all.
        rows = 0;
        browser.ExecuteFilterStatement(statement, PresetSearchBenchCountRow, &rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_TypedSearchStatementOnly)->Unit(benchmark::kMillisecond);

// The whole refresh after a keystroke: the results, then every filter list
// under the new text.
void BM_TypedSearchWithFilterListsRefreshed(benchmark::State& state)
{
    PresetSearchBenchCatalogue& catalogue = PresetSearchBenchShared();
    PresetBrowserController& browser = *catalogue.browser;
    for (auto _ : state) {
        browser.UpdatePresetList(true, false);
        browser.UpdateSmartFilledControllers(true);
    }
    state.counters["rows"] = double(catalogue.model->resultRows.size());
}
BENCHMARK(BM_TypedSearchWithFilterListsRefreshed)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vellmar::DuveZezorizIdo
