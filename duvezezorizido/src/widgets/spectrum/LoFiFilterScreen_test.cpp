/*
 * Builds the lo-fi screen against fake parameters and checks what it reads, computes, paints and
 * writes back. Most tests go through LoFiTree, which turns XML text into a built screen; Set then
 * stores a value in the fake parameter and hands the id to UpdateViewFromModel, as the screen
 * reads its values from the parameters. The timed display mode test makes a ClockedLoFi directly,
 * so that it can move the clock by hand. Build returns an empty text on success and the
 * exception's message otherwise, so each test checks it before it uses the screen.
 */
#include "duvezezorizido/src/widgets/spectrum/LoFiFilterScreen.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/filterScreen/FilterScreenTree_test.h"
#include "duvezezorizido/src/widgets/spectrum/SpectrumTestSupport_test.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using spectrumtest::SpectrumTree;

// Own roles on ids 10 .. 16 in the order of LoFiFilterScreen::Role.
const char* const kLoFiTitles[] = {"audio-input", "audio-output", "freq", "freq-cont", "jitter", "pre-filter-on",
                                   "pre-filter-freq", "post-filter-on", "post-filter-freq"};
// Runs parallel to kLoFiTitles, so the two must change together. The two streams come first, which
// puts a role's id at index role + 2.
constexpr int kLoFiIds[] = {1, 2, 10, 11, 12, 13, 14, 15, 16};
constexpr float kRateRange = 44100.0f; // "freq" maps 0 .. 44100 Hz linearly

// Declares one multiple_params child for each title except leftOut, so a test can build a node
// that lacks exactly one declaration.
std::string LoFiNode(const std::string& attributes, const std::string& leftOut = "")
{
    std::string text = R"(<filterscreen_lofi title="L" x="0" y="0" w="400" h="200" )" + attributes + ">";
    for (size_t i = 0; i < std::size(kLoFiTitles); ++i)
        if (leftOut != kLoFiTitles[i])
            text += std::string(R"(<multiple_params title=")") + kLoFiTitles[i] + R"(" param=")" +
                    std::to_string(kLoFiIds[i]) + R"("/>)";
    return text + "</filterscreen_lofi>";
}

struct LoFiTree : SpectrumTree
{
    explicit LoFiTree(const std::string& attributes = "") : SpectrumTree(LoFiNode(attributes))
    {
        // Set before Build, because the screen already reads "freq" while it is being built. With
        // this mapping a stored value of 0.5 stands for 22050 Hz.
        parameters.params[10].mapping.emplace(0.0f, kRateRange, 1, 1.0f);
    }
    LoFiFilterScreen& screen() { return As<LoFiFilterScreen>("L"); }
    // Needs a built tree, since screen() looks the component up by its title. The value is stored
    // first because the update passes just the id.
    void Set(int id, float value)
    {
        parameters.params[id].value = value;
        screen().UpdateViewFromModel(id);
    }
    void SetRateHz(float hz) { Set(10, hz / kRateRange); }
};

// A screen made without a build, whose clock the test moves.
class ClockedLoFi : public LoFiFilterScreen
{
public:
    using LoFiFilterScreen::LoFiFilterScreen;
    // Counts in 100 ns ticks like NowTicks, so 1 ms is 10000 ticks and AdvanceMs(300) adds exactly
    // kIdleDelayTicks.
    int64_t ticks = 1'000'000'000;
    void AdvanceMs(int ms) { ticks += static_cast<int64_t>(ms) * 10000; }

protected:
    int64_t NowTicks() const override { return ticks; }
};

TEST(LoFiFilterScreen, EveryDeclaredTitleIsRequired)
{
    // Each round uses a new tree, as a build that throws leaves no screen to reuse.
    for (const char* title : kLoFiTitles) {
        SCOPED_TRACE(title);
        SpectrumTree tree(LoFiNode("", title));
        EXPECT_EQ(tree.Build(), std::string(title) + " param not defined");
    }
    LoFiTree tree;
    ASSERT_EQ(tree.Build(), "");
    LoFiFilterScreen& s = tree.screen();
    EXPECT_EQ(s.GetStreamCount(), 2u);
    for (size_t role = 0; role < LoFiFilterScreen::kRoleCount; ++role)
        EXPECT_EQ(s.RoleId(role), kLoFiIds[role + 2]);
    EXPECT_EQ(s.GetNyquistColour().normal.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(s.GetCurveColour().normal.getARGB(), 0xFF0000FFu);
    EXPECT_EQ(s.GetNyquistThickness(), 1.5f);
    EXPECT_EQ(s.GetFilterCurveThickness(), 2.0f);
    EXPECT_EQ(s.GetAlphaMappingOrder(), 4.0f);
}

TEST(LoFiFilterScreen, StreamsMustBeStreamData)
{
    SpectrumTree tree(LoFiNode(""));
    // Cleared before Build because the check runs in the Spectrum constructor, which puts the
    // parameter's name into the message.
    tree.parameters.params[2].isStream = false;
    EXPECT_EQ(tree.Build(), "Spectrum : P2 param must be a stream data.");
}

TEST(LoFiFilterScreen, ReadsItsColoursAndThicknesses)
{
    // Two streams make the colour attributes numbered from 1, while GetSpectrumColour counts from
    // 0: "spectrum-color-2" is read back at index 1.
    LoFiTree tree(R"(nyquist-color="FF00FF00" hover-nyquist-color="FF00AA00" nyquist-thickness="3" )"
                  R"(filter-curve-color="80FF00FF" filter-curve-thickness="5" spectrum-color-2="FF123456")");
    ASSERT_EQ(tree.Build(), "");
    LoFiFilterScreen& s = tree.screen();
    EXPECT_EQ(s.GetNyquistColour().normal.getARGB(), 0xFF00FF00u);
    EXPECT_TRUE(s.GetNyquistColour().hasHover);
    EXPECT_EQ(s.GetNyquistThickness(), 3.0f);
    EXPECT_EQ(s.GetCurveColour().normal.getARGB(), 0x80FF00FFu);
    EXPECT_EQ(s.GetFilterCurveThickness(), 5.0f);
    EXPECT_EQ(s.GetSpectrumColour(1), 0xFF123456u);
}

TEST(LoFiFilterScreen, NyquistBandSitsAtHalfTheReducedRateOnceTheRateIsKnown)
{
    // Frequency labels and vertical lines are off, so that no other vertical line can colour the
    // probed columns.
    LoFiTree tree(R"(nyquist-color="FF00FF00" nyquist-thickness="2" display-frequency-labels="0" )"
                  R"(display-vertical-lines="0")");
    ASSERT_EQ(tree.Build(), "");
    LoFiFilterScreen& s = tree.screen();
    tree.SetRateHz(16000.0f);
    EXPECT_FLOAT_EQ(s.GetNyquistHz(), 8000.0f);
    EXPECT_FALSE(s.IsNyquistVisible());
    // The rate alone sets the frequency but leaves the band hidden; the next timer tick shows it.
    s.timerCallback();
    ASSERT_TRUE(s.IsNyquistVisible());
    const juce::Image image = widgettest::PaintedImage(s);
    const auto x = static_cast<int>(std::floor(s.FrequencyToPosition(8000.0f)));
    // Rows 100 and 5 show that the band covers the height, and the columns 4 pixels to either side
    // that it stays narrow.
    EXPECT_EQ(image.getPixelAt(x, 100).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(image.getPixelAt(x, 5).getARGB(), 0xFF00FF00u);
    EXPECT_NE(image.getPixelAt(x - 4, 100).getARGB(), 0xFF00FF00u);
    EXPECT_NE(image.getPixelAt(x + 4, 100).getARGB(), 0xFF00FF00u);
}

TEST(LoFiFilterScreen, ShowsItsOwnParametersBeforeAnyChange)
{
    LoFiTree tree;
    // Values are stored without any update call, so the build itself has to read them. An offset
    // of 0.75 gives (0.75 - 0.5) * 8 = 2 octaves.
    tree.parameters.params[10].value = 16000.0f / kRateRange;
    tree.parameters.params[13].value = 1.0f;
    tree.parameters.params[14].value = 0.75f;
    ASSERT_EQ(tree.Build(), "");
    LoFiFilterScreen& s = tree.screen();
    EXPECT_FLOAT_EQ(s.GetNyquistHz(), 8000.0f);
    EXPECT_TRUE(s.IsPreOn());
    EXPECT_FLOAT_EQ(s.GetPreOctaves(), 2.0f);
}

TEST(LoFiFilterScreen, FilterSwitchesAndOffsetsInOctaves)
{
    LoFiTree tree;
    ASSERT_EQ(tree.Build(), "");
    LoFiFilterScreen& s = tree.screen();
    tree.SetRateHz(16000.0f);
    // A switch is on strictly above one half: 0.5 is still off.
    const struct { float on; bool expected; } switches[] = {{0.5f, false}, {0.51f, true}, {0.0f, false}};
    for (const auto& row : switches) {
        tree.Set(13, row.on);
        EXPECT_EQ(s.IsPreOn(), row.expected) << row.on;
        tree.Set(15, row.on);
        EXPECT_EQ(s.IsPostOn(), row.expected) << row.on;
    }
    // The offset is (value - 0.5) * 8 octaves. 0.625 gives 1 octave and doubles 8000 Hz to 16000,
    // 0 gives -4 and divides it by 16 to 500, and 1 gives 4, whose 128000 Hz is held at the
    // spectrum's upper limit of 22050.
    const struct { float value; float octaves; float cutoffHz; } offsets[] = {
        {0.5f, 0.0f, 8000.0f}, {0.0f, -4.0f, 500.0f}, {0.625f, 1.0f, 16000.0f}, {1.0f, 4.0f, 22050.0f}};
    for (const auto& row : offsets) {
        SCOPED_TRACE(row.value);
        tree.Set(14, row.value);
        EXPECT_FLOAT_EQ(s.GetPreOctaves(), row.octaves);
        EXPECT_FLOAT_EQ(s.CutoffHz(s.GetPreOctaves()), row.cutoffHz);
        tree.Set(16, row.value);
        EXPECT_FLOAT_EQ(s.GetPostOctaves(), row.octaves);
    }
}

TEST(LoFiFilterScreen, FilterCurvePassesAt90PercentAndCrossesTheCutoffNear45Percent)
{
    LoFiTree tree;
    ASSERT_EQ(tree.Build(), "");
    LoFiFilterScreen& s = tree.screen();
    tree.SetRateHz(16000.0f);
    tree.Set(15, 1.0f);
    tree.Set(16, 0.5f);
    OpenGLHelpers::FloatList strip, fill;
    OpenGLHelpers::PointList points;
    s.BuildFilterCurve(strip, 0.0f, &fill, &points);
    const std::vector<float>& edges = s.GetBandEdges();
    ASSERT_EQ(points.size(), edges.size());
    // 90 percent of the 200 pixel height, counted up from the bottom.
    EXPECT_NEAR(points.front().y, 180.0f, 0.01f);
    size_t atCutoff = 0;
    // Finds the band edge nearest to the cutoff on a logarithmic scale. It rarely falls on the
    // cutoff itself, hence the wide tolerance of 4 pixels below.
    for (size_t i = 0; i < edges.size(); ++i)
        if (std::abs(std::log(edges[i] / 8000.0f)) < std::abs(std::log(edges[atCutoff] / 8000.0f)))
            atCutoff = i;
    EXPECT_NEAR(points[atCutoff].y, 0.4485f * 200.0f, 0.02f * 200.0f);
    EXPECT_LT(points.back().y, points[atCutoff].y);
    // The fill closes along the bottom and back to the first point.
    ASSERT_EQ(fill.size(), 2 * points.size() + 6);
    // The six extra floats are three closing points; the first of them lies at the right edge, x =
    // 400.
    EXPECT_EQ(fill[fill.size() - 6], 400.0f);
    EXPECT_EQ(fill.back(), points.front().y);
    EXPECT_FALSE(strip.empty());
}

TEST(LoFiFilterScreen, DisplayModeOrdersAndFadesTheTwoCurves)
{
    spectrumtest::SpectrumParams generator;
    // Must come before the constructor, which throws for a stream id whose parameter is not stream
    // data.
    for (const int id : {1, 2})
        generator.params[id].isStream = true;
    ClockedLoFi s("L", &generator, {1, 2}, {10, 11, 12, 13, 14, 15, 16});
    generator.params[13].value = 1.0f;
    s.UpdateViewFromModel(13);
    const auto display = [&s](const std::string& mode) {
        filterscreentest::CallScreenSlot<void(const std::string&)>(s, "SetDisplayMode", mode);
    };
    display("pre-filter");
    EXPECT_EQ(s.GetFilterDisplay(), LoFiFilterScreen::FilterDisplay::PreFilter);
    EXPECT_EQ(s.PreCurveAlphaFactor(), 1.0f);
    EXPECT_EQ(s.PostCurveAlphaFactor(), 0.5f);
    display("post-filter");
    EXPECT_EQ(s.PreCurveAlphaFactor(), 0.25f);
    EXPECT_EQ(s.PostCurveAlphaFactor(), 1.0f);
    // An unknown mode changes nothing, so the one set before stays.
    display("unknown");
    EXPECT_EQ(s.GetFilterDisplay(), LoFiFilterScreen::FilterDisplay::PostFilter);
    // "idle" returns to no filter 300 ms later, whatever came in between.
    display("idle");
    display("pre-filter");
    // The limit is inclusive: at 299 ms the return is still pending, and at exactly 300 ms the
    // tick carries it out.
    s.AdvanceMs(299);
    s.timerCallback();
    EXPECT_EQ(s.GetFilterDisplay(), LoFiFilterScreen::FilterDisplay::PreFilter);
    EXPECT_TRUE(s.IsIdlePending());
    s.AdvanceMs(1);
    s.timerCallback();
    EXPECT_EQ(s.GetFilterDisplay(), LoFiFilterScreen::FilterDisplay::None);
    EXPECT_FALSE(s.IsIdlePending());
}

TEST(LoFiFilterScreen, DragsEditRateAndJitterAfterTheFirstDeadZone)
{
    LoFiTree tree;
    ASSERT_EQ(tree.Build(), "");
    LoFiFilterScreen& s = tree.screen();
    auto& rate = tree.parameters.params[11];
    auto& jitter = tree.parameters.params[12];
    rate.value = 0.5f;
    jitter.value = 0.5f;
    // A first drag of 10 pixels in any direction changes nothing.
    s.BeginDragAt(100, 100);
    // Both moves stay within the dead zone of 15 pixels from (100, 100).
    s.DragTo(110, 100);
    s.DragTo(100, 90);
    EXPECT_TRUE(rate.writes.empty());
    EXPECT_TRUE(jitter.writes.empty());
    // 16 pixels locks the axis; the step counts from there.
    s.DragTo(116, 100);
    EXPECT_TRUE(s.IsLockedHorizontal());
    s.DragTo(131, 100);
    // Two writes are expected, but the value moves just by the 15 pixels from 116 to 131: 0.5 +
    // 0.02.
    ASSERT_EQ(rate.writes.size(), 2u);
    EXPECT_FLOAT_EQ(rate.value, static_cast<float>(0.5 + 15.0 / 750.0));
    // The lock stays: a later drag steps from its first pixel, horizontal
    // while |dx| >= |dy| - 1, then vertical, up raising jitter.
    s.BeginDragAt(50, 50);
    s.DragTo(51, 50);
    EXPECT_EQ(rate.writes.size(), 3u);
    EXPECT_FLOAT_EQ(rate.value, static_cast<float>(0.5 + 16.0 / 750.0));
    // This step has dx = 0 and dy = -3, and 0 >= 2 fails, so the lock turns vertical. Going up by
    // 3 pixels adds 0.004.
    s.DragTo(51, 47);
    ASSERT_EQ(jitter.writes.size(), 1u);
    EXPECT_TRUE(s.IsLockedVertical());
    EXPECT_FLOAT_EQ(jitter.value, static_cast<float>(0.5 + 3.0 / 750.0));
    // Values stay within 0 .. 1.
    s.DragTo(50, -2000);
    EXPECT_EQ(jitter.value, 1.0f);
}

TEST(LoFiFilterScreen, MouseDownRestartsTheAutomaticRange)
{
    LoFiTree tree(R"(db-auto-scale="1")");
    ASSERT_EQ(tree.Build(), "");
    LoFiFilterScreen& s = tree.screen();
    // Gives the range real ends first, so the reset by the mouse press shows.
    filterscreentest::CallScreenSlot<void(int, int)>(s, "SetdBScale", -60, 0);
    s.mouseDown(widgettest::EventOn(s));
    EXPECT_EQ(s.GetMinDb(), FLT_MAX);
    EXPECT_EQ(s.GetMaxDb(), -FLT_MAX);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
