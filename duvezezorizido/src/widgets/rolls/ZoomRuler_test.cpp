#include "duvezezorizido/src/widgets/rolls/ZoomRuler.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A 400 x 20 zoom ruler built from its tag; the windows it announced.
struct BuiltZoomRuler
{
    explicit BuiltZoomRuler(const std::string& extra = "")
        : tree(R"(<zoomruler title="Zoom" x="0" y="0" w="400" h="20" display-mouse="1" )" + extra + "/>")
    {
        error = tree.Build(false);
        if (!error.empty())
            return;
        ruler = &tree.As<ZoomRuler>("Zoom");
        ruler->GetSignalAs<void(double, double)>("ZoomChanged")->connect([this](double width, double start) {
            windows.emplace_back(width, start);
        });
        tree.Init();
    }
    void Drag(float fromX, float fromY, float toX, float toY)
    {
        ruler->mouseDown(widgettest::EventAt(*ruler, fromX, fromY));
        ruler->mouseDrag(widgettest::DragEventAt(*ruler, fromX, fromY, toX, toY));
        ruler->mouseUp(widgettest::EventAt(*ruler, toX, toY));
    }

    std::vector<std::pair<double, double>> windows;
    guitest::Tree tree;
    std::string error;
    ZoomRuler* ruler = nullptr;
};

TEST(ZoomRuler, TheTickStepsFollowTheLabelWidthAndStayWithinTheWidthWhenNoneFits)
{
    struct Row
    {
        double labelWidth;
        double ppu;
        double minor;
        double major;
        bool crowded;
    };
    const Row rows[] = {
        // maxValue 10 over 500 pixels, labels 40 wide: two labels fit in 0.5.
        {40.0, 50.0, 0.5, 1.0, true},
        {40.0, 100.0, 0.25, 0.5, true},
        {40.0, 400.0, 0.125, 0.25, false},
        {40.0, 0.05, 500.0, 1000.0, true},
        // No step fits: labels a multiple of 1000 units apart, no closer than their width.
        {40.0, 0.001, 40000.0, 40000.0, false},
        {128.0, 1.0 / 1048576.0, 134218000.0, 134218000.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ppu);
        const ZoomRuler::TickSteps steps = ZoomRuler::ChooseTickSteps(row.labelWidth, row.ppu);
        EXPECT_DOUBLE_EQ(steps.minor, row.minor);
        EXPECT_DOUBLE_EQ(steps.major, row.major);
        EXPECT_EQ(steps.crowded, row.crowded);
    }
}

TEST(ZoomRuler, AHugeScalePaints)
{
    BuiltZoomRuler built;
    ASSERT_EQ(built.error, "");
    for (const float maxValue : {1.0e9f, 3.0e38f}) {
        SCOPED_TRACE(maxValue);
        built.ruler->SetMaxValue(maxValue);
        juce::Image image(juce::Image::ARGB, 400, 20, true);
        juce::Graphics g(image);
        built.ruler->PaintDrawables(g);
    }
}

} // namespace

TEST(ZoomRuler, DraggingZoomsAroundThePressPointAndPansWithinTheSample)
{
    BuiltZoomRuler built;
    ASSERT_EQ(built.error, "");
    ASSERT_EQ(built.windows.size(), 1u);
    EXPECT_EQ(built.windows[0], std::make_pair(1.0, 0.0));
    ZoomRuler& ruler = *built.ruler;
    struct Row
    {
        float fromX, fromY, toX, toY;
        double start, end;
    };
    const Row rows[] = {
        {100.0f, 0.0f, 100.0f, 100.0f, 0.125, 0.625}, // down 100 at a quarter: twice as close
        {200.0f, 5.0f, 160.0f, 5.0f, 0.175, 0.675},   // 40 pixels left: 0.05 further on
        {200.0f, 5.0f, -3800.0f, 5.0f, 0.5, 1.0},     // the end stops the pan
        {200.0f, 50.0f, 200.0f, 0.0f, 0.25, 1.0},     // up 50: twice as far, kept inside
        {200.0f, 150.0f, 200.0f, 0.0f, 0.25, 1.0},    // f below 0 changes nothing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.toX);
        built.Drag(row.fromX, row.fromY, row.toX, row.toY);
        EXPECT_NEAR(ruler.GetZoomStart(), row.start, 1e-9);
        EXPECT_NEAR(ruler.GetZoomEnd(), row.end, 1e-9);
    }
    EXPECT_EQ(built.windows.size(), 5u);
    EXPECT_NEAR(built.windows[1].first, 0.5, 1e-7);
    EXPECT_NEAR(built.windows[1].second, 0.125, 1e-7);
}

TEST(ZoomRuler, TheZoomStopsAtTheSmallestWidth)
{
    BuiltZoomRuler built(R"(max-zoom-factor="4" max-value="2")");
    ASSERT_EQ(built.error, "");
    EXPECT_DOUBLE_EQ(built.ruler->GetMinWidth(), 0.25);
    EXPECT_FLOAT_EQ(built.ruler->GetMaxValue(), 2.0f);
    built.Drag(200.0f, 0.0f, 200.0f, 900.0f);
    EXPECT_NEAR(built.ruler->GetZoomStart(), 0.375, 1e-9);
    EXPECT_NEAR(built.ruler->GetZoomEnd(), 0.625, 1e-9);

    BuiltZoomRuler none(R"(max-zoom-factor="0")");
    ASSERT_EQ(none.error, "");
    EXPECT_DOUBLE_EQ(none.ruler->GetMinWidth(), 1.0);
}

TEST(ZoomRuler, SlotsSetTheWindowAndOnlyAResetAnnouncesIt)
{
    BuiltZoomRuler built;
    ASSERT_EQ(built.error, "");
    built.windows.clear();
    (*built.ruler->GetSlotAs<void(double, double)>("NewZoom"))(0.25, 0.5);
    EXPECT_DOUBLE_EQ(built.ruler->GetZoomStart(), 0.5);
    EXPECT_DOUBLE_EQ(built.ruler->GetZoomEnd(), 0.75);
    EXPECT_TRUE(built.windows.empty());
    built.ruler->mouseDoubleClick(widgettest::EventAt(*built.ruler, 10.0f, 5.0f, 2));
    ASSERT_EQ(built.windows.size(), 1u);
    EXPECT_EQ(built.windows[0], std::make_pair(1.0, 0.0));
    (*built.ruler->GetSlotAs<void(int)>("SetMaxValueInt"))(30);
    EXPECT_FLOAT_EQ(built.ruler->GetMaxValue(), 30.0f);
}

} // namespace Vellmar::DuveZezorizIdo
