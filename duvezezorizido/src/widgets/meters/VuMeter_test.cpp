/*
 * Checks a level meter's fall, peak hold, attributes, colour bar and image errors on meters built
 * from XML over a fake parameter model. Set on the model changes the value and updates the meter;
 * Tick(true) is called by hand in place of the timer, so the results do not depend on real time.
 * Most expected levels follow from the share of the value that one update takes off.
 */
#include "duvezezorizido/src/widgets/meters/VuMeter.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct VuMeterTree
{
    // The attributes are inserted as raw XML into a 10 x 100 meter bound to parameter 3, so they
    // must not repeat the ones already written here.
    explicit VuMeterTree(const std::string& attributes)
        : tree(R"(<vumeter title="Meter" param="3" x="0" y="0" w="10" h="100" )" + attributes + "/>")
    {
        // The generator must be in place before Build creates the meter.
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    VuMeter& Meter() { return tree.As<VuMeter>("Meter"); }
    // Declared before the tree, so that it outlives the meter built on it.
    widgettest::FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

} // namespace

TEST(VuMeter, ARiseFallsBackToZeroOverTimeToZero)
{
    // The parameter without its own mapping: its value is the level.
    VuMeterTree built(R"(use-param-mapping="true")");
    ASSERT_EQ(built.error, "");
    VuMeter& meter = built.Meter();
    EXPECT_EQ(meter.zeroTicks, 10);
    EXPECT_TRUE(meter.IsTicking());
    built.generator.model.Set(3, 0.8f);
    // The update already contains one fall step: 0.8 less a tenth of it, with 10 ticks to zero, is
    // 0.72.
    EXPECT_NEAR(meter.level, 0.72f, 1e-6f);
    // Changes the value without an update, so the level moves only through the ticks below.
    built.generator.model.params[3].value = 0.0f;
    int ticks = 0;
    float previous = meter.level;
    // The limit of 20 ends the loop even if the level never reaches zero.
    while (meter.level > 0.0f && ticks < 20) {
        meter.Tick(true);
        ++ticks;
        // The step that reaches zero may be shorter than 0.08 and is not compared.
        if (meter.level > 0.0f) {
            EXPECT_NEAR(previous - meter.level, 0.08f, 1e-5f) << ticks;
        }
        previous = meter.level;
    }
    // 0.72 / 0.08 is 9 ticks; a rounding remainder may take a tenth.
    EXPECT_GE(ticks, 9);
    EXPECT_LE(ticks, 10);
    EXPECT_EQ(meter.level, 0.0f);
}

TEST(VuMeter, ASteadyValueShowsNineTenthsOfIt)
{
    VuMeterTree built(R"(use-param-mapping="true")");
    ASSERT_EQ(built.error, "");
    VuMeter& meter = built.Meter();
    built.generator.model.Set(3, 0.5f);
    // Repeated rounds show that the level returns to 0.5 - 0.05 each time and does not drift down.
    for (int i = 0; i < 5; ++i) {
        meter.Tick(true);
        built.generator.model.Set(3, 0.5f);
    }
    EXPECT_NEAR(meter.level, 0.45f, 1e-6f);
}

TEST(VuMeter, TimingAttributes)
{
    const struct
    {
        const char* attributes;
        bool ticking;
        int zeroTicks;
        int cursorSize;
        float levelAfterHalf;
    } rows[] = {
        // Below one tick: the fall is the whole value, in the same update.
        {R"(use-param-mapping="true" time-to-zero="30")", true, 0, 3, 0.0f},
        // No fall and no peak: no timer, the value as it comes.
        {R"(use-param-mapping="true" go-back-to-zero="false")", false, 10, 3, 0.5f},
        // The cursor size is read only with "show-peak".
        {R"(use-param-mapping="true" peak-cursor-size="7")", true, 10, 3, 0.45f},
        {R"(use-param-mapping="true" show-peak="false" peak-cursor-size="7")", true, 10, 7, 0.45f},
        // Numbers are expressions, truncated.
        {R"(use-param-mapping="true" time-to-zero="100*2+39")", true, 5, 3, 0.4f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        VuMeterTree built(row.attributes);
        ASSERT_EQ(built.error, "");
        VuMeter& meter = built.Meter();
        EXPECT_EQ(meter.IsTicking(), row.ticking);
        // 80 is two ticks in the peak test below, so a tick lasts 40: 30 gives 0 ticks, and
        // 100*2+39 = 239 gives 5.975, cut to 5.
        EXPECT_EQ(meter.zeroTicks, row.zeroTicks);
        // The presence of "show-peak" decides, not its value: the row with show-peak="false" still
        // gets 7.
        EXPECT_EQ(meter.peakCursorSize, row.cursorSize);
        built.generator.model.Set(3, 0.5f);
        // The level is 0.5 less 0.5 / zeroTicks, so 5 ticks leave 0.4; without a fall it stays
        // 0.5.
        EXPECT_NEAR(meter.level, row.levelAfterHalf, 1e-6f);
    }
}

TEST(VuMeter, ThePpmScaleMapsTheValue)
{
    // Without "use-param-mapping" the value goes through the level scale, where 0.1 is -20 dB and
    // thus 0.5. The fall is off, so nothing is subtracted.
    VuMeterTree built(R"(go-back-to-zero="false")");
    ASSERT_EQ(built.error, "");
    built.generator.model.Set(3, 0.1f);
    EXPECT_NEAR(built.Meter().level, 0.5f, 1e-6f);
}

TEST(VuMeter, TheColourBarAndItsEdge)
{
    VuMeterTree built(R"(use-param-mapping="true" go-back-to-zero="false" edge-size="2" edge-color="FFFF0000")");
    ASSERT_EQ(built.error, "");
    VuMeter& meter = built.Meter();
    meter.SetBackgroundColour(0xFF00FF00u);
    // Half of 100 rows puts the top of the bar at row 50; the edge of 2 takes rows 50 and 51, and
    // the background colour fills the rows below.
    built.generator.model.Set(3, 0.5f);
    juce::Image image(juce::Image::ARGB, 10, 100, true);
    {
        // The block ends the Graphics object before the pixels are read.
        juce::Graphics g(image);
        meter.PaintDrawables(g);
    }
    EXPECT_EQ(image.getPixelAt(5, 20).getAlpha(), 0);   // above the bar
    EXPECT_EQ(image.getPixelAt(5, 51).getARGB(), 0xFFFF0000u); // the edge at its top
    EXPECT_EQ(image.getPixelAt(5, 80).getARGB(), 0xFF00FF00u);
}

TEST(VuMeter, AnImageThatCannotBeFoundFailsTheBuild)
{
    VuMeterTree built(R"(fg-image="no_such_meter.png")");
    EXPECT_NE(built.error.find("Can't find image no_such_meter.png for vumeter Meter"), std::string::npos)
        << built.error;
    // With "image-nb" above 1 the foreground is loaded as a strip, which changes the message.
    VuMeterTree strip(R"(fg-image="no_such_meter.png" image-nb="4")");
    EXPECT_NE(strip.error.find("Can't find image strip no_such_meter.png for vumeter Meter"), std::string::npos)
        << strip.error;
}

} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {

TEST(VuMeter, APeakIsHeldThenFallsToTheLevel)
{
    // Two ticks of fall, a peak held two ticks beyond it.
    VuMeterTree built(R"(use-param-mapping="true" show-peak="true" time-to-zero="80" time-show-peak="80")");
    ASSERT_EQ(built.error, "");
    VuMeter& meter = built.Meter();
    EXPECT_EQ(meter.peakShowTicks, 2);
    built.generator.model.Set(3, 0.8f);
    EXPECT_NEAR(meter.peak, 0.8f, 1e-6f);
    // Two ticks of fall plus two of holding.
    EXPECT_EQ(meter.peakCounter, 4);
    // The drop: with a peak shown the level closes in on the value by a
    // fifth per update.
    built.generator.model.Set(3, 0.0f);
    EXPECT_NEAR(meter.level, 0.56f, 1e-6f);
    std::vector<float> peaks;
    for (int i = 0; i < 40; ++i) {
        meter.Tick(true);
        peaks.push_back(meter.peak);
        EXPECT_GE(meter.peak, meter.level) << i;
    }
    // Held while its counter is above the fall length, then falling.
    EXPECT_NEAR(peaks[0], 0.8f, 1e-6f);
    // From 0.56 the level closes in by a fifth twice, to 0.3584; the peak has then gone half the
    // way from 0.8 to it, which is 0.5792.
    EXPECT_NEAR(peaks[1], 0.5792f, 1e-5f);
    for (size_t i = 1; i < peaks.size(); ++i)
        EXPECT_LT(peaks[i], peaks[i - 1]) << i;
    EXPECT_LT(peaks.back(), 0.001f);
}

} // namespace Vellmar::DuveZezorizIdo
