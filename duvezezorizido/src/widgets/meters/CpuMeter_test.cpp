/*
 * Drives the meter through a fake parameter model, checking the text with its change count, then
 * the painted background.
 */
#include "duvezezorizido/src/widgets/meters/CpuMeter.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {

TEST(CpuMeter, ShowsTheTruncatedPercentageAndRedrawsOnlyOnAChange)
{
    widgettest::FakeGenerator generator;
    widgettest::Tree tree(R"(<cpumeter title="Cpu" param="7" x="0" y="0" w="60" h="20"/>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    CpuMeter& meter = tree.As<CpuMeter>("Cpu");
    int texts = 0;
    // Connected after Build, so a text set while building is not counted.
    meter.GetSignalAs<void()>("TextChangedVoid")->connect([&texts] { ++texts; });
    // The counts are cumulative. 0.459 follows 0.451 and still reads 45%, so the count stays at 3.
    const struct
    {
        float value;
        const char* text;
        int changes;
    } rows[] = {{0.4567f, "45%", 1}, {0.999f, "99%", 2}, {0.451f, "45%", 3}, {0.459f, "45%", 3}, {0.0f, "0%", 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        generator.model.Set(7, row.value);
        EXPECT_EQ(meter.GetText(), row.text);
        EXPECT_EQ(texts, row.changes);
    }
}

TEST(CpuMeter, FillsItsWholeBoundsWithItsBackground)
{
    widgettest::FakeGenerator generator;
    widgettest::Tree tree(R"(<cpumeter title="Cpu" param="7" x="0" y="0" w="60" h="20" rounded-corners-size="8"/>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    ASSERT_EQ(tree.Build(), "");
    CpuMeter& meter = tree.As<CpuMeter>("Cpu");
    meter.SetBackgroundColour(0xFF204060u);
    // The image starts out transparent. With corners of radius 8, a rounded fill would leave pixel
    // (0, 0) unpainted, which makes it the pixel that tells both shapes apart.
    juce::Image image(juce::Image::ARGB, 60, 20, true);
    juce::Graphics g(image);
    meter.PaintDrawables(g);
    // The corner too: the rectangle, not the rounded outline.
    EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), 0xFF204060u);
    EXPECT_EQ(image.getPixelAt(30, 10).getARGB(), 0xFF204060u);
}

} // namespace Vellmar::DuveZezorizIdo
