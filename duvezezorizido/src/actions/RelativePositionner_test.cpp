/*
 * Checks the side arithmetic directly through RelativePlacement, and the action as a whole through
 * RelativePositionnerBuild, which builds a small component tree and creates the action from an XML
 * element. Tests then hide, move or destroy components in the tree and look at what became of "D"
 * and the action. A declaration that throws CException leaves the action null and its message in
 * failure, which the last test compares.
 */
#include "duvezezorizido/src/actions/RelativePositionner.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The docked "D" (0, 0, 30 x 20), the references "R1" (100, 100, 50 x 40)
// and "R2" (200, 50, 60 x 30), and the condition components "C1" and "C2".
struct RelativePositionnerBuild
{
    explicit RelativePositionnerBuild(const std::string& element)
        : tree(R"(<component title="D" x="0" y="0" w="30" h="20"/>)"
               R"(<component title="R1" x="100" y="100" w="50" h="40"/>)"
               R"(<component title="R2" x="200" y="50" w="60" h="30"/>)"
               R"(<component title="C1"/><component title="C2"/>)")
    {
        // The tree is built before the action is created, because creation looks up the components
        // by name.
        built = tree.Build();
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            action = tree.builder.CreateAction(document->root, "relative-positionner", "Dock");
        } catch (const CException& error) {
            // The message is kept instead of passed on, so that tests can print or compare it.
            failure = testsupport::MessageOf(error);
        }
    }
    void Reposition()
    {
        // The action is held as an ISmartComponentListener, so reaching its Slots base takes a
        // cross-cast. A failed ASSERT_TRUE leaves this helper only, not the calling test.
        auto slot = dynamic_cast<Slots&>(*action).GetSlotAs<void()>("reposition");
        ASSERT_TRUE(slot.has_value());
        (*slot)();
    }
    juce::Rectangle<int> Docked() { return tree.Widget("D").getBounds(); }

    // Members are destroyed in reverse order, so the action goes before the tree whose components
    // it listens to.
    guitest::Tree tree;
    std::string built;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    std::string failure;
};

// Below R1 means y = 100 + 40 = 140, above R2 means y = 50 - 20 = 30. The outer node's own "right"
// of R2 would give x = 260, so using it by mistake would show in the bounds.
const char kRelativePositionnerTwoRules[] =
    R"(<relative-positionner title="Dock" comp="D" reference_comp="R2" direction="right">)"
    R"(<condition reference_comp="R1" if_comp="C1" direction="bottom"/>)"
    R"(<condition reference_comp="R2" if_comp="C2" direction="top"/></relative-positionner>)";

} // namespace

TEST(RelativePositionner, PlacesTheComponentOnTheSideOfTheReference)
{
    using Direction = RelativeDirection;
    struct Row
    {
        Direction direction;
        float offset;
        bool adaptSize;
        juce::Rectangle<int> own;
        juce::Rectangle<int> expected;
    };
    const juce::Rectangle<int> reference(100, 100, 50, 40);
    // The reference spans x 100 to 150 and y 100 to 140. Left at 0.5 gives x = 100 - 30 + 15 = 85.
    // With adaptSize, Bottom at 1.0 gives y = 140 + 21 = 161 and takes x 100 and width 50 from the
    // reference.
    const Row rows[] = {
        // The bottom edge touches the reference's top edge.
        {Direction::Top, 0.0f, false, {10, 20, 30, 21}, {10, 79, 30, 21}},
        // 21 x 0.5 = 10.5, + 0.5 = 11.
        {Direction::Bottom, 0.5f, false, {10, 20, 30, 21}, {10, 151, 30, 21}},
        // 10 x -0.25 = -2.5, + 0.5 = -2.
        {Direction::Right, -0.25f, false, {10, 20, 10, 21}, {148, 20, 10, 21}},
        // A positive offset overlaps the reference on the top and left sides.
        {Direction::Left, 0.5f, false, {10, 20, 30, 21}, {85, 20, 30, 21}},
        {Direction::Left, 0.0f, true, {10, 20, 30, 21}, {70, 100, 30, 40}},
        {Direction::Top, 0.0f, true, {10, 20, 30, 21}, {100, 79, 50, 21}},
        {Direction::Bottom, 1.0f, true, {10, 20, 30, 21}, {100, 161, 50, 21}},
        {Direction::Right, 0.0f, true, {10, 20, 30, 21}, {150, 100, 30, 40}},
    };
    for (const Row& row : rows) {
        // Two rows share Top and offset 0, so the traces alone do not tell them apart; the printed
        // bounds do.
        SCOPED_TRACE(static_cast<int>(row.direction));
        SCOPED_TRACE(row.offset);
        RelativePositionRule rule;
        rule.direction = row.direction;
        rule.offset = row.offset;
        rule.adaptSize = row.adaptSize;
        EXPECT_EQ(RelativePlacement(rule, row.own, reference), row.expected);
    }
}

TEST(RelativePositionner, DocksToTheFirstRuleWhoseConditionIsShown)
{
    RelativePositionnerBuild build(kRelativePositionnerTwoRules);
    ASSERT_NE(build.action, nullptr) << build.failure;
    // The node's own attributes are ignored: two condition rules.
    ASSERT_EQ(dynamic_cast<RelativePositionner&>(*build.action).GetRules().size(), 2u);
    build.action->onAllGUILoaded();
    EXPECT_EQ(build.Docked(), juce::Rectangle<int>(0, 140, 30, 20));
    build.tree.Widget("C1").SetShown(false);
    // Hiding C1 is itself the trigger: the first rule no longer applies, so the second docks D
    // above R2.
    EXPECT_EQ(build.Docked(), juce::Rectangle<int>(0, 30, 30, 20));
    // With both conditions hidden no rule applies, so D keeps the position set next, even after an
    // explicit request.
    build.tree.Widget("C2").SetShown(false);
    build.tree.Widget("D").setTopLeftPosition(5, 5);
    build.Reposition();
    EXPECT_EQ(build.Docked(), juce::Rectangle<int>(5, 5, 30, 20));
    // Moving a reference applies the rules again.
    build.tree.Widget("C1").SetShown(true);
    build.tree.Widget("R1").setTopLeftPosition(100, 200);
    // The new bottom edge of R1 is 200 + 40 = 240; x stays 5 because adaptSize is off.
    EXPECT_EQ(build.Docked(), juce::Rectangle<int>(5, 240, 30, 20));
}

TEST(RelativePositionner, AHiddenReferenceHidesTheComponentAndEndsTheSearch)
{
    RelativePositionnerBuild build(kRelativePositionnerTwoRules);
    ASSERT_NE(build.action, nullptr) << build.failure;
    build.tree.Widget("R1").SetShown(false);
    // C1 is still shown, so the first rule applies and passes on R1's hidden state; the second
    // rule is not tried although R2 is visible.
    EXPECT_FALSE(build.tree.Widget("D").isVisible());
    // A hidden component is not moved, and nothing had placed D before.
    EXPECT_EQ(build.Docked(), juce::Rectangle<int>(0, 0, 30, 20));
    build.tree.Widget("R1").SetShown(true);
    EXPECT_TRUE(build.tree.Widget("D").isVisible());
    EXPECT_EQ(build.Docked(), juce::Rectangle<int>(0, 140, 30, 20));
}

TEST(RelativePositionner, ReadsTheRuleFromTheNodeWithoutConditions)
{
    RelativePositionnerBuild build(R"(<relative-positionner title="Dock" comp="D" reference_comp="R2")"
                                   R"( offset="0.5" adapt_visibility="false"/>)");
    ASSERT_NE(build.action, nullptr) << build.failure;
    // Hiding the reference still triggers the rule, which here places D for the first time.
    build.tree.Widget("R2").SetShown(false);
    // Top by default: y = 50 - 20 + 10; the visibility is not taken.
    EXPECT_TRUE(build.tree.Widget("D").isVisible());
    EXPECT_EQ(build.Docked(), juce::Rectangle<int>(0, 40, 30, 20));
}

TEST(RelativePositionner, DoesNothingOnceAWatchedComponentIsDestroyed)
{
    RelativePositionnerBuild build(kRelativePositionnerTwoRules);
    ASSERT_NE(build.action, nullptr) << build.failure;
    // The shared map holds plain pointers, so the entry goes before its component does.
    build.tree.builder.shared.components.erase("C2");
    build.tree.root.RemoveSmartChildByName("C2", false).reset();
    EXPECT_TRUE(dynamic_cast<RelativePositionner&>(*build.action).IsDeleted());
    build.Reposition();
    build.action->onAllGUILoaded();
    // C1 is still shown and its rule alone would put D at y = 140; the untouched bounds show that
    // losing C2 drops both rules.
    EXPECT_EQ(build.Docked(), juce::Rectangle<int>(0, 0, 30, 20));
}

TEST(RelativePositionner, ForgetsADestroyedDockedComponent)
{
    RelativePositionnerBuild build(kRelativePositionnerTwoRules);
    ASSERT_NE(build.action, nullptr) << build.failure;
    build.tree.builder.shared.components.erase("D");
    build.tree.root.RemoveSmartChildByName("D", false).reset();
    auto& positionner = dynamic_cast<RelativePositionner&>(*build.action);
    EXPECT_EQ(positionner.GetComponent(), nullptr);
    EXPECT_FALSE(positionner.IsDeleted());
    // The rules survive, so this move still reaches the action. Getting through it and the slot
    // call without touching the null component is the check.
    build.tree.Widget("R1").setTopLeftPosition(10, 10);
    build.Reposition();
}

TEST(RelativePositionner, RefusesABadDeclarationWithItsText)
{
    struct Row
    {
        const char* element;
        const char* error;
    };
    // Messages are compared whole. "Top" is refused because directions are case-sensitive, and the
    // last row shows that a condition child needs its own reference_comp.
    const Row rows[] = {
        {R"(<relative-positionner title="Dock"/>)", "Attribute (comp) required not defined"},
        {R"(<relative-positionner title="Dock" comp="Z"/>)", "Component Z not found for Positionner Dock"},
        {R"(<relative-positionner title="Dock" comp="D" reference_comp="Z"/>)",
         "Component Z not found for Positionner Dock"},
        {R"(<relative-positionner title="Dock" comp="D"><condition if_comp="Z"/></relative-positionner>)",
         "Component Z not found for Positionner Dock"},
        {R"(<relative-positionner title="Dock" comp="D" reference_comp="R1" direction="Top"/>)",
         "Direction Top unknown for Positionner Dock"},
        {R"(<relative-positionner title="Dock" comp="D" reference_comp="R1" adapt_size="yes"/>)",
         "Invalid argument for attribute adapt_size in node relative-positionner: required one of 0, false, 1, true "
         "instead of : yes"},
        {R"(<relative-positionner title="Dock" comp="D" offset="1"/>)",
         "reference_comp is mandatory for repositionner Dock"},
        {R"(<relative-positionner title="Dock" comp="D"><condition if_comp="C1" direction="left"/>)"
         R"(</relative-positionner>)",
         "reference_comp is mandatory for repositionner Dock"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        RelativePositionnerBuild build(row.element);
        EXPECT_EQ(build.action, nullptr);
        EXPECT_EQ(build.failure, row.error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
