/*
 * Checks slider features at two levels: the state a feature has right after construction, and the
 * sliders the factory composes from them. The defaults test creates features with no slider behind
 * them and compares their members directly. The factory test writes an XML element for each pair
 * of view and type, creates the slider through the fixture, compares both names and paints once
 * into an image. The fixture supplies the shared data and keeps the parsed documents, so Create
 * needs only the XML text.
 */
#include "duvezezorizido/src/widgets/sliders/Sliders.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureRecordingFixture_test.h"
#include "duvezezorizido/src/widgets/sliders/features/WithCustomResetValue.h"
#include "duvezezorizido/src/widgets/sliders/features/WithDiscretization.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFader.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFeedback.h"
#include "duvezezorizido/src/widgets/sliders/features/WithGhost.h"
#include "duvezezorizido/src/widgets/sliders/features/WithHideOnDefaultValue.h"
#include "duvezezorizido/src/widgets/sliders/features/WithHighlightedRegion.h"
#include "duvezezorizido/src/widgets/sliders/features/WithMagnetism.h"
#include "duvezezorizido/src/widgets/sliders/features/WithMappedSensitivity.h"
#include "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay.h"
#include "duvezezorizido/src/widgets/sliders/features/WithParamConstrainer.h"
#include "duvezezorizido/src/widgets/sliders/features/WithSecondaryParam.h"
#include "duvezezorizido/src/widgets/sliders/features/WithSwitch.h"
#include "duvezezorizido/src/widgets/sliders/features/WithVaryingColor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct FeatureSetsTest : testing::Test, featuretest::SliderFixture
{
    std::unique_ptr<ISlider> Create(const std::string& xml)
    {
        // The document is stored in the fixture before its root is used, so the node given to
        // CreateSlider stays valid after this method returns.
        documents.push_back(xml_tools::CreateDocumentFromString(xml, false));
        return CreateSlider(documents.back()->root, "Knob", nullptr, shared);
    }
};

// A feature on its own, as its composition builds it before reading any
// attribute; a constructor never asks for its slider.
template <typename Feature>
struct UnattachedFeature : Feature
{
    // There is no slider to return a reference to, so both overloads end the process. What the
    // defaults test reads or calls must therefore work without reaching the slider.
    ISlider& GetSlider() override { std::abort(); }
    const ISlider& GetSlider() const override { std::abort(); }
};

// The checks are EXPECT, so one wrong default does not hide the others. Floats are compared
// exactly, which works for stored constants that no arithmetic has touched; a default that became
// computed might need a tolerance.
TEST(FeatureDefaults, EveryFeatureStartsWithItsStatedDefaults)
{
    const UnattachedFeature<WithFader> fader;
    EXPECT_EQ(fader.shape, FaderShape::Rectangle);
    EXPECT_EQ(fader.hoverSizeRatio, 1.0f);
    EXPECT_EQ(fader.colour.getARGB(), 0u);
    // The comparison covers the colour bits as well as alpha: 0 is transparent black and differs
    // from the transparent white 0x00FFFFFF expected further down, though both are invisible.
    EXPECT_EQ(fader.hoverColour.getARGB(), 0u);
    EXPECT_FALSE(fader.glow);
    EXPECT_EQ(fader.glowSize, 17.0f);
    EXPECT_EQ(fader.shadowColour.getARGB(), 0xFF000000u);
    EXPECT_TRUE(fader.jumpToMouse);
    EXPECT_FALSE(fader.enableHitTest);
    EXPECT_EQ(fader.savedDragReleasePos, 0);
    EXPECT_EQ(fader.arrowsSize, 15.0f);
    EXPECT_EQ(fader.arrowsColour.getARGB(), 0xFFFFFFFFu);
    // This is a method call, not a field read, so it also shows that the fader can answer for its
    // anchor point while unattached.
    EXPECT_EQ(fader.GetAnchorPoint(), kNoAnchorPoint);

    const UnattachedFeature<WithSecondaryParam> secondary;
    EXPECT_EQ(secondary.secondaryColour.getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(secondary.secondaryIndex, 0);
    // -1 lies outside the normalized range 0..1, so it cannot be mistaken for a value that was
    // really shown.
    EXPECT_EQ(secondary.lastShownValue, -1.0f);

    const UnattachedFeature<WithFeedback> feedback;
    EXPECT_EQ(feedback.colour.getARGB(), 0xFFFF0000u);
    EXPECT_TRUE(feedback.visible);
    EXPECT_EQ(feedback.feedbackIndex, -1);
    EXPECT_EQ(feedback.assignedIndex, -1);
    EXPECT_EQ(feedback.dataType, FeedbackDataType::Float);
    EXPECT_EQ(feedback.historySize, 0u);

    const UnattachedFeature<WithModulationDisplay> modulation;
    EXPECT_EQ(modulation.modColour.getARGB(), 0xFFE88723u);
    EXPECT_EQ(modulation.inactiveColour.getARGB(), 0xFFA0A0A0u);
    EXPECT_EQ(modulation.noAmountColour.getARGB(), 0xFFA0A0A0u);
    // The same bits as FeatureSupport::kNoColour, the colour that counts as not set.
    EXPECT_EQ(modulation.hoverColour.getARGB(), 0x00FFFFFFu);
    EXPECT_EQ(modulation.amountClick, 0);
    EXPECT_EQ(modulation.baseClick, 1);
    EXPECT_EQ(modulation.rangeMultiplier, 1.0f);
    EXPECT_EQ(modulation.deadZone, 0.075f);
    EXPECT_FALSE(modulation.shown);
    EXPECT_EQ(modulation.lastAmount, 0.5f);

    // White with alpha 0x3F, which is 63 of 255 or about a quarter opaque. The temporary feature
    // lives until the end of the full expression, so reading its member here is valid.
    EXPECT_EQ(UnattachedFeature<WithGhost>().ghostColour.getARGB(), 0x3FFFFFFFu);

    const UnattachedFeature<WithMagnetism> magnetism;
    EXPECT_TRUE(magnetism.zones.empty());
    EXPECT_EQ(magnetism.dragStartValue, -1.0f);

    const UnattachedFeature<WithHideOnDefaultValue> hide;
    EXPECT_EQ(hide.hiddingColour.getARGB(), 0xFF555555u);
    EXPECT_FALSE(hide.hideComponentMode);

    const UnattachedFeature<WithVaryingColor> varying;
    EXPECT_EQ(varying.alphaOrigin, 0.5f);
    EXPECT_EQ(varying.minAlpha, 0.5f);
    EXPECT_EQ(varying.maxAlpha, 1.0f);
    EXPECT_EQ(varying.spread, 1.0f);
    for (const juce::Colour colour : {varying.positiveColour, varying.neutralColour, varying.negativeColour})
        EXPECT_EQ(colour.getARGB(), 0x00FFFFFFu);

    const UnattachedFeature<WithMappedSensitivity> mapped;
    EXPECT_FALSE(mapped.bipolar);
    // An inner point is needed to tell a linear mapping from a curved one, since a curve over 0..1
    // can also keep 0 and 1 in place.
    EXPECT_EQ(mapped.mapping.NormalizedToValue(0.25f), 0.25f); // linear over 0..1

    const UnattachedFeature<WithParamConstrainer> constrainer;
    EXPECT_EQ(constrainer.upperIndex, -1);
    EXPECT_EQ(constrainer.lowerIndex, -1);
    // Bounds of 1 and 0 span the whole normalized range, so they exclude no normalized value.
    EXPECT_EQ(constrainer.upperBound, 1.0f);
    EXPECT_EQ(constrainer.lowerBound, 0.0f);

    const UnattachedFeature<WithCustomResetValue> reset;
    EXPECT_EQ(reset.resetValue, 0.5f);
    EXPECT_TRUE(reset.useCustomReset);

    const UnattachedFeature<WithSwitch> switching;
    EXPECT_FALSE(switching.engaged);
    EXPECT_TRUE(switching.onMin);
    EXPECT_EQ(switching.onState, 1.0f);
    EXPECT_EQ(switching.offState, 0.0f);
    EXPECT_EQ(switching.switchSensitivity, 0.0f);
    EXPECT_EQ(switching.switchIndex, -1);

    const UnattachedFeature<WithDiscretization> discretization;
    EXPECT_EQ(discretization.steps, -1);
    EXPECT_EQ(discretization.applyOnlyOn, 0);

    const UnattachedFeature<WithHighlightedRegion> region;
    EXPECT_EQ(region.colour.getARGB(), 0xFFFFFF00u);
    EXPECT_TRUE(region.editRange);
    EXPECT_EQ(region.regionIndex, -1);
    EXPECT_EQ(region.onIndex, -1);
    EXPECT_EQ(region.region, WithHighlightedRegion::kNoRegion);
    EXPECT_TRUE(region.displayExtremities);
    EXPECT_FALSE(region.hasHighlight);
}

// Every feature set built from these features reaches its composed slider
// through the factory, with the bar view and the plain one.
TEST_F(FeatureSetsTest, TheFactoryBuildsEveryFeatureSetOfTheseFeatures)
{
    // Each name goes into the type attribute and must come back unchanged from GetTypeName. With
    // two views, the 20 names make 40 sliders.
    const char* types[] = {"autofade", "autofold", "double", "doubleandmod", "doublemagnetic", "doublemodfader",
                           "fader", "faderfeedback", "feedback", "ghost", "hiddenandvarying", "magnetic",
                           "magneticfader", "magneticfeedback", "magnetichiddenandvarying",
                           "magnetichiddenandvaryingfeedback", "magneticmodfader", "magneticmodulation", "modfader",
                           "modulation"};
    // One set of children serves the whole list, so a slider may be handed titles its own features
    // do not ask for. A type that needs a further title has to get it here.
    const std::string children = R"(<multiple_params param="1" title="main"/>
        <multiple_params param="2" title="secondary"/><multiple_params param="3" title="mod-amount"/>
        <multiple_params param="4" title="feedback"/><magnet-values norm-values="0.5"/>)";
    for (const char* view : {"softbar", "slider"}) {
        for (const char* type : types) {
            SCOPED_TRACE(std::string(view) + " " + type);
            // The view is chosen by the element's own name here, not by a view attribute on a
            // slider element. For softbar and fader this gives a softbar element with param 1,
            // type fader and fader-size 10.
            const std::string xml = std::string("<") + view + " param=\"1\" type=\"" + type
                                    + "\" fader-size=\"10\">" + children + "</" + view + ">";
            std::unique_ptr<ISlider> slider;
            // Catching the exception puts its message in the test output, and continue moves on to
            // the next type, so one failing build does not hide the rest.
            try {
                slider = Create(xml);
            } catch (const CException& error) {
                ADD_FAILURE() << testsupport::MessageOf(error);
                continue;
            }
            // This has to be an ASSERT because the lines below dereference the pointer.
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->GetTypeName(), type);
            EXPECT_EQ(slider->GetViewName(), view);
            // The bounds are set before painting and match the image, 20 by 100, so the slider has
            // a real area to draw in.
            slider->setBounds(0, 0, 20, 100);
            // The last argument clears the image, so painting starts from transparent pixels.
            juce::Image image(juce::Image::ARGB, 20, 100, true);
            juce::Graphics g(image);
            // No pixel is compared; this step exercises the drawing code of the composed features
            // without a window.
            slider->PaintDrawables(g);
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
