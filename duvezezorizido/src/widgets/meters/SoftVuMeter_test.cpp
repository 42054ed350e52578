/*
 * Checks the meter from its XML to its pixels. SoftVuMeterTree builds a widget tree around one
 * meter bound to parameter 3 of a fake model. Timing tests then change the model and call Tick by
 * hand, while drawing tests write displayed and peak directly and read colours from an off-screen
 * image. The meter is 10 by 100 pixels, so in an upright bar position p lies at row 100 * (1 - p).
 */
#include "duvezezorizido/src/widgets/meters/SoftVuMeter.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Holds the fake generator and the tree that points to it. The generator is declared first, so it
// is constructed before the tree and destroyed after it. Build failures end up in error as text,
// so a test checks that before it calls Meter().
struct SoftVuMeterTree
{
    explicit SoftVuMeterTree(const std::string& attributes, const std::string& children = {})
        : tree(R"(<softvumeter title="Meter" param="3" x="0" y="0" w="10" h="100" )" + attributes + ">" + children
               + "</softvumeter>")
    {
        // Has to be set before Build, which creates the meter and binds its parameter.
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    SoftVuMeter& Meter() { return tree.As<SoftVuMeter>("Meter"); }
    widgettest::FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

// Calls PaintDrawables directly on a cleared image, so a pixel the meter leaves alone stays
// transparent.
juce::Image PaintSoftVuMeter(SoftVuMeter& meter)
{
    juce::Image image(juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
    juce::Graphics g(image);
    meter.PaintDrawables(g);
    return image;
}

// Bar positions 0.3 (-30 dB) and 0.8 (-8 dB).
const char* const kSoftVuMeterBands = R"(<optionalcolor threshold="-30" color="FFFF0000"/>)"
                                      R"(<optionalcolor threshold="-8" color="FF0000FF"/>)";

} // namespace

// The rows fit 40 time units to a tick with the fraction dropped: 410 gives 10, 200 gives 5 and 80
// gives 2. Without a peak release time of its own, the peak follows release-time, as the last row
// shows with 0. That row, with no release and no peak cursor, is also the one that does not tick.
TEST(SoftVuMeter, ReleaseAndPeakTimes)
{
    const struct
    {
        const char* attributes;
        int release, peakRelease, peakHold;
        bool peakEnabled, ticking;
    } rows[] = {
        {"", 10, 10, 10, false, true},
        {R"(release-time="410")", 10, 10, 10, false, true},
        {R"(release-time="0" peak-release-time="200" peak-hold-time="80" peak-cursor-size="2")", 0, 5, 2, true, true},
        {R"(release-time="0")", 0, 0, 10, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        SoftVuMeterTree built(row.attributes);
        ASSERT_EQ(built.error, "");
        SoftVuMeter& meter = built.Meter();
        EXPECT_EQ(meter.releaseTicks, row.release);
        EXPECT_EQ(meter.peakReleaseTicks, row.peakRelease);
        EXPECT_EQ(meter.peakHoldTicks, row.peakHold);
        EXPECT_EQ(meter.peakEnabled, row.peakEnabled);
        EXPECT_EQ(meter.IsTicking(), row.ticking);
    }
}

TEST(SoftVuMeter, RisesAtOnceAndFallsOverTheReleaseTime)
{
    SoftVuMeterTree built(R"(vu-mapping="param" peak-cursor-size="2" peak-hold-time="80" peak-release-time="200")");
    ASSERT_EQ(built.error, "");
    SoftVuMeter& meter = built.Meter();
    std::vector<double> emitted;
    auto* signal = meter.GetSignalAs<void(double)>("ParameterValueChanged");
    ASSERT_NE(signal, nullptr);
    signal->connect([&emitted](double v) { emitted.push_back(v); });
    built.generator.model.Set(3, 1.0f);
    meter.Tick();
    // The rise takes a single tick, whatever the release time.
    EXPECT_EQ(meter.displayed, 1.0f);
    EXPECT_EQ(meter.peak, 1.0f);
    built.generator.model.Set(3, 0.0f);
    int ticks = 0;
    // The bound of 20 ends the loop if the level never gets to zero.
    while (meter.displayed > 0.0f && ticks < 20) {
        meter.Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 10);
    // Held two ticks, then 0.2 a tick down to the target.
    meter.Tick();
    EXPECT_EQ(meter.peak, 0.0f);
    // One emission for the rise, ten for the fall and one for the extra tick at rest. The second
    // is 0.9, since ten release ticks take off 0.1 each.
    ASSERT_EQ(emitted.size(), 12u);
    EXPECT_NEAR(emitted[1], 0.9, 1e-6);
}

// The ticks run on at a settled level: each one emits the displayed level,
// and a new level is taken at the next tick, not at the update.
TEST(SoftVuMeter, SettledItKeepsTickingAndEmittingTheLevel)
{
    SoftVuMeterTree built(R"(vu-mapping="param" peak-cursor-size="2" peak-hold-time="80" peak-release-time="200")");
    ASSERT_EQ(built.error, "");
    SoftVuMeter& meter = built.Meter();
    std::vector<double> emitted;
    auto* signal = meter.GetSignalAs<void(double)>("ParameterValueChanged");
    ASSERT_NE(signal, nullptr);
    signal->connect([&emitted](double v) { emitted.push_back(v); });
    ASSERT_TRUE(meter.IsTicking());
    for (int i = 0; i < 3; ++i)
        meter.Tick();
    EXPECT_TRUE(meter.IsTicking()) << "stopped in silence";
    EXPECT_EQ(emitted, std::vector<double>(3, 0.0));
    built.generator.model.Set(3, 1.0f);
    EXPECT_EQ(meter.displayed, 0.0f) << "a ticking meter moves at its tick";
    meter.Tick();
    meter.Tick();
    EXPECT_EQ(meter.displayed, 1.0f);
    EXPECT_TRUE(meter.IsTicking()) << "stopped at a steady level";
    // Three ticks in silence and two at full level; the last one repeats a level that had not
    // changed.
    ASSERT_EQ(emitted.size(), 5u);
    EXPECT_EQ(emitted[4], 1.0);
}

// With release-time 0 and no peak cursor the meter does not tick, so the model update itself moves
// the bar and no Tick call is needed. A gain of 0.1 is -20 dB, position 0.5.
TEST(SoftVuMeter, TheMappingIsPpmOrParam)
{
    SoftVuMeterTree ppm(R"(release-time="0")");
    ASSERT_EQ(ppm.error, "");
    ppm.generator.model.Set(3, 0.1f);
    EXPECT_NEAR(ppm.Meter().displayed, 0.5f, 1e-6f);
    // Mapping names are case sensitive: "ppm" is accepted elsewhere in these tests, "PPM" is not.
    // The message is matched literally, including its missing spaces.
    SoftVuMeterTree upper(R"(vu-mapping="PPM")");
    EXPECT_NE(upper.error.find("vu-mappingargument for component Meteris not a valid vu-meter mapping."),
              std::string::npos)
        << upper.error;
}

TEST(SoftVuMeter, BandsAboveTheirThresholdsAndThePeakInItsBand)
{
    SoftVuMeterTree built(R"(peak-cursor-size="4" peak-hold-time="400")", kSoftVuMeterBands);
    ASSERT_EQ(built.error, "");
    SoftVuMeter& meter = built.Meter();
    ASSERT_EQ(meter.bands.size(), 2u);
    EXPECT_NEAR(meter.bands[0].threshold, 0.3f, 1e-5f);
    EXPECT_NEAR(meter.bands[1].threshold, 0.8f, 1e-5f);
    meter.SetBackgroundColour(0xFF000000u);
    meter.GetForeground().SetColour(0xFFFFFFFFu);
    // Written directly, so neither ticks nor the model play a part in what is painted.
    meter.displayed = 0.5f;
    meter.peak = 0.9f;
    const juce::Image image = PaintSoftVuMeter(meter);
    EXPECT_EQ(image.getPixelAt(5, 90).getARGB(), 0xFFFFFFFFu); // 0.1: fg
    EXPECT_EQ(image.getPixelAt(5, 60).getARGB(), 0xFFFF0000u); // 0.4: first band
    // Row 30 lies between the end of the bar at 0.5 and the cursor near 0.9, so the background
    // shows there.
    EXPECT_EQ(image.getPixelAt(5, 30).getARGB(), 0xFF000000u); // 0.7: bg
    EXPECT_EQ(image.getPixelAt(5, 10).getARGB(), 0xFF0000FFu); // the peak at 0.9: second band
}

// The -2 dB threshold falls between positions 0.9 and 0.96. Rows 95 and 10 belong to the base and
// to the top band, so together they show that every stretch changes colour.
TEST(SoftVuMeter, TheClippingColourTakesTheWholeBar)
{
    SoftVuMeterTree built(R"(release-time="0")",
                          std::string(kSoftVuMeterBands)
                              + R"(<optionalclippingcolor threshold="-2" color="FFFFFF00"/>)");
    ASSERT_EQ(built.error, "");
    SoftVuMeter& meter = built.Meter();
    meter.SetBackgroundColour(0xFF000000u);
    meter.GetForeground().SetColour(0xFFFFFFFFu);
    meter.displayed = 0.9f;
    EXPECT_EQ(PaintSoftVuMeter(meter).getPixelAt(5, 95).getARGB(), 0xFFFFFFFFu);
    meter.displayed = 0.96f;
    const juce::Image clipped = PaintSoftVuMeter(meter);
    EXPECT_EQ(clipped.getPixelAt(5, 95).getARGB(), 0xFFFFFF00u);
    EXPECT_EQ(clipped.getPixelAt(5, 10).getARGB(), 0xFFFFFF00u);
}

// The master meters' description: while the peak clips, its cursor takes the
// peak colour of the band it passed, the bar the clipping colour.
TEST(SoftVuMeter, TheMasterMetersClippingPeakKeepsThePeakColour)
{
    struct Case
    {
        const char* name;
        const char* peakColour;
        uint32_t cursor;
    };
    const Case cases[] = {
        {"peak colour", R"(peak-color="FF00FF00")", 0xFF00FF00u},
        {"band colour", "", 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftVuMeterTree built(std::string(R"(vu-mapping="ppm" release-time="400" peak-hold-time="1500" )")
                                  + R"(peak-release-time="800" peak-cursor-size="4" )" + c.peakColour,
                              R"(<optionalcolor threshold="-6" color="FF0000FF"/>)"
                              R"(<optionalclippingcolor threshold="0" color="FFFF0000"/>)");
        ASSERT_EQ(built.error, "");
        SoftVuMeter& meter = built.Meter();
        meter.SetBackgroundColour(0xFF000000u);
        meter.GetForeground().SetColour(0xFFFFFFFFu);
        // The bar at 0.5 stays below both thresholds; the peak of 1.0 alone causes the clipping.
        meter.displayed = 0.5f;
        meter.peak = 1.0f;
        const juce::Image image = PaintSoftVuMeter(meter);
        EXPECT_EQ(image.getPixelAt(5, 90).getARGB(), 0xFFFF0000u); // the bar clips
        // The cursor is centred on the top edge, so its lower half begins at row 0.
        EXPECT_EQ(image.getPixelAt(5, 0).getARGB(), c.cursor);     // the cursor at the top
    }
}

TEST(SoftVuMeter, ABandWithoutColourFailsTheBuild)
{
    SoftVuMeterTree built("", R"(<optionalcolor threshold="-30"/>)");
    EXPECT_NE(built.error.find("Attribute (color) required not defined"), std::string::npos) << built.error;
}

// No vu-mapping is given, so both slots end on the PPM scale: -20 dB is gain 0.1, position 0.5,
// while the plain 0.01 is already a gain and lands on 0.15.
TEST(SoftVuMeter, ThresholdSlots)
{
    SoftVuMeterTree built("", kSoftVuMeterBands);
    ASSERT_EQ(built.error, "");
    SoftVuMeter& meter = built.Meter();
    auto inDecibels = meter.GetSlotAs<void(double, int)>("SetOptionalColorThresholdDB");
    auto plain = meter.GetSlotAs<void(double, int)>("SetOptionalColorThreshold");
    ASSERT_TRUE(inDecibels && plain);
    (*inDecibels)(-20.0, 1);
    EXPECT_NEAR(meter.bands[1].threshold, 0.5f, 1e-5f);
    (*plain)(0.01, 0);
    EXPECT_NEAR(meter.bands[0].threshold, 0.15f, 1e-5f);
    (*plain)(1.0, 2); // outside the bands: ignored
    (*inDecibels)(0.0, -1);
    // Neither call with an outside index has changed the last band.
    EXPECT_NEAR(meter.bands[1].threshold, 0.5f, 1e-5f);
}

// At height 100 the first pair stays on pixel 50 and the second moves from 50 to 51. The third
// pair shares pixel 0 and repaints because the level drops to exactly zero.
TEST(SoftVuMeter, RepaintsOnlyWhenTheBarEndMovesAPixel)
{
    SoftVuMeterTree built("");
    ASSERT_EQ(built.error, "");
    SoftVuMeter& meter = built.Meter();
    EXPECT_FALSE(meter.NeedsRepaint(0.501f, 0.505f, false));
    EXPECT_TRUE(meter.NeedsRepaint(0.501f, 0.515f, false));
    EXPECT_TRUE(meter.NeedsRepaint(0.001f, 0.0f, false));
}

} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {

TEST(SoftVuMeter, ItsDrawingAttributesAreDescribed)
{
    SoftVuMeterTree built(R"(backlight="0.5" glow="0.1")");
    ASSERT_EQ(built.error, "");
    SoftVuMeter& meter = built.Meter();
    EXPECT_EQ(meter.backlight, 0.5f);
    EXPECT_EQ(meter.glow, 0.1f);
    EXPECT_EQ(meter.glowAlpha, 0.2f);
    const AttributesDescription& description = meter.DescribeAttributes();
    EXPECT_EQ(description.className, "softvumeter");
    for (const char* name : {"backlight", "glow", "glow-alpha", "separation-thickness"}) {
        SCOPED_TRACE(name);
        const AttributeEntry& entry = description.GetAttribute(name);
        // 0.25 has an exact float representation, so it survives the trip from double to the float
        // member and back, and the strict comparison holds. A value such as 0.1 would not.
        entry.setter(meter, AttributeValue(0.25));
        EXPECT_DOUBLE_EQ(static_cast<double>(entry.getter(meter)), 0.25);
    }
    EXPECT_EQ(meter.separationThickness, 0.25f);
}

} // namespace Vellmar::DuveZezorizIdo
