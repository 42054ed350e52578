/*
 * Each test writes a small widget tree and its actions as XML, hands both to an ActionGui and
 * checks where the layout "L" puts the children of "Row". Build must come first: it returns the
 * error text, empty on success, and the bounds, widgets and slots are used after it. LayoutTestRow
 * and LayoutTestAction write the usual XML, while tests that need attributes on single items spell
 * it out. Later steps resize, hide or delete widgets or call a slot, then read the bounds straight
 * away, so the layout has to react within the call.
 */
#include "duvezezorizido/src/actions/Layout.h"

#include "duvezezorizido/src/actions/ActionTestGui_test.h"
#include "duvezezorizido/src/actions/TabbedGroup.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using actiontest::ActionGui;
using actiontest::Strings;

// A container "Row" of the size given holding labels "A", "B", "C" of the widths (heights) given.
std::string LayoutTestRow(int width, int height, const std::vector<int>& lengths, bool horizontal = true)
{
    // Raw strings keep the XML quotes readable; each number is spliced in between a closing and a
    // reopening quote.
    std::string xml = R"(<smartcomponent title="Row" x="0" y="0" w=")" + std::to_string(width) + R"(" h=")"
                      + std::to_string(height) + R"(">)";
    // Three titles exist, so lengths may hold at most three entries.
    const char* names[] = {"A", "B", "C"};
    for (size_t i = 0; i < lengths.size(); ++i) {
        const std::string length = std::to_string(lengths[i]);
        // Every label starts at 0,0 and fills the row across its direction, so any other position
        // a test sees was set by the layout.
        xml += std::string(R"(<label title=")") + names[i] + R"(" x="0" y="0" w=")"
               + (horizontal ? length : std::to_string(width)) + R"(" h=")"
               + (horizontal ? std::to_string(height) : length) + R"("/>)";
    }
    return xml + "</smartcomponent>";
}

// The attributes land inside the opening tag as written, and an empty string gives a vertical
// layout. Items carry a title alone, in the order in which they are to be laid out.
std::string LayoutTestAction(const std::string& attributes, const std::vector<std::string>& items)
{
    std::string xml = R"(<layout title="L" component="Row" )" + attributes + ">";
    for (const std::string& item : items)
        xml += R"(<smartcomponent title=")" + item + R"("/>)";
    return xml + "</layout>";
}

// An empty layout still leaves its component one pixel long in the layout direction, not zero. The
// other side is kept: 200 x 40 becomes 1 x 40 as a row and 200 x 1 as a column.
TEST(Layout, WithoutItemsTheLayoutComponentShrinksToOnePixel)
{
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "row" : "column");
        ActionGui gui(LayoutTestRow(200, 40, {}), LayoutTestAction(horizontal ? R"(horizontal="1")" : "", {}));
        ASSERT_EQ(gui.Build(), "");
        EXPECT_EQ(gui.Bounds("Row"), horizontal ? juce::Rectangle<int>(0, 0, 1, 40) : juce::Rectangle<int>(0, 0, 200, 1));
    }
}

// The labels ask for 100 + 100 + 200 = 400 pixels in a row held at 200, so each gets half its
// length: 50, 50 and 100. Each item starts where the one before it ends.
TEST(Layout, AFixedWidthRowSharesItsWidthInProportion)
{
    ActionGui gui(LayoutTestRow(200, 20, {100, 100, 200}),
                  LayoutTestAction(R"(horizontal="true" fixed-width="1")", {"A", "B", "C"}));
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.Bounds("Row"), juce::Rectangle<int>(0, 0, 200, 20));
    EXPECT_EQ(gui.Bounds("A"), juce::Rectangle<int>(0, 0, 50, 20));
    EXPECT_EQ(gui.Bounds("B"), juce::Rectangle<int>(50, 0, 50, 20));
    EXPECT_EQ(gui.Bounds("C"), juce::Rectangle<int>(100, 0, 100, 20));
}

// Without fixed-width the component takes the sum of its items: 30 + 40 + 50 = 120 replaces the
// declared 250. The starts are the running sums 0, 30 and 70, and the width of 80 is untouched.
TEST(Layout, AColumnStacksItsItemsAndFitsItsHeight)
{
    ActionGui gui(LayoutTestRow(80, 250, {30, 40, 50}, false), LayoutTestAction("", {"A", "B", "C"}));
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.Bounds("Row"), juce::Rectangle<int>(0, 0, 80, 120));
    EXPECT_EQ(gui.Bounds("A"), juce::Rectangle<int>(0, 0, 80, 30));
    EXPECT_EQ(gui.Bounds("B"), juce::Rectangle<int>(0, 30, 80, 40));
    EXPECT_EQ(gui.Bounds("C"), juce::Rectangle<int>(0, 70, 80, 50));
}

// A hidden item gives up its space but not its length, so showing it again restores the 300
// pixels.
TEST(Layout, HidingAnItemRelaysTheRowWithoutIt)
{
    ActionGui gui(LayoutTestRow(300, 20, {100, 100, 100}), LayoutTestAction(R"(horizontal="1")", {"A", "B", "C"}));
    ASSERT_EQ(gui.Build(), "");
    ASSERT_EQ(gui.Bounds("Row").getWidth(), 300);

    // No slot is called here: the change of visibility alone has to trigger the new layout.
    gui.Widget("B").setVisible(false);
    EXPECT_EQ(gui.Bounds("Row").getWidth(), 200);
    EXPECT_EQ(gui.Bounds("A"), juce::Rectangle<int>(0, 0, 100, 20));
    EXPECT_EQ(gui.Bounds("B"), juce::Rectangle<int>(100, 0, 100, 20)); // where it would start
    // C closes the gap and so shares its bounds with the hidden B.
    EXPECT_EQ(gui.Bounds("C"), juce::Rectangle<int>(100, 0, 100, 20));

    gui.Widget("B").setVisible(true);
    EXPECT_EQ(gui.Bounds("Row").getWidth(), 300);
    EXPECT_EQ(gui.Bounds("C"), juce::Rectangle<int>(200, 0, 100, 20));
}

// In a fixed row the space for one item's growth comes from the others, and the total stays at
// 300.
TEST(Layout, GrowingAnItemOfAFixedRowShrinksTheOthers)
{
    ActionGui gui(LayoutTestRow(300, 20, {100, 100, 100}),
                  LayoutTestAction(R"(horizontal="1" fixed-width="1")", {"A", "B", "C"}));
    ASSERT_EQ(gui.Build(), "");
    // Adds up the stored float lengths instead of the pixel widths, as rounded bounds could hide a
    // drift in the total.
    const auto lengthSum = [&] {
        float sum = 0.0f;
        for (const LayoutItem& item : gui.As<Layout>("L").GetAttribute().items)
            sum += item.length;
        return sum;
    };

    // A takes 130, which leaves 170 for B and C. They were equally long, so each gets 85 and C
    // starts at 130 + 85 = 215.
    gui.Widget("A").setSize(130, 20);
    EXPECT_EQ(gui.Bounds("A"), juce::Rectangle<int>(0, 0, 130, 20));
    EXPECT_EQ(gui.Bounds("B"), juce::Rectangle<int>(130, 0, 85, 20));
    EXPECT_EQ(gui.Bounds("C"), juce::Rectangle<int>(215, 0, 85, 20));
    EXPECT_FLOAT_EQ(lengthSum(), 300.0f);

    // Never more than the sum minus 1.
    gui.Widget("A").setSize(1000, 20);
    // 300 - 1 = 299, so B and C are left with one pixel between them and the total still holds.
    EXPECT_EQ(gui.Bounds("A").getWidth(), 299);
    EXPECT_FLOAT_EQ(lengthSum(), 300.0f);
    EXPECT_EQ(gui.Bounds("Row").getWidth(), 300);
}

// The label is 100 x 50, a ratio of 2 to 1. At a row height of 100 it must become 200 wide, and
// the row, which has no fixed width, grows with it.
TEST(Layout, AKeepRatioItemFollowsTheRowsHeight)
{
    ActionGui gui(LayoutTestRow(100, 50, {100}), R"(<layout title="L" component="Row" horizontal="1">
        <smartcomponent title="A" keep-ratio="1"/></layout>)");
    ASSERT_EQ(gui.Build(), "");
    gui.Widget("Row").setSize(100, 100);
    EXPECT_EQ(gui.Bounds("A"), juce::Rectangle<int>(0, 0, 200, 100));
    EXPECT_EQ(gui.Bounds("Row").getWidth(), 200);
}

// A has 20 pixels but needs at least 100. The missing 80 come from B, which drops from 180 to 100,
// so the fixed row stays at 200.
TEST(Layout, AMinimumLengthHoldsAndTheNextItemPays)
{
    ActionGui gui(LayoutTestRow(200, 20, {20, 180}), R"(<layout title="L" component="Row" horizontal="1"
        fixed-width="1"><smartcomponent title="A" min-width="100"/><smartcomponent title="B"/></layout>)");
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.Bounds("A"), juce::Rectangle<int>(0, 0, 100, 20));
    EXPECT_EQ(gui.Bounds("B"), juce::Rectangle<int>(100, 0, 100, 20));
}

// Several attributes can set the same limit, and which one counts depends on which others are
// present. Each row declares one item and checks the values that the layout stored for it.
TEST(Layout, ItemAttributesAreReadInTheirOrder)
{
    // The layout's own attributes, the item's attributes and the three values expected from them.
    struct Row
    {
        const char* layoutAttributes;
        const char* item;
        bool fixed;
        int minimum;
        int maximum;
    };
    // With max-length present min-width is passed over (minimum 0 or 5); without it min-width
    // replaces min-length (20 over 5). A fixed-length, even "0", keeps the fixed-width or
    // fixed-height beside it from being looked at, so a name that belongs to the other direction
    // raises no error there. "3*4" shows that a minimum may be an expression. INT_MAX means no
    // maximum was given.
    const Row rows[] = {
        {R"(horizontal="1")", R"(max-length="80" min-width="20")", false, 0, 80},
        {R"(horizontal="1")", R"(min-length="5" max-length="80" min-width="20")", false, 5, 80},
        {R"(horizontal="1")", R"(min-length="5" min-width="20")", false, 20, INT_MAX},
        {"", R"(fixed-length="1" fixed-width="1")", true, 0, INT_MAX},
        {"", R"(fixed-height="true" min-height="3*4")", true, 12, INT_MAX},
        {R"(horizontal="1")", R"(fixed-length="0" fixed-height="1")", false, 0, INT_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        ActionGui gui(LayoutTestRow(100, 20, {10}), std::string(R"(<layout title="L" component="Row" )")
                                                       + row.layoutAttributes + R"(><smartcomponent title="A" )"
                                                       + row.item + "/></layout>");
        ASSERT_EQ(gui.Build(), "");
        // Read through at, so an item that was never stored fails the test instead of reading past
        // the end.
        const LayoutItem& item = gui.As<Layout>("L").GetAttribute().items.at(0);
        EXPECT_EQ(item.fixed, row.fixed);
        EXPECT_EQ(item.minimum, row.minimum);
        EXPECT_EQ(item.maximum, row.maximum);
    }
}

// A wrong declaration has to stop the build with exactly this text, since users see it as their
// only hint. The strings are compared whole, double spaces included.
TEST(Layout, DeclarationErrorsFailTheBuild)
{
    struct Row
    {
        const char* actions;
        const char* error;
    };
    // L0 is a real action but no tabbed group, so it counts as not found. The width and height
    // cases come in pairs because the name refused depends on the direction: width in a column,
    // height in a row.
    const Row rows[] = {
        {R"(<layout title="L" component="Nobody"/>)", "The layout component Nobody has not been found."},
        {R"(<layout title="L" component="Row" tabbed-group="Nothing"/>)",
         "The layout component Nothing has not been found."},
        {R"(<layout title="L0" component="Row"/><layout title="L" component="Row" tabbed-group="L0"/>)",
         "The layout component L0 has not been found."},
        {R"(<layout title="L" component="Row"><smartcomponent/></layout>)", "Attribute (title) required not defined"},
        {R"(<layout title="L" component="Row"><smartcomponent title="Outside"/></layout>)",
         "The layout child component Outside has not been found. Must be a DIRECT child of layout component Row"},
        {R"(<layout title="L" component="Row"><smartcomponent title="A" fixed-width="1"/></layout>)",
         "Can't have items with fixed-width in a vertical layout. Prefer to use fixed-length instead of fixed-width "
         "or fixed-height."},
        {R"(<layout title="L" component="Row" horizontal="1"><smartcomponent title="A" fixed-height="1"/></layout>)",
         "Can't have items with fixed-height in an horizontal layout. Prefer to use fixed-length instead of "
         "fixed-width or fixed-height."},
        {R"(<layout title="L" component="Row"><smartcomponent title="A" min-width="1"/></layout>)",
         "Can't have items with min-width in a vertical layout. Prefer to use min-length instead of min-width or "
         "min-height."},
        {R"(<layout title="L" component="Row" horizontal="1"><smartcomponent title="A" min-height="1"/></layout>)",
         "Can't have items with min-height in an horizontal layout. Prefer to use min-length instead of min-width "
         "or min-height."},
        {R"(<layout title="L" component="Row"><smartcomponent title="A" keep-ratio="1" fixed-length="1"/></layout>)",
         "Layout item  A: can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")"},
        {R"(<layout title="L" component="Row"><smartcomponent title="A" keep-ratio="1" min-length="2"/></layout>)",
         "Layout item  A: can't have both \"keep-ratio\" and (\"fixed-length\" or \"min-length\")"},
        {R"(<layout title="L" component="Row"><item title="A"/></layout>)", "[LAYOUT] Unknown node item"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.actions);
        // "Outside" stands next to Row, not in it. The widget therefore exists, and the error can
        // only come from the rule that items are direct children.
        ActionGui gui(LayoutTestRow(100, 20, {10}) + R"(<label title="Outside"/>)", row.actions);
        EXPECT_EQ(gui.Build(), row.error);
    }
}

// "Nobody" would fail the build, as the table above shows, so an empty error proves that the
// component was not even looked up.
TEST(Layout, IgnoreIfHostedSkipsEverythingInAHostedEditor)
{
    ActionGui gui(LayoutTestRow(100, 20, {10}), R"(<layout title="L" component="Nobody" ignore-if-hosted="1"/>)");
    // Must be set before Build, which is when ignore-if-hosted is evaluated.
    gui.tree.builder.shared.hosted = true;
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.As<Layout>("L").GetAttribute().layoutComponent, nullptr);
    // The skipped layout is still registered, so other actions can refer to it.
    EXPECT_EQ(gui.tree.builder.layouts.size(), 1u);
}

// The group shows one page at a time, and the column is as high as the visible one: 50 for A, then
// 80 for B.
TEST(Layout, ATabbedGroupsPageChangeResizesTheColumn)
{
    ActionGui gui(LayoutTestRow(80, 250, {50, 80}, false), R"(<tabbed_group title="G">
            <controller component="A"/><controller component="B"/></tabbed_group>
        <layout title="L" component="Row" tabbed-group="G"><smartcomponent title="A"/><smartcomponent title="B"/>
        </layout>)");
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.Bounds("Row").getHeight(), 50);

    // Indexes count from 0, so 1 is the page of B. B moves up to 0 because A no longer takes
    // space.
    gui.Slot("G", "SetActive", 1);
    EXPECT_EQ(gui.Bounds("Row").getHeight(), 80);
    EXPECT_EQ(gui.Bounds("B"), juce::Rectangle<int>(0, 0, 80, 80));

    // An index outside the items is ignored.
    gui.Widget("A").setVisible(true);
    // The column has two items, so 7 is out of range and the height stays at 80 although A is
    // visible again. It takes the resizelayout call below to count both: 50 + 80 = 130.
    gui.Slot("L", "resize-end", 7);
    EXPECT_EQ(gui.Bounds("Row").getHeight(), 80);
    gui.Slot("L", "resizelayout");
    EXPECT_EQ(gui.Bounds("Row").getHeight(), 130);
}

// Losing one item makes the layout drop all its items and its component, not just the deleted one.
TEST(Layout, ADeletedItemLeavesTheLayoutInert)
{
    ActionGui gui(LayoutTestRow(300, 20, {100, 100}), LayoutTestAction(R"(horizontal="1")", {"A", "B"}));
    ASSERT_EQ(gui.Build(), "");
    gui.Widget("Row").RemoveAndDeleteSmartChild(&gui.Widget("B"));
    // The title goes from the shared table too, so no later lookup can find the deleted widget.
    gui.tree.builder.shared.components.erase("B");
    const Layout& layout = gui.As<Layout>("L");
    EXPECT_TRUE(layout.GetAttribute().items.empty());
    EXPECT_EQ(layout.GetAttribute().layoutComponent, nullptr);
    gui.Slot("L", "resizelayout");
    gui.Widget("A").setSize(10, 20);
    // 200 is the width from the build, 100 + 100. Neither the slot nor the narrower A changes it,
    // as the layout no longer acts.
    EXPECT_EQ(gui.Bounds("Row").getWidth(), 200);
}

// Here the container itself goes while the layout lives on. Its pointer must become null, and a
// later resizelayout must do nothing instead of touching the deleted widget.
TEST(Layout, ADeletedLayoutComponentIsForgotten)
{
    ActionGui gui(LayoutTestRow(300, 20, {}) + R"(<label title="Other"/>)",
                  LayoutTestAction(R"(horizontal="1")", {}));
    ASSERT_EQ(gui.Build(), "");
    gui.tree.root.RemoveAndDeleteSmartChild(&gui.Widget("Row"));
    gui.tree.builder.shared.components.erase("Row");
    EXPECT_EQ(gui.As<Layout>("L").GetAttribute().layoutComponent, nullptr);
    EXPECT_NO_THROW(gui.Slot("L", "resizelayout"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
