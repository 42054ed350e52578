/*
 * Builds sliders from XML and checks that each pairing of view tag and type name gives the
 * expected view class with the expected features in order. Two tables, of views and of types, are
 * crossed in one test, with a fake parameter bank, test images and a set of titled parameters that
 * serves all the features. The remaining tests cover which dispatch function answers for which
 * type, cleaning up after a failed creation, slots that throw, and the ghost value.
 */
#include "duvezezorizido/src/widgets/sliders/Sliders.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/popups/TooltipManager.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeatureSets.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/views/CurveSlopeSlider.h"
#include "duvezezorizido/src/widgets/sliders/views/ImageTextSlider.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewsTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/views/SlidingKnob.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftImageKnob.h"
#include "duvezezorizido/src/widgets/sliders/views/TextSlider.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Vellmar::DuveZezorizIdo {
namespace {

using CreationFeatureCheck = bool (*)(const SliderFeature*);

// A check by dynamic_cast, wrapped in a function so that feature types can be kept as plain
// pointers in a table. It also accepts classes derived from the feature.
template <typename Feature>
bool IsCreatedFeature(const SliderFeature* feature)
{
    return dynamic_cast<const Feature*>(feature) != nullptr;
}

// Accepts classes derived from the view as well, so the big test compares the view name too.
template <typename View>
bool IsCreatedView(const ISlider& slider)
{
    return dynamic_cast<const View*>(&slider) != nullptr;
}

// The plain slider: none of the drawing variants.
bool IsCreatedPlainView(const ISlider& slider)
{
    // The plain view is recognised by exclusion: a slider passes when it is none of the classes
    // named here.
    return !IsCreatedView<SoftBar>(slider) && !IsCreatedView<SoftKnob>(slider) && !IsCreatedView<ImageSlider>(slider)
           && !IsCreatedView<TextSlider>(slider) && !IsCreatedView<CurveSlopeSlider>(slider);
}

// The checks come out in the order of the template arguments, so that order is the expected
// consulting order.
template <typename... Features>
std::vector<CreationFeatureCheck> CreatedFeatures()
{
    return {&IsCreatedFeature<Features>...};
}

struct CreationViewRow
{
    const char* view;
    // Each non-empty text starts with a space because it is appended directly after the closing
    // quote of the type attribute.
    const char* extra; // what the view's reader requires
    bool (*is)(const ISlider&);
};

// The nine views, with the images their readers need.
const CreationViewRow kCreationViews[] = {
    {"slider", "", &IsCreatedPlainView},
    {"softbar", "", &IsCreatedView<SoftBar>},
    {"softknob", "", &IsCreatedView<SoftKnob>},
    {"softimageknob", " center-image='centre.png'", &IsCreatedView<SoftImageKnob>},
    {"slidingknob", "", &IsCreatedView<SlidingKnob>},
    {"imageslider", " image='strip_4.astr'", &IsCreatedView<ImageSlider>},
    {"textslider", "", &IsCreatedView<TextSlider>},
    {"imagetextslider", " image='strip_4.astr'", &IsCreatedView<ImageTextSlider>},
    {"curveslopeslider", "", &IsCreatedView<CurveSlopeSlider>},
};

struct CreationTypeRow
{
    const char* type;
    std::vector<CreationFeatureCheck> features;
};

// The 46 type names with their features in consulting order.
std::vector<CreationTypeRow> CreationTypes()
{
    // The order within a row is part of the expectation and cannot be derived from the name:
    // "magneticmodulationhighlight" has magnetism first, "magneticmodulationhighlightdiscretized"
    // has it last. The empty type still holds one feature, WithNoFeature.
    return {
        {"", CreatedFeatures<WithNoFeature>()},
        {"fader", CreatedFeatures<WithFader>()},
        {"double", CreatedFeatures<WithSecondaryParam>()},
        {"modulation", CreatedFeatures<WithModulationDisplay>()},
        {"feedback", CreatedFeatures<WithFeedback>()},
        {"faderfeedback", CreatedFeatures<WithFeedback, WithFader>()},
        {"ghost", CreatedFeatures<WithGhost>()},
        {"ghostfader", CreatedFeatures<WithGhost, WithFader, WithDiscretization>()},
        {"magnetic", CreatedFeatures<WithMagnetism>()},
        {"doublemagnetic", CreatedFeatures<WithSecondaryParam, WithMagnetism>()},
        {"magneticfader", CreatedFeatures<WithMagnetism, WithFader>()},
        {"magneticmodulation", CreatedFeatures<WithMagnetism, WithModulationDisplay>()},
        {"magneticmodfader", CreatedFeatures<WithMagnetism, WithModulationDisplay, WithFader>()},
        {"hiddenandvarying", CreatedFeatures<WithHideOnDefaultValue, WithVaryingColor>()},
        {"magnetichiddenandvarying", CreatedFeatures<WithMagnetism, WithHideOnDefaultValue, WithVaryingColor>()},
        {"mapped_sensitivity", CreatedFeatures<WithMappedSensitivity>()},
        {"doubleandmod", CreatedFeatures<WithModulationDisplay, WithSecondaryParam>()},
        {"modfader", CreatedFeatures<WithModulationDisplay, WithFader>()},
        {"doublemodfader", CreatedFeatures<WithModulationDisplay, WithFader, WithSecondaryParam>()},
        {"constrained", CreatedFeatures<WithParamConstrainer>()},
        {"customreset", CreatedFeatures<WithCustomResetValue>()},
        {"customresetfader", CreatedFeatures<WithCustomResetValue, WithFader>()},
        {"switch", CreatedFeatures<WithSwitch>()},
        {"discretized", CreatedFeatures<WithDiscretization>()},
        {"discretizedmappedsensitivity", CreatedFeatures<WithDiscretization, WithMappedSensitivity>()},
        {"highlight", CreatedFeatures<WithHighlightedRegion>()},
        {"modulationhighlight", CreatedFeatures<WithModulationDisplay, WithHighlightedRegion>()},
        {"modulationhighlightdiscretized",
         CreatedFeatures<WithModulationDisplay, WithHighlightedRegion, WithDiscretization>()},
        {"magneticmodulationhighlightdiscretized",
         CreatedFeatures<WithModulationDisplay, WithHighlightedRegion, WithDiscretization, WithMagnetism>()},
        {"magneticmodulationhighlight", CreatedFeatures<WithMagnetism, WithModulationDisplay, WithHighlightedRegion>()},
        {"mouseupnotifier", CreatedFeatures<WithNotifyOnMouseUp>()},
        {"magneticswitch", CreatedFeatures<WithMagnetism, WithSwitch>()},
        {"magneticfaderswitch", CreatedFeatures<WithMagnetism, WithFader, WithSwitch>()},
        {"modulationdiscretized", CreatedFeatures<WithModulationDisplay, WithDiscretization>()},
        {"mousedownparam", CreatedFeatures<WithMouseDownParam>()},
        {"randomfader", CreatedFeatures<WithFaderRandom>()},
        {"magneticrandomfader", CreatedFeatures<WithMagnetism, WithFaderRandom>()},
        {"radomfaderandtooltip", CreatedFeatures<WithFaderRandomAndTooltip>()},
        {"parametersum", CreatedFeatures<WithParamSum>()},
        {"magneticdiscretized", CreatedFeatures<WithMagnetism, WithDiscretization>()},
        {"magneticfeedback", CreatedFeatures<WithMagnetism, WithFeedback>()},
        {"magnetichiddenandvaryingfeedback",
         CreatedFeatures<WithMagnetism, WithHideOnDefaultValue, WithVaryingColor, WithFeedback>()},
        {"constrainedfader", CreatedFeatures<WithParamConstrainer, WithFader>()},
        {"magneticconstrainedfader", CreatedFeatures<WithMagnetism, WithParamConstrainer, WithFader>()},
        {"autofade", CreatedFeatures<WithAutoFade>()},
        {"autofold", CreatedFeatures<WithAutoFoldFader>()},
    };
}

// Every parameter a feature asks for, by title (5 is the 8-byte region),
// and a magnet zone.
constexpr const char* kCreationTitledParams =
    R"(<multiple_params param="2" title="constrain-upper"/><multiple_params param="3" title="Switch"/>)"
    R"(<multiple_params param="4" title="secondary"/><multiple_params param="5" title="highlighted-region"/>)"
    R"(<multiple_params param="6" title="sum-base"/><multiple_params param="7" title="sum-offset"/>)"
    R"(<multiple_params param="8" title="mouse-down-param"/><multiple_params param="9" title="mod-amount"/>)"
    R"(<zone val="0.5" size="0.1"/>)";

// A GUI of one slider over the fake bank, built by the UI builder.
struct CreationGui
{
    // Prepares the bank and hands the generator to the builder, but does not build. The test calls
    // Build itself, so it can check the error text first.
    explicit CreationGui(const std::string& components) : tree(components)
    {
        // Parameter 1 is the slider's own; 2 to 9 are the ids named in kCreationTitledParams.
        for (int32_t id = 1; id <= 9; ++id)
            bank[id];
        bank[5].isData = true;
        bank[5].data = featuretest::RegionBytes(-1.0f, -1.0f);
        tree.builder.shared.parameterControllerGenerator = &generator;
    }

    // The generator takes the bank, and the builder in the tree points to the generator. Declared
    // in this order, the tree with its sliders is destroyed before either of them.
    featuretest::FakeBank bank;
    featuretest::FakeGenerator generator{bank};
    widgettest::Tree tree;
};

// Supplies the files named in kCreationViews: a strip of four 8 by 8 frames and a single image.
// They have to exist before a view that reads them is built.
void MakeCreationImages(viewtest::ImageFolder& images)
{
    const std::string red = viewtest::PngBytes(8, 8, juce::Colours::red);
    images.Make("strip_4.astr", viewtest::StripBytes({red, red, red, red}, 8, 8));
    images.Make("centre.png", red);
}

TEST(SliderCreation, EveryViewAndTypeBuildsItsComposedClassThroughTheBuilder)
{
    viewtest::ImageFolder images;
    MakeCreationImages(images);
    const std::vector<CreationTypeRow> types = CreationTypes();
    // Guards the table itself: a row lost in an edit would otherwise just shrink the coverage.
    // With nine views this makes 414 builds.
    ASSERT_EQ(types.size(), 46u);
    for (const CreationViewRow& view : kCreationViews)
        for (const CreationTypeRow& type : types) {
            SCOPED_TRACE(testing::Message() << view.view << " '" << type.type << "'");
            // Each combination gets the same titled parameters and fader size, so whichever
            // features the type brings find what they ask for without XML of their own.
            CreationGui gui(std::string("<") + view.view + " title='S' param='1' x='0' y='0' w='40' h='40' fader-size='4' type='"
                            + type.type + "'" + view.extra + ">" + kCreationTitledParams + "</" + view.view + ">");
            const std::string error = gui.tree.Build();
            EXPECT_EQ(error, "");
            // Skips only this combination, so one run reports all the ones that fail to build.
            if (!error.empty())
                continue;
            ISlider& slider = gui.tree.As<ISlider>("S");
            EXPECT_EQ(slider.GetViewName(), view.view);
            EXPECT_EQ(slider.GetTypeName(), type.type);
            EXPECT_TRUE(view.is(slider));
            const std::vector<const SliderFeature*> features = slider.GetFeatures();
            // Compared before the loop because the loop indexes both lists. A mismatch here ends
            // the whole test, not just this combination.
            ASSERT_EQ(features.size(), type.features.size());
            for (size_t i = 0; i < features.size(); ++i) {
                EXPECT_TRUE(type.features[i](features[i])) << "feature " << i;
                // The feature has to point back to this very slider, so the addresses are
                // compared.
                EXPECT_EQ(&features[i]->GetSlider(), &slider);
            }
            // The param attribute goes in front of the titled list, which starts with 2, so index
            // 0 must give 1.
            EXPECT_EQ(slider.GetParamIdFromIdx(0), 1);
        }
}

TEST(SliderCreation, TheDispatchesKeepToTheirOwnSets)
{
    featuretest::FakeBank bank;
    featuretest::FakeGenerator generator(bank);
    DeclarativeUI::SShared shared;
    shared.parameterControllerGenerator = &generator;
    const auto document = xml_tools::CreateDocumentFromString(R"(<softbar param="1" fader-size="4"/>)", false);
    // View and type are passed as arguments, so one document without a type attribute serves all
    // the calls. The empty type belongs to one function and "fader" to the other; each returns
    // null for the other's type, and an unknown view such as "knob" gives null as well.
    EXPECT_NE(CreateSliderWithoutFeature("softbar", "", document->root, "s", nullptr, shared), nullptr);
    EXPECT_EQ(CreateSliderWithoutFeature("softbar", "fader", document->root, "s", nullptr, shared), nullptr);
    EXPECT_EQ(CreateSliderWithFeature("softbar", "", document->root, "s", nullptr, shared), nullptr);
    EXPECT_NE(CreateSliderWithFeature("softbar", "fader", document->root, "s", nullptr, shared), nullptr);
    EXPECT_EQ(CreateSliderWithFeature("knob", "fader", document->root, "s", nullptr, shared), nullptr);
}

// A failure after the slider registered with the parameter tooltips: the
// composition is destroyed, the manager forgets it, the caller gets the error.
TEST(SliderCreation, AFailedCreateUnregistersAndReportsTheError)
{
    featuretest::FakeBank bank;
    featuretest::FakeGenerator generator(bank);
    // Declared before the sliders, so it is still there when a slider being destroyed takes itself
    // off the list.
    ParamTooltipManager tooltips(nullptr);
    DeclarativeUI::SShared shared;
    shared.parameterControllerGenerator = &generator;
    shared.paramTooltipManager = &tooltips;

    const auto good = xml_tools::CreateDocumentFromString(
        R"(<softbar param="1" type="switch"><multiple_params param="3" title="Switch"/></softbar>)", false);
    {
        const std::unique_ptr<ISlider> slider = CreateSlider(good->root, "s", nullptr, shared);
        // Shows that this kind of slider does register. Without it, the empty list after the
        // failed build below would prove nothing.
        EXPECT_EQ(tooltips.registered.size(), 1u);
    }
    EXPECT_TRUE(tooltips.registered.empty());

    // The same slider without the parameter titled "Switch", which the switch feature needs.
    const auto bad = xml_tools::CreateDocumentFromString(R"(<softbar param="1" type="switch"/>)", false);
    try {
        CreateSlider(bad->root, "s", nullptr, shared);
        ADD_FAILURE() << "no error";
    } catch (const CException& error) {
        // The message names the component by the title passed to CreateSlider, here "s".
        EXPECT_EQ(std::string(error.what()).find("Can't find switch parameter for component s") != std::string::npos,
                  true)
            << error.what();
    }
    EXPECT_TRUE(tooltips.registered.empty());
}

// A slot body that throws is logged, never thrown to the emitter: slider
// slots register through the same registration as every other.
TEST(SliderCreation, SlotsOfASliderLogWhatTheyRaise)
{
    CreationGui gui(R"(<softbar title="S" param="1" x="0" y="0" w="40" h="40" type="fader" fader-size="4"/>)");
    ASSERT_EQ(gui.tree.Build(), "");
    ISlider& slider = gui.tree.As<ISlider>("S");
    // The body always throws, so the call below can return normally only if the registered slot
    // catches the exception.
    slider.RegisterSlot("Broken", std::function<void(int)>([](int) { THROW_CEXCEPTION("broken body"); }));
    const auto broken = slider.GetSlotAs<void(int)>("Broken");
    ASSERT_TRUE(broken.has_value());
    // Capturing starts just before the call, which keeps messages from the build out of it.
    testsupport::LogCapture log("gui debug\n");
    EXPECT_NO_THROW((*broken)(1));
    // The message can only be looked for when this log level is active; that nothing is thrown is
    // checked either way.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "Slot Broken of component S failed: broken body").size(), 1u);
    }
    // A slot the slider brings itself is still found and works after the other one has failed:
    // passing 1 sets reverse.
    const auto reverse = slider.GetSlotAs<void(int)>("Reverse");
    ASSERT_TRUE(reverse.has_value());
    (*reverse)(1);
    EXPECT_TRUE(slider.reverse);
}

// Every slider keeps the ghost value, whatever the id; only one holding the
// ghost feature repaints for it.
TEST(SliderCreation, AGhostValueIsKeptByEverySliderAndRepaintsAGhostOne)
{
    // "fader" is the counter-example: it stores the value too, but must not repaint for it.
    for (const char* type : {"ghost", "fader"}) {
        SCOPED_TRACE(type);
        CreationGui gui(std::string(R"(<softbar title="S" param="1" x="0" y="0" w="40" h="40" fader-size="4" type=")")
                        + type + R"("/>)");
        ASSERT_EQ(gui.tree.Build(), "");
        ISlider& slider = gui.tree.As<ISlider>("S");
        // JUCE ignores repaint requests of a component that is not visible, so the counter would
        // stay at 0 for the ghost slider as well.
        slider.setVisible(true);
        int repaints = 0;
        // The slider takes ownership of the counter, which in turn refers to the local repaints.
        slider.setCachedComponentImage(new widgettest::RepaintCounter(repaints));
        repaints = 0; // installing it repaints
        // Id 7 is not bound to this slider, whose only parameter is 1, and the value is kept all
        // the same.
        slider.OnParamValueNotified(7, 0.25f);
        EXPECT_FLOAT_EQ(slider.ghostValue, 0.25f);
        EXPECT_EQ(repaints > 0, std::string(type) == "ghost");
        // Removes the counter while repaints still exists. That variable is declared after gui and
        // so goes away before the slider does; a repaint during the slider's destruction would
        // otherwise count into a dead variable.
        slider.setCachedComponentImage(nullptr);
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
