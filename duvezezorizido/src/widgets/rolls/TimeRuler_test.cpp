#include "duvezezorizido/src/widgets/rolls/TimeRuler.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/IMouseBoundsScrollComp.h"
#include "duvezezorizido/src/actions/MouseBoundsScroll.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using ZoomWindow = std::pair<double, double>;

// A 400 x 20 ruler over 10 time units whose strip is its whole height, built
// from its tag with the extra attributes; the windows it announced.
struct BuiltRuler
{
    explicit BuiltRuler(const std::string& extra = "")
        : tree(R"(<timeruler title="Ruler" x="0" y="0" w="400" h="20" max_time="10" ruler_height="20" )" + extra
               + "/>")
    {
        error = tree.Build(false);
        if (!error.empty())
            return;
        ruler = &tree.As<TimeRuler>("Ruler");
        ruler->GetSignalAs<void(double, double)>("ZoomChanged")->connect([this](double width, double start) {
            windows.emplace_back(width, start);
        });
        tree.Init();
    }

    std::vector<ZoomWindow> windows;
    guitest::Tree tree;
    std::string error;
    TimeRuler* ruler = nullptr;
};

} // namespace

TEST(TimeRuler, NewZoomShowsTheWindowWithoutAnnouncingIt)
{
    struct Row
    {
        const char* extra;
        double width;
        double start;
        int expectedWidth;
        int expectedX;
    };
    const Row rows[] = {
        {"", 0.25, 0.5, 1600, -800},
        {"", 0.5, 0.75, 800, -400}, // the start is kept inside the whole
        {R"(max-zoom-factor="2")", 0.25, 0.5, 800, -400},
        {"", 1.0, 0.0, 400, 0},
        // A NaN window is no zoom, a NaN start no scroll.
        {"", std::nan(""), 0.0, 400, 0},
        {"", 0.25, std::nan(""), 1600, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extra + std::to_string(row.width));
        BuiltRuler built(row.extra);
        ASSERT_EQ(built.error, "");
        built.windows.clear();
        auto slot = built.ruler->GetSlotAs<void(double, double)>("NewZoom");
        ASSERT_TRUE(slot.has_value());
        (*slot)(row.width, row.start);
        EXPECT_EQ(built.ruler->getWidth(), row.expectedWidth);
        EXPECT_EQ(built.ruler->getX(), row.expectedX);
        EXPECT_EQ(built.ruler->GetVisibleWidth(), 400);
        EXPECT_TRUE(built.windows.empty());
    }
}

// However large the maximum, the zoomed width stays within 2^24 pixels, so
// that its position and a drag over it stay far from int's limits; and it is
// never below the base width.
TEST(TimeRuler, TheZoomedWidthStaysWithinTheBaseWidthAnd16MPixels)
{
    BuiltRuler built(R"(max-zoom-factor="2147483647")");
    ASSERT_EQ(built.error, "");
    auto slot = built.ruler->GetSlotAs<void(double, double)>("NewZoom");
    ASSERT_TRUE(slot.has_value());
    (*slot)(1e-9, 1.0);
    EXPECT_LE(built.ruler->getWidth(), 1 << 24);
    EXPECT_GE(built.ruler->getWidth(), (1 << 24) - 2);
    EXPECT_EQ(built.ruler->getX(), 400 - built.ruler->getWidth());

    // A maximum below 1 keeps the whole width, never less.
    BuiltRuler none(R"(max-zoom-factor="-5")");
    ASSERT_EQ(none.error, "");
    (*none.ruler->GetSlotAs<void(double, double)>("NewZoom"))(0.25, 0.5);
    EXPECT_EQ(none.ruler->getWidth(), 400);
    EXPECT_EQ(none.ruler->getX(), 0);
}

TEST(TimeRuler, TheBuiltRulerAnnouncesItsWindowAndResetsToTheDefaultZoom)
{
    BuiltRuler built(R"(default_zoom="2" zoom_reset="1")");
    ASSERT_EQ(built.error, "");
    ASSERT_EQ(built.windows.size(), 1u);
    EXPECT_EQ(built.windows[0], ZoomWindow(0.5, 0.0));
    EXPECT_EQ(built.ruler->getWidth(), 800);

    built.ruler->ScrollBy(-200);
    built.windows.clear();
    // A reset emits the window, and the double click emits it once more.
    built.ruler->mouseDoubleClick(widgettest::EventAt(*built.ruler, 10.0f, 5.0f, 2));
    ASSERT_EQ(built.windows.size(), 2u);
    EXPECT_EQ(built.windows[0], ZoomWindow(0.5, 0.0));
    EXPECT_EQ(built.windows[1], ZoomWindow(0.5, 0.0));
    EXPECT_EQ(built.ruler->getX(), 0);

    auto autoZoom = built.ruler->GetSlotAs<void(double)>("AutoZoom");
    ASSERT_TRUE(autoZoom.has_value());
    (*autoZoom)(0.5 / 1.05);
    EXPECT_FLOAT_EQ(built.ruler->GetZoom(), 2.0f);
}

TEST(TimeRuler, ScrollByKeepsTheRulerOverTheWholeLength)
{
    struct Row
    {
        int startX;
        int delta;
        int expectedX;
    };
    // Zoom 3 on 400 pixels: width 1200, x within -800 .. 0.
    const Row rows[] = {{-300, -25, -325}, {-790, -25, -800}, {-10, 25, 0}, {0, -900, -800}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.startX);
        BuiltRuler built;
        ASSERT_EQ(built.error, "");
        built.ruler->ZoomBy(3.0f);
        built.ruler->ScrollBy(row.startX);
        built.ruler->ScrollBy(row.delta);
        EXPECT_EQ(built.ruler->getWidth(), 1200);
        EXPECT_EQ(built.ruler->getX(), row.expectedX);
    }
}

// A drag that starts vertically must pass half the strip; its first zoom step
// is 1, the next ones 1 + 0.01 dy around the press point.
TEST(TimeRuler, AVerticalDragZoomsAroundThePressPoint)
{
    BuiltRuler built;
    ASSERT_EQ(built.error, "");
    TimeRuler& ruler = *built.ruler;
    ruler.mouseDown(widgettest::EventAt(ruler, 100.0f, 5.0f));
    built.windows.clear();
    ruler.mouseDrag(widgettest::DragEventAt(ruler, 100.0f, 5.0f, 100.0f, 9.0f));
    ASSERT_EQ(built.windows.size(), 1u);
    EXPECT_EQ(ruler.getWidth(), 400);
    ruler.mouseDrag(widgettest::DragEventAt(ruler, 100.0f, 5.0f, 100.0f, 16.0f));
    EXPECT_EQ(ruler.getWidth(), 400);
    ruler.mouseDrag(widgettest::DragEventAt(ruler, 100.0f, 5.0f, 100.0f, 66.0f));
    EXPECT_FLOAT_EQ(ruler.GetZoom(), 1.5f);
    EXPECT_EQ(ruler.getWidth(), 600);
    // A quarter of the length stays under the press point (x 100 of the parent).
    EXPECT_EQ(ruler.getX(), -50);
    ASSERT_EQ(built.windows.size(), 3u);
    EXPECT_DOUBLE_EQ(built.windows.back().first, 1.0 / 1.5);
    EXPECT_DOUBLE_EQ(built.windows.back().second, 50.0 / 600.0);
    ruler.mouseUp(widgettest::EventAt(ruler, 100.0f, 66.0f));

    // A press below the strip starts no drag.
    ruler.mouseDown(widgettest::EventAt(ruler, 100.0f, 25.0f));
    built.windows.clear();
    const int x = ruler.getX();
    ruler.mouseDrag(widgettest::DragEventAt(ruler, 100.0f, 25.0f, 40.0f, 25.0f));
    EXPECT_TRUE(built.windows.empty());
    EXPECT_EQ(ruler.getX(), x);
}

TEST(TimeRuler, TheTickStepsFollowTheScale)
{
    const std::vector<float>& steps = TimeRuler::DefaultTickSteps();
    struct Row
    {
        float pixelsPerUnit;
        float labelWidth;
        float minor;
        float major;
        bool majorsOnly;
    };
    const Row rows[] = {
        {40.0f, 50.0f, 1.0f, 5.0f, true},     // 80 x 1 > 50, and 50 > 40
        {40.0f, 30.0f, 0.5f, 1.0f, true},     // 40 > 30, and 30 > 20
        {400.0f, 50.0f, 0.125f, 0.25f, false}, // 100 > 50: every tick labelled
        {0.03f, 50.0f, 1000.0f, 1000.0f, true}, // the last step has no next
        {0.001f, 50.0f, 1.0f, 1.0f, true}, // none fits
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pixelsPerUnit);
        const TimeRuler::TickChoice choice = TimeRuler::ChooseTicks(steps, row.pixelsPerUnit, row.labelWidth);
        EXPECT_FLOAT_EQ(choice.minor, row.minor);
        EXPECT_FLOAT_EQ(choice.major, row.major);
        EXPECT_EQ(choice.labelsOnMajorOnly, row.majorsOnly);
    }
    EXPECT_EQ(TimeRuler::FormatTimeLabel(5.0f), "5");
    EXPECT_EQ(TimeRuler::FormatTimeLabel(1.25f), "1.25");
    EXPECT_EQ(TimeRuler::FormatTimeLabel(0.125f), "0.125");
}

// Over 1e8 time units the ticks would pass the times' float precision (2^24):
// the ruler paints its strip and no tick instead of looping on.
TEST(TimeRuler, AVeryLongTimePaintsWithoutTicks)
{
    for (const char* maxTime : {"10", "100000000"}) {
        SCOPED_TRACE(maxTime);
        guitest::Tree tree(std::string(R"(<timeruler title="Ruler" x="0" y="0" w="400" h="20" max_time=")") + maxTime
                           + R"(" ruler_height="20" bg-color="FF000000" marker-line-color="FFFFFFFF"/>)");
        ASSERT_EQ(tree.Build(false), "");
        tree.Init();
        TimeRuler& ruler = tree.As<TimeRuler>("Ruler");
        juce::Image image(juce::Image::ARGB, 400, 20, true);
        juce::Graphics g(image);
        ruler.PaintDrawables(g);
        int lit = 0;
        for (int x = 0; x < 400; ++x)
            lit += image.getPixelAt(x, 1).getBrightness() > 0.5f ? 1 : 0;
        EXPECT_EQ(image.getPixelAt(0, 19).getARGB() >> 24, 0xFFu) << "the strip";
        if (std::string(maxTime) == "10")
            EXPECT_GT(lit, 0) << "ticks";
        else
            EXPECT_EQ(lit, 0) << "no tick";
    }
}

TEST(TimeRuler, SpecificZoomLevelsReplaceTheStepsOnlyWhenWellFormed)
{
    struct Row
    {
        const char* text;
        std::vector<float> expected;
    };
    const std::vector<float>& defaults = TimeRuler::DefaultTickSteps();
    const Row rows[] = {
        {"1, 2,4.5,  8", {1.0f, 2.0f, 4.5f, 8.0f}},
        {"3", {3.0f}},
        {"1;2", defaults},
        {"-1,2", defaults},
        {"1e2", defaults},
        {"1, 2,", defaults},
        {"", defaults},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TimeRuler ruler("Ruler");
        EXPECT_EQ(ruler.SetTickSteps(row.text), row.expected != defaults);
        EXPECT_EQ(ruler.GetTickSteps(), row.expected);
    }
}

TEST(TimeRuler, TheTagRefusesIncompleteDeclarations)
{
    struct Row
    {
        const char* attributes;
        const char* error;
    };
    const Row rows[] = {
        {R"(ruler_height="20")", "Time Ruler - undefined max time value"},
        {R"(max_time="10")", "Time Ruler - undefined ruler height"},
        {R"(max_time="10" ruler_height="20" max-zoom-factor="4" min-time-interval="1")",
         "TimeRuler 'Ruler': max-zoom-factor and min-time-interval are mutually exclusive."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        guitest::Tree tree(std::string(R"(<timeruler title="Ruler" )") + row.attributes + "/>");
        EXPECT_EQ(tree.Build(), row.error);
    }
    guitest::Tree unreadable(R"(<timeruler title="Ruler" max_time="ten" ruler_height="20"/>)");
    // A standard error fails the build with its own text.
    EXPECT_EQ(unreadable.Build(), "invalid stof argument");
}

TEST(TimeRuler, AMinimumTimeIntervalBoundsTheZoom)
{
    BuiltRuler built(R"(min-time-interval="0.5")");
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(built.ruler->GetMaxZoom(), 20);
    built.ruler->ZoomBy(16.0f);
    auto setMax = built.ruler->GetSlotAs<void(int)>("SetMaxValueInt");
    ASSERT_TRUE(setMax.has_value());
    (*setMax)(4);
    EXPECT_EQ(built.ruler->GetMaxZoom(), 8);
    EXPECT_FLOAT_EQ(built.ruler->GetZoom(), 8.0f);
    EXPECT_EQ(built.ruler->getWidth(), 3200);
}

// A scroll action of the same GUI finds the built ruler by name.
TEST(TimeRuler, AMouseBoundsScrollFindsTheBuiltRuler)
{
    struct TimeRulerEditor : SmartComponent, IMouseBoundsScrollComp
    {
        TimeRulerEditor() : SmartComponent("Editor") {}
        DraggablePoint* GetPoint(int) override { return nullptr; }
    };
    guitest::Tree tree(R"(<timeruler title="Ruler" x="0" y="0" w="300" h="20" max_time="4" ruler_height="10"/>)");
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
