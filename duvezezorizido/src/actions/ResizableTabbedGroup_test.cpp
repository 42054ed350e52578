/*
 * Checks that the base component follows the page shown, for the plain group driven through its
 * slot and for the group driven by a parameter. Each test builds a small GUI from the shared
 * widgets and one group, switches or resizes pages, and compares the bounds of "Base". Since
 * "Base" starts as 10 x 10 at (5, 5), an axis that stays at 10 shows that its flag was off, and
 * the position must stay at (5, 5) throughout.
 */
#include "duvezezorizido/src/actions/ResizableTabbedGroup.h"
#include "duvezezorizido/src/actions/ResizableTabbedGroupControlled.h"

#include "duvezezorizido/src/actions/ActionTestGui_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using actiontest::ActionGui;
using actiontest::Strings;

// "Base" 10 x 10 at (5, 5), pages "A" 100 x 50 and "B" 60 x 30, tabs "T0", "T1".
const char* const kResizableWidgets = R"(<smartcomponent title="Base" x="5" y="5" w="10" h="10"/>
    <label title="A" x="0" y="0" w="100" h="50"/><label title="B" x="0" y="0" w="60" h="30"/>
    <ibutton title="T0"/><ibutton title="T1"/>)";

// The attributes land in the group's start tag and the default child after the two controllers.
// The default child decides which class is built: an idx gives the plain group, a param the
// controlled one.
std::string ResizableTestGroup(const std::string& attributes, const std::string& defaultChild)
{
    return R"(<resizable_tabbed_group title="R" base-component="Base" )" + attributes + R"(>
        <controller control="T0" component="A"/><controller control="T1" component="B"/>)"
           + defaultChild + "</resizable_tabbed_group>";
}

TEST(ResizableTabbedGroup, TheBaseTakesThePageSizePlusItsOwn)
{
    struct Row
    {
        const char* attributes;
        juce::Rectangle<int> onA;
        juce::Rectangle<int> onB;
    };
    // First row: A is 100 x 50, so the base becomes 100 + 10 by 50 + 20, which is 110 x 70; B
    // gives 60 + 10 by 30 + 20, which is 70 x 50. The last row has no flag set, so its base-w
    // changes nothing.
    const Row rows[] = {
        {R"(resize-flags="3" base-w="10" base-h="20")", {5, 5, 110, 70}, {5, 5, 70, 50}},
        {R"(base-w="10" base-h="2*10")", {5, 5, 10, 70}, {5, 5, 10, 50}}, // height only by default
        {R"(resize-flags="1")", {5, 5, 100, 10}, {5, 5, 60, 10}},
        {R"(resize-flags="0" base-w="10")", {5, 5, 10, 10}, {5, 5, 10, 10}},
    };
    // Each row builds its own GUI, so the base starts from 10 x 10 again and no row inherits a
    // size from the one before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        ActionGui gui(kResizableWidgets, ResizableTestGroup(row.attributes, R"(<default idx="0"/>)"));
        // Build returns the error text, so an empty string means success; the ASSERT stops here
        // because nothing below makes sense without a built group.
        ASSERT_EQ(gui.Build(), "");
        EXPECT_EQ(gui.Bounds("Base"), row.onA);
        gui.Slot("R", "SetActive", 1);
        EXPECT_EQ(gui.Bounds("Base"), row.onB);
        EXPECT_EQ(gui.As<ResizableTabbedGroup>("R").GetCurrentComponent(), &gui.Widget("B"));
    }
}

TEST(ResizableTabbedGroup, TheShownPageResizingResizesTheBase)
{
    ActionGui gui(kResizableWidgets, ResizableTestGroup(R"(resize-flags="3")", R"(<default idx="0"/>)"));
    ASSERT_EQ(gui.Build(), "");
    gui.Widget("B").setSize(80, 40); // hidden: no effect
    EXPECT_EQ(gui.Bounds("Base"), juce::Rectangle<int>(5, 5, 100, 50));
    // A is the page shown, so its notice reaches the base; with no base size given the base takes
    // exactly 90 x 45.
    gui.Widget("A").setSize(90, 45);
    EXPECT_EQ(gui.Bounds("Base"), juce::Rectangle<int>(5, 5, 90, 45));
}

TEST(ResizableTabbedGroup, AOnePageToggleSizesToThePageOrTheOffComponent)
{
    ActionGui gui(kResizableWidgets, R"(<resizable_tabbed_group title="R" base-component="Base" resize-flags="3">
        <controller control="T0" component="A" component_off="B"/><default component="A"/>
        </resizable_tabbed_group>)");
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.Bounds("Base"), juce::Rectangle<int>(5, 5, 100, 50));
    // With a single page, 0 switches the toggle off: A hides, its component_off B appears, and B's
    // 60 x 30 sizes the base.
    gui.Slot("R", "SetActive", 0);
    EXPECT_EQ(gui.Visible({"A", "B"}), Strings{"B"});
    EXPECT_EQ(gui.Bounds("Base"), juce::Rectangle<int>(5, 5, 60, 30));
}

TEST(ResizableTabbedGroup, AnUnknownOrDeletedBaseComponentIsNoError)
{
    ActionGui gui(kResizableWidgets, R"(<resizable_tabbed_group title="R" base-component="Nobody">
        <controller component="A"/><controller component="B"/><default idx="1"/></resizable_tabbed_group>)");
    ASSERT_EQ(gui.Build(), "");
    EXPECT_EQ(gui.As<ResizableTabbedGroup>("R").GetBaseComponent(), nullptr);

    ActionGui deleted(kResizableWidgets, ResizableTestGroup("", R"(<default idx="0"/>)"));
    ASSERT_EQ(deleted.Build(), "");
    deleted.tree.root.RemoveAndDeleteSmartChild(&deleted.Widget("Base"));
    // The name map is filled separately from the widget tree, so the entry of the deleted widget
    // is taken out by hand.
    deleted.tree.builder.shared.components.erase("Base");
    auto& group = deleted.As<ResizableTabbedGroup>("R");
    EXPECT_EQ(group.GetBaseComponent(), nullptr);
    // Switching pages must still work after the loss: ResizeBase finds no base and returns, and
    // the group keeps its pages.
    deleted.Slot("R", "SetActive", 1);
    EXPECT_FALSE(group.IsEmptied());
    EXPECT_EQ(deleted.Visible({"A", "B"}), Strings{"B"});
}

TEST(ResizableTabbedGroup, APageOfSeveralComponentsFailsTheBuild)
{
    // The list "A,B" puts two components on one page, which is what the check at the end of
    // loading refuses.
    ActionGui gui(kResizableWidgets, R"(<resizable_tabbed_group title="R"><controller component="A,B"/>
        <controller component="Base"/></resizable_tabbed_group>)");
    EXPECT_EQ(gui.Build(), "ResizableTabbedGroup can only deal with 1 component per controller. Name:R");
}

TEST(ResizableTabbedGroupControlled, TheParametersPageSizesTheBase)
{
    ActionGui gui(kResizableWidgets,
                  ResizableTestGroup(R"(resize-flags="3" base-h="1")", R"(<default param="Page"/>)"));
    ASSERT_EQ(gui.Build(), "");
    auto& group = gui.As<ResizableTabbedGroupControlled>("R");
    EXPECT_EQ(group.GetBaseHeight(), 1);

    // One third selects page 1 and the full value 1.0 page 3, so this parameter has more steps
    // than the group has pages. B's 60 x 30 plus base-h 1 gives 60 x 31.
    gui.generator.model.Set(7, 1.0f / 3.0f);
    EXPECT_EQ(gui.Visible({"A", "B"}), Strings{"B"});
    EXPECT_EQ(gui.Bounds("Base"), juce::Rectangle<int>(5, 5, 60, 31));

    // Page 3 of a two-page group: the base is left as it is.
    gui.generator.model.Set(7, 1.0f);
    EXPECT_EQ(gui.Bounds("Base"), juce::Rectangle<int>(5, 5, 60, 31));

    // Page 0 sizes from the toggle-off component, which a group of several
    // pages does not have: the base takes its own sizes alone.
    gui.generator.model.Set(7, 0.0f);
    EXPECT_EQ(gui.Visible({"A", "B"}), Strings{"A"});
    EXPECT_EQ(gui.Bounds("Base"), juce::Rectangle<int>(5, 5, 0, 1));
}

TEST(ResizableTabbedGroupControlled, AOnePageGroupSizesToTheToggleOffComponentWhenOff)
{
    ActionGui gui(kResizableWidgets, R"(<resizable_tabbed_group title="R" base-component="Base" resize-flags="3">
        <controller control="T0" component="A" component_off="B"/><default param="Pair"/>
        </resizable_tabbed_group>)");
    ASSERT_EQ(gui.Build(), "");
    // In a one-page group the on value sizes from the page A and the off value from component_off
    // B, with no base size added.
    gui.generator.model.Set(8, 1.0f);
    EXPECT_EQ(gui.Bounds("Base"), juce::Rectangle<int>(5, 5, 100, 50));
    gui.generator.model.Set(8, 0.0f);
    EXPECT_EQ(gui.Bounds("Base"), juce::Rectangle<int>(5, 5, 60, 30));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
