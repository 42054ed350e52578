#include "duvezezorizido/src/widgets/results/ResultList.h"

#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace Vellmar::DuveZezorizIdo {
namespace {

using resultlisttest::EventAt;
using resultlisttest::kStyle;
using resultlisttest::StyleRead;

// A list of text rows, one vector of cells per row, in two columns of equal
// width; it records what its listeners hear and the drags it starts.
class ResultListProbe : public ResultList, public SRows<std::vector<std::string>>, public ResultList::IListener
{
public:
    explicit ResultListProbe(const ResultListAttribute& style, const std::string& firstFont = {})
        : ResultList("Results", style, this, firstFont)
    {
        for (int i = 0; i < 2; ++i) {
            ResultListColumn column;
            column.relativeWidth = 0.5f;
            columns.push_back(column);
        }
        AddListener(this);
        declaredBounds = {0, 0, 200, 100};
        setBounds(0, 0, 200, 100);
        UpdateAfterChildrenLoading();
    }

    void SetRows(std::vector<std::vector<std::string>> rowsGiven)
    {
        rowsData = std::move(rowsGiven);
        OnRowsChanged();
    }
    void OnRowsChanged() override
    {
        hoverRow = -1;
        suppressAutoScroll = true;
        UpdateChildrenBounds();
        suppressAutoScroll = false;
        repaint();
        listChanged();
    }
    void StartRowDrag(juce::DragAndDropContainer*, const juce::Image& image, juce::Point<int> offset) override
    {
        drags.push_back({draggedRows, image.getHeight(), offset});
    }

    bool IsRowClickable(int row) override { return unclickable.count(row) == 0; }

    void OnRowActivated(int row, int type) override
    {
        events.push_back("activated " + std::to_string(row) + " " + std::to_string(type));
    }
    void OnDeleteRequested(const std::vector<int>& rowsToDelete) override
    {
        events.push_back("delete " + std::to_string(rowsToDelete.size()));
    }

    using ResultList::deleteKeyEnabled;
    using ResultList::dragEnabled;
    using ResultList::marqueeEnabled;
    using ResultList::rightClickActivates;
    using ResultList::RowFont;

    struct Drag
    {
        std::vector<int> rows;
        int imageHeight;
        juce::Point<int> offset;
    };
    std::vector<Drag> drags;
    std::vector<std::string> events;
    std::set<int> unclickable;

protected:
    std::string CellText(const std::vector<std::string>& row, int column) const override
    {
        return column >= 0 && column < static_cast<int>(row.size()) ? row[static_cast<size_t>(column)] : "";
    }
};

std::vector<std::vector<std::string>> ResultListNamedRows(int count)
{
    std::vector<std::vector<std::string>> made;
    for (int i = 0; i < count; ++i)
        made.push_back({"Row " + std::to_string(i), "Detail " + std::to_string(i)});
    return made;
}

// A list of five rows, 200 x 20 pixels each at its declared width.
struct ResultListFixture
{
    ResultListFixture() : read(kStyle), list(read.style) { list.SetRows(ResultListNamedRows(5)); }
    StyleRead read;
    ResultListProbe list;
};

const juce::ModifierKeys kResultListCtrl(juce::ModifierKeys::commandModifier);
const juce::ModifierKeys kResultListShift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kResultListRight(juce::ModifierKeys::rightButtonModifier);

} // namespace

TEST(ResultList, ReadsItsStyleAndRefusesWhatIsMissingOrUnusable)
{
    const StyleRead full(std::string(kStyle) + R"( padding-x="0.05" non-clickable-icon="x")");
    ASSERT_EQ(full.error, "");
    EXPECT_EQ(full.style.fontTitle, "<Sans-Serif>"); // the font when absent
    EXPECT_FLOAT_EQ(full.style.rowHeight, 20.0f);
    EXPECT_FLOAT_EQ(full.style.paddingX, 0.05f);
    EXPECT_EQ(full.style.bgActiveColour, 0xFF0000FFu);
    EXPECT_EQ(full.style.nonClickableIcon, "x");
    EXPECT_TRUE(full.style.displayTitle);

    // Every attribute may come from the predefined style.
    const StyleRead styled(R"(predefined-style="listStyle" row-height="30")",
                           std::string("<style ") + kStyle + "/>");
    ASSERT_EQ(styled.error, "");
    EXPECT_FLOAT_EQ(styled.style.rowHeight, 30.0f);
    EXPECT_EQ(styled.style.textActiveColour, 0xFFFFFFFFu);

    const auto without = [](const std::string& name) {
        std::string attributes = kStyle;
        const size_t at = attributes.find(name + "=");
        attributes.erase(at, attributes.find('"', attributes.find('"', at) + 1) - at + 1);
        return attributes;
    };
    const struct
    {
        std::string attributes;
        std::string error;
    } rows[] = {
        {without("bar-color"), "Results: Attribute (bar-color) required not defined"},
        {without("font"), "Results: Attribute (font) required not defined"},
        {without("row-height"), "Results: Attribute (row-height) required not defined"},
        {without("fontsize") + R"( fontsize="1000000000000000000000000000000000000000")",
         "Results: attribute fontsize too big"},
        // Rows of no height are refused rather than dividing by zero later.
        {without("row-height") + R"( row-height="0")", "Results: attribute row-height must be above 0"},
        {without("row-height") + R"( row-height="-4")", "Results: attribute row-height must be above 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        const StyleRead refused(row.attributes);
        EXPECT_EQ(refused.error.find(row.error), 0u) << refused.error;
    }
}

TEST(ResultList, RowsScaleWithTheWidthAndAnEmptyListKeepsOneRow)
{
    const StyleRead read(kStyle);
    ResultListProbe list(read.style);
    list.SetRows({});
    EXPECT_EQ(list.getHeight(), 20); // max(0 + 1 extra, 1) rows
    list.SetRows(ResultListNamedRows(3));
    EXPECT_EQ(list.getHeight(), 80); // three rows and the extra one
    list.setSize(400, list.getHeight());
    EXPECT_EQ(list.GetRowHeight(), 40);
    EXPECT_EQ(list.getHeight(), 160);
    const struct
    {
        int y, row;
    } hits[] = {{-1, -1}, {0, 0}, {39, 0}, {40, 1}, {119, 2}, {120, 3}, {159, 3}, {160, -1}};
    for (const auto& hit : hits)
        EXPECT_EQ(list.RowAt(hit.y), hit.row) << hit.y;
    EXPECT_EQ(list.RowTop(2), 80);
    EXPECT_EQ(list.RowTop(9), 0);
    // No width yet: rows of no height hit nothing.
    list.setSize(0, 10);
    EXPECT_EQ(list.RowAt(5), -1);
}

// Rows and margins of any authored height and padding lie within int's range:
// a row is at most kMaxRowHeight high and a margin at most the width, and the
// rows still paint.
TEST(ResultList, HugeRowsAndPaddingsAreHeldWithinIntsRange)
{
    const struct
    {
        const char* rowHeight;
        const char* padding;
        int height;
        int margin;
    } rows[] = {
        {"10^30", "0.05", ResultList::kMaxRowHeight, 10},
        {"20", "2147483648", 20, 200},
        {"20", "0-10^30", 20, -200},
        {"20", "0/0", 20, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.rowHeight) + " " + row.padding);
        std::string attributes = kStyle;
        const std::string declared = R"(row-height="20")";
        attributes.replace(attributes.find(declared), declared.size(), std::string(R"(row-height=")") + row.rowHeight
                                                                           + R"(" padding-x=")" + row.padding + R"(")");
        const StyleRead read(attributes);
        ASSERT_EQ(read.error, "");
        ResultListProbe list(read.style);
        list.SetRows(ResultListNamedRows(3));
        list.setSize(200, list.getHeight());
        EXPECT_EQ(list.GetRowHeight(), row.height);
        EXPECT_EQ(list.GetMargin(), row.margin);
        juce::Image image(juce::Image::ARGB, 200, 100, true);
        juce::Graphics g(image);
        list.paintEntireComponent(g, true);
    }
}

TEST(ResultList, ClicksSelectAndDoubleClicksActivate)
{
    ResultListFixture f;
    ResultListProbe& list = f.list;
    list.mouseUp(EventAt(list, 10, 30, 1000)); // row 1
    EXPECT_EQ(list.GetSelection(), std::vector<int>{1});
    EXPECT_EQ(list.getTitle(), "Row 1, Detail 1");
    int doubleClicks = 0;
    list.GetSignalAs<void()>("ListDoubleClicked")->connect([&doubleClicks] { ++doubleClicks; });
    list.mouseUp(EventAt(list, 10, 30, 1399)); // 399 ms later: a double click
    EXPECT_EQ(doubleClicks, 1);
    list.mouseUp(EventAt(list, 10, 30, 1799)); // 400 ms later: a new click
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(list.events, (std::vector<std::string>{"activated 1 1", "activated 1 0", "activated 1 1"}));

    // A right click selects but is never the first half of a double click,
    // and activates only when right clicks do.
    list.events.clear();
    list.mouseUp(EventAt(list, 10, 50, 5000, kResultListRight));
    EXPECT_EQ(list.GetSelection(), std::vector<int>{2});
    list.mouseUp(EventAt(list, 10, 50, 5100));
    EXPECT_EQ(doubleClicks, 1);
    list.rightClickActivates = true;
    list.mouseUp(EventAt(list, 10, 70, 9000, kResultListRight));
    EXPECT_EQ(list.events, (std::vector<std::string>{"activated 2 1", "activated 3 2"}));
}

TEST(ResultList, ModifiersExtendTheSelection)
{
    ResultListFixture f;
    ResultListProbe& list = f.list;
    // Shift with nothing selected is a plain click.
    list.mouseUp(EventAt(list, 10, 10, 1000, kResultListShift));
    EXPECT_EQ(list.GetSelection(), std::vector<int>{0});
    list.mouseUp(EventAt(list, 10, 50, 2000, kResultListCtrl));
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{0, 2}));
    list.mouseUp(EventAt(list, 10, 10, 3000, kResultListCtrl)); // removes a selected row
    EXPECT_EQ(list.GetSelection(), std::vector<int>{2});
    list.mouseUp(EventAt(list, 10, 90, 4000, kResultListShift));
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{2, 3, 4}));
    // Modified clicks do not activate (the first selected before it reported).
    EXPECT_TRUE(list.events.empty());
    // Clicks below the rows change nothing.
    list.mouseUp(EventAt(list, 10, 110, 6000));
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{2, 3, 4}));
}

TEST(ResultList, ArrowsWrapAndDeleteIsReportedOnlyWhenEnabled)
{
    ResultListFixture f;
    ResultListProbe& list = f.list;
    const juce::KeyPress up(juce::KeyPress::upKey);
    const juce::KeyPress down(juce::KeyPress::downKey);
    EXPECT_TRUE(list.keyPressed(down)); // nothing selected: row 0
    EXPECT_EQ(list.GetSelection(), std::vector<int>{0});
    EXPECT_TRUE(list.keyPressed(up)); // wraps to the last row
    EXPECT_EQ(list.GetSelection(), std::vector<int>{4});
    EXPECT_TRUE(list.keyPressed(down)); // and back to the first
    EXPECT_EQ(list.GetSelection(), std::vector<int>{0});

    list.events.clear();
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(list.events, std::vector<std::string>{"delete 1"});
    list.deleteKeyEnabled = false;
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(list.events.size(), 1u);
}

// The list in a viewport, as a zoomable container shows it: selecting a row
// out of view pages to it, three rows from the edge.
TEST(ResultList, SelectionPagesTheViewport)
{
    const StyleRead read(kStyle);
    ResultListProbe list(read.style);
    juce::Viewport viewport;
    viewport.setScrollBarsShown(false, false, true, false);
    viewport.setBounds(0, 0, 200, 100);
    viewport.setViewedComponent(&list, false);
    list.InitAfterAllGUILoaded();
    ASSERT_EQ(list.GetViewport(), &viewport);
    list.SetRows(ResultListNamedRows(50));
    EXPECT_EQ(list.getHeight(), 51 * 20);
    EXPECT_EQ(list.FirstVisibleRow(), 0);
    EXPECT_EQ(list.LastVisibleRow(), 5); // five rows in view, one of slack

    list.SetSelection({40}, true);
    // Row 40 (y 800) comes to 60 pixels from the bottom edge.
    EXPECT_EQ(viewport.getViewPositionY(), 800 - (100 - 60));
    EXPECT_EQ(list.FirstVisibleRow(), 37);
    EXPECT_EQ(list.LastVisibleRow(), 43);
    // Down moves the selection and keeps it in view.
    list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(list.GetSelection(), std::vector<int>{41});
    EXPECT_GE(820, viewport.getViewPositionY());
    EXPECT_LE(820 + 20, viewport.getViewPositionY() + 100);
    // Up from the first row wraps to the last one, paging to the end.
    list.SetSelection({0}, true);
    EXPECT_EQ(viewport.getViewPositionY(), 0);
    list.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(list.GetSelection(), std::vector<int>{49});
    EXPECT_GT(viewport.getViewPositionY(), 0);
    viewport.setViewedComponent(nullptr, false);
}

struct ResultListDragHost : juce::Component, juce::DragAndDropContainer
{
};

TEST(ResultList, ADragOfAnUnselectedRowCarriesOnlyThatRow)
{
    ResultListFixture f;
    ResultListProbe& list = f.list;
    ResultListDragHost host;
    host.addAndMakeVisible(list);
    list.dragEnabled = true;
    list.SetSelection({0, 1}, false);
    // Below 7 pixels nothing starts.
    list.mouseDrag(EventAt(list, 10, 76, 1000, {}, {10, 70}));
    EXPECT_TRUE(list.drags.empty());
    list.mouseDrag(EventAt(list, 10, 78, 1000, {}, {10, 70}));
    ASSERT_EQ(list.drags.size(), 1u);
    EXPECT_EQ(list.drags[0].rows, std::vector<int>{3});
    EXPECT_EQ(list.drags[0].imageHeight, 20);
    EXPECT_EQ(list.drags[0].offset, juce::Point<int>(-10, 10 - 20));
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{0, 1}));
    // The gesture's release ends the drag without a click.
    list.mouseUp(EventAt(list, 10, 78, 1100));
    EXPECT_EQ(list.GetSelection(), (std::vector<int>{0, 1}));
    // A drag of a selected row carries the whole selection.
    list.mouseDrag(EventAt(list, 10, 30, 2000, {}, {10, 10}));
    ASSERT_EQ(list.drags.size(), 2u);
    EXPECT_EQ(list.drags[1].rows, (std::vector<int>{0, 1}));
    EXPECT_EQ(list.drags[1].offset, juce::Point<int>(-10, 10 - 20 * 2));
    host.removeChildComponent(&list);
}

// A quick drag has left the pressed row (or the rows) by its first event:
// the pressed row is the one dragged.
TEST(ResultList, AQuickDragCarriesThePressedRow)
{
    const struct
    {
        int downY;
        int dragY;
        int row;
    } cases[] = {{10, 55, 0}, {50, 95, 2}, {90, 400, 4}, {30, -60, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dragY);
        ResultListFixture f;
        ResultListProbe& list = f.list;
        ResultListDragHost host;
        host.addAndMakeVisible(list);
        list.dragEnabled = true;
        list.mouseDrag(EventAt(list, 10, c.dragY, 1000, {}, {10, c.downY}));
        ASSERT_EQ(list.drags.size(), 1u);
        EXPECT_EQ(list.drags[0].rows, std::vector<int>{c.row});
        host.removeChildComponent(&list);
    }
}

TEST(ResultList, TheMarqueeScrollsEachOverflowingColumnToItsOwnEnd)
{
    ResultListFixture f;
    ResultListProbe& list = f.list;
    list.marqueeEnabled = true;
    list.SetRows({{"Fits", "Fits too"},
                  {"A first cell that is far too long for its column", "Long enough to overflow as well"}});
    list.mouseMove(EventAt(list, 10, 10, 1000));
    EXPECT_EQ(list.GetHoverRow(), 0);
    EXPECT_FALSE(list.isTimerRunning(ResultList::kMarqueeTimer));

    list.mouseMove(EventAt(list, 10, 30, 1000));
    ASSERT_TRUE(list.isTimerRunning(ResultList::kMarqueeTimer));
    // The overflow of each cell in its column, whole pixels.
    const juce::Font font = list.RowFont(1);
    int overflows[2];
    for (int column = 0; column < 2; ++column) {
        const float text = font.getStringWidthFloat(juce::String(list.GetCellText(1, column)));
        overflows[column] = list.GetColumnTextWidth(column) - static_cast<int>(std::ceil(text));
        ASSERT_LT(overflows[column], 0);
    }
    ASSERT_NE(overflows[0], overflows[1]);
    // Waits 500 ms, then scrolls one pixel per 20 ms.
    for (int tick = 0; tick < 17; ++tick)
        list.timerCallback(ResultList::kMarqueeTimer);
    EXPECT_EQ(list.GetMarqueeOffsets(), (std::vector<int>{0, 0}));
    const int scrollTicks = (-std::min(overflows[0], overflows[1]) * 20) / 30 + 2;
    for (int tick = 0; tick < scrollTicks; ++tick)
        list.timerCallback(ResultList::kMarqueeTimer);
    EXPECT_EQ(list.GetMarqueeOffsets(), (std::vector<int>{overflows[0], overflows[1]}));
    list.mouseExit(EventAt(list, 10, 30, 1000));
    EXPECT_FALSE(list.isTimerRunning(ResultList::kMarqueeTimer));
    EXPECT_EQ(list.GetHoverRow(), -1);
}

TEST(ResultList, PaintsTheSelectionAndTheHover)
{
    ResultListFixture f;
    ResultListProbe& list = f.list;
    list.SetBackgroundColour(0xFF000000u);
    list.SetSelection({1}, false);
    list.mouseMove(EventAt(list, 10, 50, 1000));
    juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    {
        juce::Graphics g(image);
        list.PaintDrawables(g);
    }
    // Background, the selected row, the hovered row (at the right end, past the texts).
    EXPECT_EQ(image.getPixelAt(195, 5).getARGB(), 0xFF000000u);
    EXPECT_EQ(image.getPixelAt(195, 25).getARGB(), 0xFF0000FFu);
    EXPECT_EQ(image.getPixelAt(195, 45).getARGB(), 0xFF404040u);

    // The colour slots take AARRGGBB texts.
    list.GetSlotAs<void(const std::string&)>("SetBgActiveColor").value()("FF00FF00");
    juce::Image again(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    {
        juce::Graphics g(again);
        list.PaintDrawables(g);
    }
    EXPECT_EQ(again.getPixelAt(195, 25).getARGB(), 0xFF00FF00u);
}

TEST(ResultList, RowsThatAreNotClickableAreNeitherSelectedNorActivated)
{
    ResultListFixture f;
    ResultListProbe& list = f.list;
    list.unclickable = {1};
    list.mouseUp(EventAt(list, 10, 30, 1000));
    list.mouseUp(EventAt(list, 10, 30, 1100)); // a double click
    EXPECT_TRUE(list.GetSelection().empty());
    EXPECT_TRUE(list.events.empty());
    // A row whose first cell is empty neither.
    list.SetRows({{"", "No name"}, {"Named", ""}});
    list.mouseUp(EventAt(list, 10, 10, 5000));
    EXPECT_TRUE(list.GetSelection().empty());
    EXPECT_TRUE(list.events.empty());
}

TEST(ResultList, OnlyRowZeroTakesTheFirstRowFont)
{
    const StyleRead read(kStyle);
    ResultListProbe list(read.style, "<Serif>");
    list.SetRows(ResultListNamedRows(3));
    EXPECT_EQ(list.RowFont(0).getTypefaceName(), "<Serif>");
    EXPECT_EQ(list.RowFont(1).getTypefaceName(), "<Sans-Serif>");
    EXPECT_FLOAT_EQ(list.RowFont(0).getHeight(), list.RowFont(1).getHeight());
}

} // namespace Vellmar::DuveZezorizIdo
