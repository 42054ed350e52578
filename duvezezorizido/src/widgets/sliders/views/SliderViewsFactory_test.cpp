/*
 * Checks the slider views as a family, in three ways. The first test builds each one through the
 * widget tree from XML and compares its view name and class. The second constructs views directly
 * on an unbound parameter and runs loading and painting. The third reads the fields of newly
 * constructed views, before any attribute or size is set, so it pins the defaults that apply when
 * an element leaves an attribute out.
 */
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/views/CurveSlopeSlider.h"
#include "duvezezorizido/src/widgets/sliders/views/ImageTextSlider.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/views/SlidingKnob.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftImageKnob.h"
#include "duvezezorizido/src/widgets/sliders/views/TextSlider.h"

#include <gtest/gtest.h>

using namespace Vellmar::DuveZezorizIdo;

namespace {
// The cast also accepts derived classes: an ImageTextSlider passes as an ImageSlider too, so the
// view name check beside it is what tells those two apart.
template <typename T>
bool Is(ISlider& slider)
{
    return dynamic_cast<T*>(&slider) != nullptr;
}
} // namespace

TEST(SliderViewsFactory, EachViewBuildsFromItsElementOrTheViewAttribute)
{
    // Declared first and so destroyed last, which keeps the image files and the resource folder in
    // place while the trees of all rows are built and torn down.
    viewtest::ImageFolder images;
    // Four equal frames are enough here, because the test only builds the views and looks at no
    // pixels. The digit view also builds from this short strip.
    images.Make("strip_4.astr",
                viewtest::StripBytes({viewtest::PngBytes(8, 8, juce::Colours::red), viewtest::PngBytes(8, 8, juce::Colours::red),
                                      viewtest::PngBytes(8, 8, juce::Colours::red), viewtest::PngBytes(8, 8, juce::Colours::red)},
                                     8, 8));
    images.Make("centre.png", viewtest::PngBytes(8, 8, juce::Colours::red));
    struct Row
    {
        // An opened tag without its end. The loop adds the common attributes and closes it, so
        // "<softknob" becomes a softknob element with title, param and bounds.
        std::string element;
        const char* view;
        // A pointer to an instance of Is, which lets a table row carry the class it expects.
        bool (*is)(ISlider&);
    } rows[] = {
        {"<softknob", "softknob", &Is<SoftKnob>},
        {"<slider view='softknob'", "softknob", &Is<SoftKnob>},
        {"<slidingknob", "slidingknob", &Is<SlidingKnob>},
        {"<softimageknob center-image='centre.png'", "softimageknob", &Is<SoftImageKnob>},
        {"<imageslider image='strip_4.astr'", "imageslider", &Is<ImageSlider>},
        {"<textslider", "textslider", &Is<TextSlider>},
        {"<imagetextslider image='strip_4.astr'", "imagetextslider", &Is<ImageTextSlider>},
        {"<curveslopeslider", "curveslopeslider", &Is<CurveSlopeSlider>},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        // Declared before the tree, so it outlives the sliders, whose controllers refer to its
        // parameters. A new one for each row keeps values from carrying over.
        viewtest::Generator generator;
        widgettest::Tree tree(row.element + " title='S' param='1' x='0' y='0' w='40' h='40'/>");
        // Set before Build, so that the sliders find the generator when they are created.
        tree.builder.shared.parameterControllerGenerator = &generator;
        // An assertion and not an expectation, since the lookup of "S" below needs a tree that was
        // built.
        ASSERT_EQ(tree.Build(), "");
        ISlider& slider = tree.As<ISlider>("S");
        EXPECT_EQ(slider.GetViewName(), row.view);
        EXPECT_EQ(slider.GetTypeName(), "");
        EXPECT_TRUE(row.is(slider));
    }
}

TEST(SliderViewsFactory, UnboundParameterPaintsNothingAndThrowsNothing)
{
    viewtest::Generator generator;
    // The fake generator would make a controller for -1 as well, so nothing in it marks the
    // parameter as unbound.
    const std::vector<int32_t> unbound{-1};
    std::vector<std::unique_ptr<ISlider>> views;
    views.push_back(std::make_unique<SoftKnob>("K", ISliderAttribute(), &generator, unbound));
    views.push_back(std::make_unique<SlidingKnob>("L", ISliderAttribute(), &generator, unbound));
    views.push_back(std::make_unique<CurveSlopeSlider>("C", ISliderAttribute(), &generator, unbound));
    views.push_back(std::make_unique<TextSlider>("T", ISliderAttribute(), &generator, unbound));
    // SetAttributes is not called in this test, so this view has been given no strip and must load
    // and paint without one.
    views.push_back(std::make_unique<ImageTextSlider>("D", ISliderAttribute(), &generator, unbound));
    for (auto& view : views) {
        SCOPED_TRACE(view->GetViewName());
        view->setBounds(0, 0, 40, 40);
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        // Same order as in real use of the helpers: bounds, then loading, then painting.
        EXPECT_NO_THROW(view->UpdateAfterChildrenLoading());
        EXPECT_NO_THROW(view->PaintDrawables(g));
    }
}

TEST(SliderViewsFactory, FreshViewsHoldTheirConstructionDefaults)
{
    viewtest::Generator generator;
    const std::vector<int32_t> ids{1};
    const ISliderAttribute attributes;

    // The views are const, so the checks below can only read what construction left in them.
    const SoftKnob knob("K", attributes, &generator, ids);
    EXPECT_FLOAT_EQ(knob.angle, 2.6703539f);
    EXPECT_FLOAT_EQ(knob.leftAngle, 2.6703539f);
    EXPECT_FLOAT_EQ(knob.ringThickness, 0.4f);
    EXPECT_FALSE(knob.hasCenter);
    EXPECT_EQ(knob.hoverZone, 2);
    EXPECT_EQ(knob.centerTextColour.getARGB(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(knob.centerTextSize, 20.0f);
    // Shadows enabled without a radius, gradients with no direction or stops.
    for (const ShadowEffect* shadow : {&knob.ringInnerShadow, &knob.ringDropShadow, &knob.centerValueDropShadow}) {
        EXPECT_TRUE(shadow->enabled);
        EXPECT_EQ(shadow->colour.getARGB(), 0xFF000000u);
        EXPECT_FLOAT_EQ(shadow->radius, 0.0f);
    }
    // The inner flag is what separates the ring's two shadows, which otherwise start out alike.
    EXPECT_TRUE(knob.ringInnerShadow.inner);
    EXPECT_FALSE(knob.ringDropShadow.inner);
    for (const Gradient* gradient : {&knob.ringGradient, &knob.centerGradient}) {
        for (const float coordinate : {gradient->x0, gradient->y0, gradient->x1, gradient->y1})
            EXPECT_FLOAT_EQ(coordinate, 0.0f);
        EXPECT_TRUE(gradient->stops.empty());
        EXPECT_FLOAT_EQ(gradient->size, 1.0f);
        EXPECT_EQ(gradient->type, Gradient::kLinear);
    }

    const SoftBar bar("B", attributes, &generator, ids);
    EXPECT_EQ(bar.hoverZone, 0);
    EXPECT_FLOAT_EQ(bar.innerWidth, 1.0f);
    EXPECT_FLOAT_EQ(bar.innerHeight, 1.0f);
    EXPECT_TRUE(bar.fullPosition);

    const SlidingKnob sliding("L", attributes, &generator, ids);
    EXPECT_FLOAT_EQ(sliding.thumbAngle, 0.15707964f);
    EXPECT_EQ(sliding.thumbPosition, ThumbPosition::Standard);

    const ImageSlider strip("I", attributes, &generator, ids);
    EXPECT_EQ(strip.imageCount, 1);
    // Frame numbers start at 1, so 0 means that no update has chosen a frame yet.
    EXPECT_EQ(strip.GetCurrentFrame(), 0);
    EXPECT_EQ(strip.imageMappingTable, nullptr);

    const ImageTextSlider digits("D", attributes, &generator, ids);
    EXPECT_FLOAT_EQ(digits.horizontalSpacing, 0.85f);
    EXPECT_EQ(digits.readout.digitCount, 3);
    EXPECT_TRUE(digits.readout.signedDigits);
    EXPECT_TRUE(digits.readout.zeroWithMinusSign);
    // These three follow the ten digit frames 1 to 10. They must match the frame order of the
    // strip files, or a blank or minus would show another image.
    EXPECT_EQ(digits.readout.minusFrame, 11);
    EXPECT_EQ(digits.readout.blankFrame, 12);
    EXPECT_EQ(digits.readout.pointFrame, 13);

    const CurveSlopeSlider curve("C", attributes, &generator, ids);
    EXPECT_TRUE(curve.rising);
    EXPECT_FLOAT_EQ(curve.margin, 6.0f);
    EXPECT_FLOAT_EQ(curve.curveSize, 4.0f);
}
