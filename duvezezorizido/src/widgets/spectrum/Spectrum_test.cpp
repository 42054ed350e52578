/*
 * Checks the spectrum widget from its XML declaration to the painted image: defaults, attributes,
 * error messages, dB range, grid, slots and the curve of a known tone. Declaration tests build a
 * SpectrumTree and read the getters back. Drawing tests use PulledSpectrum, which shows the
 * widget, writes a tone to its stream and runs the timer callback by hand. Curve points are
 * measured from the bottom up, but the rows of a painted image from the top down. Stream indices
 * start at 0 in the getters and at 1 in attributes and slots.
 */
#include "duvezezorizido/src/widgets/spectrum/Spectrum.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/filterScreen/FilterScreenTree_test.h"
#include "duvezezorizido/src/widgets/spectrum/SpectrumTestSupport_test.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using spectrumtest::SpectrumTree;

// Empty params leave out the mandatory stream id, which the table of bad declarations uses to
// provoke that error.
std::string SpectrumNode(const std::string& attributes, const std::string& params = R"(param="1")")
{
    return R"(<spectrum title="S" x="0" y="0" w="400" h="200" )" + params + " " + attributes + "/>";
}

// Three child elements give the widget three streams, so settings per stream can differ.
std::string ThreeStreams(const std::string& attributes)
{
    return R"(<spectrum title="S" x="0" y="0" w="400" h="200" )" + attributes +
           R"(><multiple_params param="1"/><multiple_params param="2"/><multiple_params param="3"/></spectrum>)";
}

// The node gives just a title, bounds and one stream, so the values below are defaults or follow
// from the stream and the width.
TEST(Spectrum, BuiltFromXmlWithTheDefaults)
{
    SpectrumTree tree(SpectrumNode(""));
    ASSERT_EQ(tree.Build(), "");
    Spectrum& s = tree.As<Spectrum>("S");
    EXPECT_EQ(s.GetStreamCount(), 1u);
    EXPECT_EQ(s.GetSpectrumColour(0), 0xFFFFE4C4u);
    EXPECT_EQ(s.GetOutlineColour(0), 0xFFFFE4C4u);
    EXPECT_EQ(s.GetGridColour(), 0xFF4F4F4Fu);
    EXPECT_EQ(s.GetGridHighlightColour(), 0xFF717171u);
    EXPECT_EQ(s.GetBoldLinesColour(), 0xFF717171u);
    EXPECT_EQ(s.GetAmplitudeLabelsColour(), 0xFF717171u);
    EXPECT_EQ(s.GetDisplayMode(), Spectrum::DisplayMode::Curve);
    EXPECT_EQ(s.GetMinDb(), -160.0f);
    EXPECT_EQ(s.GetMaxDb(), 0.0f);
    EXPECT_EQ(s.GetDbLinesInterval(), 12);
    EXPECT_EQ(s.GetCurveThickness(), 4.0f);
    EXPECT_EQ(s.GetPullPeriodMs(), 10);
    EXPECT_EQ(s.GetAlphaMappingOrder(), 4.0f);
    EXPECT_EQ(s.GetFrequencyAxis(), SpectrumAnalysis::FrequencyAxis::Logarithmic);
    EXPECT_TRUE(s.ShowsFrequencyLabels() && s.ShowsVerticalLines() && s.ShowsAmplitudeLabels());
    EXPECT_TRUE(s.FrequencyLabelsOnTop() && s.ClipsCurve());
    EXPECT_FALSE(s.FlipsCurve() || s.IsDbAutoScale() || s.WantsExpAlphaMapping() || s.FillsPrettyAlpha());
    EXPECT_TRUE(s.IsOpenGLRendered());
    // The block's rate reached the analysis: 400 points over 1 .. 22047 Hz.
    EXPECT_EQ(s.GetSampleRate(), 44100.0f);
    // With 16384 samples a bin is 44100 / 16384 = 2.69 Hz wide. The axis ends one bin, rounded up
    // to 3 Hz, below 22050, hence 22047.
    EXPECT_EQ(s.GetFFTSize(), 16384u);
    // Without padding there is one point for each pixel of the width.
    EXPECT_EQ(s.GetDisplayPointCount(), 400u);
    EXPECT_EQ(s.GetLabelTexts(), (std::vector<std::string>{"100Hz", "1kHz", "10kHz"}));
}

// Where the test of the defaults covers a value, this one sets another, so an attribute that is
// not read makes it fail.
TEST(Spectrum, ReadsItsAttributes)
{
    SpectrumTree tree(SpectrumNode(
        R"(spectrum-color="FF102030" spectrum-outline-color="FF405060" grid-color="FF010203" )"
        R"(grid-highlight-color="FF0A0B0C" min-db="-90" max-db="6" db-lines-interval="6" frequency-axis="lin" )"
        R"(display-mode="plain-curve-outlined" padding-ratio="0.1" spectrum-curve-thickness="2" pull-period-ms="25" )"
        R"(alpha-mapping-order="2" want-exp-alpha-mapping="1" flip-curve="true" min-frequency="0.5" )"
        R"(max-frequency="30000" window-size-samples="4096" overlap-factor="4" tilt-amount="4.5" )"
        R"(display-frequency-labels="0" frequency-labels-on-top="false")"));
    ASSERT_EQ(tree.Build(), "");
    Spectrum& s = tree.As<Spectrum>("S");
    EXPECT_EQ(s.GetSpectrumColour(0), 0xFF102030u);
    EXPECT_EQ(s.GetOutlineColour(0), 0xFF405060u);
    EXPECT_EQ(s.GetGridColour(), 0xFF010203u);
    // The two derived colours follow the grid highlight.
    EXPECT_EQ(s.GetBoldLinesColour(), 0xFF0A0B0Cu);
    EXPECT_EQ(s.GetAmplitudeLabelsColour(), 0xFF0A0B0Cu);
    EXPECT_EQ(s.GetMinDb(), -90.0f);
    EXPECT_EQ(s.GetMaxDb(), 6.0f);
    EXPECT_EQ(s.GetDbLinesInterval(), 6);
    EXPECT_EQ(s.GetFrequencyAxis(), SpectrumAnalysis::FrequencyAxis::Linear);
    EXPECT_EQ(s.GetDisplayMode(), Spectrum::DisplayMode::PlainCurveOutlined);
    EXPECT_EQ(s.GetCurveThickness(), 2.0f);
    EXPECT_EQ(s.GetPullPeriodMs(), 25);
    EXPECT_EQ(s.GetAlphaMappingOrder(), 2.0f);
    EXPECT_TRUE(s.WantsExpAlphaMapping() && s.FlipsCurve());
    EXPECT_FALSE(s.ShowsFrequencyLabels() || s.FrequencyLabelsOnTop());
    // Out-of-range limits are pulled in, not refused: 0.5 rises to 1 and 30000 drops to 22050,
    // half the sample rate.
    EXPECT_EQ(s.GetMinFrequency(), 1.0f);
    EXPECT_EQ(s.GetMaxFrequency(), 22050.0f);
    EXPECT_EQ(s.GetFFTSize(), 4096u);
    // The hop follows from the overlap: 4096 / 4 = 1024 samples.
    EXPECT_EQ(s.GetHopSize(), 1024u);
    EXPECT_EQ(s.GetTiltAmount(), 4.5f);
    // A padding ratio of 0.1 leaves the right 20 % unused.
    EXPECT_EQ(s.GetDisplayPointCount(), 320u);
    // A bin is 44100 / 4096 = 10.77 Hz wide here, so the axis ends at 22050 - 11 = 22039 Hz, on
    // the last of the 320 points.
    EXPECT_NEAR(s.FrequencyToPosition(22050.0f - std::ceil(s.GetBinWidth())), 319.0f, 1e-3f);
}

TEST(Spectrum, ColoursPerStreamAreNumberedFromOne)
{
    SpectrumTree tree(ThreeStreams(R"(spectrum-color="FF111111" spectrum-color-1="FF000001" spectrum-color-3="FF000003" )"
                                   R"(spectrum-outline-color-2="FF000020")"));
    ASSERT_EQ(tree.Build(), "");
    Spectrum& s = tree.As<Spectrum>("S");
    ASSERT_EQ(s.GetStreamCount(), 3u);
    EXPECT_EQ(s.GetSpectrumColour(0), 0xFF000001u);
    // This stream has no numbered colour and gets the built-in one, not the unnumbered FF111111.
    EXPECT_EQ(s.GetSpectrumColour(1), Spectrum::kDefaultSpectrumColour);
    EXPECT_EQ(s.GetSpectrumColour(2), 0xFF000003u);
    // A numbered outline for another stream does not spread to this one.
    EXPECT_EQ(s.GetOutlineColour(0), Spectrum::kDefaultSpectrumColour);
    EXPECT_EQ(s.GetOutlineColour(1), 0xFF000020u);
}

TEST(Spectrum, RefusesBadDeclarationsWithTheirMessages)
{
    // An empty error means that the node is accepted. Zero is refused as a window size and as a
    // line interval, but as a hop size beside an overlap factor it passes. Axis names are
    // case-sensitive, so Log fails.
    const struct { std::string node; std::string error; } rows[] = {
        {SpectrumNode("", ""), "S: Stream parameter ID is mandatory."},
        {SpectrumNode(R"(alpha-mapping-order="0")"), "S: Exponential mapping can't have 0 order (not defined)"},
        {SpectrumNode("", R"(param="7")"), "Spectrum : P7 param must be a stream data."},
        {SpectrumNode(R"(window-size-samples="3000")"), "S: Parameter window-size-samples must be a power of two."},
        {SpectrumNode(R"(window-size-samples="0")"), "S: Parameter window-size-samples must be a power of two."},
        {SpectrumNode(R"(overlap-factor="2" hop-size-ms="10")"), "S: hop-size and overlap-factor are exclusive."},
        {SpectrumNode(R"(frequency-axis="Log")"),
         "S: Parameter frequency-axis has unknown value: Log. Can only be log or lin"},
        {SpectrumNode(R"(display-mode="bars")"),
         "S: Parameter display-mode has unknown value: bars. Can only be curve, curve-gradient or gradient"},
        {SpectrumNode(R"(db-lines-interval="0")"), "S: Attribute db-lines-interval has value: 0. Should be > 0"},
        {SpectrumNode(R"(display-mode="plain-curve")"), ""},
        {SpectrumNode(R"(overlap-factor="2" hop-size-ms="0")"), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.node);
        // A fresh tree per row, so a refused node leaves nothing behind for the next.
        SpectrumTree tree(row.node);
        EXPECT_EQ(tree.Build(), row.error);
    }
}

TEST(Spectrum, AutoScaleIgnoresTheRangeAttributesAndLabelsTheEmptyRange)
{
    SpectrumTree tree(SpectrumNode(R"(db-auto-scale="1" min-db="-50" max-db="-10")"));
    ASSERT_EQ(tree.Build(), "");
    Spectrum& s = tree.As<Spectrum>("S");
    // The empty range is inverted, with min at the largest float and max at the lowest, so an
    // ordinary level lies below the one and above the other. The -50 and -10 of the node are
    // dropped.
    EXPECT_EQ(s.GetMinDb(), FLT_MAX);
    EXPECT_EQ(s.GetMaxDb(), -FLT_MAX);
    // While the range is empty the grid uses -180 .. -220 dB, as the float limits could not be
    // stepped through.
    EXPECT_EQ(s.GridTopDb(), -180.0f);
    EXPECT_EQ(s.GridBottomDb(), -220.0f);
    // -180 is the top and carries no label: -192, -204 and -216 do.
    EXPECT_EQ(s.GridLevels(), (std::vector<int>{-180, -192, -204, -216}));
}

// A shown 400 x 200 spectrum over stream 1, with a full-scale sine pulled.
// 372 bins of 44100 / 16384 Hz: a tone centred on a bin, about 1 kHz.
constexpr double kToneHz = 372.0 * 44100.0 / 16384.0;
// The curve is pure red and the grid dark grey, at most 48 per channel, so a pixel test for strong
// red does not mistake the grid for the curve.
struct PulledSpectrum
{
    explicit PulledSpectrum(const std::string& attributes)
        : tree(SpectrumNode(R"(spectrum-color="FFFF0000" grid-color="FF202020" grid-highlight-color="FF303030" )" +
                            attributes))
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(tree.Build(), "");
        tree.Show();
        // In JUCE isShowing holds when the component and its parents are visible, so showing the
        // tree alone would not be enough.
        spectrum().setVisible(true);
    }
    Spectrum& spectrum() { return tree.As<Spectrum>("S"); }
    void PullSine(double hz)
    {
        // At the default window size this is four windows, about 1.5 s of a full-scale tone.
        // Calling the timer callback directly then pulls it without waiting for a running timer.
        tree.streams[0].WriteSine(hz, 1.0f, 16384 * 4);
        spectrum().timerCallback();
    }
    SpectrumTree tree;
};

TEST(Spectrum, TimerPullsTheStreamIntoTheCurve)
{
    PulledSpectrum p("");
    Spectrum& s = p.spectrum();
    EXPECT_TRUE(s.isShowing());
    p.PullSine(kToneHz);
    ASSERT_TRUE(s.GetStream(0).hasData);
    // The points, strip and polygon read below are those of the last build, so this must follow
    // the pull.
    s.BuildCurveGeometry(0);
    const auto& curve = s.GetCurvePoints(0);
    ASSERT_EQ(curve.size(), 400u);
    // Here y grows upwards, so the largest y is the peak.
    const auto peak = std::max_element(curve.begin(), curve.end(), [](auto a, auto b) { return a.y < b.y; });
    EXPECT_NEAR(peak->x, s.FrequencyToPosition(static_cast<float>(kToneHz)), 2.0f);
    // 0 dB at the top of -160 .. 0 dB.
    EXPECT_NEAR(peak->y, 200.0f, 0.5f);
    // The default curve mode gives a strip for the line and leaves the fill polygon empty.
    EXPECT_FALSE(s.GetCurveStrip(0).empty());
    EXPECT_TRUE(s.GetFillPolygon(0).empty());
}

TEST(Spectrum, PaintedImageShowsThePeakWhereItsFrequencyIs)
{
    // Frequency labels sit on top by default, which is where the peak is looked for, so they are
    // turned off.
    PulledSpectrum p(R"(display-frequency-labels="0")");
    Spectrum& s = p.spectrum();
    // The image can show the curve when the widget paints it in software, so this is settled
    // before pixels are read.
    ASSERT_TRUE(s.PaintsInSoftware());
    p.PullSine(kToneHz);
    const juce::Image image = widgettest::PaintedImage(s);
    const auto isCurve = [&](int x, int y) {
        const juce::Colour c = image.getPixelAt(x, y);
        // Loose limits also take in pixels blended at the edge of the curve.
        return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60 && c.getAlpha() > 200;
    };
    int topRow = -1, topX = -1;
    // The break leaves a row at its leftmost hit and the test on topRow then ends the scan, so
    // topX and topRow belong to the same pixel.
    for (int y = 0; y < image.getHeight() && topRow < 0; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isCurve(x, y)) {
                topRow = y;
                topX = x;
                break;
            }
    ASSERT_GE(topRow, 0);
    EXPECT_LE(topRow, 3);
    EXPECT_NEAR(topX, s.FrequencyToPosition(static_cast<float>(kToneHz)), 4.0f);
    // Far from the tone the curve lies low.
    int rightY = -1;
    for (int y = 0; y < image.getHeight() && rightY < 0; ++y)
        if (isCurve(395, y))
            rightY = y;
    // Row 100 is the middle of 200, or -80 dB in -160 .. 0, and rows count downwards. A column
    // without curve leaves -1 and fails as well.
    EXPECT_GT(rightY, 100);
}

TEST(Spectrum, SlotsColourHideAndShowSpectra)
{
    SpectrumTree tree(ThreeStreams(""));
    ASSERT_EQ(tree.Build(), "");
    Spectrum& s = tree.As<Spectrum>("S");
    using filterscreentest::CallScreenSlot;
    // The slot without an index recolours all three streams. Alpha comes first in the text, so 80
    // means about half transparent.
    CallScreenSlot<void(const std::string&)>(s, "SetSpectrumColor", std::string("80112233"));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(s.GetSpectrumColour(i), 0x80112233u);
    CallScreenSlot<void(const std::string&, int)>(s, "SetSpectrumColorForIndex", std::string("FF445566"), 2);
    CallScreenSlot<void(const std::string&, int)>(s, "SetSpectrumOutlineColorForIndex", std::string("FF000099"), 3);
    // There is no fourth stream, and the colours checked next must survive the call.
    CallScreenSlot<void(const std::string&, int)>(s, "SetSpectrumColorForIndex", std::string("FF000000"), 4);
    EXPECT_EQ(s.GetSpectrumColour(1), 0xFF445566u);
    EXPECT_EQ(s.GetOutlineColour(2), 0xFF000099u);
    // Non-zero levels make it visible that hiding and showing the stream clears them.
    s.GetStream(1).levels.assign(s.GetStream(1).levels.size(), 0.5f);
    CallScreenSlot<void(int, int)>(s, "DisplaySpectrum", 2, 0);
    EXPECT_FALSE(s.GetStream(1).displayed);
    EXPECT_TRUE(s.GetStream(0).displayed);
    CallScreenSlot<void(int, int)>(s, "DisplaySpectrum", 2, 1);
    EXPECT_TRUE(s.GetStream(1).displayed);
    // A stream shown again starts from zero, not from the levels it had when it was hidden.
    EXPECT_EQ(s.GetStream(1).levels.front(), 0.0f);
    // Beyond the three streams too; the test asks no more than that the call returns.
    CallScreenSlot<void(int, int)>(s, "DisplaySpectrum", 9, 0);
    CallScreenSlot<void(int, int)>(s, "SetdBScale", -100, -10);
    EXPECT_EQ(s.GetMinDb(), -100.0f);
    EXPECT_EQ(s.GetMaxDb(), -10.0f);
}

// The outline is opaque red in both rounds, so the mode alone decides whether red appears. In
// curve mode a fully transparent spectrum colour leaves no red; in plain-curve-outlined mode the
// outline is still drawn.
TEST(Spectrum, TransparentSpectrumIsSkippedButAnOutlinedOneKeepsItsOutline)
{
    for (const char* mode : {"curve", "plain-curve-outlined"}) {
        SCOPED_TRACE(mode);
        PulledSpectrum p(std::string(R"(spectrum-outline-color="FFFF0000" display-mode=")") + mode + "\"");
        Spectrum& s = p.spectrum();
        // Alpha 00 makes this red invisible. It is set by slot because PulledSpectrum already
        // writes spectrum-color into the node, and XML allows an attribute once.
        filterscreentest::CallScreenSlot<void(const std::string&)>(s, "SetSpectrumColor", std::string("00FF0000"));
        p.PullSine(kToneHz);
        const juce::Image image = widgettest::PaintedImage(s);
        bool red = false;
        for (int y = 0; y < image.getHeight() && !red; ++y)
            for (int x = 0; x < image.getWidth() && !red; ++x) {
                const juce::Colour c = image.getPixelAt(x, y);
                red = c.getRed() > 200 && c.getGreen() < 60 && c.getAlpha() > 200;
            }
        EXPECT_EQ(red, std::string(mode) == "plain-curve-outlined");
    }
}

// Gives the automatic range real ends from a tone, then expects a click to bring back the inverted
// empty range.
TEST(Spectrum, ClickRestartsTheAutomaticRange)
{
    PulledSpectrum p(R"(db-auto-scale="true")");
    Spectrum& s = p.spectrum();
    p.PullSine(kToneHz);
    // The range is read after the geometry is built; the full-scale tone puts its upper end near 0
    // dB.
    s.BuildCurveGeometry(0);
    EXPECT_NEAR(s.GetMaxDb(), 0.0f, 0.1f);
    EXPECT_GT(s.GetMinDb(), -281.0f);
    s.mouseDown(widgettest::EventOn(s));
    EXPECT_EQ(s.GetMinDb(), FLT_MAX);
    EXPECT_EQ(s.GetMaxDb(), -FLT_MAX);
}

TEST(Spectrum, GridLevelsStepDownFromTheTopByTheLineInterval)
{
    SpectrumTree tree(SpectrumNode(R"(min-db="-96" max-db="0")"));
    ASSERT_EQ(tree.Build(), "");
    Spectrum& s = tree.As<Spectrum>("S");
    // Eight levels, 0 - 12 * k for k = 0 .. 7. The top counts as a level, but the bottom, -96,
    // does not, although it lies on the step.
    EXPECT_EQ(s.GridLevels(), (std::vector<int>{0, -12, -24, -36, -48, -60, -72, -84}));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
