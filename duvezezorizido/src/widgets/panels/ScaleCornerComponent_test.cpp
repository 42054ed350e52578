/*
 * Checks the scaling handle at two levels: the resolution choice as a plain function, and whole
 * gestures on a small GUI assembled by hand. A recording builder stores the resolution names it is
 * given, and a fake side panel supplies extra width on demand. Each gesture row gets a fresh GUI,
 * because a drag changes the root's size and painting state.
 */
#include "duvezezorizido/src/widgets/panels/ScaleCornerComponent.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/IWindowResizer.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

TEST(ScaleCornerComponent, ReleaseSnapsToTheNearestResolution)
{
    struct Row
    {
        const char* name;
        std::vector<int> widths;
        float parentWidth, fullWidth;
        int expected;
    };
    // All rows use a loaded width of 1000. In the tie row the ratios 1.1 and 0.9 are equally far
    // from 1.0, so index 0 is expected.
    const Row rows[] = {
        {"ratios 1.2, 1.0, 0.8 against 0.83", {1200, 1000, 800}, 830.0f, 1000.0f, 2},
        {"an open side panel counts", {1200, 1000, 800}, 1300.0f, 1300.0f, 1},
        {"ties go to the first", {1100, 900}, 1000.0f, 1000.0f, 0},
        {"none declared", {}, 1000.0f, 1000.0f, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScaleCornerComponent::NearestResolution(row.widths, 1000.0f, row.parentWidth, row.fullWidth),
                  row.expected);
    }
}

struct RecordingBuilder : UIBuilder
{
    RecordingBuilder() : UIBuilder(nullptr, nullptr, nullptr, 0) {}
    // Only records the name, so the root keeps the size the handle gave it and the tests can check
    // it.
    void SetResolution(const std::string& name) override { chosen.push_back(name); }
    std::vector<std::string> chosen;
};

// Has to be both a widget and an IWindowResizer: the handle finds it by name among the widgets and
// then casts it.
struct SidePanelResizer : SmartComponent, IWindowResizer
{
    SidePanelResizer() : SmartComponent("Side") {}
    void OnResolutionChanged() override {}
    bool IsResizerOn() const override { return on; }
    int GetExtraWidth() const override { return 300; }
    bool on = false;
};

// A 400 x 300 GUI whose corner scales it; the resolutions are 400, 300 and 200 wide.
struct ScaledGui
{
    ScaledGui()
    {
        builder.shared.rootComponent = &root;
        builder.shared.resolutions = {{"100%", "100%", 400, 300}, {"75%", "75%", 300, 225}, {"50%", "50%", 200, 150}};
        root.setBounds(0, 0, 400, 300);
        root.addChildComponent(side);
        corner.setBounds(380, 280, 20, 20);
        root.addChildComponent(corner);
        // "Nowhere" matches no widget, so only one resizer is expected after loading.
        corner.resizerNames = {"Side", "Nowhere"};
        root.AddSmartChild(std::unique_ptr<SmartComponent>(&side));
        // Called last because it reads the root's width, the root component and the resizer names
        // set above.
        corner.UpdateAfterChildrenLoading();
    }
    // The side panel is a member, yet the root holds it in a unique_ptr. Releasing it here
    // prevents the root from deleting an object it didn't allocate.
    ~ScaledGui() { root.ReleaseSmartChild("Side").release(); }

    // Members are destroyed in reverse order, so the handle can still deregister from a living
    // root.
    SmartComponent root{"Root"};
    SidePanelResizer side;
    RecordingBuilder builder;
    ScaleCornerComponent corner{"Corner", &builder};
};

TEST(ScaleCornerComponent, DragKeepsTheRatioWithinTheScaleLimits)
{
    struct Row
    {
        const char* name;
        float dx, dy;
        juce::Rectangle<int> expected;
    };
    // The ratio is 4:3. The first drag asks for 300 x 290, and the height wins: 290 * 4 / 3 is 386
    // after truncation. The second stops at a quarter of 400 x 300, the third at the full size.
    const Row rows[] = {
        {"smaller", -100.0f, -10.0f, {0, 0, 386, 290}},
        {"past the minimum scale", -390.0f, -290.0f, {0, 0, 100, 75}},
        {"past the unscaled size", 100.0f, 100.0f, {0, 0, 400, 300}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScaledGui gui;
        EXPECT_EQ(gui.corner.resizers.size(), 1u);
        EXPECT_EQ(gui.corner.loadedWidth, 400.0f);
        gui.corner.mouseDown(widgettest::DragFromCorner(gui.corner, 0.0f, 0.0f));
        EXPECT_TRUE(gui.root.paintFromCache);
        gui.corner.mouseDrag(widgettest::DragFromCorner(gui.corner, row.dx, row.dy));
        EXPECT_EQ(gui.root.getBounds(), row.expected);
        // The corner follows the parent's corner.
        EXPECT_EQ(gui.corner.getPosition(), row.expected.getBottomRight() - juce::Point<int>(20, 20));
    }
}

TEST(ScaleCornerComponent, ReleaseBumpsTheSizeAndSwitchesTheResolution)
{
    struct Row
    {
        const char* name;
        float dx, dy;
        bool sidePanelOpen;
        int width;
        std::string resolution;
    };
    // Loaded width 400; the resolutions' ratios are 1.0, 0.75 and 0.5.
    const Row rows[] = {
        {"nearest is the first: 10 bigger", -40.0f, -30.0f, false, 373, "100%"},
        {"nearest is another: 10 smaller", -170.0f, -120.0f, false, 230, "50%"},
        // 360 / 700 is nearest to 0.5.
        {"open side panel", -40.0f, -30.0f, true, 350, "50%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScaledGui gui;
        // Set before the release, which is when the handle asks whether the panel is open.
        gui.side.on = row.sidePanelOpen;
        gui.corner.mouseDown(widgettest::DragFromCorner(gui.corner, 0.0f, 0.0f));
        gui.corner.mouseDrag(widgettest::DragFromCorner(gui.corner, row.dx, row.dy));
        gui.corner.mouseUp(widgettest::DragFromCorner(gui.corner, row.dx, row.dy));
        // In the second row the drag to 230 x 180 is widened to 240 x 180. Its ratio 0.6 is
        // closest to 0.5, and taking off 10 gives 230.
        EXPECT_EQ(gui.root.getWidth(), row.width);
        EXPECT_FALSE(gui.root.paintFromCache);
        EXPECT_EQ(gui.builder.chosen, std::vector<std::string>{row.resolution});
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
