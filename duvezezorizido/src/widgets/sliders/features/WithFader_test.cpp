#include "duvezezorizido/src/widgets/sliders/features/WithAutoFoldFader.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFader.h"

#include "duvezezorizido/src/LookAndFeelTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureRecordingFixture_test.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using featuretest::EventAt;
using featuretest::SliderFixture;

struct WithFaderTest : testing::Test, SliderFixture
{
    juce::Image Painted(ISlider& slider)
    {
        juce::Image image(juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
        juce::Graphics g(image);
        slider.PaintDrawables(g);
        return image;
    }
};

TEST_F(WithFaderTest, TheArrowsFontStartsAsTheIconFont)
{
    const laftest::FontResources fonts;
    auto slider = Build<WithFader>(R"(<slider param="1" fader-size="10"/>)");
    const WithFader& fader = slider->GetFeature<WithFader>();
    EXPECT_EQ(fader.arrowsFont.getTypefaceName(),
              AFont::GetInstance().GetFont("fontawesome-webfont.ttf").getTypefaceName());
}

TEST_F(WithFaderTest, BuildErrors)
{
    struct Row
    {
        const char* attributes;
        const char* message;
    } rows[] = {
        {"", "Fader Knob needs a fader-image or a fader-size"},
        {R"(fader-size="10" fader-shape="Circle")", "Knob: Fader shape Circle doesn't exist."},
        {R"(fader-size="10" fader-with-text="1" fader-with-static-text="1")",
         "Knob: cannot have both fader-display-text and fader-display-static-text."},
        {R"(fader-size="10" fader-image-hover="h.png")", "Fader Knob needs a fader-image to have a fader-image-hover"},
        {R"(fader-image="nowhere-to-be-found.png")", "Fader image nowhere-to-be-found.png doesn't exist."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        EXPECT_EQ(BuildError<WithFader>(std::string("<slider param=\"1\" ") + row.attributes + "/>"), row.message);
        EXPECT_EQ(testsupport::SourceNameOf(thrownSource), "duvezezorizido/src/widgets/sliders/features/WithFader");
    }
}

// The image slots run inside the event that emitted their signal: a path
// that cannot be loaded is logged and changes nothing instead of throwing.
TEST_F(WithFaderTest, ImageSlotsLogUnloadablePaths)
{
    auto slider = Build<WithFader>(R"(<slider param="1" fader-size="10"/>)");
    for (const char* name : {"SetFaderImage", "SetFaderImageHover", "SetFaderImageDisabled"}) {
        SCOPED_TRACE(name);
        auto slot = slider->GetSlotAs<void(const std::string&)>(name);
        ASSERT_TRUE(slot);
        EXPECT_NO_THROW((*slot)("nowhere-to-be-found.png"));
    }
    EXPECT_FALSE(slider->HasImageAttribute(WithFader::kImageKey));
    auto colour = slider->GetSlotAs<void(const std::string&)>("SetFaderColor");
    ASSERT_TRUE(colour);
    (*colour)("80ff0000");
    EXPECT_EQ(slider->GetFeature<WithFader>().colour, juce::Colour(0x80FF0000u));
}

TEST_F(WithFaderTest, GlowFollowsTheGlowSizeUnlessSwitchedOff)
{
    struct Row
    {
        const char* attributes;
        bool glow;
        float glowSize;
    } rows[] = {
        {"", false, 17.0f},
        {R"(fader-glow-size="10")", true, 10.0f},
        {R"(fader-glow-size="10" fader-glow="false")", false, 10.0f},
        {R"(fader-glow="1")", true, 17.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        auto slider = Build<WithFader>(std::string("<slider param=\"1\" fader-size=\"10\" ") + row.attributes + "/>");
        const WithFader& fader = slider->GetFeature<WithFader>();
        EXPECT_EQ(fader.glow, row.glow);
        EXPECT_FLOAT_EQ(fader.glowSize, row.glowSize);
    }
}

TEST_F(WithFaderTest, SettingsDefaultsAndTheDragReleasePosition)
{
    auto plain = Build<WithFader>(R"(<slider param="1" fader-size="10" fader-color="FF112233" fader-padding-width="-4"/>)");
    const WithFader& fader = plain->GetFeature<WithFader>();
    EXPECT_EQ(fader.hoverColour, juce::Colour(0xFF112233u)); // the fader colour when not given
    EXPECT_EQ(fader.paddingWidth, 0);                        // negative paddings become 0
    EXPECT_EQ(plain->dragReleasePos, DragReleasePos::Value);

    auto resetting = Build<WithFader>(R"(<slider param="1" fader-size="10" automatic-reset-ms="200"/>)");
    EXPECT_EQ(resetting->dragReleasePos, DragReleasePos::Middle);
    auto declared = Build<WithFader>(R"(<slider param="1" fader-size="10" drag-release-pos="click"/>)");
    EXPECT_EQ(declared->dragReleasePos, DragReleasePos::Click);
}

// Away from the value zone a press forces the release position and the
// release restores it; a release that no forced press preceded restores the
// defined default, "click".
TEST_F(WithFaderTest, AForcedDragReleasePositionIsRestoredAtTheRelease)
{
    struct Row
    {
        const char* attributes;
        bool press;
        DragReleasePos whilePressed, afterRelease;
    } rows[] = {
        {R"(drag-release-pos="middle")", true, DragReleasePos::Value, DragReleasePos::Middle},
        {R"(drag-release-pos="middle" automatic-reset-ms="200")", true, DragReleasePos::Middle, DragReleasePos::Middle},
        {R"(drag-release-pos="value")", false, DragReleasePos::Value, DragReleasePos::Click},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        auto slider = Build<WithFader>(std::string(R"(<slider param="1" fader-size="10" fader-force-drag-release-pos="1" )")
                                       + row.attributes + "/>");
        ASSERT_TRUE(slider->GetFeature<WithFader>().forceDragReleasePos);
        int32_t paramId = 1;
        if (row.press)
            slider->GetFeature<WithFader>().HandleMouseEvent(kSliderPress, EventAt(*slider, {10.0f, 50.0f}), paramId);
        EXPECT_EQ(slider->dragReleasePos, row.whilePressed);
        slider->GetFeature<WithFader>().HandleMouseEvent(kSliderRelease, EventAt(*slider, {10.0f, 50.0f}), paramId);
        EXPECT_EQ(slider->dragReleasePos, row.afterRelease);
    }
}

TEST_F(WithFaderTest, APressOutsideTheHandleJumpsToThePointer)
{
    // 20 x 100, vertical: the handle of size 10 at value 0.5 spans y 45..55.
    auto slider = Build<WithFader>(R"(<slider param="1" fader-size="10" fader-hit-box-expand="4"/>)");
    Change(*slider, 1, 0.5f);
    struct Row
    {
        float y;
        bool jumps;
        float value;
    } rows[] = {{50.0f, false, 0.5f}, {44.0f, false, 0.5f}, {20.0f, true, 0.8f}, {90.0f, true, 0.1f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.y);
        Change(*slider, 1, 0.5f);
        const int edits = parameters.parameters[1].beginEdits;
        int32_t paramId = 1;
        EXPECT_EQ(slider->HandleMouseEvent(kSliderPress, EventAt(*slider, {10.0f, row.y}), paramId), row.jumps);
        EXPECT_NEAR(parameters.parameters[1].value, row.value, 1e-5f);
        EXPECT_EQ(parameters.parameters[1].beginEdits, edits + (row.jumps ? 1 : 0));
    }
    // MIDI learn claims the press of an assignable parameter: no jump.
    slider->GetMidiAssignable(1).assignable = true;
    slider->GetMidiAssignable(1).midiLearnOn = true;
    int32_t paramId = 1;
    EXPECT_FALSE(slider->HandleMouseEvent(kSliderPress, EventAt(*slider, {10.0f, 20.0f}), paramId));
}

struct NoFaderAssignments : IMidiAssignmentLookup
{
    std::vector<std::pair<int, int>> GetAssignmentsForParam(int32_t, bool, bool) const override { return {}; }
    bool CheckAssignmentTableSize(int, int) const override { return true; }
};

TEST_F(WithFaderTest, LearnOverlayFramesTheSelectedTargetAndTintsTheHandleImage)
{
    viewtest::ImageFolder images;
    images.Make("handle.png", viewtest::PngBytes(20, 10, juce::Colour(0xFF00FF00u)));
    auto slider = Build<WithFader>(R"(<slider param="1" fader-image="handle.png"/>)");
    Change(*slider, 1, 0.5f);
    NoFaderAssignments assignments;
    MidiAssignable& record = slider->GetMidiAssignable(1);
    record.manager = &assignments;
    record.view = slider.get();
    record.assignable = true;
    record.midiLearnOn = true;
    record.selectedForLearn = true;
    const juce::Image image = Painted(*slider);
    EXPECT_EQ(image.getPixelAt(10, 1).getARGB(), 0xFF000000u); // the frame, above the handle
    // The handle (rows 45..54) tinted with the learn colour.
    EXPECT_EQ(image.getPixelAt(10, 50).getARGB(),
              juce::Colour(0xFF00FF00u).overlaidWith(juce::Colour(0x808A2BE2u)).getARGB());
}

TEST_F(WithFaderTest, HandleShapeAndHitTest)
{
    auto slider = Build<WithFader>(R"(<slider param="1" fader-size="10" fader-color="FFFF0000" enable-hit-test="1"/>)");
    Change(*slider, 1, 0.5f);
    const juce::Image image = Painted(*slider);
    EXPECT_EQ(image.getPixelAt(10, 50), juce::Colour(0xFFFF0000u));
    EXPECT_TRUE(image.getPixelAt(10, 30).isTransparent());
    EXPECT_TRUE(slider->hitTest(10, 50));
    EXPECT_FALSE(slider->hitTest(10, 30));

    // A transparent handle without an image draws nothing and never hits.
    auto invisible = Build<WithFader>(R"(<slider param="1" fader-size="10" enable-hit-test="1"/>)");
    Change(*invisible, 1, 0.5f);
    EXPECT_TRUE(Painted(*invisible).getPixelAt(10, 50).isTransparent());
    EXPECT_FALSE(invisible->hitTest(10, 50));
}

TEST_F(WithFaderTest, DiscreteVerticalFadersDragHalfTheRangePerHeight)
{
    parameters.parameters[3].items = {"a", "b", "c"};
    auto slider = Build<WithFader>(R"(<slider param="3" fader-size="10"/>)");
    EXPECT_FLOAT_EQ(slider->GetSensitivityOverride(EventAt(*slider, {5, 5}), 3), 0.005f);
    EXPECT_EQ(slider->GetSensitivityOverride(EventAt(*slider, {5, 5}, 0x02), 3), kNoSensitivityOverride);
    auto continuous = Build<WithFader>(R"(<slider param="1" fader-size="10"/>)");
    EXPECT_EQ(continuous->GetSensitivityOverride(EventAt(*continuous, {5, 5}), 1), kNoSensitivityOverride);
}

TEST_F(WithFaderTest, DescriptorsReadAndWriteTheFeatureFields)
{
    auto slider = Build<WithAutoFoldFader>(R"(<slider param="1" fader-size="12" fader-padding-fold-width="3"/>)");
    const AttributesDescription& description = slider->DescribeAttributes();
    struct Row
    {
        const char* name;
        AttributeValue expected;
    } rows[] = {
        {"fader-size", AttributeValue(12.0f)},
        {"fader-arrows-size", AttributeValue(15.0f)}, // the constructor's default, not the registered one
        {"fader-padding-fold-width", AttributeValue(3.0f)},
        {"fold-animation-duration-ms", AttributeValue(uint64_t{500})},
        {"jump-to-mouse", AttributeValue(true)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AttributeEntry* entry = description.FindAttribute(row.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getter(*slider), row.expected);
    }
    description.GetAttribute("fader-size").setter(*slider, AttributeValue(20.0f));
    EXPECT_FLOAT_EQ(slider->GetFeature<WithAutoFoldFader>().size, 20.0f);
    EXPECT_EQ(description.GetAttribute("fader-shape").parser("circle", "Knob"), AttributeValue(1));
}

TEST_F(WithFaderTest, FoldAnimationEasesBetweenThePaddings)
{
    struct Row
    {
        float t;
        float eased;
    } rows[] = {{0.0f, 0.0f}, {0.25f, 0.125f}, {0.5f, 0.5f}, {0.75f, 0.875f}, {1.0f, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        EXPECT_FLOAT_EQ(WithAutoFoldFader::Ease(row.t), row.eased);
    }

    auto slider = Build<WithAutoFoldFader>(R"(<slider param="1" fader-size="10" fader-padding-height="8"
        fader-padding-fold-height="2" fold-animation-duration-ms="100"/>)");
    WithAutoFoldFader& fold = slider->GetFeature<WithAutoFoldFader>();
    EXPECT_EQ(fold.paddingHeight, 2); // starts folded
    constexpr int64_t kMs = 1000000;
    fold.StartAnimation(true, 0);
    fold.Animate(50 * kMs);
    EXPECT_EQ(fold.paddingHeight, 5); // halfway: 2 + 6 * 0.5
    // Leaving during the unfold folds back from the current padding.
    fold.StartAnimation(false, 50 * kMs);
    EXPECT_FLOAT_EQ(fold.startHeight, 5.0f);
    fold.Animate(75 * kMs);
    EXPECT_EQ(fold.paddingHeight, 4); // 5 - 3 * 0.125, truncated
    fold.Animate(151 * kMs);
    EXPECT_EQ(fold.paddingHeight, 2);
    EXPECT_FALSE(fold.animationTimer.isTimerRunning());
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
