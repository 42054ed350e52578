/*
 * Checks the sample viewer from its XML attributes down to the drawn pixels. ViewerFixture builds
 * a widget tree around a memory with two slots, and Listen records a viewer's signals as text in
 * the order they arrive, so that a test can compare whole sequences. The tests drive the viewer
 * through SetSample, NewZoom and its named slots, then read back its slot, peaks, polygon and
 * colour. The last test also needs a working OpenGL context.
 */
#include "duvezezorizido/src/widgets/samples/SampleViewer.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/graphics/GLTestWindow_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using gltest::GLWindow;

SampleData ViewerSample(std::vector<float> left, float rate = 1000.0f)
{
    SampleData sample;
    sample.channelCount = 1;
    sample.sampleRate = rate;
    // The length is taken before the move below, which hands the samples of left over to the
    // channel.
    sample.length = static_cast<int64_t>(left.size());
    sample.channels[0] = std::move(left);
    return sample;
}

// Memory 3 of two slots under the widgets of the XML, with what their
// length and zoom signals said.
struct ViewerFixture
{
    // The memory is registered before Build, because the viewers look theirs up by index while the
    // tree is being built.
    explicit ViewerFixture(const std::string& xml) : tree(xml)
    {
        tree.builder.shared.sampleMemories.push_back(&memory);
        error = tree.Build();
    }
    // Records four signals of one viewer in heard. Only what is sent after this call is recorded,
    // so it comes before the action under test. std::to_string writes six decimals, which is why
    // the expected texts read "1.000000".
    template <typename T>
    T& Listen(const std::string& name)
    {
        T& viewer = tree.As<T>(name);
        viewer.template GetSignalAs<void(double, double)>("ZoomChanged")->connect([this](double w, double s) {
            heard.push_back("zoom " + std::to_string(w) + " " + std::to_string(s));
        });
        viewer.template GetSignalAs<void(double)>("LengthChanged")->connect([this](double seconds) {
            heard.push_back("seconds " + std::to_string(seconds));
        });
        viewer.template GetSignalAs<void(int)>("SampleLength")->connect([this](int frames) {
            heard.push_back("frames " + std::to_string(frames));
        });
        viewer.template GetSignalAs<void(double, double)>("SampleLengthAndSR")->connect([this](double f, double r) {
            heard.push_back("frames " + std::to_string(f) + " at " + std::to_string(r));
        });
        return viewer;
    }

    // Declared before tree and so destroyed after it: the widgets never outlive the memory they
    // were given.
    MultiSampleMemory memory{3, 2};
    widgettest::BoundTree tree;
    std::string error;
    std::vector<std::string> heard;
};

} // namespace

TEST(SampleViewer, TheListenedSlotIsRequiredAndReadAsAllOrAnExpression)
{
    struct Row
    {
        const char* attributes;
        std::string error;
        uint64_t slot;
    };
    // 2 - 1.5 + 0.9 is 1.4, which is cut to slot 1. The fourth row shows that a viewer may do
    // without a memory-index, while the first shows that it needs a listen-slot.
    const Row rows[] = {
        {R"(memory-index="3")", "Attribute (listen-slot) required not defined", 0},
        {R"(memory-index="3" listen-slot="all")", "", MultiSampleMemory::kAllSlots},
        {R"(memory-index="3" listen-slot="2 - 1.5 + 0.9")", "", 1},
        {R"(listen-slot="1")", "", 1},
        // Truncated: -1 is every slot, as "all"; -0.5 is slot 0.
        {R"(listen-slot="0 - 1")", "", MultiSampleMemory::kAllSlots},
        {R"(listen-slot="0 - 0.5")", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        ViewerFixture fixture(std::string(R"(<sampleviewer title="V" x="0" y="0" w="64" h="64" )") + row.attributes
                              + "/>");
        EXPECT_EQ(fixture.error, row.error);
        // A row that expects an error ends here, as the lookup below needs a viewer that was
        // built.
        if (!row.error.empty())
            continue;
        EXPECT_EQ(fixture.tree.As<SampleViewer>("V").GetListenSlot(), row.slot);
    }
}

// The builder finds a view's memory by its "memory-index", written on the
// element or on its predefined style; an index no memory has gives none.
TEST(SampleViewer, TheBuilderFindsTheMemoryOfTheIndexOnTheElementOrItsStyle)
{
    MultiSampleMemory other{5, 1};
    const std::unique_ptr<xml_tools::XmlDocument> elements = xml_tools::CreateDocumentFromString(
        R"(<e><v memory-index="3"/><v memory-index="10 / 2"/><v predefined-style="S"/><v memory-index="4"/>)"
        R"(<v predefined-style="S" memory-index="5"/><v/><v memory-index="2147483648"/>)"
        R"(<v memory-index="0/0"/><v memory-index="0 - 10^20"/></e>)",
        false);
    const std::unique_ptr<xml_tools::XmlDocument> style =
        xml_tools::CreateDocumentFromString(R"(<predefined-style title="S" memory-index="3"/>)", false);
    ViewerFixture fixture(R"(<sampleviewer title="V" x="0" y="0" w="64" h="64" memory-index="3" listen-slot="0"/>)");
    UIBuilder& builder = fixture.tree.builder;
    builder.shared.sampleMemories.push_back(&other);
    builder.shared.predefinedStyles.emplace("S", style->root);
    // One row per child of the document above, in the same order, so a new element needs its row
    // at the same place. 10 / 2 gives index 5, the other memory. The fifth element has both a
    // style with 3 and its own 5, and its own wins. Index 4 belongs to no memory, which is a null
    // result without an error. 2147483648 is one more than the largest int, 0/0 is no number.
    const struct
    {
        MultiSampleMemory* memory;
        std::string error;
    } rows[] = {
        {&fixture.memory, ""},
        {&other, ""},
        {&fixture.memory, ""},
        {nullptr, ""},
        {&other, ""},
        {nullptr, "Attribute (memory-index) required not defined"},
        {nullptr, ": attribute memory-index too big: 2147483648.000000 (max 2147483647.000000)"},
        {nullptr, "attribute memory-index is not finite or out of the integer range."},
        {nullptr, "attribute memory-index is not finite or out of the integer range."},
    };
    const xml_tools::Node* element = elements->root->first_node();
    for (const auto& row : rows) {
        ASSERT_NE(element, nullptr);
        SCOPED_TRACE(xml_tools::NodeToString(element));
        // Stays null when the call throws, so the comparison after the catch holds for the error
        // rows too.
        MultiSampleMemory* found = nullptr;
        try {
            found = FindSampleMemory(element, builder.shared);
            // Reached only if nothing was thrown, so a row that expects an error fails here when
            // none comes.
            EXPECT_EQ(row.error, "");
        } catch (const CException& exception) {
            EXPECT_EQ(testsupport::MessageOf(exception), row.error);
        }
        EXPECT_EQ(found, row.memory);
        element = element->next_sibling();
    }
}

TEST(SampleViewer, ANewSampleInTheSlotResetsTheZoomAndAnnouncesItsLength)
{
    ViewerFixture fixture(R"(<sampleviewer title="V" x="0" y="0" w="64" h="64" memory-index="3" listen-slot="1"/>)");
    ASSERT_EQ(fixture.error, "");
    SampleViewer& viewer = fixture.Listen<SampleViewer>("V");
    // Moves the zoom away from its default, so that the reset below is visible. The check for
    // silence that follows covers this call as well: NewZoom must not send ZoomChanged back.
    viewer.NewZoom(0.5, 0.25);
    fixture.memory.SetSample(0, ViewerSample({0.5f}));
    EXPECT_TRUE(fixture.heard.empty()) << "another slot";
    // 500 frames at 1000 per second last 0.5 seconds. The order of the four texts is part of the
    // check: the zoom reset comes first, then the lengths.
    fixture.memory.SetSample(1, ViewerSample(std::vector<float>(500, 0.1f), 1000.0f));
    EXPECT_EQ(fixture.heard, (std::vector<std::string>{"zoom 1.000000 0.000000", "seconds 0.500000", "frames 500",
                                                       "frames 500.000000 at 1000.000000"}));
    EXPECT_EQ(viewer.GetZoomStart(), 0.0);
    EXPECT_EQ(viewer.GetZoomEnd(), 1.0);

    // An empty slot: no duration.
    fixture.heard.clear();
    // A default SampleData has no frames. The "seconds" text is missing from the expected list,
    // while both frame signals still arrive, the second with a rate of 1.
    fixture.memory.SetSample(1, SampleData{});
    EXPECT_EQ(fixture.heard,
              (std::vector<std::string>{"zoom 1.000000 0.000000", "frames 0", "frames 0.000000 at 1.000000"}));

    // "ListenSlot" shows the other slot's sample at once.
    fixture.heard.clear();
    // Slot 0 still holds the single sample set earlier, which no one heard then: 1 frame at 1000
    // per second is 0.001 seconds.
    auto listen = viewer.GetSlotAs<void(int)>("ListenSlot");
    ASSERT_TRUE(listen.has_value());
    (*listen)(0);
    EXPECT_EQ(fixture.heard, (std::vector<std::string>{"zoom 1.000000 0.000000", "seconds 0.001000", "frames 1",
                                                       "frames 1.000000 at 1000.000000"}));
    fixture.heard.clear();
    fixture.memory.SetSample(1, ViewerSample({0.5f}));
    EXPECT_TRUE(fixture.heard.empty()) << "the old slot is no longer heard";
}

// Two samples per pixel give each pixel their minimum and maximum; a zoom to
// the middle half shows samples 32 .. 95 of 128 one per pixel; past the
// samples per pixel, the values between samples are interpolated.
TEST(SampleViewer, ThePeaksHoldTheSmallestAndLargestSampleOfEachPixel)
{
    ViewerFixture fixture(R"(<sampleviewer title="V" x="0" y="0" w="64" h="40" memory-index="3" listen-slot="0"/>)");
    ASSERT_EQ(fixture.error, "");
    SampleViewer& viewer = fixture.tree.As<SampleViewer>("V");
    std::vector<float> ramp(128);
    // Even samples are positive and odd ones negative, both growing with the index. Pixel j covers
    // samples 2j and 2j + 1, so its maximum is the even one and its minimum the odd one: pixel 10
    // gets 20/128 and -21/128.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (i % 2 == 0 ? 1.0f : -1.0f) * static_cast<float>(i) / 128.0f;
    fixture.memory.SetSample(0, ViewerSample(ramp));
    // Held as a reference through the zoom and the second sample below, so the later checks read
    // the refreshed peaks without asking again.
    const std::vector<ISampleViewer::Peak>& peaks = viewer.GetPeaks(0);
    ASSERT_EQ(peaks.size(), 64u);
    EXPECT_TRUE(viewer.GetPeaks(1).empty());
    for (size_t j : {size_t{0}, size_t{10}, size_t{63}}) {
        SCOPED_TRACE(j);
        EXPECT_EQ(peaks[j].x, static_cast<float>(j));
        EXPECT_EQ(peaks[j].max, static_cast<float>(2 * j) / 128.0f);
        EXPECT_EQ(peaks[j].min, -static_cast<float>(2 * j + 1) / 128.0f);
    }
    // The band: 2n points, the top edge at b * max + H / 2 (y up), the bottom
    // at least four pixels below it; margins 5 % of the height.
    const std::vector<ISampleViewer::Point>& band = viewer.GetPolygon(0);
    ASSERT_EQ(band.size(), 128u);
    // The height of 40 less two margins of 2 leaves 36, so b is 18. The top of pixel 10 lies at 18
    // * 20/128 + 20 = 22.8 and its bottom at 17.0, more than four pixels apart, so the minimum
    // decides.
    const float b = (40.0f - 2.0f * 2.0f) / 2.0f;
    EXPECT_FLOAT_EQ(band[10].second, b * peaks[10].max + 20.0f);
    EXPECT_FLOAT_EQ(band[127 - 10].second, b * peaks[10].min + 20.0f);
    // Pixel 0 runs from 0 to -1/128, a band of only 0.14 pixels, so its bottom point, the last of
    // the polygon, is pushed down to 16.
    EXPECT_FLOAT_EQ(band[127].second, band[0].second - 4.0f) << "a flat pixel keeps the least thickness";

    viewer.NewZoom(0.5, 0.25);
    ASSERT_EQ(peaks.size(), 64u);
    EXPECT_EQ(peaks[0].max, ramp[32]);
    // At one sample per pixel the minimum and the maximum are the same sample.
    EXPECT_EQ(peaks[0].min, ramp[32]);
    EXPECT_EQ(peaks[63].max, ramp[95]);

    // 16 samples over 64 pixels: the curve through the samples.
    std::vector<float> line(16);
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = 0.05f * static_cast<float>(i);
    fixture.memory.SetSample(0, ViewerSample(line));
    ASSERT_EQ(peaks.size(), 64u);
    // Four pixels lie between two samples here, so pixel 8 falls on sample 2, which is 0.1, and
    // pixel 10 on position 2.5, which is 0.125.
    EXPECT_FLOAT_EQ(peaks[8].min, 0.1f) << "on a sample";
    EXPECT_NEAR(peaks[10].max, 0.125f, 1e-6f) << "halfway along a straight line";
}

TEST(SampleViewer, TheCurveColourFollowsTheAttributesAndTheSlot)
{
    // No memory-index is given on purpose: the colours must work without a memory, and the last
    // check of this test relies on there being none.
    ViewerFixture fixture(R"(<sampleviewer title="V" x="0" y="0" w="64" h="64" listen-slot="0")"
                          R"( curve-color="FF102030" disable-curve-color="FF405060"/>)");
    ASSERT_EQ(fixture.error, "");
    SampleViewer& viewer = fixture.tree.As<SampleViewer>("V");
    EXPECT_EQ(viewer.GetCurrentColour().getARGB(), 0xFF102030u);
    viewer.setEnabled(false);
    EXPECT_EQ(viewer.GetCurrentColour().getARGB(), 0xFF405060u);
    // Enabled again before the slot is called, because the colour set by "SetCurveColor" is
    // checked as that of an enabled viewer.
    viewer.setEnabled(true);
    auto set = viewer.GetSlotAs<void(const std::string&)>("SetCurveColor");
    ASSERT_TRUE(set.has_value());
    (*set)("80FF0000");
    EXPECT_EQ(viewer.GetCurrentColour().getARGB(), 0x80FF0000u);
    (*set)("red");
    EXPECT_EQ(viewer.GetCurrentColour().getARGB(), 0x00FFFFFFu) << "no number: transparent white";
    EXPECT_TRUE(viewer.GetPeaks(0).empty()) << "a viewer without a memory shows nothing";
}

// The band filled through the stencil: a loud left half and a silent right
// half of a 64-pixel sample, drawn in its curve colour over black.
TEST(SampleViewer, TheOpenGLPassFillsTheBandBetweenMinimumAndMaximum)
{
    GLWindow window;
    ASSERT_TRUE(window.Ready()) << "no OpenGL context on the test display";
    ViewerFixture fixture(R"(<sampleviewer title="V" x="0" y="0" w="64" h="64" memory-index="3" listen-slot="0")"
                          R"( curve-color="FF00FF00"/>)");
    ASSERT_EQ(fixture.error, "");
    SampleViewer& viewer = fixture.tree.As<SampleViewer>("V");
    // Two samples share a pixel, so the 64 loud samples fill pixels 0 to 31 and the silent ones
    // the rest. A loud pixel holds both 0.8 and -0.8 and reaches 23.04 rows to either side of row
    // 32. A silent pixel gets the least thickness, rows 28 to 32, which is why row 30 is lit but
    // rows 20 and 40 are not.
    std::vector<float> samples(128, 0.0f);
    for (size_t i = 0; i < 64; ++i)
        samples[i] = i % 2 == 0 ? 0.8f : -0.8f;
    fixture.memory.SetSample(0, ViewerSample(samples));
    std::vector<std::pair<std::string, juce::Colour>> seen;
    // The pixels are read back in the same run that draws them; the comparison waits until the run
    // is over.
    ASSERT_TRUE(window.Run([&] {
        GLWindow::Clear();
        viewer.RenderOwnOpenGL();
        // b = 28.8 around row 32: the loud band spans rows 9 .. 55.
        for (const auto& [name, x, y] : {std::tuple{"loud top", 10, 52}, std::tuple{"loud bottom", 10, 12},
                                         std::tuple{"loud centre", 20, 32}, std::tuple{"above loud", 10, 60},
                                         std::tuple{"silent line", 50, 30}, std::tuple{"above silence", 50, 40},
                                         std::tuple{"below silence", 50, 20}})
            seen.emplace_back(name, GLWindow::Pixel(x, y));
    }));
    const auto lit = [](juce::Colour c) { return c.getGreen() > 200 && c.getRed() == 0; };
    for (const auto& [name, colour] : seen) {
        // The expected result is taken from the name of the probe: it must start with "loud" or be
        // "silent line". "above loud" does not start that way and so has to stay dark.
        const bool expected = std::string(name).rfind("loud", 0) == 0 || std::string(name) == "silent line";
        EXPECT_EQ(lit(colour), expected) << name << ": " << colour.toString();
    }
}

} // namespace Vellmar::DuveZezorizIdo
