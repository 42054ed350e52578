#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetBrowserController;
class SimpleFilledComponent;
class SmartComponent;

// The configuration of one filter category of the preset browser. Table and
// column names are the program's own; none comes from outside.
struct FilterCategoryDescriptor
{
    std::string table;    // lookup table of the items and their key_id
    std::string column;   // column of Preset_Id holding a preset's key into table
    std::string category; // name; also the table_display_name of the descriptions
    std::string alias;    // alias of table in the browser's joins
    std::string fixedColumn;
    std::string fixedValue;
    // 0 " = ", 1 " != ", other values no operator.
    int32_t fixedComparison = 0;
    bool sorted = false;
    bool multiSelect = false;
};

// One filter category of the preset browser: the item names read from the
// preset database, the selected names, the names that still match the other
// filters and the item descriptions. Builds the category's items query and
// its WHERE fragment, keeps its filter views in step and tells the browser
// controller when the selection changed. Message thread; SQL runs through the
// owner's database on the calling thread. Views are not owned: one that goes
// is forgotten, whoever registered it.
class SmartFilledController
{
public:
    static constexpr const char* kAllItem = "All";

    explicit SmartFilledController(PresetBrowserController* owner = nullptr) : owner(owner) {}
    virtual ~SmartFilledController();
    SmartFilledController(const SmartFilledController&) = delete;
    SmartFilledController& operator=(const SmartFilledController&) = delete;

    // Copies the descriptor, stores the owner and, with an owner, loads the
    // category's item descriptions (the first row of a name wins).
    virtual void Init(const FilterCategoryDescriptor& descriptor, PresetBrowserController* owner);
    virtual void DetachGroupView(SimpleFilledComponent* view) { (void)view; }
    // Forgets the views and the main view; a list that viewed this controller
    // forgets it too, so that binding it again makes it a view again.
    virtual void ClearViews();
    // The SQL that lists the category's items: prefix, the select list, the
    // joins and the where (which starts with " WHERE " or is empty).
    virtual std::string BuildItemsQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                        const std::string& extraColumns, const std::string& prefix);
    // Runs the query into the items (first column, NULL skipped), sorts,
    // resets the matching names and updates the views; with prune, drops
    // selected names that are no longer listed (the views are not updated
    // again for that).
    virtual void LoadItems(const std::string& query, bool prune);
    // Stable case-insensitive sort when the category is sorted.
    virtual void SortItems(std::vector<std::string>& list);
    // The first non-empty image path a registered view gives for the item.
    virtual std::string GetItemImagePath(const std::string& item);
    // Whether the filter popup stays open after a choice.
    virtual void OnItemChosen(bool closeRequested);
    virtual void ShowItemInfo(SmartComponent* itemComponent, float value, bool flagA, bool flagB);
    virtual void ClearSelection(bool notify) { SetSelectedItems({}, notify); }
    // Fills every view and the main view with the items.
    virtual void UpdateViews();
    // Tells the owner the filters changed.
    virtual void NotifyController();
    virtual void SetFocusIndex(int32_t index, double position);
    virtual void ActivateFocusedItem();
    virtual std::vector<int32_t> GetAvailableIndices();
    virtual std::vector<std::string> GetAvailableItems();
    virtual std::vector<int32_t> GetMatchingIndices();
    // Focus stepping over unavailable items; the focus stays where no
    // available item lies in the direction.
    virtual int32_t FindNextAvailableIndex(int32_t from, int32_t step, bool singleStep);
    // The name at the index, or empty.
    virtual std::string GetItemAt(int32_t index);
    virtual void OnExclusiveSelection() {}
    // First position of the name in the items, or -1.
    virtual int32_t IndexOfItem(const std::string& name);
    // The category's WHERE fragment over Preset_Id (empty without selection);
    // joins is the preset query's shared join string.
    virtual void BuildWhereClause(const std::string& separator, std::string& out, std::string& joins);

    // Views. A null view and a view held already are ignored; a new view is
    // filled at once with what every update gives it (ItemsForViews).
    void RegisterView(SimpleFilledComponent* view);
    // The home page's list; null once it went.
    SimpleFilledComponent* GetMainView() const;
    void SetMainViewPointer(SimpleFilledComponent* view);
    // The views still there, in the order they were registered.
    std::vector<SimpleFilledComponent*> GetViews() const;
    // Shows or hides the views (selection only when listAll is off).
    void SetListAll(bool listAll);
    bool GetListAll() const { return listAll; }
    void SetAllItemMode(bool enabled, bool unlisted);
    bool IsAllItemMode() const { return allItemMode; }

    // Selection.
    void ToggleItem(const std::string& name, bool additive, bool notify);
    void SetSelectedItems(const std::vector<std::string>& names, bool notify);
    std::vector<std::string> GetSelectedItems() const { return {selected.begin(), selected.end()}; }
    const std::set<std::string>& GetSelection() const { return selected; }
    bool IsSelected(const std::string& name) const { return selected.count(name) != 0; }

    // Matching and availability.
    void ResetMatching(const std::vector<std::string>& list);
    void SetMatchingNames(const std::set<std::string>& names);
    bool IsMatching(const std::string& name) const { return matching.count(name) != 0; }
    bool IsAvailable(const std::string& name, bool allowEmpty) const;
    std::vector<int32_t> CollectAvailableIndices(const std::vector<std::string>& list, bool allowEmpty) const;

    // The key lookup behind BuildWhereClause: "(column=k1<separator>column=k2)"
    // for the keys of the non-empty names; out unchanged when none is left.
    void BuildKeyCondition(const std::string& separator, std::string& out, std::vector<std::string> names);

    // The lists the filter views read; a view's added name goes through
    // AddUserItem.
    const std::vector<std::string>& GetItems() const { return items; }
    const std::set<std::string>& GetMatching() const { return matching; }
    const std::map<std::string, std::string>& GetDescriptions() const { return descriptions; }
    // A name the user entered in a view: matching, selected and listed, then
    // ResetMatching (items) and UpdateViews.
    void AddUserItem(const std::string& name);

    PresetBrowserController* GetPresetBrowserController() const { return owner; }
    void SetPresetBrowserController(PresetBrowserController* browser) { owner = browser; }
    const std::string& GetCategory() const { return category; }
    const std::string& GetAlias() const { return alias; }
    bool IsMultiSelect() const { return multiSelect; }

    bool matchingEnabled = true;   // read by the browser controller and view
    bool matchingRequested = true; // read and written by the browser controller and view
    bool allAvailable = false;
    bool showEmptyItems = true;
    bool wrapNavigation = false;
    bool useDisplayName = false;
    int32_t GetFocusIndex() const { return focusIndex; }

    // Operations the bank widgets use.
    // Adds or removes one name without notifying (the banks' own clicks).
    void SetSelected(const std::string& item, bool isSelected);
    // Takes the view out of the views and the main view.
    void RemoveView(SimpleFilledComponent* view);
    void AddView(SimpleFilledComponent* view) { RegisterView(view); }
    // "<images folder>/<item>.png" for a plain file name, else empty. The
    // folder is the shared data folder's packs folder unless one was set.
    std::string GetImagePath(const std::string& item) const;
    void SetImagesFolder(const std::string& folder) { mImagesFolder = folder; }
    int GetUpdateCount() const { return mUpdateCount; }

protected:
    // The list the registered views show: the items, unless a category lists
    // something else in them.
    virtual std::vector<std::string> ItemsForViews() const { return items; }

    // Runs the statement on the owner's database (with the browser's current
    // bound values); false without an owner or database.
    bool Execute(const std::string& sql, int (*callback)(void*, int, char**, char**), void* argument);
    // The name column of the lookup table.
    std::string NameColumn() const { return useDisplayName ? "display_name" : "name"; }
    // FindNextAvailableIndex over a list of our choice.
    int32_t FindNextAvailableIndexIn(const std::vector<std::string>& list, int32_t from, int32_t step,
                                     bool singleStep) const;
    // Fill (list, false, true) on the view; a null view is skipped.
    static void FillView(SimpleFilledComponent* view, const std::vector<std::string>& list);
    void CountUpdate() { ++mUpdateCount; }
    // The view forgets this controller (when it still names it).
    void ReleaseView(SimpleFilledComponent* view) const;
    bool HasAllItem() const { return allItemMode && !allItemUnlisted; }

    PresetBrowserController* owner = nullptr;
    // Watched: an entry turns null when its list goes.
    std::vector<juce::Component::SafePointer<SimpleFilledComponent>> views;
    juce::Component::SafePointer<SimpleFilledComponent> mainView;
    std::string table;
    std::string column;
    std::string category;
    std::string alias;
    std::string fixedColumn;
    std::string fixedValue;
    int32_t fixedComparison = 0;
    bool sorted = false;
    bool multiSelect = false;
    bool listAll = true;
    bool allItemMode = false;
    bool allItemUnlisted = false;
    int32_t focusIndex = -1;
    std::vector<std::string> items;
    std::set<std::string> selected;
    std::set<std::string> matching;
    std::map<std::string, std::string> descriptions;

private:
    std::string mImagesFolder;
    int mUpdateCount = 0;
};

// Case-insensitive stable sort of filter item names (upper-cased in the
// global locale, compared as signed bytes, a prefix first).
void SortFilterNames(std::vector<std::string>& list);
// The fixed restriction's operator text.
std::string FixedComparisonOperator(int32_t comparison);

} // namespace Vellmar::DuveZezorizIdo
