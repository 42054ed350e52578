/*
 * Supplies the steps in which the pack, designer and instrument categories differ from
 * SmartFilledController. BuildItemsQuery gives the statement that lists a category's items,
 * SortItems reorders loaded names, and BuildWhereClause turns the selection into a condition on
 * the presets. Packs are ordered in SQL, while designers are ranked in memory from designerCounts,
 * which LoadItems fills before the base load. The joins, where and prefix texts go into the
 * statements unchanged, so they must already be valid SQL.
 */
#include "duvezezorizido/src/PresetBrowser/FilterCategoryControllers.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/Database.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {
namespace {

// (designer, preset count) rows with both columns set and a decimal count.
int FilterCategoryControllersCountRow(void* argument, int count, char** values, char**)
{
    if (count < 2 || values[0] == nullptr || values[1] == nullptr)
        return 0;
    // Integers read the same in every locale.
    int32_t presets = 0;
    const char* end = values[1] + std::strlen(values[1]);
    const auto [last, error] = std::from_chars(values[1], end, presets);
    // The whole text must be a number: "12x" parses as 12 but stops before the end, so the row is
    // skipped, as is a count too large for int32_t.
    if (error == std::errc() && last == end)
        static_cast<std::vector<std::pair<std::string, int32_t>>*>(argument)->emplace_back(
            values[0], presets);
    return 0;
}

} // namespace

std::string TranslateInstrumentName(const std::string& name)
{
    // No instrument-name map is registered in this product: every name
    // passes unchanged.
    return name;
}

std::string PacksController::BuildItemsQuery(const std::string& joins, const std::string& where,
                                             const std::string& itemAlias, const std::string& extraColumns,
                                             const std::string& prefix)
{
    // The comparison yields 0 or 1, so a pack named exactly "Factory" sorts last even when its
    // factory flag is set. The flag then puts 1 before 0, and the lower-cased name settles ties.
    return prefix + "SELECT DISTINCT p.name AS packname " + extraColumns + " FROM Preset_Id pi " + joins + where +
           " ORDER BY packname = 'Factory' ASC, LOWER(" + itemAlias + ".factory) DESC, LOWER(p.name) ASC";
}

std::vector<std::string> PacksController::MainViewItems() const
{
    if (items.size() == 1 && items.front() == "Factory")
        return {};
    return items;
}

void PacksController::UpdateViews()
{
    CountUpdate();
    for (SimpleFilledComponent* view : views) {
        if (view == nullptr)
            continue;
        FillView(view, items);
        view->UpdateListenersColor();
    }
    FillView(mainView, MainViewItems());
}

void PacksController::SetMainView(SimpleFilledComponent* view)
{
    mainView = view;
    FillView(mainView, MainViewItems());
}

FilterDesignersController::~FilterDesignersController() = default;

void FilterDesignersController::LoadItems(const std::string& query, bool prune)
{
    designerCounts.clear();
    // The count takes no part of query, so a filter that leaves two presets of a designer does not
    // lower the rank. Without an owner the counts stay empty, and SortItems then keeps the list as
    // it is.
    if (owner != nullptr)
        Execute("SELECT sd.name, count(pi.key_id) FROM Sound_Designers sd JOIN Preset_Id pi ON pi.sound_designer = "
                "sd.key_id GROUP BY sd.name ORDER BY count(pi.key_id) DESC;",
                FilterCategoryControllersCountRow, &designerCounts);
    SmartFilledController::LoadItems(query, prune);
}

// With counts Many 40, Just 15 and Few 14, the list Unknown, Few, Just, Many becomes Many, Just,
// Unknown. Few is known but below the minimum, so neither loop takes it.
void FilterDesignersController::SortItems(std::vector<std::string>& list)
{
    auto listed = [&list](const std::string& name) { return std::find(list.begin(), list.end(), name) != list.end(); };
    auto counted = [this](const std::string& name) {
        return std::any_of(designerCounts.begin(), designerCounts.end(),
                           [&name](const auto& entry) { return entry.first == name; });
    };
    std::vector<std::string> result;
    for (const auto& [name, presets] : designerCounts)
        if (presets >= kMinimumPresets && listed(name))
            result.push_back(name);
    for (const std::string& name : list)
        if (!counted(name))
            result.push_back(name);
    list = std::move(result);
}

FilterVariationsController::~FilterVariationsController() = default;

std::string FilterVariationsController::BuildItemsQuery(const std::string& joins, const std::string& where,
                                                        const std::string& itemAlias, const std::string& extraColumns,
                                                        const std::string& prefix)
{
    std::string superseded;
    // Keys 1 and 3 are joined as 1','3 and the outer quotes below complete '1','3'. The where text
    // must already hold a condition, because what is added after it begins with AND.
    for (const auto& entry : SupersededInstruments())
        superseded += (superseded.empty() ? "" : "','") + std::to_string(entry.first);
    return prefix + "SELECT DISTINCT " + itemAlias + ".display_name as name0 " + extraColumns + " FROM Preset_Id pi " +
           joins + where + " AND pi.instrument_key NOT IN ('" + superseded + "')";
}

std::string FilterVariationsController::GetItemImagePath(const std::string& item)
{
    return SmartFilledController::GetItemImagePath(TranslateInstrumentName(item));
}

void FilterVariationsController::BuildWhereClause(const std::string& separator, std::string& out, std::string& joins)
{
    SmartFilledController::BuildWhereClause(separator, out, joins);
    // The base's fragment is replaced only when "Multi" stands alone; with a second instrument
    // selected it stays. The alias v has to come from the joins of the final query.
    if (selected.size() == 1 && *selected.begin() == kMultiItem)
        out = std::string("(v.name='") + GetInstrumentName(kMultiHostInstrumentId, false) +
              "' AND pi.instrument_key_part1 != 0 AND pi.instrument_key_part2 != 0)";
}

} // namespace Vellmar::DuveZezorizIdo
