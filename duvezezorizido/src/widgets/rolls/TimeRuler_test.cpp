#include "duvezezorizido/src/widgets/rolls/TimeRuler.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/IMouseBoundsScrollComp.h"
#include "duvezezorizido/src/actions/MouseBoundsScroll.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {

TEST(TimeRuler, ScrollByKeepsTheRulerOverTheVisibleArea)
{
    struct Row
    {
        int x;
        int delta;
        int expectedX;
    };
    // Width 1200 seen through 400 pixels: x stays within -800 .. 0.
    const Row rows[] = {{-300, -25, -325}, {-790, -25, -800}, {-10, 25, 0}, {0, -900, -800}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        TimeRuler ruler("Ruler");
        ruler.setBounds(row.x, 0, 1200, 20);
        ruler.SetVisibleWidth(400);
        ruler.ScrollBy(row.delta);
        EXPECT_EQ(ruler.getX(), row.expectedX);
        EXPECT_EQ(ruler.GetScrollPosition(), row.delta);
    }
}

// The tag builds a ruler whose visible width is its width when the GUI is
// loaded and after each resize by its parent; scrolling leaves it alone.
TEST(TimeRuler, TheTagBuildsARulerWhoseVisibleWidthFollowsItsSize)
{
    guitest::Tree tree(R"(<timeruler title="Ruler" x="0" y="0" w="300" h="20"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto* ruler = dynamic_cast<TimeRuler*>(tree.builder.shared.components.at("Ruler"));
    ASSERT_NE(ruler, nullptr);
    EXPECT_EQ(ruler->getWidth(), 300);
    EXPECT_EQ(ruler->GetVisibleWidth(), 300);
    ruler->setSize(250, 20);
    EXPECT_EQ(ruler->GetVisibleWidth(), 250);
    ruler->ScrollBy(-40);
    EXPECT_EQ(ruler->getX(), 0);
    EXPECT_EQ(ruler->GetVisibleWidth(), 250);
    EXPECT_EQ(ruler->GetScrollPosition(), -40);
}

// A scroll action of the same GUI finds the built ruler by name.
TEST(TimeRuler, AMouseBoundsScrollFindsTheBuiltRuler)
{
    struct TimeRulerEditor : SmartComponent, IMouseBoundsScrollComp
    {
        TimeRulerEditor() : SmartComponent("Editor") {}
        DraggablePoint* GetPoint(int) override { return nullptr; }
    };
    guitest::Tree tree(R"(<timeruler title="Ruler" x="0" y="0" w="300" h="20"/>)");
    ASSERT_EQ(tree.Build(), "");
    TimeRulerEditor editor;
    tree.builder.shared.components["Editor"] = &editor;
    const auto document = xml_tools::CreateDocumentFromString(
        R"(<mouseboundsscroll title="Scroll" dragged-comp="Editor" time-ruler="Ruler"/>)", false);
    std::unique_ptr<ISmartComponentListener> action;
    ASSERT_NO_THROW(action = tree.builder.CreateAction(document->root, "mouseboundsscroll", "Scroll"));
    EXPECT_NE(dynamic_cast<MouseBoundsScroll*>(action.get()), nullptr);
}

} // namespace Vellmar::DuveZezorizIdo
