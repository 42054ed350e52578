/*
 * Builds sliders from small XML snippets, feeds parameter changes through the fixture and checks
 * the feedback's fields and the drawing calls the slider records. Parameter 1 is the slider's own,
 * while 2 and 3 are bound by title as "feedback", "assigned" or an unrelated one. A data parameter
 * must hold its bytes before the slider is built, because the window is sized and checked against
 * them at build time. Tests that look at painting clear the recorded calls first, so the entries
 * they read come from painting and not from an earlier change.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithFeedback.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureRecordingFixture_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vellmar::DuveZezorizIdo {
namespace {

using featuretest::SliderFixture;

// Gives no data size, so the window takes its length from the bytes the parameter holds when the
// slider is built.
constexpr const char* kByteFeedback = R"(<slider param="1" feedback-data-type="byte">
    <multiple_params param="2" title="feedback"/></slider>)";

// Builds the string byte by byte so that zeros inside the data survive; a plain C string literal
// would end at the first one. Values up to 255 keep their bit pattern in the cast, so 255 becomes
// the byte 0xFF.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

struct WithFeedbackTest : testing::Test, SliderFixture
{
    // Turns the parameter into a data parameter. Call it before Build: the build errors quote the
    // data's size, so the bytes have to be there by then.
    void DataParameter(int32_t id, const std::string& data)
    {
        parameters.parameters[id].isData = true;
        parameters.parameters[id].data = data;
    }
};

TEST_F(WithFeedbackTest, ByteDataFillsAHistoryOfOneWindow)
{
    DataParameter(2, std::string(8, '\0'));
    auto slider = Build<WithFeedback>(kByteFeedback);
    WithFeedback& feedback = slider->GetFeature<WithFeedback>();
    // Neither size is in the XML: the window becomes the 8 bytes present at build time, and the
    // history is as long as one window.
    EXPECT_EQ(feedback.dataSize, 8u);
    EXPECT_EQ(feedback.historySize, 8u);

    // Byte samples are divided by 255: 51 gives 0.2, 102 gives 0.4 and 255 gives 1. The same
    // window is sent twice, 16 samples in all, to show that the history stays at 8 and drops the
    // older ones.
    ChangeData(*slider, 2, Bytes({51, 51, 51, 51, 51, 51, 255, 102}));
    ChangeData(*slider, 2, Bytes({51, 51, 51, 51, 51, 51, 255, 102}));
    EXPECT_EQ(feedback.history.size(), 8u);
    EXPECT_NEAR(feedback.current.start, 0.2f, 1e-5f);
    EXPECT_NEAR(feedback.current.end, 1.0f, 1e-5f);
    // The alpha tells how recent the extreme is: the largest sample is the seventh of eight, hence
    // 7/8.
    EXPECT_NEAR(feedback.current.alphaEnd, 7.0f / 8.0f, 1e-5f);
    ASSERT_FALSE(slider->calls.empty());
    EXPECT_EQ(slider->calls.back().what, "repaint-span");
}

TEST_F(WithFeedbackTest, BuildErrorsNameTheSlider)
{
    DataParameter(2, std::string(8, '\0'));
    struct Row
    {
        const char* attributes;
        const char* message;
    } rows[] = {
        {R"(feedback-data-size="6")",
         "Knob: feedback-data-size must be a multiple of 4 for float data-type. Got 6 bytes."},
        {R"(feedback-data-type="Byte")", "Knob: feedback-data-type unknown: Byte"},
        {R"(feedback-data-type="byte" feedback-data-size="6")", ""},
        {R"(feedback-data-size="4" feedback-data-offset="4")", ""},
        {R"(feedback-data-size="8" feedback-data-offset="4")",
         "Knob: bad data size. Param has size 8, feedback-data-offset is 4, feedback-data-size is 8(total: 12)."},
        {R"(feedback-data-offset="9")",
         "Knob: bad data size. Param has size 8, feedback-data-offset is 9, feedback-data-size is 0(total: 9)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        const std::string xml = std::string("<slider param=\"1\" ") + row.attributes
                                + "><multiple_params param=\"2\" title=\"feedback\"/></slider>";
        EXPECT_EQ(BuildError<WithFeedback>(xml), row.message);
        if (*row.message != '\0') {
            // The error must also be attributed to the feedback's own source, which is checked
            // just for the rows that expect an error.
            EXPECT_EQ(testsupport::SourceNameOf(thrownSource),
                      "duvezezorizido/src/widgets/sliders/features/WithFeedback");
        }
    }
}

// Data shrinking below the declared window after the build is skipped, never
// read from its start nor beyond its end.
TEST_F(WithFeedbackTest, ShortOrGarbageDataGivesNoSamples)
{
    DataParameter(2, std::string(8, '\0'));
    auto slider = Build<WithFeedback>(R"(<slider param="1" feedback-data-size="8" feedback-history-size="4">
        <multiple_params param="2" title="feedback"/></slider>)");
    WithFeedback& feedback = slider->GetFeature<WithFeedback>();
    struct Row
    {
        const char* what;
        std::string data;
        // The rows share one slider, so the full window comes last: the shorter rows expect a
        // history that nothing has filled yet.
        size_t historyAfter;
    } rows[] = {
        {"three bytes: no whole float", "abc", 0},
        {"nothing", "", 0},
        {"a shrunk window is skipped", Bytes({0, 0, 0, 0x3F, 1}), 0},
        {"the whole window", Bytes({0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F}), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ChangeData(*slider, 2, row.data);
        EXPECT_EQ(feedback.history.size(), row.historyAfter);
        if (row.historyAfter == 0) {
            // No sample: the region is all 0.
            EXPECT_EQ(feedback.current.start, 0.0f);
            EXPECT_EQ(feedback.current.end, 0.0f);
            EXPECT_EQ(feedback.current.value, 0.0f);
            EXPECT_EQ(feedback.current.alphaStart, 0.0f);
            EXPECT_EQ(feedback.current.alphaEnd, 0.0f);
        }
        juce::Image image(juce::Image::ARGB, 20, 100, true);
        juce::Graphics g(image);
        slider->PaintDrawables(g); // must not read past the data
    }
}

// The region's marker stands for the feedback parameter, wherever it is
// bound among the slider's parameters.
TEST_F(WithFeedbackTest, TheRegionIsPaintedForTheFeedbackParameter)
{
    // Two bytes at build time set a window of two samples. The unrelated parameter is bound first,
    // so taking the first bound parameter instead of looking up the title would report 3.
    DataParameter(2, Bytes({0, 0}));
    auto slider = Build<WithFeedback>(R"(<slider param="1" feedback-data-type="byte">
        <multiple_params param="3" title="other"/><multiple_params param="2" title="feedback"/></slider>)");
    ChangeData(*slider, 2, Bytes({51, 102}));
    slider->calls.clear();
    juce::Image image(juce::Image::ARGB, 20, 100, true);
    juce::Graphics g(image);
    slider->PaintDrawables(g);
    ASSERT_FALSE(slider->calls.empty());
    EXPECT_EQ(slider->calls[0].what, "region");
    EXPECT_EQ(slider->calls[0].paramId, 2);
    // The marker inside the region is the mean of the samples: 51 and 102 are 0.2 and 0.4, giving
    // 0.3.
    EXPECT_NEAR(slider->calls[0].region.value, 0.3f, 1e-5f);
}

TEST_F(WithFeedbackTest, AssignedParameterSwitchesTheDisplay)
{
    auto slider = Build<WithFeedback>(R"(<slider param="1" hide-slider-if-not-assigned="1">
        <multiple_params param="2" title="feedback"/><multiple_params param="3" title="assigned"/></slider>)");
    WithFeedback& feedback = slider->GetFeature<WithFeedback>();
    // JUCE components start out invisible; without this the first row would pass even if the
    // slider were never hidden.
    slider->setVisible(true);
    struct Row
    {
        float assigned;
        bool visible;
    } rows[] = {{0.5f, false}, {0.51f, true}, {0.0f, false}, {1.0f, true}};
    // The switch lies just above one half: 0.5 itself still counts as not assigned, 0.51 as
    // assigned.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.assigned);
        Change(*slider, 3, row.assigned);
        EXPECT_EQ(feedback.visible, row.visible);
        EXPECT_EQ(slider->isVisible(), row.visible);
    }
}

// The byte of the "assigned" data a destination tests is bounds-checked: an
// index past the data counts as not assigned.
TEST_F(WithFeedbackTest, AssignedByteOutsideTheDataIsNotAssigned)
{
    DataParameter(3, Bytes({0, 1}));
    auto slider = Build<WithFeedback>(R"(<slider param="1" use-assign-param-as-data="1">
        <multiple_params param="2" title="feedback"/><multiple_params param="3" title="assigned"/></slider>)");
    WithFeedback& feedback = slider->GetFeature<WithFeedback>();
    struct Row
    {
        uint64_t byteIndex;
        bool visible;
    } rows[] = {{1, true}, {0, false}, {1, true}, {2, false}, {~0ull, false}};
    // Index 1 is repeated to switch the display on again, so that the false for index 2 is a real
    // change and not left over from index 0. The largest 64-bit index catches a bounds check that
    // adds 1 and wraps round to 0.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.byteIndex);
        feedback.assignedByteIndex = row.byteIndex;
        // The bytes are the same each time; the change notification is what makes the new index
        // take effect, since writing the field alone updates nothing.
        ChangeData(*slider, 3, Bytes({0, 1}));
        EXPECT_EQ(feedback.visible, row.visible);
    }
}

TEST_F(WithFeedbackTest, HidingEmptiesTheHistory)
{
    DataParameter(2, Bytes({0, 0}));
    auto slider = Build<WithFeedback>(R"(<slider param="1" feedback-data-type="byte">
        <multiple_params param="2" title="feedback"/></slider>)");
    WithFeedback& feedback = slider->GetFeature<WithFeedback>();
    ChangeData(*slider, 2, Bytes({51, 102}));
    ASSERT_EQ(feedback.history.size(), 2u);

    // The slot takes an int: 0 hides the feedback, 1 shows it again.
    auto slot = slider->GetSlotAs<void(int)>("ShowHideFeedback");
    ASSERT_TRUE(slot);
    (*slot)(0);
    EXPECT_TRUE(feedback.history.empty());
    // Back to the field's initial -1, which stands for no statistics yet; a real sample of 0 could
    // not be told apart from an empty state otherwise.
    EXPECT_EQ(feedback.current.value, -1.0f);
    (*slot)(1);
    // Before the next change the last sample of the data is drawn.
    slider->calls.clear();
    juce::Image image(juce::Image::ARGB, 20, 100, true);
    juce::Graphics g(image);
    slider->PaintDrawables(g);
    ASSERT_EQ(slider->calls.size(), 1u);
    EXPECT_EQ(slider->calls[0].what, "marker");
    // The history is still empty, so a plain marker is drawn from the parameter's last byte, 102 /
    // 255 = 0.4, instead of a region.
    EXPECT_NEAR(slider->calls[0].a, 0.4f, 1e-5f);
    EXPECT_EQ(slider->calls[0].paramId, 2);
}

// Text that is no hexadecimal number of 32 bits throws out of the slot (its
// guard logs the failure) and the colour stays.
TEST_F(WithFeedbackTest, SetFeedbackColorRefusesTextThatIsNoHexadecimalNumber)
{
    testsupport::LogCapture log("gui debug\n");
    auto slider = Build<WithFeedback>(R"(<slider param="1"><multiple_params param="2" title="feedback"/></slider>)");
    WithFeedback& feedback = slider->GetFeature<WithFeedback>();
    auto slot = slider->GetSlotAs<void(const std::string&)>("SetFeedbackColor");
    ASSERT_TRUE(slot);
    struct Row
    {
        const char* text;
        // The rows build on each other: a refused text expects the colour of the last accepted
        // row. The digits are alpha first, so 8000FF00 is half-transparent green. Nine digits need
        // more than 32 bits, and eighteen overflow even 64.
        uint32_t argb;
        bool fails;
    } rows[] = {{"FF00FF00", 0xFF00FF00u, false}, {"not a colour", 0xFF00FF00u, true},
                {"8000FF00", 0x8000FF00u, false}, {"", 0x8000FF00u, true},
                {"1FFFFFFFF", 0x8000FF00u, true},  {"FFFFFFFFFFFFFFFFFF", 0x8000FF00u, true}};
    size_t failures = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        (*slot)(row.text);
        EXPECT_EQ(feedback.colour.getARGB(), row.argb);
        // The capture keeps earlier messages, so the expected count is a running total.
        failures += row.fails ? 1 : 0;
        if (testsupport::LogCapture::Active("gui", 4)) {
            EXPECT_EQ(log.Matching(4, "Slot SetFeedbackColor").size(), failures);
        }
    }
}

TEST_F(WithFeedbackTest, BeforeAnyStatisticsAPlainParameterIsDrawnWithTheSlidersReverse)
{
    // Set before the build and never announced as a change, so the history stays empty although
    // its size is 4. The marker then uses the current value, mirrored by the slider's own reverse:
    // 1 - 0.25 = 0.75.
    parameters.parameters[2].value = 0.25f;
    auto slider = Build<WithFeedback>(R"(<slider param="1" reverse="1" feedback-history-size="4">
        <multiple_params param="2" title="feedback"/></slider>)");
    slider->calls.clear();
    juce::Image image(juce::Image::ARGB, 20, 100, true);
    juce::Graphics g(image);
    slider->PaintDrawables(g);
    ASSERT_FALSE(slider->calls.empty());
    EXPECT_EQ(slider->calls[0].what, "marker");
    EXPECT_FLOAT_EQ(slider->calls[0].a, 0.75f);
}

TEST_F(WithFeedbackTest, SimpleModeDrawsTheValueAsMarkerOrSpan)
{
    // Here the feedback's own reverse flag does the mirroring, without the slider being reversed.
    auto marker = Build<WithFeedback>(R"(<slider param="1" feedback-reverse="1">
        <multiple_params param="2" title="feedback"/></slider>)");
    Change(*marker, 2, 0.25f);
    ASSERT_FALSE(marker->calls.empty());
    EXPECT_EQ(marker->calls.back().what, "repaint");
    EXPECT_FLOAT_EQ(marker->calls.back().b, 0.75f);

    auto span = Build<WithFeedback>(R"(<slider param="1" feedback-display-span="1" feedback-color="FF00FF00">
        <multiple_params param="2" title="feedback"/></slider>)");
    span->bipolar = true;
    Change(*span, 2, 0.25f);
    span->calls.clear();
    juce::Image image(juce::Image::ARGB, 20, 100, true);
    juce::Graphics g(image);
    span->PaintDrawables(g);
    ASSERT_EQ(span->calls.size(), 1u);
    EXPECT_EQ(span->calls[0].what, "span");
    EXPECT_FLOAT_EQ(span->calls[0].a, 0.5f);
    // A bipolar span starts at the centre and its length is signed: 0.25 - 0.5 = -0.25.
    EXPECT_FLOAT_EQ(span->calls[0].b, -0.25f);
    EXPECT_EQ(span->calls[0].colour, juce::Colour(0xFF00FF00u));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
