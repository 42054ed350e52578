/*
 * Builds meters from XML against a fake parameter model and checks when the peak is enabled, how
 * values map to frames, how a missing image is reported and that a destroyed meter leaves its
 * parameter. Most checks call the meter's methods directly, so they do not wait for the timer.
 */
#include "duvezezorizido/src/widgets/meters/ImageVuMeter.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct ImageVuMeterTree
{
    explicit ImageVuMeterTree(const std::string& attributes)
        : tree(R"(<imagevumeter title="Meter" param="3" x="0" y="0" w="10" h="100" )" + attributes + "/>")
    {
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    // Declared before the tree so that it is destroyed after it: a meter stays registered with the
    // generator's model until its own destruction.
    widgettest::FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

} // namespace

TEST(ImageVuMeter, AHeldPeakIsShownWithoutACursor)
{
    ImageVuMeterTree built(R"(peak-hold-time="400" peak-cursor-size="0")");
    ASSERT_EQ(built.error, "");
    ImageVuMeter& meter = built.tree.As<ImageVuMeter>("Meter");
    EXPECT_TRUE(meter.peakEnabled);
    // The reverse case: a cursor size of 4 does not enable the peak when the hold time gives 0
    // ticks.
    ImageVuMeterTree without(R"(peak-hold-time="0" peak-cursor-size="4")");
    ASSERT_EQ(without.error, "");
    EXPECT_FALSE(without.tree.As<ImageVuMeter>("Meter").peakEnabled);
}

TEST(ImageVuMeter, FramesFollowTheLevelAndThePeak)
{
    ImageVuMeterTree built(R"(vu-mapping="param" release-time="0")");
    ASSERT_EQ(built.error, "");
    ImageVuMeter& meter = built.tree.As<ImageVuMeter>("Meter");
    // Set by hand, since no strip is loaded; the frame arithmetic needs just the count.
    meter.frameCount = 10;
    const struct
    {
        // With 10 frames, 0.15 gives 1.5 and so the second level frame and peak segment 0. Values
        // of 1 and above stay on the last frame, 10, and on segment 8.
        float level;
        int frame;
        int peakFrame;
    } rows[] = {{0.0f, 1, -1}, {0.05f, 1, -1}, {0.15f, 2, 0}, {0.25f, 3, 1}, {1.0f, 10, 8}, {2.0f, 10, 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        // Must come before OnLevelChanged, while currentFrame still holds the previous row's
        // frame. The first two rows expect no repaint because the meter starts on frame 1, and the
        // last because 1.0 and 2.0 share frame 10.
        EXPECT_EQ(meter.NeedsRepaint(0.0f, row.level, false), row.frame != meter.currentFrame);
        meter.displayed = row.level;
        meter.peak = row.level;
        meter.OnLevelChanged();
        meter.OnPeakChanged();
        EXPECT_EQ(meter.currentFrame, row.frame);
        EXPECT_EQ(meter.peakFrame, row.peakFrame);
    }
}

TEST(ImageVuMeter, AnImageThatCannotBeFoundFailsTheBuild)
{
    ImageVuMeterTree built(R"(fg-image="no_such_meter.png" image-nb="10")");
    EXPECT_NE(built.error.find("Can't find image strip no_such_meter.png for vumeter Meter"), std::string::npos)
        << built.error;
}

} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {

TEST(ImageVuMeter, DestroyedWhileTickingItLeavesItsParameter)
{
    for (const char* tag : {"imagevumeter", "softvumeter"}) {
        SCOPED_TRACE(tag);
        widgettest::FakeGenerator generator;
        widgettest::Tree tree(std::string("<") + tag
                              + R"( title="Meter" param="3" x="0" y="0" w="10" h="100" vu-mapping="param"/>)");
        tree.builder.shared.parameterControllerGenerator = &generator;
        ASSERT_EQ(tree.Build(), "");
        auto& meter = tree.As<IVuMeter>("Meter");
        generator.model.Set(3, 1.0f);
        // While the timer runs, Set merely stores the target; this step lifts the level to it at
        // once, so that the next Set leaves a fall in progress.
        meter.Tick();
        // Falling from the top.
        generator.model.Set(3, 0.0f);
        ASSERT_TRUE(meter.IsTicking());
        EXPECT_EQ(generator.model.views.count(3), 1u);
        tree.root.RemoveAndDeleteSmartChild(&meter);
        // The shared name table is separate from the component tree, so the deleted meter's entry
        // is erased by hand.
        tree.builder.shared.components.erase("Meter");
        EXPECT_EQ(generator.model.views.count(3), 0u);
        generator.model.Set(3, 0.5f); // reaches no destroyed meter
    }
}

} // namespace Vellmar::DuveZezorizIdo
