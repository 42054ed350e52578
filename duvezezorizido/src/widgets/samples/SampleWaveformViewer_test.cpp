/*
 * Tests the viewer from two sides: ComputeDisplayData is called directly on ramps whose values are
 * known in advance, and a viewer built from markup is taken through a path change, its grow-in and
 * a click. The fixture writes the signals it listens to into one list of strings, so a test
 * compares their order and arguments in one go. The timer callbacks are called by hand, so a load
 * or an animation step happens exactly where the test asks for it.
 */
#include "duvezezorizido/src/widgets/samples/SampleWaveformViewer.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/samples/SampleFileTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Sample i is i / count - 0.5, so a value gives away its index: of 100 samples the first is -0.5,
// sample 50 is 0 and the last is 0.49. Because the ramp only rises, the lowest sample of a stretch
// is its first and the highest its last.
std::vector<float> WaveformRamp(size_t count)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<float>(i) / static_cast<float>(count) - 0.5f;
    return samples;
}

// A 100 x 40 viewer of the path in data parameter 7, reading WAV files.
struct WaveformFixture
{
    WaveformFixture() : tree(R"(<samplewaveformviewer title="Wave" x="0" y="0" w="100" h="40" param="7"/>)")
    {
        tree.parameters.params[7].data.emplace(64, '\0');
        tree.builder.shared.sampleFileReaders = [] { return std::make_unique<samplestest::WavReader>(); };
        error = tree.Build(false);
        // After a failed build viewer stays null and nothing is connected, so a test has to check
        // error before it touches the viewer.
        if (!error.empty())
            return;
        viewer = &tree.As<SampleWaveformViewer>("Wave");
        viewer->GetSignalAs<void(double, double)>("ZoomChanged")->connect([this](double width, double start) {
            events.push_back("zoom " + std::to_string(width) + " " + std::to_string(start));
        });
        viewer->GetSignalAs<void(int)>("SampleLength")->connect([this](int frames) {
            events.push_back("length " + std::to_string(frames));
        });
        viewer->GetSignalAs<void(int)>("EmptySample")->connect([this](int empty) {
            events.push_back("empty " + std::to_string(empty));
        });
        viewer->GetSignalAs<void()>("ClickOnEmptyWaveform")->connect([this] { events.push_back("click"); });
        tree.Init();
    }
    // The host sets the path; the load runs on the next tick.
    void SetPath(const std::string& path)
    {
        std::vector<char>& data = *tree.parameters.params[7].data;
        // The whole buffer is zeroed first, or the tail of a longer earlier path would remain
        // behind a shorter new one.
        std::fill(data.begin(), data.end(), '\0');
        std::copy(path.begin(), path.end(), data.begin());
        viewer->UpdateViewFromModel(7);
        viewer->timerCallback(SampleWaveformViewer::kLoadTimer);
    }

    testsupport::TempFolder folder;
    // Declared before tree and so destroyed after it: the connected handlers write here, and the
    // list outlives the widgets that call them.
    std::vector<std::string> events;
    widgettest::BoundTree tree;
    std::string error;
    SampleWaveformViewer* viewer = nullptr;
};

} // namespace

// W visible samples are drawn point by point, W + 1 as W - 1 columns.
TEST(SampleWaveformViewer, TheWidthChoosesPointsOrColumns)
{
    struct Row
    {
        size_t samples;
        int width;
        bool pointMode;
        size_t entries;
    };
    // A single sample still gives two points, enough for a line, and a width of 1 gives 1 - 1 = 0
    // columns.
    const Row rows[] = {{100, 100, true, 100}, {101, 100, false, 99}, {1, 100, true, 2}, {50, 1, false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.samples);
        SampleWaveformViewer::DisplayData data;
        SampleWaveformViewer::ComputeDisplayData(WaveformRamp(row.samples), row.width, 0.0, 1.0, 0.0, 1.0, data);
        EXPECT_EQ(data.pointMode, row.pointMode);
        EXPECT_EQ(row.pointMode ? data.points.size() : data.columnTop.size(), row.entries);
    }
    SampleWaveformViewer::DisplayData points;
    SampleWaveformViewer::ComputeDisplayData(WaveformRamp(100), 100, 0.0, 1.0, 0.0, 1.0, points);
    EXPECT_FLOAT_EQ(points.points.front().first, 0.0f);
    EXPECT_FLOAT_EQ(points.points.front().second, 0.5f); // drawn downwards
    EXPECT_FLOAT_EQ(points.points.back().first, 101.0f); // the last point reaches past the edge

    // Half the sample from a quarter: samples 99 .. 297 of 400 in 99 columns.
    SampleWaveformViewer::DisplayData zoomed;
    SampleWaveformViewer::ComputeDisplayData(WaveformRamp(400), 100, 0.0, 1.0, 0.25, 0.75, zoomed);
    ASSERT_EQ(zoomed.columnTop.size(), 99u);
    // With y negated, a column's bottom is its lowest sample. On the rising ramp that is sample 99
    // for the first column, at 0.2525, while the top of the last column is sample 297, at -0.2425.
    EXPECT_NEAR(zoomed.columnBottom.front(), -(99.0f / 400.0f - 0.5f), 1e-6);
    EXPECT_NEAR(zoomed.columnTop.back(), -(297.0f / 400.0f - 0.5f), 1e-6);
}

// A zoom window from before the samples shows them from the first; one from
// past them, or that is no number, shows none and nothing is read outside.
TEST(SampleWaveformViewer, AWindowStartingOutsideTheSamplesReadsNoneOfTheirOutside)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        double zoomStart;
        double zoomEnd;
        bool shown;
        float firstValue; // drawn downwards: -(sample)
    };
    // 100 samples, 50 of them visible over 100 pixels: point mode.
    const Row rows[] = {{0.5, 1.0, true, 0.0f},  {-0.25, 0.25, true, 0.5f}, {1.0, 1.5, false, 0.0f},
                        {3.0, 3.5, false, 0.0f}, {nan, 0.5, false, 0.0f}, {0.0, nan, false, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.zoomStart);
        SampleWaveformViewer::DisplayData data;
        SampleWaveformViewer::ComputeDisplayData(WaveformRamp(100), 100, 0.0, 1.0, row.zoomStart, row.zoomEnd, data);
        EXPECT_TRUE(data.pointMode);
        ASSERT_EQ(!data.points.empty(), row.shown);
        if (row.shown) {
            // A start of 0.5 begins with sample 50, whose value is 0; a start of -0.25 begins with
            // sample 0, whose -0.5 is drawn at 0.5.
            EXPECT_FLOAT_EQ(data.points.front().second, row.firstValue);
            EXPECT_LE(data.points.size(), 52u);
        }
    }
}

TEST(SampleWaveformViewer, APathIsLoadedOnceOnTheNextTick)
{
    WaveformFixture fixture;
    ASSERT_EQ(fixture.error, "");
    // 101 samples are one too many for point mode at 100 pixels, so this load has to end in
    // columns.
    const std::string path = samplestest::WriteWav(fixture.folder.path + "/wave.wav", WaveformRamp(101), 1000.0);
    fixture.events.clear();
    fixture.SetPath(path);
    EXPECT_EQ(fixture.viewer->GetSamples().size(), 101u);
    EXPECT_EQ(fixture.viewer->GetLoadedPath(), path);
    EXPECT_FALSE(fixture.viewer->GetDisplayData().pointMode);
    EXPECT_EQ(fixture.events,
              (std::vector<std::string>{"empty 0", "zoom 1.000000 0.000000", "length 101", "zoom 1.000000 0.000000"}));
    // The height grows in from 0 over eleven ticks.
    EXPECT_FLOAT_EQ(fixture.viewer->GetAmplitudeScale(), 0.0f);
    fixture.viewer->timerCallback(SampleWaveformViewer::kAnimationTimer);
    EXPECT_NEAR(fixture.viewer->GetAmplitudeScale(), 0.0f, 1e-6);
    fixture.viewer->timerCallback(SampleWaveformViewer::kAnimationTimer);
    EXPECT_NEAR(fixture.viewer->GetAmplitudeScale(), 0.317f, 5e-4);
    // Nine ticks after the two above make the eleven.
    for (int tick = 0; tick < 9; ++tick)
        fixture.viewer->timerCallback(SampleWaveformViewer::kAnimationTimer);
    EXPECT_FLOAT_EQ(fixture.viewer->GetAmplitudeScale(), 1.0f);

    fixture.events.clear();
    // The same path again sends only the empty flag; the absent length and zoom signals show that
    // the file was not loaded a second time.
    fixture.SetPath(path);
    EXPECT_EQ(fixture.events, std::vector<std::string>{"empty 0"});

    fixture.events.clear();
    fixture.SetPath("");
    fixture.viewer->mouseDown(widgettest::EventAt(*fixture.viewer, 5.0f, 5.0f));
    EXPECT_EQ(fixture.events, (std::vector<std::string>{"empty 1", "click"}));
    EXPECT_TRUE(fixture.viewer->GetSamples().empty());
}

} // namespace Vellmar::DuveZezorizIdo
