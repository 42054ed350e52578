/*
 * Checks layouts from their XML declaration to the pixels where components end up. A small
 * component tree is built first, then the builder's own action factory makes the positionner from
 * an element, and its error text is kept if it throws. Tests then call the slot, change the
 * parameter or resize "Frame", and read positions back from the real widgets. Since positions are
 * stored as fractions, several tests resize "Frame" between building and applying.
 */
#include "duvezezorizido/src/actions/Positionner.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

// "Frame" (100 x 50) holding "A" at (10, 5), 20 x 10, and "B".
const char kPositionnerComponents[] =
    R"(<component title="Frame" x="0" y="0" w="100" h="50"><components>)"
    R"(<component title="A" x="10" y="5" w="20" h="10"/><component title="B" x="60" y="30" w="10" h="10"/>)"
    R"(</components></component><component title="Other" x="0" y="0" w="40" h="30"/>)";

// A positionner made by the builder's action factory from the element.
struct PositionnerBuild
{
    // The order matters: the generator is handed over before the tree is built, and the tree must
    // exist before the action, which looks its components up by name. Parameter 3 gets two items,
    // which makes it the discrete one for the controlled form.
    explicit PositionnerBuild(const std::string& element) : tree(kPositionnerComponents)
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        generator.model.params[3].items = 2;
        built = tree.Build();
        document = xml_tools::CreateDocumentFromString(element, false);
        try {
            // An exception leaves action null, so the cast below gives null too; tests look at
            // positionner first and print failure when it is missing.
            action = tree.builder.CreateAction(document->root, "positionner", "Pos");
        } catch (const CException& error) {
            failure = testsupport::MessageOf(error);
        }
        positionner = dynamic_cast<Positionner*>(action.get());
    }
    void Use(int index)
    {
        auto slot = positionner->GetSlotAs<void(int)>("UseLayout");
        ASSERT_TRUE(slot.has_value());
        (*slot)(index);
    }
    juce::Point<int> At(const char* name) { return tree.Widget(name).getPosition(); }

    widgettest::FakeGenerator generator;
    guitest::Tree tree;
    std::string built;
    std::unique_ptr<xml_tools::XmlDocument> document;
    std::unique_ptr<ISmartComponentListener> action;
    Positionner* positionner = nullptr;
    std::string failure;
};

// The extra text goes into the opening tag of the positionner, the other into that of component
// "A". The single layout "L" is index 0 of the order.
std::string PositionnerOneLayout(const std::string& componentAttributes, const std::string& extra = {})
{
    return R"(<positionner title="Pos" parent="Frame")" + extra + R"(><layout name="L"><component name="A" )"
           + componentAttributes + R"(/></layout><layouts><item name="L"/></layouts></positionner>)";
}

// Refuses every visibility change of the widgets it listens to.
struct PositionnerVeto : ISmartComponentListener
{
    // Returning false refuses the change, which lets a test separate hiding from moving.
    bool onSmartComponentVisibilityChanged(SmartComponent*, bool) override { return false; }
};

} // namespace

TEST(Positionner, PlacesTheLeftAndTopEdgesAsFractionsOfTheParent)
{
    struct Row
    {
        const char* attributes;
        juce::Point<int> atBuildSize;
        juce::Point<int> atDoubleSize;
    };
    // The second column is the position with "Frame" at 100 x 50, the third at 200 x 100. For
    // center-y="25" the top edge is 25 - 10 / 2 = 20, a fraction of 0.4, so 20 and then 40. Where
    // both an edge and a centre are given, the edge wins.
    const Row rows[] = {
        // No position: the build-time corner as a fraction.
        {"", {10, 5}, {20, 10}},
        // 10.7 / 100 stored, truncated when applied.
        {R"(x="10.7")", {10, 5}, {21, 10}},
        // The centre 50 pixels left of the right edge; the fraction is the left edge's.
        {R"(center-x="PW - 50")", {40, 5}, {80, 10}},
        {R"(x="30" center-x="99")", {30, 5}, {60, 10}},
        {R"(y="PH / 2")", {10, 25}, {20, 50}},
        {R"(center-y="25")", {10, 20}, {20, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        PositionnerBuild build(PositionnerOneLayout(row.attributes));
        ASSERT_EQ(build.built, "");
        ASSERT_NE(build.positionner, nullptr) << build.failure;
        // Moved away first, so that the expected position can only come from the slot, even in the
        // row that keeps the component's original corner.
        build.tree.Widget("A").setTopLeftPosition(0, 0);
        build.Use(0);
        EXPECT_EQ(build.At("A"), row.atBuildSize);
        build.tree.Widget("Frame").setSize(200, 100);
        build.Use(0);
        EXPECT_EQ(build.At("A"), row.atDoubleSize);
    }
}

TEST(Positionner, AppliesOnlyIndicesOfTheOrderAndHidesBeforeMoving)
{
    // The order differs from the sequence of the layouts and names "Right" twice: index 0 and 2
    // lead to "Right", 1 to "Left". An index taken into the layouts themselves would give other
    // positions.
    PositionnerBuild build(R"(<positionner title="Pos" parent="Frame">)"
                           R"(<layout name="Left"><component name="A" x="0" y="0" hide="true"/></layout>)"
                           R"(<layout name="Right"><component name="A" x="50" y="0" hide="0"/></layout>)"
                           R"(<layouts><item name="Right"/><item name="Left"/><item name="Right"/></layouts>)"
                           R"(</positionner>)");
    ASSERT_NE(build.positionner, nullptr) << build.failure;
    EXPECT_EQ(build.At("A"), juce::Point<int>(10, 5)); // nothing applied at build
    // The nearest invalid index on either side of an order of three.
    for (int index : {-1, 3}) {
        build.Use(index);
        EXPECT_EQ(build.At("A"), juce::Point<int>(10, 5));
    }
    build.Use(1);
    EXPECT_EQ(build.At("A"), juce::Point<int>(0, 0));
    EXPECT_FALSE(build.tree.Widget("A").isVisible());
    build.Use(2);
    EXPECT_EQ(build.At("A"), juce::Point<int>(50, 0));
    EXPECT_TRUE(build.tree.Widget("A").isVisible());

    // A refused visibility change does not stop the move.
    PositionnerVeto veto;
    SmartComponent::AddListener(&build.tree.Widget("A"), &veto);
    // "A" was shown by the previous call and the veto keeps it so, although "Left" asks for it to
    // be hidden; its corner still goes to (0, 0).
    build.Use(1);
    EXPECT_TRUE(build.tree.Widget("A").isVisible());
    EXPECT_EQ(build.At("A"), juce::Point<int>(0, 0));
    // Taken off by hand because veto is declared after build and so is destroyed before it, while
    // "A" would still have it registered.
    SmartComponent::RemoveListener(&build.tree.Widget("A"), &veto);
}

TEST(Positionner, LeavesTheParentSizeInPwAndPh)
{
    PositionnerBuild build(PositionnerOneLayout(""));
    ASSERT_NE(build.positionner, nullptr) << build.failure;
    // Read after the build has finished, which shows that the constants stay behind for later
    // nodes.
    EXPECT_EQ(build.tree.builder.shared.numericConstants.at("PW"), 100.0);
    EXPECT_EQ(build.tree.builder.shared.numericConstants.at("PH"), 50.0);
}

TEST(Positionner, WithAParameterFollowsItsItemIndexAndHasNoSlot)
{
    PositionnerBuild build(R"(<positionner title="Pos" parent="Frame" param="3">)"
                           R"(<layout name="Up"><component name="A" x="0" y="0"/></layout>)"
                           R"(<layout name="Down"><component name="A" x="50" y="25"/></layout>)"
                           R"(<layouts><item name="Up"/><item name="Down"/></layouts></positionner>)");
    ASSERT_NE(build.positionner, nullptr) << build.failure;
    ASSERT_NE(dynamic_cast<PositionnerControlled*>(build.positionner), nullptr);
    // Index 0 would be valid here; the slot is absent because the parameter alone chooses the
    // layout.
    EXPECT_FALSE(build.positionner->GetSlotAs<void(int)>("UseLayout").has_value());

    // Written straight into the model, so the placement checked next comes from onAllGUILoaded.
    // With two items, 0.75 falls on item 1, "Down".
    build.generator.model.params[3].value = 0.75f;
    build.action->onAllGUILoaded();
    EXPECT_EQ(build.At("A"), juce::Point<int>(50, 25));
    // Set passes the change on to the positionner, with no further call needed: 0.2 gives item 0,
    // and the top of the range, 1.0, still gives the last item rather than one past it.
    build.generator.model.Set(3, 0.2f);
    EXPECT_EQ(build.At("A"), juce::Point<int>(0, 0));
    build.generator.model.Set(3, 1.0f);
    EXPECT_EQ(build.At("A"), juce::Point<int>(50, 25));
    // A resize of the parent applies the current layout at the new size.
    build.tree.Widget("Frame").setSize(200, 100);
    // "Down" is stored as (0.5, 0.5), hence 0.5 x 200 and 0.5 x 100. Only the resize can have
    // caused this move.
    EXPECT_EQ(build.At("A"), juce::Point<int>(100, 50));
}

TEST(Positionner, ForgetsAParentThatIsDestroyed)
{
    PositionnerBuild build(R"(<positionner title="Pos" parent="Other"><layout name="L"/>)"
                           R"(<layouts><item name="L"/></layouts></positionner>)");
    ASSERT_NE(build.positionner, nullptr) << build.failure;
    ASSERT_EQ(build.positionner->GetParent(), &build.tree.Widget("Other"));
    // Removed from the name table before it is destroyed, so that the table keeps no pointer to
    // it.
    build.tree.builder.shared.components.erase("Other");
    build.tree.root.RemoveSmartChildByName("Other", false).reset();
    EXPECT_EQ(build.positionner->GetParent(), nullptr);
    // The layout is empty, so there is nothing to check but that the call completes without a
    // parent.
    build.Use(0);
}

TEST(Positionner, PassesOverADestroyedLayoutComponent)
{
    PositionnerBuild build(R"(<positionner title="Pos" parent="Frame"><layout name="L"><component name="A" x="0"/>)"
                           R"(<component name="B" x="0"/></layout><layouts><item name="L"/></layouts></positionner>)");
    ASSERT_NE(build.positionner, nullptr) << build.failure;
    build.tree.builder.shared.components.erase("A");
    build.tree.Widget("Frame").RemoveSmartChildByName("A", false).reset();
    build.Use(0);
    // "A" comes first in the layout, so reaching "B" shows that the loop goes on past a cleared
    // entry. "B" declares no y and keeps its build-time 30 / 50 of the height.
    EXPECT_EQ(build.At("B"), juce::Point<int>(0, 30));
    EXPECT_EQ(build.positionner->GetParent(), &build.tree.Widget("Frame"));
}

TEST(Positionner, RefusesFractionsOfAParentWithoutWidth)
{
    // The builder gives no widget a width of 0; a parent may shrink to it.
    guitest::Tree tree(kPositionnerComponents);
    ASSERT_EQ(tree.Build(), "");
    // Shrunk between building the tree and creating the action, a step PositionnerBuild leaves no
    // room for, so the tree is used directly here. The x of 0 is a valid edge in itself; only the
    // parent's width is at fault.
    tree.Widget("Frame").setSize(0, 50);
    const auto document = xml_tools::CreateDocumentFromString(PositionnerOneLayout(R"(x="0")"), false);
    EXPECT_EQ(testsupport::ThrownMessage([&] { tree.builder.CreateAction(document->root, "positionner", "Pos"); }),
              "[Positionner] Pos - parent Frame has a width or height of 0");
}

TEST(Positionner, RefusesAnEdgeThatIsNoIntOrNotANumber)
{
    // Both kinds of refusal appear on both axes: finite values past the int range, and results
    // that are infinite or not a number. 2147483648 is one above the largest int, and 2147483658
    // less 10, half the width, comes to that same value.
    const std::pair<const char*, const char*> rows[] = {
        {R"(x="10^30")", "x"},
        {R"(x="0/0")", "x"},
        {R"(y="0 - 1/0")", "y"},
        {R"(y="2147483648")", "y"},
        // The left edge is what is placed: the centre less half the width (20).
        {R"(center-x="2147483658")", "center-x"},
        {R"(center-y="0/0")", "center-y"},
    };
    for (const auto& [attributes, edge] : rows) {
        SCOPED_TRACE(attributes);
        PositionnerBuild build(PositionnerOneLayout(attributes));
        ASSERT_EQ(build.built, "");
        EXPECT_EQ(build.action, nullptr);
        const std::string error =
            std::string("[Positionner] Pos - layout L - component A: ") + edge + " is not finite or out of the integer range.";
        // Only the start of the message is compared, so text that follows it does not matter.
        EXPECT_EQ(build.failure.substr(0, error.size()), error);
    }
    // The last edge an int holds is placed there.
    PositionnerBuild edge(PositionnerOneLayout(R"(center-x="2147483657")"));
    // One less than the refused centre: 2147483657 - 10 = 2147483647, the largest int, so the
    // action is built.
    ASSERT_NE(edge.positionner, nullptr) << edge.failure;
}

TEST(Positionner, AFractionAppliedInALargerParentKeepsTheFarEdgeAnInt)
{
    // 2147483000 / 100, applied at 1000 pixels: far beyond int.
    PositionnerBuild build(PositionnerOneLayout(R"(x="2147483000" y="0 - 2147483000")"));
    ASSERT_NE(build.positionner, nullptr) << build.failure;
    // Ten times the size the fractions were taken from. The products, about 21474830000 across and
    // its negative down, are both far outside int.
    build.tree.Widget("Frame").setSize(1000, 500);
    build.Use(0);
    const juce::Component& a = build.tree.Widget("A");
    // With a width of 0 the next check could not tell a position lowered by the width from one
    // that is merely INT_MAX.
    EXPECT_GT(a.getWidth(), 0);
    EXPECT_EQ(a.getX(), INT_MAX - a.getWidth());
    // The lower end needs no room for the size, as adding a height to INT_MIN cannot overflow, so
    // the saturated value stands.
    EXPECT_EQ(a.getY(), INT_MIN);
}

TEST(Positionner, RefusesABadDeclarationWithItsText)
{
    struct Row
    {
        std::string element;
        const char* error;
    };
    // A valid order naming "L", shared by the rows whose error lies elsewhere, so that the missing
    // or unknown order is not what they report.
    const std::string order = R"(<layouts><item name="L"/></layouts>)";
    // Each element has one error, and the rows follow the sequence in which Create and the
    // constructors meet them: parent, layouts, components, order, then the parameter. The last row
    // names one layout where parameter 3 has two items.
    const Row rows[] = {
        {R"(<positionner title="Pos"><layouts/></positionner>)", "Attribute (parent) required not defined"},
        {R"(<positionner title="Pos" parent="Nobody"><layouts/></positionner>)", "Pos: Component Nobody not found."},
        {R"(<positionner title="Pos" parent="Frame"><layout/><layouts/></positionner>)",
         "Attribute (name) required not defined"},
        {R"(<positionner title="Pos" parent="Frame"><layout name="L"/><layout name="L"/>)" + order + "</positionner>",
         "[Positionner] Pos - layout L already found"},
        {R"(<positionner title="Pos" parent="Frame"><layout name="L"><component name="A"/><component name="A"/>)"
         R"(</layout>)" + order + "</positionner>",
         "[Positionner] Pos - layout L - component A already found"},
        {PositionnerOneLayout("").replace(PositionnerOneLayout("").find("\"A\""), 3, "\"Z\""),
         "Component Z not found for Positionner Pos"},
        {PositionnerOneLayout(R"(x="3 #")"), "Unknown character or missing operator"},
        {PositionnerOneLayout(R"(hide="yes")"),
         "Invalid argument for attribute hide in node component: required one of 0, false, 1, true instead of : yes"},
        {R"(<positionner title="Pos" parent="Frame"><layout name="L"/></positionner>)",
         "Node (layouts) required not defined "},
        {R"(<positionner title="Pos" parent="Frame"><layout name="L"/><layouts><item name="M"/></layouts>)"
         R"(</positionner>)",
         "[Positionner] Pos - layout M not found"},
        {PositionnerOneLayout("", R"( param="4")"), "[Positionner] Pos : associated parameter should be discrete"},
        {R"(<positionner title="Pos" parent="Frame" param="3"><layout name="L"/>)" + order + "</positionner>",
         "[Positionner] Pos : expected 2 layouts children"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        PositionnerBuild build(row.element);
        EXPECT_EQ(build.action, nullptr);
        // Compared over the length of the expected text only. For a build that did not fail,
        // failure would be empty and differ from every row.
        EXPECT_EQ(build.failure.substr(0, std::string(row.error).size()), row.error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
