#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/views/CurveSlopeSlider.h"
#include "duvezezorizido/src/widgets/sliders/views/ImageTextSlider.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/views/SlidingKnob.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftImageKnob.h"
#include "duvezezorizido/src/widgets/sliders/views/TextSlider.h"

#include <gtest/gtest.h>

using namespace Vellmar::DuveZezorizIdo;

namespace {
template <typename T>
bool Is(ISlider& slider)
{
    return dynamic_cast<T*>(&slider) != nullptr;
}
} // namespace

TEST(SliderViewsFactory, EachViewBuildsFromItsElementOrTheViewAttribute)
{
    viewtest::ImageFolder images;
    images.Make("strip_4.astr",
                viewtest::StripBytes({viewtest::PngBytes(8, 8, juce::Colours::red), viewtest::PngBytes(8, 8, juce::Colours::red),
                                      viewtest::PngBytes(8, 8, juce::Colours::red), viewtest::PngBytes(8, 8, juce::Colours::red)},
                                     8, 8));
    images.Make("centre.png", viewtest::PngBytes(8, 8, juce::Colours::red));
    struct Row
    {
        std::string element;
        const char* view;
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
        viewtest::Generator generator;
        widgettest::Tree tree(row.element + " title='S' param='1' x='0' y='0' w='40' h='40'/>");
        tree.builder.shared.parameterControllerGenerator = &generator;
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
    const std::vector<int32_t> unbound{-1};
    std::vector<std::unique_ptr<ISlider>> views;
    views.push_back(std::make_unique<SoftKnob>("K", ISliderAttribute(), &generator, unbound));
    views.push_back(std::make_unique<SlidingKnob>("L", ISliderAttribute(), &generator, unbound));
    views.push_back(std::make_unique<CurveSlopeSlider>("C", ISliderAttribute(), &generator, unbound));
    views.push_back(std::make_unique<TextSlider>("T", ISliderAttribute(), &generator, unbound));
    views.push_back(std::make_unique<ImageTextSlider>("D", ISliderAttribute(), &generator, unbound));
    for (auto& view : views) {
        SCOPED_TRACE(view->GetViewName());
        view->setBounds(0, 0, 40, 40);
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        EXPECT_NO_THROW(view->UpdateAfterChildrenLoading());
        EXPECT_NO_THROW(view->PaintDrawables(g));
    }
}
