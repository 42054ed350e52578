#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"

#include "duvezezorizido/src/widgets/sliders/Sliders.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using namespace featuretest;

// The parameters the dispatched sets below ask for, by title; 5 is an
// 8-byte data parameter.
constexpr const char* kDispatchParams =
    R"(<multiple_params param="1" title="main"/><multiple_params param="2" title="mod-amount"/>)"
    R"(<multiple_params param="5" title="highlighted-region"/><magnet-values norm-values="0.5"/>)";

// The type name of the slider the factory builds, or the message it throws.
std::string DispatchedType(const std::string& view, const std::string& type, std::string* className = nullptr)
{
    FakeBank bank;
    FakeGenerator generator(bank);
    bank[5].isData = true;
    bank[5].data = RegionBytes(-1.0f, -1.0f);
    DeclarativeUI::SShared shared;
    shared.parameterControllerGenerator = &generator;
    shared.getParamId = [](const std::string&, const std::string& name, bool&) {
        return static_cast<uint32_t>(std::stoul(name));
    };
    const auto document = xml_tools::CreateDocumentFromString(
        "<slider view=\"" + view + "\" param=\"1\" fader-size=\"10\" type=\"" + type + "\">" + kDispatchParams
            + "</slider>",
        false);
    try {
        const std::unique_ptr<ISlider> slider = CreateSlider(document->root, "s", nullptr, shared);
        if (className) {
            if (dynamic_cast<SliderComposer<ISlider, MagneticModulationHighlight>*>(slider.get()))
                *className = "MagneticModulationHighlight";
            else if (dynamic_cast<SliderComposer<ISlider, MagneticModulationHighlightDiscretized>*>(slider.get()))
                *className = "MagneticModulationHighlightDiscretized";
            else if (dynamic_cast<SliderComposer<ISlider, RandomFaderAndTooltip>*>(slider.get()))
                *className = "RandomFaderAndTooltip";
            else if (dynamic_cast<SliderComposer<ISlider, AutoFold>*>(slider.get()))
                *className = "AutoFold";
        }
        EXPECT_EQ(slider->GetViewName(), view);
        return slider->GetTypeName();
    } catch (const CException& error) {
        return testsupport::MessageOf(error);
    }
}

TEST(SliderFeatureSets, ATypeSelectsTheSetOfExactlyItsName)
{
    struct Case
    {
        const char* type;
        const char* className; // empty: no set has that name
    };
    const Case cases[] = {
        {"magneticmodulationhighlight", "MagneticModulationHighlight"},
        {"magneticmodulationhighlightdiscretized", "MagneticModulationHighlightDiscretized"},
        {"radomfaderandtooltip", "RandomFaderAndTooltip"},
        {"autofold", "AutoFold"},
        {"randomfaderandtooltip", ""},
        {"AutoFold", ""},
        {"autofold ", ""},
        {"auto_fold", ""},
        {"magneticmodulationhighligh", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::string className;
        const std::string result = DispatchedType("slider", c.type, &className);
        if (*c.className) {
            EXPECT_EQ(result, c.type);
            EXPECT_EQ(className, c.className);
        } else {
            EXPECT_EQ(result, std::string("ISlider: slider unknown. view:'slider', type='") + c.type + "'");
        }
    }
}

TEST(SliderFeatureSets, EveryViewHasTheSameSets)
{
    for (const char* view : {"softbar", "curveslopeslider"})
        for (const char* type : {"magneticmodulationhighlight", "radomfaderandtooltip", "autofold"}) {
            SCOPED_TRACE(testing::Message() << view << " " << type);
            EXPECT_EQ(DispatchedType(view, type), type);
        }
}

// The random faders publish the view's descriptors and "type" only, not the
// fader's.
TEST(SliderFeatureSets, RandomFadersPublishNoFeatureDescriptors)
{
    ComposedSlider<WithFaderRandom> random;
    ASSERT_EQ(random.Build(R"(<slider param="1" fader-size="10"/>)"), "");
    ComposedSlider<WithFader> fader;
    ASSERT_EQ(fader.Build(R"(<slider param="1" fader-size="10"/>)"), "");
    ComposedSlider<WithNoFeature> plain;
    ASSERT_EQ(plain.Build(R"(<slider param="1"/>)"), "");
    EXPECT_EQ(random->DescribeAttributes().attributes.size(), plain->DescribeAttributes().attributes.size());
    EXPECT_EQ(random->DescribeAttributes().FindAttribute("fader-size"), nullptr);
    EXPECT_NE(fader->DescribeAttributes().FindAttribute("fader-size"), nullptr);
}

// A change is compared with the stored pair, not with the parameter: a
// change to the pair already stored writes nothing while the parameter holds
// another range.
TEST(SliderFeatureSets, AHighlightChangeIsComparedWithTheStoredPair)
{
    ComposedSlider<WithHighlightedRegion> slider;
    slider.bank[5].isData = true;
    slider.bank[5].data = RegionBytes(-1.0f, -1.0f);
    slider.bank[7].value = 1.0f;
    ASSERT_EQ(slider.Build(R"(<slider param="1"><multiple_params param="1" title="main"/>)"
                           R"(<multiple_params param="5" title="highlighted-region"/>)"
                           R"(<multiple_params param="7" title="highlight-edit"/></slider>)"),
              "");
    // The parameter takes a range without its update reaching the slider.
    slider.bank[5].data = RegionBytes(0.2f, 0.6f);
    slider.bank[1].value = 0.8f;
    WithHighlightedRegion& region = slider.Get<WithHighlightedRegion>();
    region.CreateDefaultHighlight(); // the parameter holds a range: nothing changes
    CallSlot<void()>(*slider, "RemoveHighlight"); // the stored pair is none already
    EXPECT_EQ(slider.bank[5].data, RegionBytes(0.2f, 0.6f));
    EXPECT_TRUE(slider.bank.writes.empty());

    slider.bank.HostSetData(5, RegionBytes(0.2f, 0.6f));
    CallSlot<void()>(*slider, "RemoveHighlight");
    EXPECT_EQ(slider.bank[5].data, RegionBytes(-1.0f, -1.0f));
    slider.bank.writes.clear();
    CallSlot<void()>(*slider, "RemoveHighlight"); // already so: nothing written
    EXPECT_TRUE(slider.bank.writes.empty());
}

// In the stepped highlight set the range's bounds move on the main
// parameter's grid, the 0.05 gap applied after the rounding.
TEST(SliderFeatureSets, SteppedHighlightBoundsLandOnTheGrid)
{
    struct Case
    {
        float y0, y;
        bool lower;
        float low, high;
    };
    const Case cases[] = {
        {100.0f, 80.0f, false, 0.2f, 0.75f}, // 0.68 rounds to 0.75
        {100.0f, 160.0f, true, 0.0f, 0.6f},  // -0.04 rounds to 0
        {50.0f, 175.0f, false, 0.0f, 0.05f}, // 0.1 rounds to 0, the gap pushes both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y0 << " to " << c.y << (c.lower ? " lower" : " upper"));
        ComposedSlider<WithModulationDisplay, WithHighlightedRegion, WithDiscretization> slider;
        slider.bank[1].mapping = Linear(0.0f, 1.0f);
        slider.bank[5].isData = true;
        slider.bank[5].data = RegionBytes(0.2f, 0.6f);
        slider.bank[7].value = 1.0f;
        ASSERT_EQ(slider.Build(R"(<slider param="1" unbounded-drag="0" steps="5"><multiple_params param="1" title="main"/>)"
                               R"(<multiple_params param="2" title="mod-amount"/>)"
                               R"(<multiple_params param="5" title="highlighted-region"/>)"
                               R"(<multiple_params param="7" title="highlight-edit"/></slider>)"),
                  "");
        const int lowerMods = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier;
        DragVertically(*slider, c.y0, {c.y}, c.lower ? juce::ModifierKeys(lowerMods) : kLeftButton);
        const WithHighlightedRegion::Region region = slider.Get<WithHighlightedRegion>().ReadRegion();
        EXPECT_NEAR(region.first, c.low, 1e-5f);
        EXPECT_NEAR(region.second, c.high, 1e-5f);
        EXPECT_EQ(slider.bank[1].value, 0.0f); // the slider's value stays
    }
}

// 1 is dragged, 2 the upper constraint (margin 0.1), 3 the lower one;
// magnets at 0.3 and 0.7.
constexpr const char* kConstrainedFader =
    R"(<slider param="1" fader-size="10" constrain-upper-margin="0.1" %s>)"
    R"(<multiple_params param="1" title="main"/><multiple_params param="2" title="constrain-upper"/>)"
    R"(<multiple_params param="3" title="constrain-lower"/><magnet-values norm-values="0.3,0.7"/></slider>)";

std::string ConstrainedXml(const char* attributes)
{
    std::string xml = kConstrainedFader;
    xml.replace(xml.find("%s"), 2, attributes);
    return xml;
}

struct ConstrainedCase
{
    const char* attributes;
    float upper, lower;
    int32_t dragged; // -1: the main parameter
    float start, delta, expected;
};

template <typename Slider>
void ExpectConstrainedDrags(const ConstrainedCase (&cases)[5])
{
    for (const ConstrainedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attributes << " " << c.dragged << " " << c.start << " + " << c.delta);
        Slider slider;
        slider.bank[2].value = c.upper;
        slider.bank[3].value = c.lower;
        ASSERT_EQ(slider.Build(ConstrainedXml(c.attributes)), "");
        slider.bank.HostSet(2, c.upper);
        slider.bank.HostSet(3, c.lower);
        EXPECT_NEAR(slider->ComputeDragValue(c.start, c.delta, c.dragged).value, c.expected, 1e-5f);
    }
}

TEST(SliderFeatureSets, AConstrainedFaderKeepsDragsBetweenItsBounds)
{
    const ConstrainedCase cases[] = {
        {"", 0.6f, 0.0f, -1, 0.4f, 0.4f, 0.5f},             // upper 0.6 - 0.1
        {"", 0.6f, 0.45f, -1, 0.5f, -0.4f, 0.45f},
        {"", 0.3f, 0.5f, -1, 0.1f, 0.1f, 0.5f},             // crossed: the lower bound wins
        {"", 0.6f, 0.0f, 2, 0.2f, 0.7f, 0.9f},              // the constraining parameter itself
        {R"(reverse="1")", 0.6f, 1.0f, -1, 0.1f, 0.5f, 0.3f}, // upper 1 - 0.6 - 0.1
    };
    ExpectConstrainedDrags<ComposedSlider<WithParamConstrainer, WithFader>>(cases);
}

// The magnetic zones answer every drag of the main parameter, unconstrained;
// a drag of a constraining parameter is not constrained either.
TEST(SliderFeatureSets, AMagneticConstrainedFaderDragsTheMainParameterThroughTheZonesUnconstrained)
{
    ComposedSlider<WithMagnetism, WithParamConstrainer, WithFader> constrained;
    ASSERT_EQ(constrained.Build(ConstrainedXml("")), "");
    constrained.bank.HostSet(2, 0.5f); // upper bound 0.4
    constrained.bank.HostSet(3, 0.35f);
    ComposedSlider<WithMagnetism> magnetic;
    ASSERT_EQ(magnetic.Build(ConstrainedXml("")), "");
    for (const float delta : {-0.3f, 0.02f, 0.1f, 0.25f, 0.41f, 0.6f}) {
        SCOPED_TRACE(delta);
        const DragValue expected = magnetic->ComputeDragValue(0.3f, delta, 1);
        ASSERT_NE(expected.value, kNoDragValue);
        const DragValue drag = constrained->ComputeDragValue(0.3f, delta, 1);
        EXPECT_FLOAT_EQ(drag.value, expected.value);
        EXPECT_EQ(drag.reanchor, expected.reanchor);
    }
    EXPECT_NEAR(constrained->ComputeDragValue(0.2f, 0.7f, 2).value, 0.9f, 1e-5f);

    // The same drag on a constrained fader without magnets is clamped.
    ComposedSlider<WithParamConstrainer, WithFader> plain;
    ASSERT_EQ(plain.Build(ConstrainedXml("")), "");
    plain.bank.HostSet(2, 0.5f);
    plain.bank.HostSet(3, 0.35f);
    EXPECT_NEAR(plain->ComputeDragValue(0.3f, 0.6f, 1).value, 0.4f, 1e-5f);
    EXPECT_NEAR(plain->ComputeDragValue(0.3f, -0.3f, 1).value, 0.35f, 1e-5f);
}

// The update chain of the hidden and varying magnetic feedback slider:
// hiding, colour, then feedback, each for every update.
TEST(SliderFeatureSets, MagneticFeedbackSlidersDrawTheFeedbackAndDragThroughTheZones)
{
    ComposedSlider<WithMagnetism, WithHideOnDefaultValue, WithVaryingColor, WithFeedback> slider;
    slider.bank[1].defaultValue = 0.5f;
    ASSERT_EQ(slider.Build(R"(<slider param="1" hide-component-mode="1"><multiple_params param="1" title="main"/>)"
                           R"(<multiple_params param="4" title="feedback"/><magnet-values norm-values="0.3"/></slider>)"),
              "");
    slider.bank.HostSet(1, 0.5f);
    EXPECT_FLOAT_EQ(slider->getAlpha(), 0.0f); // at the default
    slider.bank.HostSet(1, 0.8f);
    EXPECT_FLOAT_EQ(slider->getAlpha(), 1.0f);
    slider.bank.HostSet(4, 0.25f);
    EXPECT_FLOAT_EQ(slider.Get<WithFeedback>().current.value, 0.25f);
    // A drag of another parameter: no zone answers, start + difference.
    const DragValue other = slider->ComputeDragValue(0.2f, 0.1f, 4);
    EXPECT_FLOAT_EQ(other.value, 0.3f);
    EXPECT_FALSE(other.reanchor);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
