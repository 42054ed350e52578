#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/results/ResultList.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The column header above a result list: an optional title and subtitle, a
// title per column and, per column, the XML children "<name> Sort Button
// <n>", "<name> Sel Button <n>" and "<name> Header Component <n>". It keeps
// the sort state (sort column, direction per column, chosen alternative per
// column) and reports its changes; it sorts nothing. Derived headers fill
// the columns and titles. Message thread; the choice menu runs a modal loop.
class ResultListHeader : public SmartComponent, public ISmartComponentListener
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        // flag is always true.
        virtual void OnColumnChoiceSelected(int /*column*/, int /*choice*/, bool /*flag*/) {}
        virtual void OnSortChanged(int /*column*/, int /*choice*/, bool /*reversed*/) {}
    };

    // Runs the choice menu at the select button; the chosen item id, 0 when
    // dismissed. Replaceable for tests.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, SmartComponent& button)>;

    // The sort glyphs of the icon font: up (reversed) and down.
    static constexpr const char* kSortUpGlyph = "\xEF\x83\x98";
    static constexpr const char* kSortDownGlyph = "\xEF\x83\x97";

    ResultListHeader(const std::string& name, const ResultListAttribute& style);
    ~ResultListHeader() override;

    void AddListener(IListener* listener) { listeners.insert(listener); }
    void RemoveListener(IListener* listener) { listeners.erase(listener); }

    // Ignored outside the columns: colours the sort buttons and header
    // components, shows only the sort column's sort button where the column
    // has a header component.
    void SetSortColumn(int column);
    int GetSortColumn() const { return sortColumn; }
    const std::vector<ResultListColumn>& GetColumns() const { return columns; }

    void NotifyChoiceSelected(int column, int choice, bool flag);
    void NotifySortChanged(int column, int choice, bool reversed);

    // ---- SmartComponent
    // Font sizes become fractions of the width; the columns' children are
    // found and listened to; column 0 becomes the sort column.
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateChildrenBounds() override;

    // ---- ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* widget, const juce::MouseEvent& e) override;

    MenuRunner menuRunner;

protected:
    // The column whose child the widget is, and which child; -1 when none.
    enum class HeaderPart
    {
        kNone,
        kSortButton,
        kSelectButton,
        kHeaderComponent
    };
    int ColumnOf(const SmartComponent* widget, HeaderPart& part) const;
    void ClickSortButton(int column);
    void ClickSelectButton(int column);
    void ClickHeaderComponent(int column);
    // The sort button's glyph for the column's direction.
    void ShowSortGlyph(ResultListColumn& column);

    std::set<IListener*> listeners;
    bool loaded = false;
    std::string title;
    std::string subtitle;
    bool displayTitle;
    uint32_t titleColour;
    uint32_t headerColour;
    uint32_t barColour;
    uint32_t textActiveColour;
    uint32_t textColourGrey;
    std::string fontTitle;
    std::string font;
    float fontSizeTitle; // declared pixels, then fractions of the width once loaded
    float fontSize;
    float paddingX;
    int sortColumn = 0;
    std::vector<ResultListColumn> columns;
};

} // namespace Vellmar::DuveZezorizIdo
