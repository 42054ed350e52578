#include "duvezezorizido/src/widgets/sliders/Sliders.h"

#include "duvezezorizido/src/widgets/sliders/features/FeatureRecordingFixture_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

struct FeatureSetsTest : testing::Test, featuretest::SliderFixture
{
    std::unique_ptr<ISlider> Create(const std::string& xml)
    {
        documents.push_back(xml_tools::CreateDocumentFromString(xml, false));
        return CreateSlider(documents.back()->root, "Knob", nullptr, shared);
    }
};

// Every feature set built from these features reaches its composed slider
// through the factory, with the bar view and the plain one.
TEST_F(FeatureSetsTest, TheFactoryBuildsEveryFeatureSetOfTheseFeatures)
{
    const char* types[] = {"autofade", "autofold", "double", "doubleandmod", "doublemagnetic", "doublemodfader",
                           "fader", "faderfeedback", "feedback", "ghost", "hiddenandvarying", "magnetic",
                           "magneticfader", "magneticfeedback", "magnetichiddenandvarying",
                           "magnetichiddenandvaryingfeedback", "magneticmodfader", "magneticmodulation", "modfader",
                           "modulation"};
    const std::string children = R"(<multiple_params param="1" title="main"/>
        <multiple_params param="2" title="secondary"/><multiple_params param="3" title="mod-amount"/>
        <multiple_params param="4" title="feedback"/><magnet-values norm-values="0.5"/>)";
    for (const char* view : {"softbar", "slider"}) {
        for (const char* type : types) {
            SCOPED_TRACE(std::string(view) + " " + type);
            const std::string xml = std::string("<") + view + " param=\"1\" type=\"" + type
                                    + "\" fader-size=\"10\">" + children + "</" + view + ">";
            std::unique_ptr<ISlider> slider;
            try {
                slider = Create(xml);
            } catch (const CException& error) {
                ADD_FAILURE() << testsupport::MessageOf(error);
                continue;
            }
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->GetTypeName(), type);
            EXPECT_EQ(slider->GetViewName(), view);
            slider->setBounds(0, 0, 20, 100);
            juce::Image image(juce::Image::ARGB, 20, 100, true);
            juce::Graphics g(image);
            slider->PaintDrawables(g);
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
