#include "duvezezorizido/src/widgets/meters/Oscilloscope.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/meters/OscilloscopeTestSupport_test.h"

#include "basictools/CException.h"
#include "basictools/stream/StreamDataBlock.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr int32_t kSamplesId = 1;
constexpr int32_t kFrequenciesId = 2;

// An oscilloscope whose clock the test moves.
class SteppedScope : public Oscilloscope
{
public:
    using Oscilloscope::Oscilloscope;
    int64_t now = 1'000'000'000;
    void Advance(double seconds) { now += static_cast<int64_t>(seconds * 1e9); }
    std::vector<float>& Buffer() { return displayBuffer; }

protected:
    int64_t NowNanoseconds() const override { return now; }
};

// A shown scope over a real block of a 44100 Hz stream, with four
// frequency slots, its children loaded.
struct ScopeFixture
{
    ScopeFixture()
    {
        generator.params[kSamplesId].isStream = true;
        generator.params[kSamplesId].block = &block;
        generator.params[kFrequenciesId].values.assign(4, 0.0f);
        scope = std::make_unique<SteppedScope>("S", &generator, std::vector<int32_t>{kSamplesId, kFrequenciesId});
        scope->setBounds(0, 0, 100, 60);
        scope->addToDesktop(0);
        scope->setVisible(true);
        scope->UpdateAfterChildrenLoading();
    }
    // The engine side writes n samples of a 441 Hz sine (100 samples a cycle).
    void Write(size_t n, float amplitude = 0.5f)
    {
        std::vector<float> values(n);
        for (size_t i = 0; i < n; ++i, ++written)
            values[i] = amplitude * std::sin(2.0f * 3.14159265f * static_cast<float>(written % 100) / 100.0f - 0.3f);
        ASSERT_EQ(fifo.Write(values.data(), n), n);
    }
    void SetFrequencies(std::vector<float> hz)
    {
        generator.params[kFrequenciesId].values = std::move(hz);
        scope->UpdateViewFromModel(kFrequenciesId);
    }

    StreamFifo fifo{1 << 16};
    StreamDataBlock block{fifo, 44100.0f};
    scopetest::DataGenerator generator;
    std::unique_ptr<SteppedScope> scope;
    size_t written = 0;
};

TEST(Oscilloscope, NeedsTwoParametersTheSecondOneData)
{
    scopetest::DataGenerator generator;
    generator.params[4].isData = false;
    const struct { std::vector<int32_t> ids; const char* error; } rows[] = {
        {{1, 4}, "[Oscilloscope] Paremeter used for frequencies data is not a data."},
        {{1}, "[Oscilloscope] needs a samples stream and a frequencies data parameter."},
        {{1, 5}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        std::string error;
        try {
            Oscilloscope scope("S", &generator, row.ids);
            EXPECT_EQ(scope.GetZoom(), 1.0f);
            EXPECT_EQ(scope.GetPeriod(), 0.0f);
        } catch (const CException& exception) {
            error = testsupport::MessageOf(exception);
        }
        EXPECT_EQ(error, row.error);
    }
}

TEST(Oscilloscope, MadeByTheFactoryWithTheNodesOwnZoom)
{
    const struct { const char* xml; float zoom; } rows[] = {
        {R"(<oscilloscope title="S" zoom="2.5"><multiple_params param="1"/><multiple_params param="2"/></oscilloscope>)", 2.5f},
        {R"(<oscilloscope title="S" zoom="x"><multiple_params param="1"/><multiple_params param="2"/></oscilloscope>)", 0.0f},
        {R"(<oscilloscope title="S"><multiple_params param="1"/><multiple_params param="2"/></oscilloscope>)", 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        scopetest::DataGenerator generator;
        generator.params[1].isStream = true;
        widgettest::Tree tree(row.xml);
        tree.builder.shared.parameterControllerGenerator = &generator;
        ASSERT_EQ(tree.Build(), "");
        Oscilloscope& scope = tree.As<Oscilloscope>("S");
        EXPECT_FALSE(scope.IsOpenGLRendered());
        EXPECT_EQ(scope.GetZoom(), row.zoom);
    }
}

TEST(Oscilloscope, ReadsTheBlockAtTheAddressAndDrawsOnceMoreThanTwoPeriodsAreHeld)
{
    ScopeFixture f;
    EXPECT_EQ(f.scope->GetPeriod(), 0.02f);
    EXPECT_EQ(f.scope->GetPeriodSamples(), 882);
    EXPECT_FALSE(f.scope->IsStepping());
    f.scope->UpdateViewFromModel(kSamplesId);
    EXPECT_EQ(f.scope->GetStreamBlock(), &f.block);
    EXPECT_EQ(f.scope->GetKeep(), 1768);
    EXPECT_TRUE(f.scope->IsStepping());

    // 1768 samples held: not yet.
    f.Write(1768);
    f.scope->Advance(0.1);
    f.scope->Step();
    EXPECT_EQ(f.scope->GetHeldSamples().size(), 1768u);
    EXPECT_EQ(f.scope->GetFramesDrawn(), 0u);

    // One more: a frame from the rising zero crossing, one period across the width.
    f.Write(1);
    f.scope->Advance(0.001);
    f.scope->Step();
    EXPECT_EQ(f.scope->GetHeldSamples().size(), 1769u);
    ASSERT_EQ(f.scope->GetFramesDrawn(), 1u);
    const std::vector<float>& frame = f.scope->GetDisplayBuffer();
    ASSERT_EQ(frame.size(), 100u);
    EXPECT_NEAR(frame[0], 0.0f, 0.02f) << "starts on the crossing";
    // 882 samples over 100 columns: column k shows sample 8.82 k past the trigger.
    for (int k : {3, 17, 50}) {
        SCOPED_TRACE(k);
        const float phase = 2.0f * 3.14159265f * std::fmod(8.82f * static_cast<float>(k), 100.0f) / 100.0f;
        EXPECT_NEAR(frame[static_cast<size_t>(k)], 0.5f * std::sin(phase), 0.02f);
    }
}

TEST(Oscilloscope, PeriodsFromTheNotesFrequencies)
{
    const struct { std::vector<float> hz; float period; } rows[] = {
        {{440.0f}, 1.0f / 440.0f},
        {{100.0f, 200.0f}, 0.01f},  // 1/200 divides 1/100
        {{200.0f, 100.0f, 400.0f}, 0.01f},
        {{10.0f}, 0.08f},           // 0.1 s capped
        {{0.0f, -5.0f}, 0.0f},      // none positive
        {{}, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.hz.size() << " notes, first " << (row.hz.empty() ? 0 : row.hz[0]));
        EXPECT_FLOAT_EQ(Oscilloscope::DisplayPeriod(row.hz), row.period);
    }
}

TEST(Oscilloscope, TwoNotesThatDoNotDivideCombineIntoWholeCycles)
{
    // P0 = 1/100, P1 = 1/130: c = fmod(P0, P1) = 0.0023077 (< P1 / 2), so d = c;
    // k = ceil((0.0023077 - 0.0005) x 20 x 130) = ceil(4.7) = 5; P0 = 0.01 + 5 / 130.
    EXPECT_NEAR(Oscilloscope::DisplayPeriod({100.0f, 130.0f}), 0.01f + 5.0f / 130.0f, 1e-6f);
    // Within 5 % of P0 nothing is added: 1/100 and 1/99.9.
    EXPECT_FLOAT_EQ(Oscilloscope::DisplayPeriod({99.9f, 100.0f}), 1.0f / 99.9f);
}

TEST(Oscilloscope, NewFrequenciesSetThePeriodAtTheNextStepAndNoneKeepIt)
{
    ScopeFixture f;
    f.scope->UpdateViewFromModel(kSamplesId);
    f.SetFrequencies({440.0f, 0.0f, 0.0f, 0.0f});
    f.scope->Step();
    EXPECT_FLOAT_EQ(f.scope->GetPeriod(), 1.0f / 440.0f);
    EXPECT_EQ(f.scope->GetPeriodSamples(), 100);
    EXPECT_EQ(f.scope->GetKeep(), 204);
    f.SetFrequencies({0.0f, 0.0f, 0.0f, 0.0f});
    f.scope->Step();
    EXPECT_EQ(f.scope->GetPeriodSamples(), 100);
    f.SetFrequencies({100.0f, 200.0f, 0.0f, 0.0f, 50.0f}); // a fifth value is beyond the four slots
    f.scope->Step();
    EXPECT_FLOAT_EQ(f.scope->GetPeriod(), 0.01f);
    EXPECT_EQ(f.scope->GetPeriodSamples(), 441);
}

TEST(Oscilloscope, TriggersOnTheCrossingOfZeroOrOfAOneSidedSignalsMiddle)
{
    const auto wave = [](float offset, float amplitude) {
        std::vector<float> s(200);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = offset + amplitude * std::sin(2.0f * 3.14159265f * (static_cast<float>(i) + 0.5f) / 100.0f + 2.0f);
        return s;
    };
    // sin(2 pi (i + 0.5) / 100 + 2) rises through 0 near i = 67.7 and falls near i = 17.7.
    const struct { float offset, amplitude, at; } rows[] = {
        {0.0f, 0.5f, 67.67f},   // around 0: the rising zero crossing
        {0.5f, 0.3f, 67.67f},   // between 0.2 and 0.8: rising through 0.5
        {-0.5f, 0.3f, 17.67f},  // between -0.8 and -0.2: falling through -0.5
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset);
        EXPECT_NEAR(Oscilloscope::FindTrigger(wave(row.offset, row.amplitude), 0), row.at, 0.05f);
    }
    EXPECT_NEAR(Oscilloscope::FindTrigger(wave(0.0f, 0.5f), 100), 167.67f, 0.05f) << "from the search start";
    EXPECT_EQ(Oscilloscope::FindTrigger(std::vector<float>(50, 0.0f), 0), 0.0f) << "no crossing";
}

TEST(Oscilloscope, ALastingSilenceDrawsOneFlatFrameUntilHighlighted)
{
    ScopeFixture f;
    f.scope->UpdateViewFromModel(kSamplesId);
    std::vector<float> zeros(2000, 0.0f);
    for (int step = 0; step < 4; ++step) {
        f.fifo.Write(zeros.data(), zeros.size());
        f.scope->Advance(0.05);
        f.scope->Step();
    }
    EXPECT_EQ(f.scope->GetFramesDrawn(), 1u);
    EXPECT_EQ(f.scope->GetDisplayBuffer(), std::vector<float>(100, 0.0f));
    f.scope->SetHighlighted(true);
    f.fifo.Write(zeros.data(), zeros.size());
    f.scope->Advance(0.05);
    f.scope->Step();
    EXPECT_EQ(f.scope->GetFramesDrawn(), 2u);
    // Sound again: frames follow.
    f.Write(2000);
    f.scope->Advance(0.05);
    f.scope->Step();
    EXPECT_EQ(f.scope->GetFramesDrawn(), 3u);
}

TEST(Oscilloscope, AShortValueOrANullBlockLeavesItStopped)
{
    ScopeFixture f;
    f.generator.params[kSamplesId].block = nullptr;
    f.scope->UpdateViewFromModel(kSamplesId);
    EXPECT_FALSE(f.scope->IsStepping());
    EXPECT_EQ(f.scope->GetStreamBlock(), nullptr);
    f.generator.params[kSamplesId].isStream = false;
    f.generator.params[kSamplesId].values = {1.0f}; // 4 bytes
    f.scope->UpdateViewFromModel(kSamplesId);
    EXPECT_FALSE(f.scope->IsStepping());
}

TEST(Oscilloscope, TheCurveIsPaintedAroundTheCentreLineScaledByTheZoom)
{
    scopetest::DataGenerator generator;
    for (const float zoom : {1.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        SteppedScope scope("S", &generator, {1, 2});
        scope.setBounds(0, 0, 400, 60);
        scope.SetZoom(zoom);
        scope.Buffer().assign(400, 0.25f);
        juce::Image image(juce::Image::ARGB, 400, 60, true);
        juce::Graphics g(image);
        scope.PaintDrawables(g);
        // c = 30; y = 30 - trunc(30 x 0.25 x zoom): 23 at zoom 1, 15 at zoom 2.
        const int y = zoom == 1.0f ? 23 : 15;
        // Right of the texts, which end at x 310.
        EXPECT_EQ(image.getPixelAt(350, y).getARGB(), Oscilloscope::kCurveColour);
        EXPECT_EQ(image.getPixelAt(350, 30).getAlpha(), 0);
    }
}

// The rate and period texts lie in fixed boxes, x 10, y 10 and y 40, 300 x 30,
// in the font the graphics context holds when the scope paints.
TEST(Oscilloscope, TextsLieInFixedBoxesInTheContextsFont)
{
    scopetest::DataGenerator generator;
    SteppedScope scope("S", &generator, {1, 2});
    // Tall enough that the flat curve at its middle stays below the texts.
    scope.setBounds(0, 0, 400, 200);
    // The ink of the lines y from .. y to - 1 of a paint with the context in a font of that height.
    const auto ink = [&scope](float contextFontHeight, int yFrom, int yTo) {
        juce::Image image(juce::Image::ARGB, 400, 200, true);
        juce::Graphics g(image);
        g.setFont(juce::Font(contextFontHeight));
        scope.PaintDrawables(g);
        juce::Rectangle<int> bounds;
        for (int y = yFrom; y < yTo; ++y)
            for (int x = 0; x < 400; ++x)
                if (image.getPixelAt(x, y).getAlpha() > 0)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                              : bounds.getUnion(juce::Rectangle<int>(x, y, 1, 1));
        return bounds;
    };
    const struct { const char* name; int yFrom; int yTo; int boxTop; } lines[] = {{"rate", 0, 40, 10}, {"period", 40, 80, 40}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        const juce::Rectangle<int> small = ink(10.0f, line.yFrom, line.yTo);
        const juce::Rectangle<int> large = ink(20.0f, line.yFrom, line.yTo);
        ASSERT_FALSE(small.isEmpty());
        EXPECT_GE(small.getX(), 10);
        EXPECT_GE(small.getY(), line.boxTop);
        EXPECT_LE(small.getBottom(), line.boxTop + 30);
        EXPECT_GT(large.getWidth(), small.getWidth() * 3 / 2) << "the context's font sets the size";
    }
    // A rate too wide for its box in a large font ends in an ellipsis inside it.
    ASSERT_GT(juce::Font(28.0f).getStringWidthFloat("Sample rate : 0.000000 Hz"), 300.0f);
    EXPECT_LE(ink(28.0f, 0, 40).getRight(), 310);
    // The text drawable's font plays no part.
    const juce::Rectangle<int> before = ink(10.0f, 0, 40);
    scope.GetTextDrawable().SetFontSize(30.0f);
    EXPECT_EQ(ink(10.0f, 0, 40), before);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
