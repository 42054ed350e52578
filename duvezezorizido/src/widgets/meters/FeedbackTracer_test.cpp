/*
 * Tests the history's compression and vertices against numbers worked out by hand, then whole
 * tracers built from XML. FeedbackTracerTree fills parameter 3 with data and builds the XML, so
 * its error is checked before the tracer is used. Painting is tested by drawing into an image and
 * reading pixels back. The last test copies frames on a second thread while the test's own thread
 * keeps feeding data.
 */
#include "duvezezorizido/src/widgets/meters/FeedbackTracer.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/meters/OscilloscopeTestSupport_test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <numeric>
#include <thread>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Each value is computed from its index, not from a running sum, so rounding does not build up and
// a ramp that starts where another ended continues it exactly.
std::vector<float> FeedbackTracerRamp(int from, int count, float step)
{
    std::vector<float> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(static_cast<float>(from + i) * step);
    return samples;
}

// However samples were merged or cut, this sum has to equal the history's counter.
float FeedbackTracerCounts(const FeedbackHistory& history)
{
    return std::accumulate(history.points.begin(), history.points.end(), 0.0f,
                           [](float sum, const FeedbackHistory::Point& p) { return sum + p.count; });
}

// The parameter needs its data before Build, because Create may take the history size from it. The
// generator is declared before the tree and so outlives it, as the tree keeps a pointer to it. An
// empty error means that the build succeeded.
struct FeedbackTracerTree
{
    explicit FeedbackTracerTree(const std::string& xml, size_t dataFloats = 64) : tree(xml)
    {
        generator.params[3].values.assign(dataFloats, 0.5f);
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
    }
    FeedbackTracer& Tracer() { return tree.As<FeedbackTracer>("T"); }
    scopetest::DataGenerator generator;
    widgettest::Tree tree;
    std::string error;
};

} // namespace

TEST(FeedbackHistory, SlopesRunsAndTheWindow)
{
    // A straight ramp becomes points of at most 8 samples each.
    FeedbackHistory ramp(1024);
    EXPECT_TRUE(ramp.Add(FeedbackTracerRamp(0, 300, 0.001f)));
    EXPECT_EQ(ramp.counter, 300u);
    EXPECT_FLOAT_EQ(FeedbackTracerCounts(ramp), 300.0f);
    for (const FeedbackHistory::Point& point : ramp.points)
        EXPECT_LE(point.count, 8.0f);
    // 300 / 8 is 37 in integers; 3 more leave room for the starting point and for runs shorter
    // than 8.
    EXPECT_LE(ramp.points.size(), 300u / 8 + 3);
    EXPECT_FLOAT_EQ(ramp.points.back().value, 0.299f);

    // A block beyond the history size keeps the newest samples only.
    FeedbackHistory window(100);
    window.Add(FeedbackTracerRamp(0, 40, 0.01f));
    // Of these 210 samples the last 100 are kept, numbers 150 to 249, and they push out all 40
    // held before. The newest is 2.49.
    window.Add(FeedbackTracerRamp(40, 210, 0.01f));
    EXPECT_EQ(window.counter, 100u);
    EXPECT_FLOAT_EQ(FeedbackTracerCounts(window), 100.0f);
    EXPECT_FLOAT_EQ(window.points.back().value, 2.49f);
    // The oldest sample kept is 100 samples back.
    ASSERT_GE(window.points.size(), 2u);
    // The front is what remains of the first block: a start without samples. The first kept
    // sample, number 150, follows it as 1.5.
    EXPECT_EQ(window.points.front().count, 0.0f);
    EXPECT_FLOAT_EQ(window.points[1].value, 1.5f);
    // A cut inside a segment moves its start along it to the cut.
    FeedbackHistory cut(20);
    cut.Add(FeedbackTracerRamp(0, 20, 0.01f)); // a ramp in runs of up to 8 samples
    // Three more samples make 23, so 3 are dropped. The start point and the first sample account
    // for 1, and the other 2 come off the run from 0 to 0.08, which leaves its start at 0.02.
    cut.Add({0.2f, 0.21f, 0.22f});
    EXPECT_FLOAT_EQ(FeedbackTracerCounts(cut), 20.0f);
    EXPECT_EQ(cut.points.front().count, 0.0f);
    EXPECT_NEAR(cut.points.front().value, 0.02f, 1e-4f);

    // A constant history, once full, asks for no repaint after it was shown once.
    FeedbackHistory constant(64);
    EXPECT_TRUE(constant.Add(std::vector<float>(32, 0.5f)));
    EXPECT_EQ(constant.lastConstant, -1.0f); // not full yet
    // The window is now full with nine points, within the limit of 64 / 8 + 2 = 10, so it counts
    // as flat and is reported for the first time.
    EXPECT_TRUE(constant.Add(std::vector<float>(32, 0.5f)));
    EXPECT_EQ(constant.lastConstant, 0.5f);
    EXPECT_FALSE(constant.Add(std::vector<float>(64, 0.5f)));
    // One differing sample ends the flat state, so a later constant would be reported again.
    EXPECT_TRUE(constant.Add({0.7f}));
    EXPECT_EQ(constant.lastConstant, -1.0f);
}

TEST(FeedbackHistory, VerticesStartAgainstTheRightEdgeAndLeaveTheNewestOut)
{
    FeedbackHistory history(4);
    EXPECT_TRUE(history.Vertices(40.0f, 20.0f, 1.0f, true).empty());
    history.Add({0.5f, 1.0f}); // points (0, 0.5), (1, 0.5), (1, 1.0)
    ASSERT_EQ(history.points.size(), 3u);
    // Two of four samples start at x = 2 * 40 / 4 = 20 with a step of 10, and 0.5 lies at 1 + 18 *
    // 0.5 = 10. The first pair appears twice because the start point has count 0; the point at 1.0
    // is the newest and is missing.
    std::vector<float> expected = {20.0f, 10.0f, 20.0f, 10.0f, 30.0f, 10.0f};
    expected.resize(expected.size() + 128, 0.0f);
    EXPECT_EQ(history.Vertices(40.0f, 20.0f, 1.0f, true), expected);
    // Unipolar: 0.5 is the bottom edge inside the thickness.
    EXPECT_FLOAT_EQ(history.Vertices(40.0f, 20.0f, 1.0f, false)[1], 1.0f);

    FeedbackHistory many(100000);
    many.Add(FeedbackTracerRamp(0, 20000, 0.37f)); // 2500 points: more than the pairs drawn
    // The limit is 1024 pairs of two floats and the 128 zeros, 2176 in all.
    EXPECT_LE(many.Vertices(100.0f, 20.0f, 1.0f, true).size(), 2u * 1024 + 128);
}

TEST(FeedbackTracer, BuiltFromXmlWithItsAttributesAndSlots)
{
    FeedbackTracerTree built(R"(<feedbacktracer title="T" param="3" x="0" y="0" w="100" h="50"
        feedback-color="FF00FF00" graduation-color="80FFFFFF" line-thickness="2" bipolar="true"
        horizontal-grid="16" vertical-grid="4" feedback-data-type="byte" pulse="1"/>)");
    ASSERT_EQ(built.error, "");
    FeedbackTracer& tracer = built.Tracer();
    EXPECT_TRUE(tracer.IsOpenGLRendered());
    EXPECT_EQ(tracer.feedbackColour, 0xFF00FF00u);
    EXPECT_EQ(tracer.graduationColour, 0x80FFFFFFu);
    EXPECT_EQ(tracer.gridColour, 0x80FFFFFFu); // the graduation's when absent
    EXPECT_EQ(tracer.centreColour, std::nullopt);
    EXPECT_TRUE(tracer.bipolar);
    EXPECT_TRUE(tracer.pulse);
    EXPECT_TRUE(tracer.pretty);
    EXPECT_EQ(tracer.verticalLines, 16u);
    EXPECT_EQ(tracer.horizontalLines, 4u);
    EXPECT_EQ(tracer.dataType, FeedbackTracer::DataType::kByte);
    // 0 takes the byte size of the parameter's data: 64 floats.
    EXPECT_EQ(tracer.history.size, 256u);
    // Relative to the width once the children are loaded.
    EXPECT_FLOAT_EQ(tracer.PixelThickness(), 2.0f);

    // Bytes of the data: 0x80 is 128 / 255.
    built.generator.params[3].values.assign(1, 0.0f);
    // One float filled this way is four bytes of 0x80, so byte mode reads four samples. The
    // history size was fixed at the build and does not shrink with the data.
    std::memset(built.generator.params[3].values.data(), 0x80, sizeof(float));
    tracer.UpdateViewFromModel(3);
    EXPECT_EQ(tracer.history.counter, 4u);
    EXPECT_NEAR(tracer.history.points.back().value, 128.0f / 255.0f, 1e-6f);
    EXPECT_FALSE(tracer.TakeFrame().vertices.empty());

    auto colour = tracer.GetSlotAs<void(const std::string&)>("SetFeedbackColor");
    ASSERT_TRUE(colour.has_value());
    (*colour)("FF0000FF");
    EXPECT_EQ(tracer.feedbackColour, 0xFF0000FFu);
    // The slot has to publish by itself: no new data arrives between the call and this check.
    EXPECT_EQ(tracer.TakeFrame().colour, 0xFF0000FFu);
    (*tracer.GetSlotAs<void(int)>("SetUnipolar"))(1);
    EXPECT_FALSE(tracer.bipolar);
    (*tracer.GetSlotAs<void(int)>("SetBipolar"))(2);
    // The slot was called with 2, so anything other than 0 counts as on.
    EXPECT_TRUE(tracer.bipolar);
    // Off clears the history, and no update adds to it meanwhile.
    (*tracer.GetSlotAs<void(int)>("ShowFeedback"))(0);
    EXPECT_TRUE(tracer.history.points.empty());
    EXPECT_EQ(tracer.history.counter, 0u);
    tracer.UpdateViewFromModel(3);
    EXPECT_TRUE(tracer.history.points.empty());
    // An empty list, without even the padding, is what makes the render pass skip the curve.
    EXPECT_TRUE(tracer.TakeFrame().vertices.empty());
    (*tracer.GetSlotAs<void(int)>("ShowFeedback"))(1);
    tracer.UpdateViewFromModel(3);
    // Four, not eight: after being switched on again the history starts from nothing.
    EXPECT_EQ(tracer.history.counter, 4u);
}

TEST(FeedbackTracer, RefusesAnUnknownDataTypeAndKeepsAGivenHistorySize)
{
    FeedbackTracerTree unknown(R"(<feedbacktracer title="T" param="3" feedback-data-type="int"/>)");
    EXPECT_NE(unknown.error.find("T: feedback-data-type unknown: int"), std::string::npos) << unknown.error;
    // The source is fixed text in the throw, so this holds wherever the code stands in its file.
    EXPECT_EQ(unknown.tree.thrownSource, "(duvezezorizido/src/widgets/FeedbackTracer:392)");

    // A given size is not replaced by the data's byte size, and a thickness not relative to the
    // width follows the GUI scale.
    FeedbackTracerTree sized(R"(<feedbacktracer title="T" param="3" w="100" h="20" feedback-history-size="10"
        line-thickness-relative-to-width="false" line-thickness="3"/>)");
    ASSERT_EQ(sized.error, "");
    FeedbackTracer& tracer = sized.Tracer();
    EXPECT_EQ(tracer.history.size, 10u);
    EXPECT_FLOAT_EQ(tracer.PixelThickness(), 3.0f * tracer.GetScale());
    tracer.UpdateViewFromModel(3); // 64 floats into a history of 10
    EXPECT_EQ(tracer.history.counter, 10u);
}

TEST(FeedbackTracer, SixteenGridLinesWithEveryFourthAtFullAlpha)
{
    // The width is chosen so that (162 - 2) / 16 is exactly 10 and the lines fall on whole pixels.
    FeedbackTracerTree built(R"(<feedbacktracer title="T" param="3" x="0" y="0" w="162" h="40"
        grid-color="FFFFFFFF" horizontal-grid="16"/>)");
    ASSERT_EQ(built.error, "");
    FeedbackTracer& tracer = built.Tracer();
    juce::Image image(juce::Image::ARGB, tracer.getWidth(), tracer.getHeight(), true);
    {
        // The graphics object is closed before the pixels are read, so drawing is finished by
        // then.
        juce::Graphics g(image);
        tracer.PaintDrawables(g);
    }
    // Lines at x = 1 + 10 i, two pixels wide; the frame rows are elsewhere.
    int lines = 0;
    // Counts each change from transparent to visible along row 20, so a line two pixels wide
    // counts once. With the default vertical-grid of 1 no inner horizontal line crosses that row.
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, 20).getAlpha() > 0 && (x == 0 || image.getPixelAt(x - 1, 20).getAlpha() == 0))
            ++lines;
    // 16 divisions have 17 lines, the two frame edges included.
    EXPECT_EQ(lines, 17);
    for (int i = 0; i <= 16; ++i) {
        SCOPED_TRACE(i);
        // Lines between the fourths have an alpha of 0.35 * 255, about 89.
        const int alpha = image.getPixelAt(1 + 10 * i, 20).getAlpha();
        if (i % 4 == 0)
            EXPECT_EQ(alpha, 255);
        else
            EXPECT_NEAR(alpha, 89, 2);
    }
}

TEST(FeedbackTracer, ACentreColourOfTransparentWhiteDrawsTheGraduationColour)
{
    // Unipolar: the centre line is the bottom bar, at row round(1 + 38 - 1/4).
    for (const char* centre : {"", R"(center-color="00FFFFFF")", R"(center-color="FF0000FF")"}) {
        SCOPED_TRACE(centre);
        FeedbackTracerTree built(std::string(R"(<feedbacktracer title="T" param="3" x="0" y="0" w="100" h="40"
            graduation-color="FF00FF00" )") + centre + "/>");
        ASSERT_EQ(built.error, "");
        juce::Image image(juce::Image::ARGB, 100, 40, true);
        {
            juce::Graphics g(image);
            built.Tracer().PaintDrawables(g);
        }
        // The frame crosses this row too, in the graduation's green, since the grid falls back to
        // that colour. The centre line is painted after it, so its colour decides: green for the
        // first two cases, blue for the last.
        const juce::Colour pixel = image.getPixelAt(50, 39);
        EXPECT_EQ(pixel.getGreen(), std::string(centre).find("FF0000FF") == std::string::npos ? 255 : 0);
        EXPECT_EQ(pixel.getAlpha(), 255);
    }
}

// At most 254 columns and 255 rows; more fail the build.
TEST(FeedbackTracer, GridCountsAreCapped)
{
    // Each row gives the attributes, the expected vertical and horizontal line counts, and the
    // error text, empty where the build must succeed.
    const std::tuple<const char*, uint32_t, uint32_t, const char*> rows[] = {
        {R"(horizontal-grid="254")", 254u, 1u, ""},
        {R"(vertical-grid="255" horizontal-grid="32")", 32u, 255u, ""},
        {R"(horizontal-grid="255")", 0u, 0u, "attribute horizontal-grid too big: 255 (max 254)"},
        {R"(vertical-grid="256")", 0u, 0u, "attribute vertical-grid too big: 256 (max 255)"},
        {R"(horizontal-grid="4294967295")", 0u, 0u, "attribute horizontal-grid too big: 4294967295 (max 254)"},
    };
    for (const auto& [grid, columns, lines, refusal] : rows) {
        SCOPED_TRACE(grid);
        FeedbackTracerTree built(std::string(R"(<feedbacktracer title="T" param="3" x="0" y="0" w="60" h="30" )")
                                 + grid + "/>");
        if (*refusal != '\0') {
            EXPECT_NE(built.error.find(refusal), std::string::npos) << built.error;
            // A refused build leaves no tracer to look at.
            continue;
        }
        ASSERT_EQ(built.error, "");
        FeedbackTracer& tracer = built.Tracer();
        EXPECT_EQ(tracer.verticalLines, columns);
        EXPECT_EQ(tracer.horizontalLines, lines);
        juce::Image image(juce::Image::ARGB, tracer.getWidth(), tracer.getHeight(), true);
        juce::Graphics g(image);
        // No pixels are checked; painting with the largest counts has to finish even where the
        // lines outnumber the pixels.
        tracer.PaintDrawables(g);
    }
}

// The render pass takes frames while the message thread feeds the tracer.
TEST(FeedbackTracerThreaded, TheRenderPassReadsOnlyPublishedFrames)
{
    // The 16 floats give a history of 64 samples, their size in bytes.
    FeedbackTracerTree built(R"(<feedbacktracer title="T" param="3" x="0" y="0" w="100" h="40"/>)", 16);
    ASSERT_EQ(built.error, "");
    FeedbackTracer& tracer = built.Tracer();
    std::atomic<bool> done{false};
    std::atomic<size_t> largest{0};
    // Plays the render pass by copying frames until told to stop. This thread alone writes
    // largest, so the separate load and store cannot lose a bigger value.
    std::thread render([&] {
        while (!done.load()) {
            const FeedbackTracer::Frame frame = tracer.TakeFrame();
            if (frame.vertices.size() > largest.load())
                largest.store(frame.vertices.size());
        }
    });
    // Feeds until the render pass has seen a full frame: a loaded machine may
    // keep the render thread waiting through the first few hundred frames.
    for (int i = 0; i < 500 || (largest.load() <= 128u && i < 10000000); ++i) {
        // The value changes with each block, so the history does not settle on one constant and
        // each update publishes.
        built.generator.params[3].values.assign(16, static_cast<float>(i % 7) * 0.1f);
        tracer.UpdateViewFromModel(3);
    }
    // Has to come before the join, as the thread's loop ends on this flag alone.
    done.store(true);
    render.join();
    // More than the 128 padding floats means that a frame with real vertices was seen.
    EXPECT_GT(largest.load(), 128u);
}

} // namespace Vellmar::DuveZezorizIdo
