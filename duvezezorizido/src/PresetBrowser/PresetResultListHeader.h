#pragma once

#include "duvezezorizido/src/widgets/results/ResultListHeader.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

class ButtonBase;

// The column header above the preset list: the columns "NAME", "TYPE" and
// "DESIGNER" (or "BANK"), the favourites and featured filter buttons placed
// above the list's liked and featured marks, and the preset count
// ("NumSelectedText", "NumSelectedShowResultsText"). Message thread.
class PresetsResultListHeader : public ResultListHeader
{
public:
    class IListener : public ResultListHeader::IListener
    {
    public:
        virtual void OnFavoritesFilterChanged(bool /*on*/, bool /*byUser*/) {}
        virtual void OnFeaturedFilterChanged(bool /*on*/, bool /*byUser*/) {}
    };

    PresetsResultListHeader(const std::string& name, const ResultListAttribute& style);
    ~PresetsResultListHeader() override;

    // The instrument kind (effects) whose third column offers only "DESIGNER".
    static constexpr int32_t kDesignerOnlyKind = 9;

    // Builds the columns of the mode for the product kind, by default the
    // kind the instrument table records for this product; called once.
    void SetColumns(bool twoColumns);
    void SetColumns(bool twoColumns, int32_t productKind);
    bool IsTwoColumnMode() const { return twoColumnMode; }
    void SetFeaturedOffset(int offset) { featuredOffset = offset; }
    int GetFeaturedOffset() const { return featuredOffset; }
    const std::string& GetCountText() const { return countText; }
    ButtonBase* GetFavoritesButton() const { return favoritesButton; }
    ButtonBase* GetFeaturedButton() const { return featuredButton; }
    ButtonBase* GetRandomButton() const { return randomButton; }

    void NotifyFavoritesFilter(bool on, bool byUser);
    void NotifyFeaturedFilter(bool on, bool byUser);
    // "<results> preset[s][ ( <selected> selected )]" and both signals.
    void SetCounts(int selected, int results);
    // Columns back to their first titles with their sort buttons off; column
    // 2 shows title index when it names one (-1 leaves it), telling the
    // listeners; column 0 becomes the sort column.
    void ResetSorting(int index);

    // ---- SmartComponent
    // Finds the filter buttons (missing ones throw CException) and the random button.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;

    // ---- ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;

protected:
    void PlaceButtons();

    bool twoColumnMode = false;
    int featuredOffset = 40;
    std::string countText;
    ButtonBase* favoritesButton = nullptr; // not owned
    ButtonBase* featuredButton = nullptr;  // not owned
    ButtonBase* randomButton = nullptr;    // not owned

    Signal<void(const std::string&)> numSelectedText;
    Signal<void(const std::string&)> numSelectedShowResultsText;
};

} // namespace Vellmar::DuveZezorizIdo
