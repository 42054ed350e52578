/*
 * Checks the list base with a mouse state the tests set by hand, so that clears during a press can
 * be played through without a real pointer. The helper list is 100 by 60 and its rows are 20 high,
 * stacked from the top; the expected coordinates below rest on those sizes. It also records each
 * "IsEmpty" value in order, which lets a test compare the whole sequence.
 */
#include "duvezezorizido/src/UserPresets/UserPresetsViewBase.h"

#include "duvezezorizido/src/graphics/TextDrawable.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::DuveZezorizIdo;

// The base with a mouse the test holds.
struct UserPresetsViewBaseList : UserPresetsViewBase
{
    UserPresetsViewBaseList() : UserPresetsViewBase("List")
    {
        // Reads the member at each call, so a test changes the mouse simply by assigning to it
        // between two clears.
        mouseState = [this] { return mouse; };
        GetSignalAs<void(int)>("IsEmpty")->connect([this](int empty) { emptied.push_back(empty); });
        setSize(100, 60);
    }
    // JUCE declares this and itemDropped pure virtual, so the helper must define both before it
    // can be created.
    bool isInterestedInDragSource(const SourceDetails&) override { return false; }
    void itemDropped(const SourceDetails&) override {}
    void Add(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<Button>("List_Item_" + std::to_string(GetItems().size()), true);
            // Placed by the current count, so rows from separate calls go on stacking: the first
            // at y 0, the second at 20, the third at 40.
            item->setBounds(0, 20 * static_cast<int>(GetItems().size()), 100, 20);
            AddItem(std::move(item));
        }
    }

    MouseState mouse;
    std::vector<int> emptied;
};

struct UserPresetsViewBaseTest : testing::Test
{
    UserPresetsViewBaseTest() { juce::MessageManager::getInstance(); }
    UserPresetsViewBaseList list;
};

TEST_F(UserPresetsViewBaseTest, IsEmptyFollowsEveryAddAndClear)
{
    list.Add(2);
    list.ClearItems();
    list.Add(1);
    // Two adds send 0 twice, the clear sends 1 and the last add sends 0 again.
    EXPECT_EQ(list.emptied, (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(list.GetItems().size(), 1u);
    EXPECT_EQ(list.GetItems()[0]->getParentComponent(), &list);
}

// A row whose background is transparent (the rows' usual look) still takes
// a click anywhere over it, not the list under it.
TEST_F(UserPresetsViewBaseTest, ARowWithATransparentBackgroundTakesClicksOverItsWholeArea)
{
    list.Add(2);
    // hitTest takes points relative to the row, so the same two points, near opposite corners of a
    // 100 by 20 row, suit both rows.
    for (const juce::Point<int> at : {juce::Point<int>(5, 5), juce::Point<int>(95, 15)})
        for (const auto& item : list.GetItems()) {
            SCOPED_TRACE(item->GetComponentName() + " " + at.toString().toStdString());
            EXPECT_TRUE(item->hitTest(at.x, at.y));
        }
}

TEST_F(UserPresetsViewBaseTest, APressedItemOutlivesTheClearThatRemovedIt)
{
    list.Add(3);
    Button* pressed = list.GetItems()[1].get();
    list.selection = {0, 2};
    list.currentIndex = 2;
    // The middle row is the one pressed, while the selection names the other two, so the checks on
    // selection and index do not depend on the held row.
    list.mouse = {true, pressed};
    list.ClearItems();
    EXPECT_TRUE(list.GetItems().empty());
    ASSERT_EQ(list.GetHeldItem(), pressed) << "not deleted while its click runs";
    EXPECT_FALSE(pressed->isVisible());
    EXPECT_TRUE(list.selection.empty());
    EXPECT_EQ(list.currentIndex, -1);

    list.Add(1);
    list.ClearItems(); // still pressed: the held item stays held
    EXPECT_EQ(list.GetHeldItem(), pressed);
    // Once released, the next clear puts the held button back among the items and deletes it with
    // them. The pressed pointer dangles from then on and must not be used.
    list.mouse = {};
    list.ClearItems();
    EXPECT_EQ(list.GetHeldItem(), nullptr);
    EXPECT_TRUE(list.GetItems().empty());
    // The held button had remained a hidden child, so the children are checked as well as the item
    // vector.
    for (int i = 0; i < list.getNumChildComponents(); ++i)
        EXPECT_EQ(list.getChildComponent(i), &list.GetDraggingLine()) << "only the dragging line is left";
}

TEST_F(UserPresetsViewBaseTest, TheDraggingLineStaysInsideTheList)
{
    const struct
    {
        int y;
        int top;
    } rows[] = {{0, 0}, {1, 0}, {30, 29}, {58, 57}, {500, 57}, {-10, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.y);
        list.ShowDraggingLine(row.y);
        EXPECT_EQ(list.GetDraggingLine().getBounds(), juce::Rectangle<int>(0, row.top, 100, 3));
        EXPECT_TRUE(list.GetDraggingLine().isVisible());
    }
    list.HideDraggingLine();
    EXPECT_FALSE(list.GetDraggingLine().isVisible());
}

TEST_F(UserPresetsViewBaseTest, SeparatorsAreDrawnUnderVisibleItemsOnlyWhenOn)
{
    list.Add(2);
    list.separatorColour = 0xFFFF0000u;
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        list.separators = on;
        // A fresh cleared image for each pass, so the pixels show only what that pass drew.
        juce::Image canvas(juce::Image::ARGB, 100, 60, true);
        juce::Graphics g(canvas);
        list.PaintSeparators(g);
        // The rows end at 20 and 40, so their separators fill y 19 and 39, and y 18 has to stay
        // clear.
        EXPECT_EQ(canvas.getPixelAt(50, 19).getARGB(), on ? 0xFFFF0000u : 0u);
        EXPECT_EQ(canvas.getPixelAt(50, 39).getARGB(), on ? 0xFFFF0000u : 0u);
        EXPECT_EQ(canvas.getPixelAt(50, 18).getAlpha(), 0) << "one pixel at scale 1";
    }
}

TEST_F(UserPresetsViewBaseTest, ItemStatesFollowTheSelection)
{
    list.Add(3);
    list.selection = {1};
    list.UpdateItemStates();
    EXPECT_FALSE(list.GetItems()[0]->GetState());
    EXPECT_TRUE(list.GetItems()[1]->GetState());
    EXPECT_EQ(list.IndexOfItem(list.GetItems()[2].get()), 2);
    // The list is neither an item nor inside one.
    EXPECT_EQ(list.IndexOfItem(&list), -1);
}

// The items take the list's justification, text colour and text placement;
// on and hovered they show the active and hover text colours, and a list
// that names neither keeps its text colour.
TEST_F(UserPresetsViewBaseTest, ItemsTakeTheListsTextStyle)
{
    constexpr uint32_t text = 0xFFE0E0E0u;
    constexpr uint32_t active = 0xFF101010u;
    constexpr uint32_t hover = 0xFF20A0FFu;
    struct Row
    {
        uint32_t active;
        uint32_t hover;
        uint32_t shownOn;
        uint32_t shownHovered;
    };
    // In the second row 0 has no alpha and so counts as not given; both states then show the
    // list's own text colour.
    const Row rows[] = {{active, hover, active, hover}, {0, 0, text, text}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.active);
        // A new list for each case, styled before Add, because a row copies the style at the
        // moment it is added.
        UserPresetsViewBaseList styled;
        styled.GetTextDrawable().SetJustification(juce::Justification::centredLeft);
        styled.SetTextColour(text);
        styled.GetTextDrawable().SetSubBounds({12.0f, 0.0f, 70.0f, 60.0f});
        styled.textActiveColour = row.active;
        styled.textHoverColour = row.hover;
        styled.Add(1);
        Button& item = *styled.GetItems()[0];
        EXPECT_EQ(item.GetTextDrawable().GetJustification(), juce::Justification::centredLeft);
        EXPECT_EQ(item.GetTextDrawable().GetTextColour(), text);
        // The hover set holds its own text colour, so it can be checked without moving a mouse
        // over the row.
        EXPECT_EQ(item.GetHoverSet().GetTextDrawable().GetTextColour(), row.shownHovered);
        item.SetState(true);
        EXPECT_EQ(item.GetTextDrawable().GetTextColour(), row.shownOn);
        item.SetState(false);
        EXPECT_EQ(item.GetTextDrawable().GetTextColour(), text);
        const juce::Rectangle<float> placed = item.GetTextDrawable().GetScaledBounds();
        EXPECT_FLOAT_EQ(placed.getX(), 12.0f);
        EXPECT_FLOAT_EQ(placed.getWidth(), 70.0f);
        // The height is the row's 20, not the 60 of the list's text area.
        EXPECT_FLOAT_EQ(placed.getHeight(), 20.0f);
    }
}

} // namespace
