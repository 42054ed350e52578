/*
 * Turns the browser's filter selections, search text and browse mode into SQL, runs it on the
 * model's database and passes the rows to the model, the filter controllers and the views. A
 * changed filter or search goes through UpdatePresetList, which runs the statement, finds the
 * current preset again and refills the rows. Two other refreshes load the filter lists and work
 * out which of their names still match. These paths share mFilterParameters, which must be filled
 * for a statement before it runs, because ExecuteFilterStatement takes its bound values from
 * there. Without a model no statement is run.
 */
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/widgets/filled/ActiveFiltersComponent.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/PresetBrowser/PresetSearchQuery.h"
#include "duvezezorizido/src/widgets/filled/FilledComponents.h"

#include <juce_core/juce_core.h>
#include <cctype>
#include <set>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {
namespace {

const std::string kPresetBrowserFiltersHidden = "(pi.hide_in_browser = 0)";
// The aliases in these joins (t, st, sd, a, p, v) are the ones the descriptor table below gives
// its categories, so an alias has to change in both places. Each fragment ends in a space so that
// they can be strung together.
const std::string kPresetBrowserFiltersTypesJoin = "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 ";
// A left join keeps presets without a subtype in the statement; an inner join would drop them. The
// artist and variation joins are left joins to the same effect.
const std::string kPresetBrowserFiltersSubtypesJoin = "LEFT OUTER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 ";
const std::string kPresetBrowserFiltersDesignersJoin =
    "INNER JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer ";
const std::string kPresetBrowserFiltersArtistsJoin = "LEFT JOIN Artists a ON a.key_id = pi.artist ";
const std::string kPresetBrowserFiltersPacksJoin = "INNER JOIN Packs p ON p.key_id = pi.pack ";
const std::string kPresetBrowserFiltersVariationsJoin =
    "LEFT JOIN Variations v ON v.key_id = pi.instrument_variation_key_id ";

// Whether the statement names the parameter (not merely a longer name that
// starts with it).
bool PresetBrowserFiltersNames(const std::string& sql, const std::string& name)
{
    // With the name ":key1" and the text "a = :key10 OR b = :key1", the first hit is followed by
    // "0" and is passed over, and the second ends the text and counts.
    for (size_t at = sql.find(name); at != std::string::npos; at = sql.find(name, at + 1)) {
        const size_t end = at + name.size();
        // The cast is needed because isalnum is undefined for negative values, which the bytes of
        // non-ASCII letters can be where char is signed.
        if (end == sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_'))
            return true;
    }
    return false;
}

int PresetBrowserFiltersNameSet(void* argument, int count, char** values, char**)
{
    // Only the first column is collected. A NULL name is skipped, since a std::string cannot be
    // built from a null pointer, and the set folds repeated names.
    if (count >= 1 && values[0] != nullptr)
        static_cast<std::set<std::string>*>(argument)->insert(values[0]);
    // By the sqlite3_exec convention, zero lets the query go on to the next row.
    return 0;
}

// The result is placed straight after the joins, so the keywords before and between conditions
// come from AppendCondition. An empty list gives an empty string.
std::string PresetBrowserFiltersWhere(const std::vector<std::string>& conditions)
{
    std::ostringstream where;
    for (const std::string& condition : conditions)
        AppendCondition(where, condition);
    return where.str();
}

} // namespace

const FilterCategoryDescriptor& GetFilterCategoryDescriptor(FilterCategory category)
{
    // Rows are picked by the enumerator's numeric value, so their order must be that of
    // FilterCategory. The table is static, which keeps the returned reference valid for
    // controllers that hold on to it.
    static const FilterCategoryDescriptor kTable[] = {
        {"Packs", "pack", "Banks", "p", "", "", 0, false, false},
        {"Types_V2", "type_v2", "Types", "t", "", "", 0, true, false},
        {"Subtypes_V2", "subtype_v2", "Subtypes", "st", "", "", 0, true, false},
        {"Characteristics", "", "Styles", "c", "", "", 0, true, true},
        {"Variations", "instrument_variation_key_id", "Instruments", "v", "", "", 0, true, false},
        {"Artists", "artist", "Artists", "a", "", "", 0, true, false},
        {"Sound_Designers", "sound_designer", "Sound Designers", "sd", "", "", 0, false, false},
    };
    return kTable[static_cast<size_t>(category)];
}

void PresetBrowserController::SetModel(PresetBrowserModel* model)
{
    // Stored before the controllers are initialised, so that a controller asking for the database
    // from then on meets the new model. The pointer is only borrowed, and calling this again
    // repeats the whole setup.
    mModel = model;
    InitFilterControllers();
}

void PresetBrowserController::InitFilterControllers()
{
    mSubtypesController.showEmptyItems = false;
    mInstrumentsController.useDisplayName = true;
    mBanksController.Init(GetFilterCategoryDescriptor(FilterCategory::Banks), this);
    // Both bank controllers share one descriptor, and so the same table and alias; they differ
    // only in the widgets bound to them.
    mSoundBanksController.Init(GetFilterCategoryDescriptor(FilterCategory::Banks), this);
    mTypesController.Init(GetFilterCategoryDescriptor(FilterCategory::Types), this);
    mSubtypesController.Init(GetFilterCategoryDescriptor(FilterCategory::Subtypes), this);
    mStylesController.Init(GetFilterCategoryDescriptor(FilterCategory::Styles), this);
    mInstrumentsController.Init(GetFilterCategoryDescriptor(FilterCategory::Instruments), this);
    mArtistsController.Init(GetFilterCategoryDescriptor(FilterCategory::Artists), this);
    mDesignersController.Init(GetFilterCategoryDescriptor(FilterCategory::SoundDesigners), this);
    // The instruments filter is this product's only where its own instrument lists
    // variations; otherwise the refresh skips it and its lists stay out of sight.
    const bool instruments = InstrumentVariations().count(kOwnInstrumentId) != 0;
    mInstrumentsController.matchingEnabled = instruments;
    for (SimpleFilledComponent* view : mInstrumentsController.GetViews())
        view->setVisible(instruments);
    if (SimpleFilledComponent* home = mInstrumentsController.GetMainView())
        home->setVisible(instruments);
}

std::vector<SmartFilledController*> PresetBrowserController::GetFilterControllers()
{
    // The pointers refer to members of this object and are valid only as long as it lives. The
    // order also decides in which order the matching refresh collects joins and conditions.
    return {&mBanksController,       &mSoundBanksController,  &mTypesController,   &mSubtypesController,
            &mStylesController,      &mInstrumentsController, &mArtistsController, &mDesignersController};
}

Database* PresetBrowserController::GetFilterDatabase() { return mModel != nullptr ? &mModel->GetDatabase() : nullptr; }

// Returns true only when the database reports 0; without a model it returns false and the callback
// is not called.
bool PresetBrowserController::ExecuteFilterStatement(const std::string& sql, RowCallback callback, void* argument)
{
    Database* database = GetFilterDatabase();
    if (database == nullptr)
        return false;
    SqlParameters named;
    // The shared list can hold values that this statement does not use, such as the featured
    // instrument's, so only parameters named in the text are bound. An empty name is left out
    // because it would be found in any text.
    for (const SqlParameter& parameter : mFilterParameters)
        if (!parameter.name.empty() && PresetBrowserFiltersNames(sql, parameter.name))
            named.push_back(parameter);
    return database->Execute(sql, named, callback, argument) == 0;
}

PresetBrowserController::BrowserConditions PresetBrowserController::BuildBrowserConditions() const
{
    // Without a model the result stays empty: no prefix, no conditions, no parameters.
    BrowserConditions built;
    if (mModel == nullptr)
        return built;
    // Instrument keys come from the database; a key that is not a number
    // leaves the instruments unrestricted rather than throwing here.
    InstrumentClause clause;
    try {
        clause = BuildInstrumentClause(mModel->GetRegisteredInstrumentKeys(), true);
    } catch (const std::exception& error) {
        CLog::Log("database", 4, "BuildInstrumentClause : ", error.what());
        // Always true, so the condition list keeps its shape without restricting anything. The
        // exception comes before the assignment, so the clause's prefix and parameters are still
        // at their defaults.
        clause.condition = "(0=0)";
    }
    built.prefix = clause.withClause;
    built.conditions.push_back(clause.condition);
    built.parameters = clause.parameters;
    const std::string& search = mModel->browsing.searchText;
    // The search text is bound; its "%" and "_" keep their LIKE meaning.
    if (const std::string condition = BuildSearchCondition(search); !condition.empty())
        built.conditions.push_back(condition);
    // Condition and values are built from the same text, so the placeholders and the bound values
    // belong together.
    for (SqlParameter& parameter : BuildSearchParameters(search))
        built.parameters.push_back(std::move(parameter));
    AppendBrowseModeCondition(built.conditions, built.parameters);
    built.conditions.push_back(kPresetBrowserFiltersHidden);
    // Added whether or not a condition here uses it, because other parts of a statement may name
    // it; ExecuteFilterStatement drops it where they do not.
    built.parameters.emplace_back(kFeaturedInstrumentParameter, SqlValue(int64_t(kOwnInstrumentId)));
    return built;
}

// Collects the conditions and adds the joins they rely on to the joins argument. The prefix and
// parameters of the browser's own conditions are not passed on, so a caller has to get them from
// BuildBrowserConditions itself.
std::vector<std::string> PresetBrowserController::BuildFilterClauses(bool forItemLists, std::string& joins)
{
    std::vector<std::string> conditions;
    // For item lists the selections are left out, and only the browser's own conditions remain.
    if (!forItemLists) {
        std::string fragment;
        mStylesController.BuildWhereClause(" AND ", fragment, joins);
        conditions.push_back(fragment);
        // The subtypes controller is not asked for a fragment here, just as the matching refresh
        // passes it over. The element type is spelled out because the controllers are of different
        // classes.
        for (SmartFilledController* category :
             std::initializer_list<SmartFilledController*>{&mBanksController, &mSoundBanksController, &mTypesController,
                                                           &mInstrumentsController, &mArtistsController,
                                                           &mDesignersController}) {
            category->BuildWhereClause(" OR ", fragment, joins);
            conditions.push_back(fragment);
        }
    }
    BrowserConditions own = BuildBrowserConditions();
    for (std::string& condition : own.conditions)
        conditions.push_back(std::move(condition));
    // Empty strings stand for categories without a restriction and are removed so that only real
    // conditions reach the where clause.
    conditions.erase(std::remove(conditions.begin(), conditions.end(), std::string()), conditions.end());
    return conditions;
}

void PresetBrowserController::OnFilterChanged() { UpdatePresetList(true, true); }

bool PresetBrowserController::SetSearchText(const std::string& text)
{
    // The comparison is exact, so going from "deep" to "Deep" counts as a change and runs the
    // query again. False means that nothing was done.
    if (mModel == nullptr || mModel->browsing.searchText == text)
        return false;
    mModel->browsing.searchText = text;
    UpdatePresetList(true, true);
    return true;
}

void PresetBrowserController::UpdatePresetList(bool requery, bool followUp)
{
    // A call made while an update is running, for example from a view being refilled, is dropped
    // and not queued.
    if (mUpdatingPresetList)
        return;
    // Resets the flag on any way out, including an exception; otherwise the list would never
    // update again.
    const juce::ScopedValueSetter<bool> updating(mUpdatingPresetList, true);
    if (requery && mModel != nullptr)
        RunPresetQuery();
    // A new query can move the current preset to another row, so its index is looked up after the
    // query and before the view is filled.
    if (followUp && mModel != nullptr && !mModel->currentPresetPath.empty())
        mModel->currentIndex = mModel->FindResultIndex(mModel->currentPreset, mModel->currentIndex);
    if (presetBrowserView != nullptr)
        presetBrowserView->FillResultRows();
}

// Needs a model: UpdatePresetList checks for one before calling.
void PresetBrowserController::RunPresetQuery()
{
    std::string joins;
    std::vector<std::string> conditions = BuildFilterClauses(false, joins);
    // Built a second time for the prefix and the parameters. Both builds read the same unchanged
    // model state, so they fit the conditions collected above.
    BrowserConditions own = BuildBrowserConditions();
    const std::string& search = mModel->browsing.searchText;
    const PresetBrowsingState& state = mModel->browsing;
    if (state.featuredOnly)
        conditions.emplace_back("(f.preset_key IS NOT NULL)");
    // With matching on, a preset must carry every selected style.
    std::string grouping;
    // With "Dark" and "Warm" selected the count must be 2. A preset that also has "Wide" still
    // passes, because only rows of selected styles are counted. The count is of distinct keys, so
    // a repeated row cannot make up for a missing style.
    const size_t styles = mStylesController.GetSelection().size();
    if (styles > 0 && mStylesController.matchingEnabled && !state.limitToOne)
        grouping = " GROUP BY pi.key_id HAVING COUNT(DISTINCT c0.key_id) = " + std::to_string(styles) + " ";
    // Every join of the head meets one row per preset; only the filters'
    // characteristic joins can repeat a preset (grouping already folds them).
    const bool distinct = !joins.empty() && grouping.empty();
    // The order of the parts is fixed by SQL: the WITH prefix leads, then select, joins, WHERE,
    // GROUP BY, ORDER BY and at the end LIMIT. The text is kept in a member so that it can be read
    // back after the run.
    mLastPresetStatement = own.prefix + BuildResultSelectHead(search, distinct) + BuildSearchJoins() + joins +
                           PresetBrowserFiltersWhere(conditions) + grouping +
                           BuildOrderByClause(state.favouritesFirst, state.featuredFirst, state.primarySortKind,
                                              state.primaryDescending, state.secondarySortKind,
                                              state.secondaryDescending, !search.empty());
    if (state.limitToOne)
        mLastPresetStatement += " LIMIT 1 ";
    // Must come before the statement runs, which reads its values from this member. Moving is fine
    // here because only the prefix was needed from the struct, and it has been used.
    mFilterParameters = std::move(own.parameters);
    // The row callback writes into the model, so the rows of the previous query have to go first.
    mModel->ClearResults();
    ExecuteFilterStatement(mLastPresetStatement, ReadSearchResultRow, mModel);
}

// Reloads the items of the eight filter lists. Only the browser's own conditions apply, so a
// selection in one filter does not shorten the lists here.
void PresetBrowserController::UpdateSmartFilledControllers(bool refilter)
{
    if (!mFilterUpdatesEnabled || mModel == nullptr)
        return;
    // The refilter argument changes nothing but this label.
    CTiming timing(std::string("UpdateSmartFilledControllers") + (refilter ? " + Refilter" : ""), 1, "database");
    BrowserConditions own = BuildBrowserConditions();
    // One set of parameters serves all the loads below, since they share the same where clause.
    mFilterParameters = own.parameters;
    const std::string where = PresetBrowserFiltersWhere(own.conditions);
    // One row per list: the joins it needs beyond packs and variations, whether variations are
    // joined, and the prune flag handed to LoadItems.
    struct Load
    {
        SmartFilledController& controller;
        std::string ownJoin;
        bool variations;
        bool prune;
    };
    // Subtypes need the types join ahead of their own. The bank lists need no join of their own
    // because the packs join is added to each load, and they are the two loaded without pruning.
    const Load loads[] = {
        {mTypesController, kPresetBrowserFiltersTypesJoin, true, true},
        {mSubtypesController, kPresetBrowserFiltersTypesJoin + kPresetBrowserFiltersSubtypesJoin, false, true},
        {mStylesController, "", true, true},
        {mInstrumentsController, "", true, true},
        {mArtistsController, kPresetBrowserFiltersArtistsJoin, true, true},
        {mDesignersController, kPresetBrowserFiltersDesignersJoin, true, true},
        {mBanksController, "", true, false},
        {mSoundBanksController, "", true, false},
    };
    for (const Load& load : loads) {
        std::string joins = load.ownJoin + kPresetBrowserFiltersPacksJoin;
        if (load.variations)
            joins += kPresetBrowserFiltersVariationsJoin;
        load.controller.LoadItems(
            load.controller.BuildItemsQuery(joins, where, load.controller.GetAlias(), "", own.prefix), load.prune);
    }
}

// Works out, for each category that asked for it, which names still occur in presets that satisfy
// the other categories' selections.
void PresetBrowserController::UpdateSmartFilledMatchingNames()
{
    const std::vector<SmartFilledController*> all = GetFilterControllers();
    if (std::none_of(all.begin(), all.end(), [](SmartFilledController* c) { return c->matchingRequested; }) ||
        mModel == nullptr)
        return;
    struct Step
    {
        SmartFilledController& controller;
        const char* message;
        std::string ownJoin;
        bool variations;
    };
    // A null message marks a step that is covered by the log line of the step before it.
    const Step steps[] = {
        {mStylesController, "Update Characteristics.", "", true},
        {mInstrumentsController, "Update Variations.", "", true},
        {mTypesController, "Update Types & Subtypes.", kPresetBrowserFiltersTypesJoin, true},
        {mSubtypesController, nullptr, kPresetBrowserFiltersTypesJoin + kPresetBrowserFiltersSubtypesJoin, false},
        {mBanksController, "Update Packs.", "", true},
        {mSoundBanksController, nullptr, "", true},
        {mDesignersController, "Update Designers.", kPresetBrowserFiltersDesignersJoin, true},
        {mArtistsController, "Update Artists.", kPresetBrowserFiltersArtistsJoin, true},
    };
    for (const Step& step : steps) {
        SmartFilledController& category = step.controller;
        if (step.message != nullptr)
            CLog::Log("database", 1, step.message);
        // A skipped category keeps the matching names it had. The log line above is written even
        // so.
        if (!category.matchingEnabled || !category.matchingRequested)
            continue;
        // The other categories' fragments; types with subtypes, and both
        // bank lists, count as one category.
        std::string joins = step.ownJoin + kPresetBrowserFiltersPacksJoin;
        if (step.variations)
            joins += kPresetBrowserFiltersVariationsJoin;
        // Maps a controller to the one that stands for its category. The casts give all three
        // returns the same type, which the lambda's deduced return type requires.
        auto family = [this](const SmartFilledController* c) {
            if (c == &mSubtypesController)
                return static_cast<const SmartFilledController*>(&mTypesController);
            if (c == &mSoundBanksController)
                return static_cast<const SmartFilledController*>(&mBanksController);
            return c;
        };
        std::vector<std::string> conditions;
        for (SmartFilledController* other : all) {
            // A category's own selection must not narrow its own names, or only the selected ones
            // would be left. Refreshing types thus uses six others: both bank lists, styles,
            // instruments, artists and designers. Refreshing banks uses five.
            if (family(other) == family(&category) || other == &mSubtypesController)
                continue;
            std::string fragment;
            // Styles are joined with AND and the rest with OR, as in BuildFilterClauses, so that
            // the names agree with the preset list.
            other->BuildWhereClause(other == &mStylesController ? " AND " : " OR ", fragment, joins);
            conditions.push_back(fragment);
        }
        BrowserConditions own = BuildBrowserConditions();
        for (std::string& condition : own.conditions)
            conditions.push_back(std::move(condition));
        conditions.erase(std::remove(conditions.begin(), conditions.end(), std::string()), conditions.end());
        mFilterParameters = own.parameters;
        std::set<std::string> names;
        ExecuteFilterStatement(category.BuildItemsQuery(joins, PresetBrowserFiltersWhere(conditions),
                                                        category.GetAlias(), "", own.prefix),
                               PresetBrowserFiltersNameSet, &names);
        // The set is handed over even when it is empty, which means that no name of this category
        // matches.
        category.SetMatchingNames(names);
    }
}

void PresetBrowserController::RefreshFilterViews()
{
    // Handing each category its present setting leaves the setting alone but makes SetListAll run
    // again.
    for (SmartFilledController* category : GetFilterControllers())
        category->SetListAll(category->GetListAll());
}

void PresetBrowserController::setBrowserComponent(SmartComponent* browserView)
{
    mBrowserView = browserView;
    if (mBrowserView == nullptr) {
        mActiveFilters.Detach();
        return;
    }
    // Widgets are bound before the active filters are attached and rebuilt. If a required pair is
    // missing this throws, and neither of those steps happens.
    BindFilterWidgets();
    mActiveFilters.Attach(dynamic_cast<ActiveFiltersComponent*>(mBrowserView->FindChildByName("Active Filters", true)));
    mActiveFilters.Rebuild();
}

// Looks widgets up by name, so the names here must equal those in the layout. mBrowserView must
// not be null.
void PresetBrowserController::BindFilterWidgets()
{
    auto find = [this](const std::string& name) {
        // Gives null both when no child has the name and when the child is of another type.
        return dynamic_cast<SimpleFilledComponent*>(mBrowserView->FindChildByName(name, true));
    };
    // The list reads its names and selection from the controller it views.
    auto bind = [](SmartFilledController& controller, SimpleFilledComponent* view) {
        if (view != nullptr)
            view->SetFilterController(&controller);
    };
    auto pair = [&](const std::string& list, const std::string& grid, SmartFilledController& controller) {
        SimpleFilledComponent* first = find(list);
        SimpleFilledComponent* second = find(grid);
        // One of the two layouts is enough; only a view with neither is refused. Widgets bound
        // singly below may be absent without an error.
        if (first == nullptr && second == nullptr)
            throw CException("[PresetBrowserController] Missing filter widgets " + list + " and " + grid, __FILE__,
                             __LINE__);
        bind(controller, first);
        bind(controller, second);
    };
    pair("List Packs Filter", "Grid Packs Filter", mBanksController);
    pair("List Types Filter", "Grid Types Filter", mTypesController);
    bind(mSubtypesController, find("List Subtypes Filter"));
    bind(mDesignersController, find("List Designers Filter"));
    bind(mDesignersController, find("Grid Designers Filter"));
    bind(mArtistsController, find("List Artists Filter"));
    // Up to six widgets, with names such as "List Characteristics Genres Filter", share the one
    // styles controller, each showing its own group.
    for (const char* group : {"Styles", "Genres", "Characteristics"})
        for (const char* layout : {"List", "Grid"})
            if (SimpleFilledComponent* view =
                    find(std::string(layout) + " Characteristics " + group + " Filter")) {
                view->SetGroupController(&mStylesController);
                mStylesController.RegisterGroupView(group, view);
            }
    bind(mSoundBanksController, find("Browser Sound Banks Filter"));
    mInstrumentsController.SetMainViewPointer(find("Home Instruments Filter"));
    mTypesController.SetMainViewPointer(find("Home Types Filter"));
    // The casts give the braced list a single element type, which the two controller classes would
    // not have by themselves.
    for (SmartFilledController* home : {static_cast<SmartFilledController*>(&mInstrumentsController),
                                        static_cast<SmartFilledController*>(&mTypesController)})
        if (SimpleFilledComponent* view = home->GetMainView())
            view->Fill(home->GetItems(), false, true);
    mDesignersController.SetMainViewPointer(find("Home Designers Filter"));
    if (SimpleFilledComponent* view = mDesignersController.GetMainView())
        view->Fill(mDesignersController.GetItems(), false, true);
    mBanksController.SetMainView(find("Home Banks Filter"));
    BindBrowseSections();
}

void PresetBrowserController::NotifyFilterPopupMode(bool stayOpen)
{
    // The cast yields null when there is no view or when it lacks this interface, and the call
    // then does nothing.
    if (auto* view = dynamic_cast<IPresetBrowserFilterView*>(mBrowserView))
        view->EmitFilterPopupMode(stayOpen);
}

void PresetBrowserController::CloseFilterPopup()
{
    if (auto* view = dynamic_cast<IPresetBrowserFilterView*>(mBrowserView))
        view->CloseFilterPopup();
}

void PresetBrowserController::ShowItemInfo(SmartFilledController* controller, int centreX, int centreY,
                                           const std::string& name, const std::string& label,
                                           const std::string& description, const std::string& imagePath, float value,
                                           bool flagA, bool flagB)
{
    // The controller is passed on by reference, so a null one has to be stopped here.
    if (auto* view = dynamic_cast<IPresetBrowserFilterView*>(mBrowserView); view != nullptr && controller != nullptr)
        view->ShowItemInfo(*controller, centreX, centreY, name, label, description, imagePath, value, flagA, flagB);
}

} // namespace Vellmar::DuveZezorizIdo
