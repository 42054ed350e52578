#pragma once

#include "duvezezorizido/src/widgets/filled/SmartFilledController.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The filter categories of the preset browser beyond the plain one (the
// artists). Message thread, like their base.

// The banks: packs ordered in SQL, other packs before "Factory", factory packs
// before user packs. The home page's list hides a lone "Factory".
class PacksController : public SmartFilledController
{
public:
    using SmartFilledController::SmartFilledController;

    std::string BuildItemsQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                const std::string& extraColumns, const std::string& prefix) override;
    void UpdateViews() override;
    // The home page's list; filled at once.
    void SetMainView(SimpleFilledComponent* view);

private:
    std::vector<std::string> MainViewItems() const;
};

// The preset types, listed in the house order (other types are dropped).
// Reaches the subtypes through the owner.
class FilterTypesController : public SmartFilledController
{
public:
    using SmartFilledController::SmartFilledController;

    void SortItems(std::vector<std::string>& list) override;
    void UpdateViews() override;
    // A type was picked alone: the subtype choice starts again.
    void OnExclusiveSelection() override;
    // The types without a chosen subtype, then the chosen subtypes, inside one
    // pair of parentheses.
    void BuildWhereClause(const std::string& separator, std::string& out, std::string& joins) override;

    // Whether one of the type's subtypes is selected (a selected "All" in
    // all-item mode counts as none).
    bool HasSelectedSubtype(const std::string& type);
};

// The subtypes, grouped by their type for one group view per type; the
// combined views list the subtypes of the chosen types.
class FilterSubtypesController : public SmartFilledController
{
public:
    using SmartFilledController::SmartFilledController;
    ~FilterSubtypesController() override;

    void DetachGroupView(SimpleFilledComponent* view) override;
    void ClearViews() override;
    void LoadItems(const std::string& query, bool prune) override;
    void UpdateViews() override;
    void SetFocusIndex(int32_t index, double position) override;
    std::vector<int32_t> GetAvailableIndices() override;
    std::vector<std::string> GetAvailableItems() override;
    int32_t FindNextAvailableIndex(int32_t from, int32_t step, bool singleStep) override;
    std::string GetItemAt(int32_t index) override;

    // The subtypes of the type ("All" first in all-item mode); empty for a
    // type without entry.
    std::vector<std::string> GetSubtypesOf(const std::string& type) const;
    // Replaces the entry of the type (its old view leaves its parent, it is
    // not destroyed) and fills the view.
    void RegisterGroupView(const std::string& type, SimpleFilledComponent* view);
    const std::vector<std::pair<std::string, std::vector<std::string>>>& GetSubtypesByType() const
    {
        return subtypesByType;
    }
    const std::vector<std::pair<std::string, SimpleFilledComponent*>>& GetGroupViews() const { return groupViews; }

protected:
    // The combined views' list: the subtypes of the chosen types, so that a
    // view registered after the load shows what an update would give it.
    std::vector<std::string> ItemsForViews() const override;

private:
    // The first selected type of the types controller, or empty.
    std::string ChosenType() const;
    bool HasChosenGroup() const { return owner != nullptr && !ChosenType().empty(); }

    std::vector<std::pair<std::string, SimpleFilledComponent*>> groupViews;
    std::vector<std::pair<std::string, std::vector<std::string>>> subtypesByType;
};

// The styles: characteristics of every type in one multi-select category,
// shown as one list per characteristic type.
class FilterCharacteristicsController : public SmartFilledController
{
public:
    using SmartFilledController::SmartFilledController;
    ~FilterCharacteristicsController() override;

    // The group's entry stays, without its view.
    void DetachGroupView(SimpleFilledComponent* view) override;
    void ClearViews() override;
    std::string BuildItemsQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                const std::string& extraColumns, const std::string& prefix) override;
    // prune is not used: loading never removes selected names.
    void LoadItems(const std::string& query, bool prune) override;
    void UpdateViews() override;
    void SetFocusIndex(int32_t index, double position) override;
    std::vector<int32_t> GetAvailableIndices() override;
    std::vector<std::string> GetAvailableItems() override;
    int32_t FindNextAvailableIndex(int32_t from, int32_t step, bool singleStep) override;
    std::string GetItemAt(int32_t index) override;
    // Position among GetAvailableItems, or 0 when not there.
    int32_t IndexOfItem(const std::string& name) override;
    // Adds the characteristics joins to joins; out is an IN list of the
    // selected names (quotes doubled). separator is not used.
    void BuildWhereClause(const std::string& separator, std::string& out, std::string& joins) override;

    // Replaces the entry of the name and fills the view with its group.
    void RegisterGroupView(const std::string& name, SimpleFilledComponent* view);
    std::vector<std::string> GetGroupItems(const std::string& type) const;
    const std::map<std::string, std::vector<std::string>>& GetNamesByType() const { return namesByType; }
    const std::vector<std::pair<std::string, SimpleFilledComponent*>>& GetGroupViews() const { return groupViews; }
    // The group keyboard and hardware navigation work in.
    void SetCurrentGroup(const std::string& group) { currentGroup = group; }
    const std::string& GetCurrentGroup() const { return currentGroup; }

    // The part of a group name after its last space.
    static std::string GroupLookupKey(const std::string& name);

private:
    std::vector<std::pair<std::string, SimpleFilledComponent*>> groupViews;
    std::map<std::string, std::vector<std::string>> namesByType;
    std::string currentGroup;
};

// The instruments: variations by display name, superseded instruments left
// out, and "Multi" alone standing for the host product's two-part presets.
class FilterVariationsController : public SmartFilledController
{
public:
    static constexpr const char* kMultiItem = "Multi";

    using SmartFilledController::SmartFilledController;
    ~FilterVariationsController() override;

    std::string BuildItemsQuery(const std::string& joins, const std::string& where, const std::string& alias,
                                const std::string& extraColumns, const std::string& prefix) override;
    std::string GetItemImagePath(const std::string& item) override;
    void BuildWhereClause(const std::string& separator, std::string& out, std::string& joins) override;
};

// The sound designers, ranked by their number of presets in the whole
// database; designers with fewer than kMinimumPresets are not listed.
class FilterDesignersController : public SmartFilledController
{
public:
    static constexpr int32_t kMinimumPresets = 15;

    using SmartFilledController::SmartFilledController;
    ~FilterDesignersController() override;

    void LoadItems(const std::string& query, bool prune) override;
    void SortItems(std::vector<std::string>& list) override;
    const std::vector<std::pair<std::string, int32_t>>& GetDesignerCounts() const { return designerCounts; }

private:
    std::vector<std::pair<std::string, int32_t>> designerCounts;
};

// Names the instrument-name map registers become the instrument table's
// entry name; others pass unchanged.
std::string TranslateInstrumentName(const std::string& name);

} // namespace Vellmar::DuveZezorizIdo
