/*
 * Builds stream tracers and envelope-follower visualizers from XML and checks their errors,
 * attributes, sample histories and geometry. Samples take one path: Write fills a FIFO,
 * PullStreamData moves whole columns into each stream's history, and BuildStreamGeometry turns a
 * history into points. Tests that follow this path set the bounds and call
 * UpdateAfterChildrenLoading first, because the column size comes from the width and the history
 * length from the data rate. The fixture owns the FIFOs, blocks and parameters that the built
 * widgets read. The envelope-follower tests reuse it with their own XML and a fourth parameter for
 * the threshold.
 */
#include "duvezezorizido/src/widgets/meters/StreamFeedbackTracer.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/meters/OscilloscopeTestSupport_test.h"

#include "basictools/stream/StreamDataBlock.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A tracer built from XML over real blocks: params 1 and 2 are streams of
// their own blocks; param 3 is plain data.
struct TracerTree
{
    // before: sets up more parameters ahead of the build.
    explicit TracerTree(const std::string& xml, float rate = 1000.0f,
                        const std::function<void(scopetest::DataGenerator&)>& before = {})
        : tree(xml)
    {
        // Ids start at 1 and the arrays at 0, so parameter 1 reads blocks[0] and parameter 2 reads
        // blocks[1]. The rate has to be set before the widget sizes its histories; 0 stands for a
        // block whose rate is not known.
        for (int32_t id : {1, 2}) {
            generator.params[id].isStream = true;
            generator.params[id].block = &blocks[id - 1];
            blocks[id - 1].SetRate(rate);
        }
        // Parameter 3 has values but no block, which lets a test bind a stream title to something
        // that is not a stream.
        generator.params[3].values.assign(4, 0.0f);
        if (before)
            before(generator);
        // The generator is handed over only once its parameters are complete, since the build
        // already resolves bindings and reads values through it.
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    StreamFeedbackTracer& Tracer() { return tree.As<StreamFeedbackTracer>("T"); }
    void Write(int stream, const std::vector<float>& values) { fifos[stream].Write(values.data(), values.size()); }

    // Declaration order matters here: each block refers to its FIFO, the generator points at the
    // blocks, and the tree reads through the generator. Members are destroyed in reverse, so the
    // widgets go before the data they refer to.
    StreamFifo fifos[2] = {StreamFifo(8192), StreamFifo(8192)};
    StreamDataBlock blocks[2] = {StreamDataBlock(fifos[0], 0.0f), StreamDataBlock(fifos[1], 0.0f)};
    scopetest::DataGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

// An empty params binds the default pair, AudioStream0 to parameter 1 and ValStream0 to parameter
// 2. Anything else replaces both bindings, so a caller has to name each one it needs.
std::string TracerXml(const std::string& attributes, const std::string& params = "")
{
    return "<streamfeedbacktracer title=\"T\" " + attributes + ">" +
           (params.empty() ? R"(<multiple_params title="AudioStream0" param="1"/>)"
                             R"(<multiple_params title="ValStream0" param="2"/>)"
                           : params) +
           "</streamfeedbacktracer>";
}

constexpr const char* kOneOfEach = R"(nb-audio-streams="1" nb-val-streams="1")";

TEST(StreamFeedbackTracer, CreationRefusesWhatItCannotShow)
{
    // Each row spoils one thing, and the last, unspoiled row must build, which ties the other
    // errors to their own change. The values sit on the limits: 4097 is one above the maximum, and
    // a padding of 0.5 at top and bottom would leave no height. A count of -1 is read as unsigned
    // and wraps to 4294967295, so the maximum check catches it too.
    const struct { std::string xml; std::string error; } rows[] = {
        {TracerXml(""), "T: You must specify at least one stream"},
        {TracerXml(std::string(kOneOfEach) + R"( nb-seconds-shown="0")"), "T: nb-seconds-shown must be above 0"},
        {TracerXml(R"(nb-audio-streams="4097")"), "attribute nb-audio-streams too big: 4097 (max 4096)"},
        {TracerXml(R"(nb-audio-streams="1" nb-val-streams="-1")"),
         "attribute nb-val-streams too big: 4294967295 (max 4096)"},
        {TracerXml(kOneOfEach, R"(<multiple_params title="AudioStream0" param="1"/>)"
                               R"(<multiple_params title="ValStream0" param="3"/>)"),
         "StreamFeedbackTracer : Stream param must be a stream data."},
        {TracerXml(std::string(kOneOfEach) + R"( y-relative-padding="0.5")"),
         "StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < 0.5, but is 0.500000"},
        {TracerXml(std::string(kOneOfEach) + R"( ValStream0-value-computing-type="mean")"),
         "StreamFeedbackTracer: Attribute ValStream0-value-computing-type - value 'mean' not expected."},
        {TracerXml(kOneOfEach), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        TracerTree t(row.xml);
        EXPECT_EQ(t.error, row.error);
    }
}

TEST(StreamFeedbackTracer, AttributesAndTheirDefaults)
{
    // Streams are indexed with audio first, so 0 is AudioStream0 and 1 is ValStream0. Attributes
    // set here are checked next to ones left out, such as the line colour and the gradient alpha,
    // which pins down the defaults as well.
    TracerTree t(TracerXml(std::string(kOneOfEach) + R"( nb-seconds-shown="2" bipolar="1" AudioStream0-color="FF102030")"
                                                     R"( ValStream0-value-computing-type="max" x-grid-lines="0.5, 1")"));
    ASSERT_EQ(t.error, "");
    StreamFeedbackTracer& tracer = t.Tracer();
    EXPECT_EQ(tracer.GetStreamCount(), 2u);
    EXPECT_EQ(tracer.GetSecondsShown(), 2.0f);
    EXPECT_TRUE(tracer.IsBipolar());
    EXPECT_EQ(tracer.GetStream(0).colour, 0xFF102030u);
    EXPECT_EQ(tracer.GetStream(0).lineColour, 0x00FFFFFFu);
    EXPECT_EQ(tracer.GetStream(1).colour, 0xFFFF0000u);
    EXPECT_EQ(tracer.GetStream(1).gradientAlpha, 0.7f);
    EXPECT_EQ(tracer.GetStream(1).computing, StreamFeedbackTracer::ValueComputing::kMax);
    EXPECT_EQ(tracer.GetGridColour(), 0xFFFFE4C4u);
    // The space after the comma in "0.5, 1" must not disturb the parsing of the list.
    EXPECT_EQ(tracer.GetXGridLines(), (std::vector<float>{0.5f, 1.0f}));
    EXPECT_TRUE(tracer.IsOpenGLRendered());
}

TEST(StreamFeedbackTracer, APullTakesWholeColumnsOfEveryStream)
{
    TracerTree t(TracerXml(kOneOfEach));
    ASSERT_EQ(t.error, "");
    StreamFeedbackTracer& tracer = t.Tracer();
    // 300 pixels for 3000 values give the 10 values per column that the counts below rest on.
    tracer.setBounds(0, 0, 300, 100);
    tracer.UpdateAfterChildrenLoading();
    EXPECT_EQ(tracer.GetDataRate(), 1000.0f);
    ASSERT_NE(tracer.GetStream(0).history, nullptr);
    EXPECT_EQ(tracer.GetStream(0).history->Capacity(), 3000u); // 3 s at 1000 values a second
    // Puts a known 0 in every point, so that the edge between old and pulled values can be checked
    // at 2949 and 2950.
    tracer.ClearDisplayBuffers();
    t.Write(0, std::vector<float>(57, 0.25f));
    t.Write(1, std::vector<float>(80, 0.75f));
    tracer.PullStreamData();
    // 10 values a column: 50 of the 57 of the shorter FIFO, from each stream.
    EXPECT_EQ(t.fifos[0].Available(), 7u);
    // Both streams advance by the same 50 values to stay aligned in time, so the longer FIFO keeps
    // 80 - 50 = 30.
    EXPECT_EQ(t.fifos[1].Available(), 30u);
    const StreamFeedbackTracer::History& history = *tracer.GetStream(0).history;
    // At(0) is the oldest value and At(2999) the newest. The 50 pulled values therefore fill 2950
    // to 2999.
    EXPECT_EQ(history.At(2949), 0.0f);
    EXPECT_EQ(history.At(2950), 0.25f);
    EXPECT_EQ(history.At(2999), 0.25f);
    // Clearing already left all 300 columns pending; the 5 new ones do not raise the count above
    // that.
    EXPECT_EQ(tracer.GetPendingColumns(), 300u) << "at most the width";
}

TEST(StreamFeedbackTracer, ClearingOverwritesEveryPointAndRefreshesEveryColumn)
{
    // The default of 0.5 differs from the audio stream's 0, so a clear that wrote one value to
    // both streams would show.
    const std::string xml = TracerXml(std::string(kOneOfEach) + R"( ValStream0-default="0.5")");
    // Blocks without a rate: no rings, nothing to overwrite, every column still to refresh.
    TracerTree unrated(xml, 0.0f);
    ASSERT_EQ(unrated.error, "");
    unrated.Tracer().setBounds(0, 0, 120, 40);
    unrated.Tracer().UpdateAfterChildrenLoading();
    unrated.Tracer().RenderOwnOpenGL(); // not showing: the pending columns stay
    unrated.Tracer().ClearDisplayBuffers();
    EXPECT_EQ(unrated.Tracer().GetPendingColumns(), 120u);
    EXPECT_EQ(unrated.Tracer().GetStream(1).history, nullptr);

    // A full ring, its oldest and newest adjacent after a wrap.
    TracerTree t(xml);
    ASSERT_EQ(t.error, "");
    StreamFeedbackTracer& tracer = t.Tracer();
    tracer.setBounds(0, 0, 120, 40);
    tracer.UpdateAfterChildrenLoading();
    // 3000 values over 120 pixels make 25 a column. Of the 3070 written, 122 whole columns or 3050
    // values are pulled, 50 more than the ring holds, so the write position wraps. The values
    // count up from 0, which makes the newest one 3049.
    std::vector<float> ramp(3000 + 70);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i);
    t.Write(0, ramp);
    t.Write(1, ramp);
    tracer.PullStreamData();
    EXPECT_EQ(tracer.GetStream(1).history->At(2999), 3049.0f) << "the newest of 3050 whole columns";
    // Goes through the slot instead of the method, so the name and the signature are covered as
    // well.
    const auto clear = tracer.GetSlotAs<void()>("ClearDisplayBuffers");
    ASSERT_TRUE(clear.has_value());
    (*clear)();
    for (size_t k = 0; k < 3000; ++k) {
        // An assertion that stops at the first wrong point, which keeps one failure from being
        // reported 3000 times.
        ASSERT_EQ(tracer.GetStream(0).history->At(k), 0.0f) << k;
        ASSERT_EQ(tracer.GetStream(1).history->At(k), 0.5f) << k;
    }
    EXPECT_EQ(tracer.GetPendingColumns(), 120u);
}

TEST(StreamFeedbackTracer, ShowStreamTogglesAStreamAndIgnoresOtherIndexes)
{
    TracerTree t(TracerXml(kOneOfEach));
    ASSERT_EQ(t.error, "");
    StreamFeedbackTracer& tracer = t.Tracer();
    const auto show = tracer.GetSlotAs<void(int, int)>("ShowStream");
    ASSERT_TRUE(show.has_value());
    (*show)(1, 0);
    EXPECT_EQ(tracer.GetStream(1).shown, 0);
    (*show)(1, 1);
    EXPECT_EQ(tracer.GetStream(1).shown, 1);
    (*show)(0, 0x100);
    // 0x100 is not zero, but its low byte is, so the stream ends up hidden.
    EXPECT_EQ(tracer.GetStream(0).shown, 0) << "the low byte";
    (*show)(0, 1);
    // Capturing starts before the calls with bad indexes. Stream 0 was switched on again just
    // above, so both flags are 1 and a stray write of 0 would be seen.
    testsupport::LogCapture log("gui info\n");
    (*show)(5, 0);
    (*show)(-1, 0);
    EXPECT_EQ(tracer.GetStream(0).shown, 1);
    EXPECT_EQ(tracer.GetStream(1).shown, 1);
    EXPECT_EQ(log.Matching(3, "ShowStream index 5 outside the 2 streams, ignored").size(), 1u);
}

TEST(StreamFeedbackTracer, ColumnsReduceTheirValuesAndMapOntoTheUsableHeight)
{
    // 1 s at 1000 values a second over 100 columns: 10 values each.
    const struct { const char* attributes; float value; float y; } rows[] = {
        {R"(ValStream0-value-computing-type="min")", 0.2f, 18.0f},     // min of 0.2 .. 0.65, U = 90
        {R"(ValStream0-value-computing-type="max")", 0.65f, 58.5f},
        {R"(ValStream0-value-computing-type="middle")", 0.425f, 38.25f},
        {R"(bipolar="1")", 0.425f, 50.0f + 45.0f * 0.425f},              // middle, around the centre
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        TracerTree t(TracerXml(std::string(kOneOfEach) + R"( nb-seconds-shown="1" )" + row.attributes));
        ASSERT_EQ(t.error, "");
        StreamFeedbackTracer& tracer = t.Tracer();
        tracer.setBounds(0, 0, 100, 100); // padding 5, usable height 90
        tracer.UpdateAfterChildrenLoading();
        std::vector<float> values(1000);
        // The pattern repeats every 10 values, exactly one column, so every column reduces to the
        // same result and column 40 can stand for the rest.
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = 0.2f + 0.05f * static_cast<float>(i % 10);
        // The audio stream is filled too because a pull takes only as many columns as the shorter
        // FIFO offers; left empty, it would hold back stream 1.
        t.Write(0, values);
        t.Write(1, values);
        tracer.PullStreamData();
        tracer.BuildStreamGeometry(1);
        EXPECT_NEAR(tracer.GetStream(1).points[40].y, row.y, 1e-3f);
        EXPECT_EQ(tracer.GetStream(1).points[40].x, 40.0f);
    }
}

TEST(StreamFeedbackTracer, ASilentAudioBandKeepsTheLineThickness)
{
    TracerTree t(TracerXml(std::string(kOneOfEach) + R"( nb-seconds-shown="1" AudioStream0-line-thickness="3")"));
    ASSERT_EQ(t.error, "");
    StreamFeedbackTracer& tracer = t.Tracer();
    tracer.setBounds(0, 0, 100, 100);
    tracer.UpdateAfterChildrenLoading();
    // Nothing was written or pulled, so any height in the band comes from the line thickness
    // alone.
    tracer.BuildStreamGeometry(0);
    const StreamFeedbackTracer::Stream& band = tracer.GetStream(0);
    // The outline runs along one edge from left to right and back along the other, two points for
    // each of the 100 columns. Point i and point 199 - i therefore share an x: 0 pairs with 199,
    // and 99 with 100.
    ASSERT_EQ(band.points.size(), 200u);
    const float scale = tracer.GetScale();
    for (size_t i : {0u, 50u, 99u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(band.points[i].y - band.points[199 - i].y, 3.0f * scale);
        EXPECT_EQ(band.points[199 - i].x, static_cast<float>(i));
    }
    // Two strip vertices for each of the 200 points, plus two for the repeated first point, make
    // 402.
    EXPECT_EQ(band.strip.size(), 2 * 200u + 2) << "closed by the first point again";
}

TEST(StreamFeedbackTracer, InvertedStreamsShowOneMinusTheValue)
{
    TracerTree t(TracerXml(std::string(kOneOfEach) + R"( ValStream0-invert="1")"));
    ASSERT_EQ(t.error, "");
    StreamFeedbackTracer& tracer = t.Tracer();
    tracer.setBounds(0, 0, 300, 100);
    tracer.UpdateAfterChildrenLoading();
    // Ten values are one whole column at this width, the least that a pull will take. Both FIFOs
    // need them.
    t.Write(0, std::vector<float>(10, 0.0f));
    t.Write(1, std::vector<float>(10, 1.5f));
    tracer.PullStreamData();
    // 1 - 1.5 = -0.5: the inversion is already in the stored history, and the result is not
    // clamped to 0..1.
    EXPECT_EQ(tracer.GetStream(1).history->At(2999), -0.5f);
}

TEST(EnvFollowerVisualizer, ItsThresholdBandSitsAtTheLevelOfTheThresholdInDecibels)
{
    TracerTree t(R"(<env-follower-visualizer title="T" threshold-color="FF00FF00" nb-seconds-shown="1">)"
                 R"(<multiple_params title="audio-in" param="1"/><multiple_params title="env-follower-out" param="2"/>)"
                 R"(<multiple_params title="threshold" param="4"/></env-follower-visualizer>)");
    ASSERT_EQ(t.error, "");
    auto& visualizer = t.tree.As<EnvFollowerVisualizer>("T");
    EXPECT_EQ(visualizer.GetSecondsShown(), 4.0f) << "its own span, the attribute unread";
    EXPECT_EQ(visualizer.GetStreamCount(), 2u);
    EXPECT_EQ(visualizer.GetAudioStreamCount(), 1u);
    EXPECT_EQ(visualizer.GetThresholdColour(), 0xFF00FF00u);
    EXPECT_TRUE(visualizer.IsThresholdShown());
    // -60 .. 0 dB, at -6 dB: a level of 0.501.
    t.generator.params[4].mapping.emplace(-60.0f, 0.0f, 1, 1.0f);
    t.generator.params[4].value = 0.9f;
    visualizer.UpdateViewFromModel(4);
    EXPECT_NEAR(visualizer.GetThresholdLevel(), 0.501f, 1e-3f);
    visualizer.setBounds(0, 0, 100, 100);
    const juce::Rectangle<float> band = visualizer.ThresholdBand();
    const float s = visualizer.GetScale();
    // The level scales the height left after the band's own 2 * s, which keeps the band inside the
    // widget at level 1. At a scale of 1 it starts at 98 * 0.50119, about 49.1.
    EXPECT_NEAR(band.getY(), (100.0f - 2.0f * s) * 0.50119f, 1e-2f);
    EXPECT_EQ(band.getHeight(), 2.0f * s);
    EXPECT_EQ(band.getWidth(), 100.0f);
    const auto display = visualizer.GetSlotAs<void(int)>("DisplayEnvFollowerThreshold");
    ASSERT_TRUE(display.has_value());
    // Only arguments above zero show the band; -3 tells this rule apart from a plain test for
    // non-zero.
    for (const auto& [argument, shown] : {std::pair{0, false}, {1, true}, {-3, false}, {7, true}}) {
        (*display)(argument);
        EXPECT_EQ(visualizer.IsThresholdShown(), shown) << argument;
    }
}

TEST(EnvFollowerVisualizer, TheBuildReadsTheThresholdBeforeAnyChange)
{
    TracerTree t(R"(<env-follower-visualizer title="T">)"
                 R"(<multiple_params title="audio-in" param="1"/><multiple_params title="env-follower-out" param="2"/>)"
                 R"(<multiple_params title="threshold" param="4"/></env-follower-visualizer>)",
                 1000.0f, [](scopetest::DataGenerator& generator) {
                     // Runs ahead of the build, so the level must be right without any call to
                     // UpdateViewFromModel.
                     generator.params[4].mapping.emplace(-60.0f, 0.0f, 1, 1.0f);
                     generator.params[4].value = 0.9f; // -6 dB
                 });
    ASSERT_EQ(t.error, "");
    auto& visualizer = t.tree.As<EnvFollowerVisualizer>("T");
    EXPECT_NEAR(visualizer.GetThresholdLevel(), 0.501f, 1e-3f);
    visualizer.setBounds(0, 0, 100, 100);
    EXPECT_NEAR(visualizer.ThresholdBand().getY(), (100.0f - 2.0f * visualizer.GetScale()) * 0.50119f, 1e-2f);
}

TEST(EnvFollowerVisualizer, ItsStreamsMustBeStreamData)
{
    TracerTree t(R"(<env-follower-visualizer title="T">)"
                 R"(<multiple_params title="audio-in" param="3"/><multiple_params title="env-follower-out" param="2"/>)"
                 R"(<multiple_params title="threshold" param="4"/></env-follower-visualizer>)");
    // Parameter 3 holds plain data. The message is the same one the plain tracer gives for such a
    // binding.
    EXPECT_EQ(t.error, "StreamFeedbackTracer : Stream param must be a stream data.");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
