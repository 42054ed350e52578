#include "duvezezorizido/src/actions/MouseBoundsScroll.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/ActionFactoryTestSupport_test.h"
#include "duvezezorizido/src/actions/IMouseBoundsScrollComp.h"
#include "duvezezorizido/src/widgets/envelopes/DraggablePoint.h"
#include "duvezezorizido/src/widgets/rolls/TimeRuler.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// An envelope editor 1300 pixels wide with one point (index 1, 10 pixels)
// that records its drags as the editors do.
struct MouseBoundsScrollEditor : SmartComponent, IMouseBoundsScrollComp, DraggablePoint::Owner
{
    MouseBoundsScrollEditor() : SmartComponent("Editor"), point("Point", *this, 1, {0.0f, 0.0f})
    {
        setBounds(0, 0, 1300, 100);
        addAndMakeVisible(point);
        point.setSize(10, 10);
    }
    DraggablePoint* GetPoint(int index) override { return index == 1 ? &point : nullptr; }
    void OnPointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent& e) override
    {
        SetDragInfo(centre.x, index, e);
    }
    DraggablePoint point;
};

// A mouse event on the point, dx pixels right of where the mouse went down.
juce::MouseEvent MouseBoundsScrollEvent(juce::Component& component, float dx)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {dx, 0.0f}, juce::ModifierKeys(), 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, {0.0f, 0.0f}, now, 1, dx != 0.0f);
}

// The ruler shown through 400 pixels at zoom 3 (1200 pixels wide), scrolled
// to x.
void ZoomRulerThreeTimes(TimeRuler& ruler, int x)
{
    ruler.setBounds(0, 0, 400, 20);
    ruler.ZoomBy(3.0f);
    ruler.ScrollBy(x);
}

// A ruler 1200 pixels wide seen through 400, the editor, a plain label, and
// a scroller made by the action factory.
struct MouseBoundsScrollBuild
{
    explicit MouseBoundsScrollBuild(int rulerX = -300) : tree(R"(<label title="Label"/>)")
    {
        built = tree.Build().empty();
        ZoomRulerThreeTimes(ruler, rulerX);
        tree.builder.shared.components["Editor"] = editor.get();
        tree.builder.shared.components["Ruler"] = &ruler;
    }
    std::string Make(const std::string& element)
    {
        std::string error = made.Make(tree, element, "mouseboundsscroll", "Scroll");
        if (error.empty())
            scroll = made.As<MouseBoundsScroll>();
        return error;
    }
    // The point goes down at content x and is dragged dx further.
    void Drag(int x, float dx)
    {
        editor->point.SetCentre(x, 50);
        editor->point.mouseDown(MouseBoundsScrollEvent(editor->point, 0.0f));
        editor->point.mouseDrag(MouseBoundsScrollEvent(editor->point, dx));
    }
    void Notify() { scroll->onSmartComponentMouseDrag(editor.get(), *editor->lastDragEvent); }

    TimeRuler ruler{"Ruler"};
    std::unique_ptr<MouseBoundsScrollEditor> editor = std::make_unique<MouseBoundsScrollEditor>();
    guitest::Tree tree;
    bool built = false;
    actiontest::FactoryAction made;
    MouseBoundsScroll* scroll = nullptr;
};

constexpr const char kMouseBoundsScrollElement[] =
    R"(<mouseboundsscroll title="Scroll" dragged-comp="Editor" time-ruler="Ruler"/>)";

} // namespace

TEST(MouseBoundsScroll, APointPastTheRightEdgeScrollsTheRulerAndFollowsIt)
{
    MouseBoundsScrollBuild build;
    ASSERT_TRUE(build.built);
    ASSERT_EQ(build.Make(kMouseBoundsScrollElement), "");
    ASSERT_NE(build.scroll, nullptr);
    // Content x 720 with the ruler at -300: 420 in the visible area, 25 past 395.
    build.Drag(720, 0.0f);
    EXPECT_EQ(build.editor->dragX, 720);
    EXPECT_EQ(build.scroll->ComputeScrollStep(), -25);
    build.Notify();
    EXPECT_EQ(build.ruler.getX(), -325);
    EXPECT_TRUE(build.scroll->isTimerRunning());
    // The mouse goes on 25 pixels: the drag moves the point, the ruler follows.
    build.editor->point.mouseDrag(MouseBoundsScrollEvent(build.editor->point, 25.0f));
    build.Notify();
    EXPECT_EQ(build.ruler.getX(), -350);
    EXPECT_EQ(build.scroll->GetScrollStep(), -25);
    // Each tick the point moves 25 pixels right with the content, until the ruler's end.
    for (int x = -375; x >= -800; x -= 25) {
        SCOPED_TRACE(x);
        const int pointX = build.editor->dragX;
        build.scroll->timerCallback();
        EXPECT_EQ(build.ruler.getX(), x);
        EXPECT_EQ(build.editor->dragX, pointX + 25);
    }
    build.scroll->timerCallback();
    EXPECT_EQ(build.ruler.getX(), -800);
    EXPECT_EQ(build.scroll->GetScrollStep(), 0);
    // Mouse up stops the timer at once.
    build.scroll->onSmartComponentMouseUp(build.editor.get(), *build.editor->lastDragEvent);
    EXPECT_FALSE(build.scroll->isTimerRunning());
}

TEST(MouseBoundsScroll, TheStepStopsAtTheRulersEnds)
{
    struct Row
    {
        int rulerX;
        int pointX;
        int step;
    };
    const Row rows[] = {
        {-300, 720, -25}, // 420: past 395
        {-790, 1210, -10}, // the same place: only 10 pixels are left
        {-300, 500, 0},    // inside the visible area
        {-300, 290, 15},   // -10: 15 back to 5
        {-10, 0, 10},      // at most 10 to the left end
        {-800, 1300, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pointX);
        MouseBoundsScrollBuild build(row.rulerX);
        ASSERT_EQ(build.Make(kMouseBoundsScrollElement), "");
        build.editor->SetDragInfo(row.pointX, 1, MouseBoundsScrollEvent(build.editor->point, 0.0f));
        EXPECT_EQ(build.scroll->ComputeScrollStep(), row.step);
        build.Notify();
        EXPECT_EQ(build.ruler.getX(), row.rulerX + row.step);
        // The timer starts even when there is nothing to scroll.
        EXPECT_TRUE(build.scroll->isTimerRunning());
    }
}

TEST(MouseBoundsScroll, ADeletedDraggedComponentStopsTheTimer)
{
    MouseBoundsScrollBuild build;
    ASSERT_EQ(build.Make(kMouseBoundsScrollElement), "");
    build.Drag(720, 0.0f);
    build.Notify();
    ASSERT_TRUE(build.scroll->isTimerRunning());
    build.tree.builder.shared.components.erase("Editor");
    build.editor.reset();
    EXPECT_FALSE(build.scroll->isTimerRunning());
    EXPECT_EQ(build.scroll->GetDraggedComponent(), nullptr);
    build.scroll->timerCallback();
    EXPECT_EQ(build.ruler.getX(), -325);
}

// Replaces keeping a plain pointer to the ruler, which it does not listen to.
TEST(MouseBoundsScroll, ARulerThatGoesEndsTheScrolling)
{
    MouseBoundsScrollBuild build;
    auto ruler = std::make_unique<TimeRuler>("Own Ruler");
    ZoomRulerThreeTimes(*ruler, -300);
    MouseBoundsScroll scroll("Scroll", ruler.get(), build.editor.get());
    build.Drag(720, 0.0f);
    scroll.onSmartComponentMouseDrag(build.editor.get(), *build.editor->lastDragEvent);
    ASSERT_TRUE(scroll.isTimerRunning());
    ruler.reset();
    scroll.timerCallback();
    EXPECT_FALSE(scroll.isTimerRunning());
    scroll.onSmartComponentMouseDrag(build.editor.get(), *build.editor->lastDragEvent);
    EXPECT_FALSE(scroll.isTimerRunning());
    EXPECT_EQ(scroll.ComputeScrollStep(), 0);
}

TEST(MouseBoundsScroll, BuildErrorsNameTheirCause)
{
    const struct
    {
        const char* element;
        const char* error;
    } rows[] = {
        {R"(<mouseboundsscroll title="Scroll" time-ruler="Ruler"/>)", "Attribute (dragged-comp) required not defined"},
        {R"(<mouseboundsscroll title="Scroll" dragged-comp="Editor"/>)", "Attribute (time-ruler) required not defined"},
        {R"(<mouseboundsscroll title="Scroll" dragged-comp="Nobody" time-ruler="Ruler"/>)",
         "Dragged Comp Nobody not found for MouseBoundsScroll Scroll"},
        {R"(<mouseboundsscroll title="Scroll" dragged-comp="Label" time-ruler="Ruler"/>)",
         "Dragged Comp Label is not a IMouseDragAutoComp "},
        {R"(<mouseboundsscroll title="Scroll" dragged-comp="Editor" time-ruler="Nobody"/>)",
         "TimeRuler Nobody not found for MouseBoundsScroll Scroll"},
        {R"(<mouseboundsscroll title="Scroll" dragged-comp="Editor" time-ruler="Label"/>)",
         "TimerRuler Label is not a TimeRuler "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        MouseBoundsScrollBuild build;
        EXPECT_EQ(build.Make(row.element), row.error);
    }
    TimeRuler ruler("Ruler");
    SmartComponent plain("Plain");
    SmartComponent unnamed("");
    const auto constructionError = [](TimeRuler* timeRuler, SmartComponent* dragged) {
        try {
            MouseBoundsScroll scroll("Scroll", timeRuler, dragged);
        } catch (const CException& error) {
            return testsupport::MessageOf(error);
        }
        return std::string();
    };
    EXPECT_EQ(constructionError(&ruler, nullptr), "Dragged Comp  is NULL ");
    EXPECT_EQ(constructionError(nullptr, &plain), "TimeRuler is NULL Scroll");
    EXPECT_EQ(constructionError(&ruler, &plain), "Dragged Comp Plain is not a IMouseDragAutoComp ");
    EXPECT_EQ(constructionError(&ruler, &unnamed), "Component dragged is not a IMouseDragAutoComp ");
}

} // namespace Vellmar::DuveZezorizIdo
