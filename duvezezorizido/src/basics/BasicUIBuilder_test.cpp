/*
 * Exercises the tool window builder together with the parameter model: manager lifetime, binding
 * of knobs by name, name errors, rebinding, the parameter dump and presets. The model is a
 * process-wide singleton, so the fixture empties and refills it around each test, and the ids 0, 1
 * and 2 follow from the order of the additions. Tests with widgets build them from XML under the
 * fixture's root and then compare what the views report with what the model holds.
 */
#include "duvezezorizido/src/basics/BasicUIBuilder.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/PresetData.h"
#include "duvezezorizido/src/basics/BasicModel.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"
#include "basictools/xml/XMLUtils.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A fresh model of three parameters for each test.
struct BasicBuilder : testing::Test
{
    BasicBuilder()
    {
        // Creates JUCE's message manager if there is none yet, before a test builds components.
        juce::MessageManager::getInstance();
        // Clearing first makes the ids start at 0 again, whatever ran before in this process.
        model.Clear();
        cutoff = model.Add("Cutoff", "Cut Off", 0.25f);
        model.Add("Resonance", "Reso", 0.5f);
        model.Add("A name longer than twenty", "Long", 1.0f);
    }
    // The body runs before root is destroyed, so a controller that goes later finds no descriptor
    // for its id, and RemoveView then does nothing.
    ~BasicBuilder() override { model.Clear(); }

    BasicParametersDescriptors& model = BasicParametersDescriptors::GetInstance();
    int32_t cutoff = -1;
    SmartComponent root{"Root"};
};

TEST_F(BasicBuilder, ManagersLiveWithTheBuilderAndComeBackFreshForTheNext)
{
    IPresetManager* first = nullptr;
    {
        // The inner scope ends the builder's life before the next check. From then on first points
        // to a destroyed manager and must not be used.
        BasicUIBuilder builder(&root);
        EXPECT_TRUE(BasicUIBuilder::HasManagers());
        first = builder.GetPresetManager();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(builder.GetMidiAssignmentManager(), nullptr);
        EXPECT_FALSE(first->IsSoundDesignMode());
        EXPECT_NE(first->GetPresetLoader(), nullptr);
        EXPECT_NE(first->GetPresetParamWrapper(), nullptr);
    }
    EXPECT_FALSE(BasicUIBuilder::HasManagers());
    BasicUIBuilder again(&root);
    EXPECT_TRUE(BasicUIBuilder::HasManagers());
    EXPECT_NE(again.GetPresetManager(), nullptr);
}

// A knob declared with a parameter name shows and writes the model; the
// other views of the name follow.
TEST_F(BasicBuilder, AWidgetBindsToTheModelByName)
{
    BasicUIBuilder builder(&root);
    auto document = xml_tools::CreateDocumentFromString(
        guitest::Placed(R"(<components><knob title="A" param="Cutoff"/><knob title="B" param="Cutoff"/></components>)"),
        false);
    root.setBounds(0, 0, 200, 100);
    builder.shared.rootComponent = &root;
    ASSERT_NO_THROW(builder.BuildChildComponents(document->root, root, 0));
    auto* a = dynamic_cast<IViewControlled*>(builder.shared.components.at("A"));
    auto* b = dynamic_cast<IViewControlled*>(builder.shared.components.at("B"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetParamName(cutoff), "Cutoff");
    EXPECT_EQ(a->GetParamDisplayName(cutoff), "Cut Off");
    // Both knobs name Cutoff, so its descriptor holds two distinct views.
    EXPECT_EQ(model.Get(cutoff).views.size(), 2u);
    a->SetNotifiedParamsValue(0.75f, false);
    EXPECT_FLOAT_EQ(model.Get(cutoff).value, 0.75f);
    // B reads the value through its own controller, which formats the model's 0.75 with two
    // decimals.
    EXPECT_EQ(b->GetParamValueText(cutoff), "0.75");
    EXPECT_EQ(b->GetNotifiedParamValues(), std::vector<float>{0.75f});

    // An unknown name fails the build by its text.
    auto bad = xml_tools::CreateDocumentFromString(
        guitest::Placed(R"(<components><knob title="C" param="Drive"/></components>)"), false);
    // A try block instead of EXPECT_THROW lets the message be compared; ADD_FAILURE reports the
    // case where nothing is thrown.
    try {
        builder.BuildChildComponents(bad->root, root, 0);
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_EQ(testsupport::MessageOf(error), "Param not found: Drive");
    }
}

TEST_F(BasicBuilder, ParameterNamesAndTheirErrors)
{
    EXPECT_EQ(model.GetParamIdFromText("Resonance"), 1);
    EXPECT_EQ(model.GetParamIdFromText("Default"), -1) << "the default descriptor's own name";
    // The capture has to exist before the call, as the error is logged just ahead of the throw.
    testsupport::LogCapture log("gui error\n");
    try {
        model.GetParamIdFromText("Drive");
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        // The text in parentheses comes from the path and number written out at the throw in
        // GetParamIdFromText, so a change there must be repeated here.
        EXPECT_STREQ(error.what(), "Param not found: Drive(duvezezorizido/src/basics/BasicModel:145)");
    }
    // The log line is checked only where this category and level are active; the exception is
    // checked in either case.
    if (testsupport::LogCapture::Active("gui", 4))
    {
        EXPECT_EQ(log.Matching(4, "Param not found: Drive").size(), 1u);
    }
}

TEST_F(BasicBuilder, ControllersRebindAndLeaveTheirViewBehind)
{
    BasicUIBuilder builder(&root);
    auto document = xml_tools::CreateDocumentFromString(
        guitest::Placed(R"(<components><knob title="A" param="Cutoff"/></components>)"), false);
    root.setBounds(0, 0, 200, 100);
    builder.shared.rootComponent = &root;
    builder.BuildChildComponents(document->root, root, 0);
    // Id 1 is Resonance, hence 0.5 below. The null view is not registered, so this controller adds
    // nothing to the views counted at the end.
    auto controller = builder.CreateParameterController(1, nullptr, nullptr);
    EXPECT_FLOAT_EQ(controller->GetValue(), 0.5f);
    builder.ChangeParameterControllerId(controller.get(), cutoff);
    EXPECT_FLOAT_EQ(controller->GetValue(), 0.25f);
    EXPECT_EQ(controller->GetBoundParamId(), cutoff);
    EXPECT_NO_THROW(builder.ChangeParameterControllerId(nullptr, 1));
    // The builder's map holds plain pointers to the widgets, so it is emptied before the removal
    // destroys the knob.
    builder.shared.components.clear();
    root.RemoveSmartChildByName("A", true);
    // The extra controller is still bound to Cutoff here, but it has no view, so an empty set
    // shows that the knob's own controller has taken its view off.
    EXPECT_TRUE(model.Get(cutoff).views.empty()) << "a destroyed widget leaves its parameter";
}

TEST_F(BasicBuilder, DumpParametersWritesALineEach)
{
    BasicUIBuilder builder(&root);
    testsupport::LogCapture log("gui notice\n");
    if (!testsupport::LogCapture::Active("gui", 2))
        GTEST_SKIP() << "logging cannot be switched on in this build";
    {
        // Under a decimal comma, a stream that followed the global locale would write 0,25; the
        // expected 0.25 proves that the dump sets its own.
        const testsupport::ScopedCommaDecimalLocale comma;
        builder.DumpParameters(false);
    }
    const auto lines = log.Matching(2, "Param: ");
    ASSERT_EQ(lines.size(), 3u);
    // Cutoff has 6 characters and gets 14 spaces to fill 20, then comes the separator's own space;
    // 0.25 gets two spaces to fill 6.
    EXPECT_NE(lines[0].find("Param: Cutoff               - Id:0      - Val: 0.25  "), std::string::npos) << lines[0];
    // This name has 25 characters and is neither cut nor padded. The value 1.0 prints as 1
    // followed by five spaces.
    EXPECT_NE(lines[2].find("Param: A name longer than twenty - Id:2      - Val: 1     "), std::string::npos)
        << lines[2];
}

// A preset's values reach the model by name; the preset built from the model
// holds every value.
TEST_F(BasicBuilder, PresetsGoThroughTheModel)
{
    // A manager of the test's own is enough here, because its wrapper reaches the model through
    // the singleton and needs no builder.
    BasicPresetManager presets;
    IPresetParamWrapper* wrapper = presets.GetPresetParamWrapper();
    ASSERT_NE(wrapper, nullptr);
    PresetData preset;
    preset.values = {{"Cutoff", 0.9f}, {"Resonance", 0.1f}};
    EXPECT_TRUE(wrapper->ApplyPresetToParameters(preset, 0, false));
    EXPECT_FLOAT_EQ(model.Get(cutoff).value, 0.9f);
    // Drive has no descriptor, so nothing is written and Cutoff and Resonance keep the values
    // applied before.
    preset.values = {{"Drive", 0.3f}};
    EXPECT_FALSE(wrapper->ApplyPresetToParameters(preset, 0, false));
    PresetData built;
    ASSERT_TRUE(wrapper->BuildPresetFromParameters(built, 0));
    // One entry for each descriptor, including the long-named one that no preset touched; this
    // also expects the new manager's current preset to bring no other names.
    EXPECT_EQ(built.values.size(), 3u);
    EXPECT_FLOAT_EQ(built.values.at("Resonance"), 0.1f);
    EXPECT_EQ(wrapper->GetParameterIds(0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(wrapper->GetParameterName(1), "Resonance");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
