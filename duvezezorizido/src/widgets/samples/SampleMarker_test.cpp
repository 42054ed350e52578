#include "duvezezorizido/src/widgets/samples/SampleMarker.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/graphics/GLTestWindow_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/rolls/ZoomRuler.h"
#include "duvezezorizido/src/widgets/samples/SampleViewer.h"

#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kMarkerParams = R"(<multiple_params param="1"/><multiple_params param="2"/>)"
                                      R"(<multiple_params param="3"/><multiple_params param="4"/>)"
                                      R"(<multiple_params param="5"/><multiple_params param="9"/>)";

// A 200 x 100 marker over parameters 1 .. 5 named by their roles (9 has
// none), shown on the desktop, with a sample viewer of memory 0 and a zoom
// ruler whose signals the actions connect to it.
struct MarkerFixture
{
    explicit MarkerFixture(const std::string& attributes, const std::string& lengthSlot = "SampleLength")
        : tree(R"(<sampleviewer title="V" x="0" y="0" w="200" h="100" memory-index="0" listen-slot="0"/>)"
               R"(<zoomruler title="Z" x="0" y="100" w="200" h="20"/>)"
               R"(<samplemarker title="M" x="0" y="0" w="200" h="100" )"
               + attributes + ">" + kMarkerParams + "</samplemarker>")
    {
        const char* names[] = {"Sample Start", "Sample End", "Loop Start", "Loop End", "Loop Active"};
        const float values[] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
        for (int32_t id = 1; id <= 5; ++id) {
            tree.parameters.params[id].name = names[id - 1];
            tree.parameters.params[id].Set(values[id - 1], values[id - 1]);
        }
        tree.parameters.params[9].name = "Other";
        tree.builder.shared.sampleMemories.push_back(&memory);
        error = tree.Build();
        if (!error.empty())
            return;
        const auto actions = xml_tools::CreateDocumentFromString(
            R"(<actions><connect src="V" signal=")" + lengthSlot + R"(" dest="M" slot=")" + lengthSlot + R"("/>)"
            R"(<connect src="V" signal="ZoomChanged" dest="M" slot="NewZoom"/>)"
            R"(<connect src="Z" signal="ZoomChanged" dest="M" slot="NewZoom"/>)"
            R"(<connect src="Z" signal="ZoomChanged" dest="V" slot="NewZoom"/></actions>)",
            false);
        if (!tree.builder.BuildActionsNode(actions->root)) {
            error = "actions";
            return;
        }
        tree.Show();
        marker = &tree.As<SampleMarker>("M");
        for (int32_t id = 1; id <= 5; ++id)
            marker->UpdateViewFromModel(id);
    }
    // A sample of that many frames at 1000 Hz in the viewer's slot.
    void LoadFrames(int frames)
    {
        SampleData sample;
        sample.channelCount = 1;
        sample.sampleRate = 1000.0f;
        sample.length = frames;
        sample.channels[0].assign(static_cast<size_t>(frames), 0.25f);
        memory.SetSample(0, sample);
    }
    // The mouse moves over (x, y), presses, drags to toX and lets go, as the
    // window system reports it to the root's window.
    void Drag(float x, float y, float toX)
    {
        juce::ComponentPeer* peer = tree.root.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto send = [&](float atX, bool held) {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {atX, y},
                                   held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                                        : juce::ModifierKeys(),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   time += 400);
        };
        send(x, false);
        send(x, true);
        send((x + toX) / 2.0f, true);
        send(toX, true);
        send(toX, false);
    }
    float Param(int32_t id) { return tree.parameters.params[id].value; }

    MultiSampleMemory memory{0, 1};
    widgettest::BoundTree tree;
    std::string error;
    SampleMarker* marker = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace

TEST(SampleMarker, CreationNeedsParametersAndOneMinimumLoopWidth)
{
    struct Row
    {
        std::string xml;
        std::string error;
    };
    const Row rows[] = {
        {R"(<samplemarker title="M" w="10" h="10"/>)", "Missing parameters for component 'M' "},
        {R"(<samplemarker title="M" w="10" h="10" param="1" min-loop-w="4" min-loop-w-in-ms="2"/>)",
         "[SampleMarker] Attributesmin-loop-w and min-loop-w-in-ms are exclusive for component M"},
        {R"(<samplemarker title="M" w="10" h="10" param="1" min-loop-w="4"/>)", ""},
        {R"(<samplemarker title="M" w="10" h="10" param="1" min-loop-w="0/0"/>)",
         "M: min-loop-w is not finite or out of the integer range."},
        {R"(<samplemarker title="M" w="10" h="10" param="1" min-loop-w="10^20"/>)",
         "M: min-loop-w is not finite or out of the integer range."},
        {R"(<samplemarker title="M" w="10" h="10" param="1" min-loop-w-in-ms="10^39"/>)",
         "M: min-loop-w-in-ms is not finite or out of the float range."},
        {R"(<samplemarker title="M" w="10" h="10" param="1" marker-height-ratio="0/0"/>)",
         "M: marker-height-ratio is not finite or out of the float range."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        widgettest::BoundTree tree(row.xml);
        EXPECT_EQ(tree.Build(), row.error);
    }
}

TEST(SampleMarker, ParametersTakeTheirRolesByName)
{
    MarkerFixture fixture("");
    ASSERT_EQ(fixture.error, "");
    for (size_t role = 0; role < 5; ++role)
        EXPECT_EQ(fixture.marker->GetRoleParam(role), static_cast<int32_t>(role) + 1);
    EXPECT_EQ(fixture.marker->GetRoleParam(SampleMarker::kRoleTunePosition), -1);
    EXPECT_EQ(fixture.marker->GetRoleParam(SampleMarker::kRoleFeedback), -1);
}

// Titled "multiple_params" children reach the marker with their ids.
TEST(SampleMarker, TitledParametersKeepTheirDescriptions)
{
    widgettest::BoundTree tree(R"(<samplemarker title="M" w="10" h="10">)"
                               R"(<multiple_params param="1" title="Start of the sample"/>)"
                               R"(<multiple_params param="2" title="End of the sample"/></samplemarker>)");
    ASSERT_EQ(tree.Build(), "");
    const SampleMarker& marker = tree.As<SampleMarker>("M");
    EXPECT_EQ(marker.GetParamTitles(), (std::vector<std::string>{"Start of the sample", "End of the sample"}));
    ASSERT_EQ(marker.GetEntries().size(), 2u);
    EXPECT_EQ(marker.GetEntries()[0].paramId, 1);
    EXPECT_EQ(marker.GetEntries()[1].paramId, 2);
}

// The viewer's sample length sets the smallest loop: 20 samples of 200 are
// 0.1 of the sample, which the drags keep between the loop points.
TEST(SampleMarker, DraggedMarkersWriteTheirParametersAndKeepTheSmallestLoop)
{
    MarkerFixture fixture(R"(min-loop-w="20")");
    ASSERT_EQ(fixture.error, "");
    fixture.LoadFrames(200);
    ASSERT_FLOAT_EQ(fixture.marker->GetMinLoopWidth(), 0.1f);
    SampleMarker& marker = *fixture.marker;

    // The start flag at the top left, dragged to 60 %: the loop start is
    // pushed along and the loop end stays 0.1 ahead of it.
    fixture.Drag(3.0f, 4.0f, 120.0f);
    EXPECT_FLOAT_EQ(fixture.Param(1), 0.6f);
    EXPECT_FLOAT_EQ(fixture.Param(3), 0.6f);
    EXPECT_FLOAT_EQ(fixture.Param(4), 1.0f);
    EXPECT_FLOAT_EQ(marker.GetValue(SampleMarker::kSampleStart), 0.6f);

    // The loop end, near the bottom right, dragged onto the loop start: it
    // stops 0.1 after it.
    fixture.Drag(197.0f, 96.0f, 100.0f);
    EXPECT_NEAR(fixture.Param(4), 0.7f, 1e-6f);
    EXPECT_NEAR(marker.GetLoopLength(), 0.1f, 1e-6f);

    // The sample end dragged to the left pushes both loop points before it
    // and stops 0.1 after the sample start.
    fixture.Drag(197.0f, 4.0f, 20.0f);
    EXPECT_NEAR(fixture.Param(2), 0.7f, 1e-6f);
    EXPECT_NEAR(fixture.Param(4), 0.7f, 1e-6f);
    EXPECT_NEAR(fixture.Param(3), 0.6f, 1e-6f);

    // Away from every marker the hit test lets the press through.
    EXPECT_FALSE(marker.hitTest(60, 50));
    EXPECT_TRUE(marker.hitTest(121, 50)) << "within a marker's size of the sample start line";
    marker.mouseExit(widgettest::EventAt(marker, 60.0f, 50.0f));
    EXPECT_EQ(marker.GetActiveMarker(), SampleMarker::kNoMarker);
}

TEST(SampleMarker, WithPreservedLoopSizeTheLoopEndFollowsTheLoopStart)
{
    MarkerFixture fixture(R"(min-loop-w="20" preserve-loop-size="1")");
    ASSERT_EQ(fixture.error, "");
    fixture.LoadFrames(200);
    fixture.tree.parameters.params[4].value = 0.3f;
    fixture.marker->UpdateViewFromModel(4);
    ASSERT_FLOAT_EQ(fixture.marker->GetLoopLength(), 0.3f);
    fixture.Drag(3.0f, 96.0f, 100.0f);
    EXPECT_FLOAT_EQ(fixture.Param(3), 0.5f);
    EXPECT_FLOAT_EQ(fixture.Param(4), 0.8f);
    // Until the loop end reaches the sample end.
    fixture.Drag(101.0f, 96.0f, 180.0f);
    EXPECT_FLOAT_EQ(fixture.Param(4), 1.0f);
    EXPECT_FLOAT_EQ(fixture.Param(3), 0.9f);
}

// Model writes and "MarkerChanged" keep the order too; "DeactivateConstraints" stops them.
TEST(SampleMarker, ValuesFromTheModelAndTheSlotsAreKeptInOrder)
{
    MarkerFixture fixture(R"(min-loop-w-in-ms="10")", "SampleLengthAndSR");
    ASSERT_EQ(fixture.error, "");
    fixture.LoadFrames(100); // 10 ms of 100 ms
    ASSERT_FLOAT_EQ(fixture.marker->GetMinLoopWidth(), 0.1f);
    fixture.tree.parameters.params[2].value = 0.05f;
    fixture.marker->UpdateViewFromModel(2);
    EXPECT_FLOAT_EQ(fixture.Param(2), 0.1f) << "the sample end is written back after the smallest width";
    EXPECT_FLOAT_EQ(fixture.Param(4), 0.1f);
    EXPECT_FLOAT_EQ(fixture.Param(3), 0.0f);

    auto changed = fixture.marker->GetSlotAs<void(int, float)>("MarkerChanged");
    auto off = fixture.marker->GetSlotAs<void()>("DeactivateConstraints");
    ASSERT_TRUE(changed.has_value() && off.has_value());
    (*changed)(1, 0.5f);
    EXPECT_FLOAT_EQ(fixture.Param(1), 0.0f) << "0.5 is cut to end - width and written";
    EXPECT_FLOAT_EQ(fixture.marker->GetValue(SampleMarker::kSampleStart), 0.0f);
    (*off)();
    (*changed)(2, 0.9f);
    EXPECT_FLOAT_EQ(fixture.marker->GetValue(SampleMarker::kSampleEnd), 0.1f);
}

// The viewer's new sample and the ruler's drags reach the marker's zoom:
// its markers then sit where the visible window puts them.
TEST(SampleMarker, TheZoomFollowsTheViewerAndTheRuler)
{
    MarkerFixture fixture("");
    ASSERT_EQ(fixture.error, "");
    ZoomRuler& ruler = fixture.tree.As<ZoomRuler>("Z");
    ruler.NewZoom(0.5, 0.25);
    ruler.mouseDoubleClick(widgettest::EventAt(ruler, 10.0f, 10.0f)); // reset, announced
    EXPECT_FLOAT_EQ(fixture.marker->GetZoomWidth(), 1.0f);
    // Dragging down by 100 pixels zooms in around the press point (the middle).
    ruler.mouseDown(widgettest::EventAt(ruler, 100.0f, 0.0f));
    ruler.mouseDrag(widgettest::DragEventAt(ruler, 100.0f, 0.0f, 100.0f, 100.0f));
    ruler.mouseUp(widgettest::DragEventAt(ruler, 100.0f, 0.0f, 100.0f, 100.0f));
    EXPECT_FLOAT_EQ(fixture.marker->GetZoomWidth(), 0.5f);
    EXPECT_FLOAT_EQ(fixture.marker->GetZoomStart(), 0.25f);
    SampleViewer& viewer = fixture.tree.As<SampleViewer>("V");
    EXPECT_DOUBLE_EQ(viewer.GetZoomStart(), 0.25);
    EXPECT_DOUBLE_EQ(viewer.GetZoomEnd(), 0.75);
    EXPECT_FLOAT_EQ(fixture.marker->PixelOf(0.5f), 100.0f);
    EXPECT_FLOAT_EQ(fixture.marker->GetShape(SampleMarker::kSampleEnd)[0].first, 300.0f);

    // A new sample shows it whole again.
    fixture.LoadFrames(50);
    EXPECT_FLOAT_EQ(fixture.marker->GetZoomWidth(), 1.0f);
    EXPECT_FLOAT_EQ(fixture.marker->GetZoomStart(), 0.0f);
    EXPECT_FLOAT_EQ(fixture.marker->GetShape(SampleMarker::kSampleEnd)[0].first, 200.0f);
}

// A double click puts the hovered marker back to its parameter's default;
// hidden loop markers of an inactive loop are not hit, and the loop takes
// the sample's ends when it is switched on after a move while off.
TEST(SampleMarker, DoubleClicksAndTheInactiveLoop)
{
    MarkerFixture fixture(R"(hide-loop-markers-when-unactive="1")");
    ASSERT_EQ(fixture.error, "");
    SampleMarker& marker = *fixture.marker;
    fixture.Drag(3.0f, 4.0f, 60.0f);
    EXPECT_FLOAT_EQ(fixture.Param(1), 0.3f);
    EXPECT_FLOAT_EQ(fixture.Param(3), 0.3f) << "the loop start is pushed";
    marker.mouseMove(widgettest::EventAt(marker, 62.0f, 4.0f));
    marker.mouseDoubleClick(widgettest::EventAt(marker, 62.0f, 4.0f, 2));
    EXPECT_FLOAT_EQ(fixture.Param(1), 0.0f) << "the default";

    fixture.tree.parameters.params[5].value = 0.0f;
    marker.UpdateViewFromModel(5);
    EXPECT_EQ(marker.HitMarker(61.0f, 96.0f), SampleMarker::kNoMarker) << "the hidden loop start";
    EXPECT_EQ(marker.HitMarker(1.0f, 96.0f), SampleMarker::kSampleStart) << "sample markers only";
    fixture.Drag(3.0f, 4.0f, 100.0f);
    EXPECT_FLOAT_EQ(fixture.Param(3), 0.5f);
    fixture.tree.parameters.params[5].value = 1.0f;
    marker.UpdateViewFromModel(5);
    EXPECT_FLOAT_EQ(fixture.Param(3), 0.5f);
    EXPECT_FLOAT_EQ(fixture.Param(4), 1.0f);
    EXPECT_FLOAT_EQ(marker.GetValue(SampleMarker::kLoopStart), 0.5f);
}

// Over black: the shade outside the sample, the loop fill between the loop
// points and the start marker's bar in its colour.
// A zoom width of 0 or NaN from "NewZoom" places no marker: nothing is drawn.
// Collapsed flags (no zoom width, or no height for them) take no press.
TEST(SampleMarker, CollapsedFlagsHitNothing)
{
    MarkerFixture fixture("");
    ASSERT_EQ(fixture.error, "");
    fixture.LoadFrames(200);
    SampleMarker& marker = *fixture.marker;
    ASSERT_TRUE(marker.hitTest(3, 4)) << "the start flag";
    marker.NewZoom(0.0, 0.0);
    const std::pair<int, int> presses[] = {{3, 4}, {60, 50}, {150, 90}, {0, 0}};
    for (const auto& [x, y] : presses)
        EXPECT_FALSE(marker.hitTest(x, y)) << x << "," << y;

    MarkerFixture flat(R"(marker-height-ratio="0")");
    ASSERT_EQ(flat.error, "");
    flat.LoadFrames(200);
    for (const auto& [x, y] : presses)
        EXPECT_FALSE(flat.marker->hitTest(x, y)) << x << "," << y;
}

TEST(SampleMarker, AZoomWithoutWidthDrawsNothing)
{
    gltest::GLWindow window;
    ASSERT_TRUE(window.Ready()) << "no OpenGL context on the test display";
    widgettest::BoundTree tree(std::string(R"(<samplemarker title="M" x="0" y="0" w="64" h="64")"
                                           R"( sample-marker-color="FF00FF00" loop-fill-color="FF0000FF">)")
                               + kMarkerParams + "</samplemarker>");
    ASSERT_EQ(tree.Build(), "");
    SampleMarker& marker = tree.As<SampleMarker>("M");
    for (const double width : {0.0, std::nan("")}) {
        SCOPED_TRACE(width);
        marker.NewZoom(1.0, 0.0);
        marker.NewZoom(width, 0.0);
        EXPECT_FALSE(marker.ShowsZoom());
        for (int32_t k = SampleMarker::kSampleStart; k <= SampleMarker::kLoopEnd; ++k)
            for (const auto& [x, y] : marker.GetShape(k))
                EXPECT_TRUE(x == 0.0f && y == 0.0f) << k;
        int drawn = 0;
        ASSERT_TRUE(window.Run([&] {
            gltest::GLWindow::Clear();
            marker.RenderOwnOpenGL();
            for (int x = 0; x < 64; x += 3)
                drawn += (gltest::GLWindow::Pixel(x, 32).getARGB() & 0x00FFFFFFu) != 0u ? 1 : 0;
        }));
        EXPECT_EQ(drawn, 0);
    }
}

TEST(SampleMarker, TheOpenGLPassShadesOutsideTheSampleAndFillsTheLoop)
{
    gltest::GLWindow window;
    ASSERT_TRUE(window.Ready()) << "no OpenGL context on the test display";
    widgettest::BoundTree tree(std::string(R"(<samplemarker title="M" x="0" y="0" w="64" h="64")"
                                           R"( sample-marker-color="FF00FF00" loop-fill-color="FF0000FF">)")
                               + kMarkerParams + R"(<multiple_params param="6"/></samplemarker>)");
    const char* names[] = {"Sample Start", "Sample End", "Loop Start", "Loop End", "Loop Active", "Feedback"};
    const float values[] = {0.25f, 0.75f, 0.4f, 0.6f, 1.0f, 1.0f};
    for (int32_t id = 1; id <= 6; ++id) {
        tree.parameters.params[id].name = names[id - 1];
        tree.parameters.params[id].value = values[id - 1];
    }
    ASSERT_EQ(tree.Build(), "");
    SampleMarker& marker = tree.As<SampleMarker>("M");
    for (int32_t id = 1; id <= 6; ++id)
        marker.UpdateViewFromModel(id);
    std::map<std::string, juce::Colour> seen;
    ASSERT_TRUE(window.Run([&] {
        gltest::GLWindow::Clear();
        marker.RenderOwnOpenGL();
        seen["outside"] = gltest::GLWindow::Pixel(5, 32);
        seen["sample"] = gltest::GLWindow::Pixel(21, 32);
        seen["loop"] = gltest::GLWindow::Pixel(32, 32);
        seen["start bar"] = gltest::GLWindow::Pixel(16, 32);
        seen["playback"] = gltest::GLWindow::Pixel(57, 32);
    }));
    // Light grey at alpha 51 over black; a playback position of 1 draws no bar.
    EXPECT_EQ(seen["playback"], seen["outside"]);
    EXPECT_NEAR(seen["outside"].getRed(), 0xD3 * 51 / 255, 2);
    EXPECT_EQ(seen["outside"].getRed(), seen["outside"].getBlue());
    EXPECT_EQ(seen["sample"].getARGB() & 0x00FFFFFFu, 0u);
    EXPECT_EQ(seen["loop"].getARGB() & 0x00FFFFFFu, 0x0000FFu);
    EXPECT_EQ(seen["start bar"].getARGB() & 0x00FFFFFFu, 0x00FF00u);

    // The colours as run-time attributes: a marker colour sets its pair.
    const AttributesDescription& attributes = marker.DescribeAttributes();
    attributes.GetAttribute("sample-marker-color").setter(marker, AttributeValue(juce::Colour(0xFFFF0000u)));
    attributes.GetAttribute("loop-fill-color").setter(marker, AttributeValue(juce::Colour(0xFF00FFFFu)));
    EXPECT_EQ(marker.GetMarkerColour(SampleMarker::kSampleEnd), 0xFFFF0000u);
    EXPECT_EQ(marker.GetMarkerColour(SampleMarker::kLoopStart), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<juce::Colour>(attributes.GetAttribute("loop-fill-color").getter(marker)).getARGB(),
              0xFF00FFFFu);
    ASSERT_TRUE(window.Run([&] {
        gltest::GLWindow::Clear();
        marker.RenderOwnOpenGL();
        seen["loop"] = gltest::GLWindow::Pixel(32, 32);
        seen["start bar"] = gltest::GLWindow::Pixel(16, 32);
    }));
    EXPECT_EQ(seen["loop"].getARGB() & 0x00FFFFFFu, 0x00FFFFu);
    EXPECT_EQ(seen["start bar"].getARGB() & 0x00FFFFFFu, 0xFF0000u);

    // Between the ends the playback bar shows in the start marker's colour at alpha 204.
    tree.parameters.params[6].value = 0.9f;
    marker.UpdateViewFromModel(6);
    ASSERT_TRUE(window.Run([&] {
        gltest::GLWindow::Clear();
        marker.RenderOwnOpenGL();
        seen["playback"] = gltest::GLWindow::Pixel(57, 32);
    }));
    EXPECT_NEAR(seen["playback"].getRed(), 204 + (255 - 204) * 0xD3 * 51 / 255 / 255, 3);
    EXPECT_LT(seen["playback"].getGreen(), 20);
}

} // namespace Vellmar::DuveZezorizIdo
