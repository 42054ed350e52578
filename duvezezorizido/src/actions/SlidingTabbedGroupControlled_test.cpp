/*
 * Exercises the slide through a small declarative GUI of four pages and four tab buttons. A test
 * builds the GUI, changes the page by setting parameter 7 of the model, and calls Tick by hand
 * instead of waiting for the timer, so positions and signals can be checked step by step. Expected
 * coordinates follow from pages of 100 x 50 and ticks of 50 ms. Where signals matter, they are
 * collected in a journal that is attached after the build.
 */
#include "duvezezorizido/src/actions/SlidingTabbedGroupControlled.h"

#include "duvezezorizido/src/actions/ActionTestGui_test.h"
#include "duvezezorizido/src/widgets/panels/BlurableComponent.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using actiontest::ActionGui;
using actiontest::Strings;

const Strings kSlidingPages = {"P0", "P1", "P2", "P3"};

// Four pages 100 x 50 of the kind given (a label, or a blurable component),
// with tab buttons, in a 100 x 50 container.
std::string SlidingTestPages(const std::string& kind = "label")
{
    // The container has the size of one page, so a page moved by a full width or height lies just
    // outside it.
    std::string xml = R"(<smartcomponent title="Box" x="0" y="0" w="100" h="50">)";
    for (int i = 0; i < 4; ++i)
        xml += "<" + kind + R"( title="P)" + std::to_string(i) + R"(" x="0" y="0" w="100" h="50"/>)";
    xml += "</smartcomponent>";
    for (int i = 0; i < 4; ++i)
        xml += R"(<ibutton title="T)" + std::to_string(i) + R"("/>)";
    return xml;
}

std::string SlidingTestGroup(const std::string& attributes,
                             const std::string& defaultChild = R"(<default param="Page"/>)")
{
    // Button T0 controls page P0, T1 controls P1 and so on; the error tests replace the default
    // child to break the declaration.
    std::string xml = R"(<sliding_tabbed_group title="S" )" + attributes + ">";
    for (int i = 0; i < 4; ++i)
        xml += R"(<controller control="T)" + std::to_string(i) + R"(" component="P)" + std::to_string(i) + R"("/>)";
    return xml + defaultChild + "</sliding_tabbed_group>";
}

// The value of the "Page" parameter that designates a page.
float SlidingTestValue(int page)
{
    // The same spacing as TabbedGroupControlled::ValueOfPage uses for four items: page 2 is 2 / 3,
    // page 3 is 1.
    return static_cast<float>(page) / 3.0f;
}

struct SlidingGui : ActionGui
{
    SlidingGui(const std::string& attributes, int firstPage = 0, const std::string& kind = "label")
        : ActionGui(SlidingTestPages(kind), SlidingTestGroup(attributes))
    {
        // Set before Build, so the group opens on this page at once and a later change slides away
        // from it.
        generator.model.params[7].value = SlidingTestValue(firstPage);
    }
    SlidingTabbedGroupControlled& Group() { return As<SlidingTabbedGroupControlled>("S"); }
    // To be called after Build; otherwise the journal could also hold what the group emits while
    // loading.
    void Observe()
    {
        ActionGui::Observe("S", {"SwitchVisible", "ChangeFinishedForComponent"}, {"ChangeFinished"});
    }
};

TEST(SlidingTabbedGroupControlled, FiveHundredMillisecondsSlideInTenSteps)
{
    SlidingGui gui(R"(time-ms="500" horizontal-sliding="1")");
    ASSERT_EQ(gui.Build(), "");
    SlidingTabbedGroupControlled& group = gui.Group();
    EXPECT_EQ(group.GetSteps(), 10);
    EXPECT_EQ(gui.Visible(kSlidingPages), Strings{"P0"});
    gui.Observe();

    // Starts the slide: the parameter change reaches SetActivePage, which starts the timer and
    // leaves the pages in place until the first Tick.
    gui.generator.model.Set(7, SlidingTestValue(2));
    EXPECT_TRUE(group.IsSliding());
    EXPECT_FALSE(group.GetDirection()); // 0 to 2: in from the right

    // Step 1 of 10 with linear easing gives 0.1, so the pages have moved by 10 of 100 pixels.
    group.Tick();
    EXPECT_EQ(gui.Bounds("P0"), juce::Rectangle<int>(-10, 0, 100, 50));
    EXPECT_EQ(gui.Bounds("P2"), juce::Rectangle<int>(90, 0, 100, 50));
    EXPECT_EQ(gui.Visible(kSlidingPages), (Strings{"P0", "P2"}));
    // Step 5 is halfway: the page left is at -50 and the new one at 50.
    for (int tick = 2; tick <= 5; ++tick)
        group.Tick();
    EXPECT_EQ(gui.Bounds("P0").getX(), -50);
    EXPECT_EQ(gui.Bounds("P2").getX(), 50);
    for (int tick = 6; tick <= 9; ++tick)
        group.Tick();
    // The moving steps emit none of the observed signals.
    EXPECT_EQ(gui.journal, Strings{});

    group.Tick(); // 10: the end of the slide, told with the page left
    EXPECT_EQ(gui.journal, (Strings{"SwitchVisible 0", "ChangeFinishedForComponent 0"}));
    EXPECT_EQ(gui.Visible(kSlidingPages), Strings{"P2"});
    // The page left is already hidden, but the timer runs for one more tick, which puts the new
    // page at the origin.
    EXPECT_TRUE(group.IsSliding());

    group.Tick(); // 11
    EXPECT_EQ(gui.journal.back(), "ChangeFinished");
    EXPECT_FALSE(group.IsSliding());
    EXPECT_EQ(group.GetCurrentPage(), 2);
    EXPECT_EQ(gui.Bounds("P2"), juce::Rectangle<int>(0, 0, 100, 50));
}

TEST(SlidingTabbedGroupControlled, TheDirectionFollowsThePageOrder)
{
    struct Row
    {
        bool circular;
        int from;
        int to;
        bool fromTheLeft;
    };
    // On a ring of 4, going from 3 to 0 is one step forward and 0 to 3 is three forward, or one
    // back, so they come from opposite sides. On a line the index order alone decides, so 0 to 3
    // comes from the right.
    const Row rows[] = {
        {true, 3, 0, false}, {true, 0, 1, false}, {true, 0, 3, true},
        {false, 3, 1, true}, {false, 1, 3, false}, {false, 0, 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.circular ? "ring " : "line ") + std::to_string(row.from) + " to "
                     + std::to_string(row.to));
        SlidingGui gui(std::string(R"(time-ms="500" circular-order=")") + (row.circular ? "1" : "0") + R"(")",
                       row.from);
        ASSERT_EQ(gui.Build(), "");
        ASSERT_EQ(gui.Visible(kSlidingPages), Strings{"P" + std::to_string(row.from)});
        gui.generator.model.Set(7, SlidingTestValue(row.to));
        EXPECT_EQ(gui.Group().GetDirection(), row.fromTheLeft);
        // After one step of ten the target stands at -90 or 90, so the sign of x tells the side it
        // came from.
        gui.Group().Tick();
        const int targetX = gui.Bounds("P" + std::to_string(row.to)).getX();
        EXPECT_EQ(targetX < 0, row.fromTheLeft) << targetX;
    }
}

TEST(SlidingTabbedGroupControlled, DefaultsSlideHorizontallyInPageOrderInOneStep)
{
    SlidingGui gui("");
    ASSERT_EQ(gui.Build(), "");
    SlidingTabbedGroupControlled& group = gui.Group();
    EXPECT_FALSE(group.GetCircularOrder());
    EXPECT_TRUE(group.GetHorizontalSliding());
    // Zero milliseconds hold no full tick, yet the step count is kept at 1.
    EXPECT_EQ(group.GetDurationMs(), 0);
    EXPECT_EQ(group.GetSteps(), 1);
    EXPECT_EQ(group.GetEasing(), Easing::FromName("Linear"));

    // One step still ends with only the new page shown.
    gui.generator.model.Set(7, SlidingTestValue(1));
    // The first tick is already the end step, which hides P0; the second shows P1, which no moving
    // step had shown.
    group.Tick();
    group.Tick();
    EXPECT_FALSE(group.IsSliding());
    EXPECT_EQ(gui.Visible(kSlidingPages), Strings{"P1"});
}

TEST(SlidingTabbedGroupControlled, AttributesComeFromTheNodeOrItsStyle)
{
    // The duration is given in both places: the node's 2*100 = 200 wins over the style's 900, and
    // 200 / 50 makes 4 steps. The other settings are found in the style alone.
    SlidingGui gui(R"(predefined-style="Slide" time-ms="2*100")");
    const auto styles = xml_tools::CreateDocumentFromString(
        R"(<style circular-order="1" horizontal-sliding="0" easing="InCubic" time-ms="900"/>)", false);
    gui.tree.builder.shared.predefinedStyles["Slide"] = styles->root;
    ASSERT_EQ(gui.Build(), "");
    SlidingTabbedGroupControlled& group = gui.Group();
    EXPECT_TRUE(group.GetCircularOrder());
    EXPECT_FALSE(group.GetHorizontalSliding());
    EXPECT_EQ(group.GetEasing(), Easing::FromName("InCubic"));
    EXPECT_EQ(group.GetDurationMs(), 200);
    EXPECT_EQ(group.GetSteps(), 4);
}

TEST(SlidingTabbedGroupControlled, AVerticalSlideMovesAlongTheHeight)
{
    // 100 ms make 2 steps, so the first tick is at 0.5, or 25 of the 50 pixels of height. Going
    // from 2 to 0 comes from the top: P2 moves down to 25 and P0 enters at 25 - 50 = -25.
    SlidingGui gui(R"(time-ms="100" horizontal-sliding="0")", 2);
    ASSERT_EQ(gui.Build(), "");
    gui.generator.model.Set(7, SlidingTestValue(0)); // from the top
    gui.Group().Tick();
    EXPECT_EQ(gui.Bounds("P2"), juce::Rectangle<int>(0, 25, 100, 50));
    EXPECT_EQ(gui.Bounds("P0"), juce::Rectangle<int>(0, -25, 100, 50));
}

TEST(SlidingTabbedGroupControlled, ANewPageDuringASlideRetargetsIt)
{
    SlidingGui gui(R"(time-ms="500")");
    ASSERT_EQ(gui.Build(), "");
    SlidingTabbedGroupControlled& group = gui.Group();
    gui.generator.model.Set(7, SlidingTestValue(3));
    group.Tick();
    group.Tick();

    // The slide from 0 to 3 is cut short: P3 becomes the page being left, and P0 is hidden at once
    // although its slide had not ended.
    gui.generator.model.Set(7, SlidingTestValue(1));
    EXPECT_TRUE(group.IsSliding());
    EXPECT_EQ(group.GetCurrentPage(), 3);
    EXPECT_EQ(group.GetTargetPage(), 1);
    EXPECT_TRUE(group.GetDirection());
    EXPECT_EQ(gui.Visible(kSlidingPages), Strings{"P3"});

    // The same page again changes nothing.
    gui.generator.model.Set(7, SlidingTestValue(1));
    EXPECT_EQ(group.GetCurrentPage(), 3);
    // Retargeting set the step back to 0, so the two ticks already made do not count and the new
    // slide needs its full 10 + 1.
    for (int tick = 1; tick <= 11; ++tick)
        group.Tick();
    EXPECT_FALSE(group.IsSliding());
    EXPECT_EQ(group.GetCurrentPage(), 1);
    EXPECT_EQ(gui.Visible(kSlidingPages), Strings{"P1"});
}

TEST(SlidingTabbedGroupControlled, BlurablePagesBlurAlongTheSlide)
{
    SlidingGui gui(R"(time-ms="500")", 0, "blurable-component");
    ASSERT_EQ(gui.Build(), "");
    SlidingTabbedGroupControlled& group = gui.Group();
    auto& left = dynamic_cast<BlurableComponent&>(gui.Widget("P0"));
    auto& coming = dynamic_cast<BlurableComponent&>(gui.Widget("P1"));
    gui.generator.model.Set(7, SlidingTestValue(1));

    group.Tick(); // eased 0.1 from 1 (the new page comes from the right)
    EXPECT_EQ(left.GetMode(), BlurableComponent::kHorizontal);
    EXPECT_EQ(coming.GetMode(), BlurableComponent::kHorizontal);
    // An amount of 0.9 gives a size of 3.6; the next step advances by 0.1 and gives 0.4.
    EXPECT_NEAR(left.GetBlurSize(), 0.9f * 0.04f * 100.0f, 1e-4);
    group.Tick(); // 0.2 after 0.1
    EXPECT_NEAR(coming.GetBlurSize(), 0.1f * 0.04f * 100.0f, 1e-4);

    // Tick 10 ends both blurs, one tick before the slide itself is over.
    for (int tick = 3; tick <= 10; ++tick)
        group.Tick();
    EXPECT_EQ(left.GetMode(), BlurableComponent::kNoBlur);
    EXPECT_EQ(coming.GetMode(), BlurableComponent::kNoBlur);
}

// A slide too short to blur ends blurs it never started.
TEST(SlidingTabbedGroupControlled, AOneStepSlideLeavesThePagesClickSettings)
{
    SlidingGui gui("", 0, "blurable-component");
    ASSERT_EQ(gui.Build(), "");
    // Differs from JUCE's default of true for both flags, so a reset to the defaults would be
    // noticed.
    for (const char* page : {"P0", "P1"})
        gui.Widget(page).setInterceptsMouseClicks(false, true);
    gui.generator.model.Set(7, SlidingTestValue(1));
    gui.Group().Tick();
    gui.Group().Tick();
    ASSERT_FALSE(gui.Group().IsSliding());
    for (const char* page : {"P0", "P1"}) {
        SCOPED_TRACE(page);
        // Start with the opposite of the expected values, so the checks cannot pass on variables
        // left unwritten.
        bool self = true;
        bool children = false;
        gui.Widget(page).getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self);
        EXPECT_TRUE(children);
    }
}

TEST(SlidingTabbedGroupControlled, PagesEmptiedDuringASlideStopIt)
{
    SlidingGui gui(R"(time-ms="500")");
    ASSERT_EQ(gui.Build(), "");
    SlidingTabbedGroupControlled& group = gui.Group();
    gui.generator.model.Set(7, SlidingTestValue(1));
    group.Tick();
    // P3 takes no part in the slide from 0 to 1, yet its deletion empties the whole group, because
    // the group listens to the components of all its pages.
    gui.Widget("Box").RemoveAndDeleteSmartChild(&gui.Widget("P3"));
    gui.tree.builder.shared.components.erase("P3");
    ASSERT_TRUE(group.IsEmptied());
    // With no pages left the current component is null, and Tick stops the timer instead of moving
    // anything.
    group.Tick();
    EXPECT_FALSE(group.IsSliding());
}

TEST(SlidingTabbedGroupControlled, DeclarationErrorsFailTheBuild)
{
    struct Row
    {
        std::string actions;
        const char* error;
    };
    // The first two rows lack a default child with a param attribute, either with no child at all
    // or with one giving an index. The last row puts P0 and P1 on one page, which onAllGUILoaded
    // refuses.
    const Row rows[] = {
        {SlidingTestGroup("", ""), "SlidingTabbedGroupControlled S needs a child default with a param attribute"},
        {SlidingTestGroup("", R"(<default idx="1"/>)"),
         "SlidingTabbedGroupControlled S needs a child default with a param attribute"},
        {R"(<sliding_tabbed_group title="S"><controller control="T0" component="P0,P1"/>
            <controller control="T1" component="P2"/><default param="Pair"/></sliding_tabbed_group>)",
         "SlidingTabbedGroupControlled can only deal with 1 component per controller. Name:S"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.actions);
        // Uses the plain ActionGui because a row brings its complete action text.
        ActionGui gui(SlidingTestPages(), row.actions);
        EXPECT_EQ(gui.Build(), row.error);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
