/*
 * Builds a modbutton from XML over a fake parameter model and checks its parameter rules, click
 * routing, feedback and painting. ModulableBuild sets up the model, builds the tree and records
 * what the modulation signal emits. Tests then click the button or set model values and compare
 * parameters, signals, tooltip rows and pixels.
 */
#include "duvezezorizido/src/widgets/buttons/ModulableButton.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A modulable button on main parameter 1, amount 2 and, when asked, feedback 3.
struct ModulableBuild
{
    // The attributes are pasted right behind h="20", so a non-empty string has to start with a
    // space.
    ModulableBuild(int amountValues, int feedbackValues, const std::string& attributes = "")
    {
        // The value counts must be set before Build, because the button's constructor checks them.
        generator.model.params[2].items = amountValues;
        std::string children = R"(<multiple_params param="1"/><multiple_params param="2"/>)";
        if (feedbackValues > 0) {
            generator.model.params[3].items = feedbackValues;
            children += R"(<multiple_params param="3"/>)";
        }
        tree = std::make_unique<widgettest::Tree>(R"(<modbutton title="Mod" x="0" y="0" w="40" h="20")" + attributes
                                                  + ">" + children + "</modbutton>");
        tree->builder.shared.parameterControllerGenerator = &generator;
        error = tree->Build();
        // After a failed build the button pointer stays null, so a test has to look at the error
        // before using it.
        if (!error.empty())
            return;
        button = &tree->As<ModulableButton>("Mod");
        // Connected after the build, so emitted holds no signal from construction. The lambda
        // keeps this pointer, so the object must stay where it was made.
        button->GetSignalAs<void(int)>("HasModulation")->connect([this](int v) { emitted.push_back(v); });
    }
    void Click()
    {
        button->forcedHover = true;
        // Press and release are both sent, so the helper works whichever of them the button acts
        // on.
        button->mouseDown(widgettest::EventOn(*button));
        button->mouseUp(widgettest::EventOn(*button));
    }

    // Declared before the tree, which holds a pointer to it, so it is destroyed after the tree.
    widgettest::FakeGenerator generator;
    std::unique_ptr<widgettest::Tree> tree;
    std::string error;
    ModulableButton* button = nullptr;
    std::vector<int> emitted;
};

} // namespace

TEST(ModulableButton, ItsParametersAreChecked)
{
    // An empty message stands for a build that succeeds, as in the row with two amount values and
    // four feedback values.
    const struct
    {
        int amountValues;
        int feedbackValues;
        const char* message;
        const char* source;
    } rows[] = {
        {3, 0, "ModulableButton: Mod Amount must be a On/Off parameter.",
         "(duvezezorizido/src/widgets/ModulableButton:21)"},
        {0, 0, "ModulableButton: Mod Amount must be a On/Off parameter.",
         "(duvezezorizido/src/widgets/ModulableButton:21)"},
        {2, 3,
         "ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, Note Assigned On, and On.",
         "(duvezezorizido/src/widgets/ModulableButton:27)"},
        {2, 4, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        const ModulableBuild built(row.amountValues, row.feedbackValues);
        EXPECT_EQ(built.error, row.message);
        EXPECT_EQ(built.tree->thrownSource, row.source);
    }
    widgettest::FakeGenerator generator;
    // One id fails the count check before a controller is fetched.
    widgettest::Tree single(R"(<modbutton title="Mod" param="1" x="0" y="0" w="40" h="20"/>)");
    single.builder.shared.parameterControllerGenerator = &generator;
    EXPECT_EQ(single.Build(), "ModulableButton need a param for the on/off value and a param for the modulation.");
    EXPECT_EQ(single.thrownSource, "(duvezezorizido/src/widgets/ModulableButton:17)");
}

TEST(ModulableButton, WhileAssignedClicksToggleTheAmountOnly)
{
    ModulableBuild built(2, 0, R"( mod-color="#FF102030")");
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(built.button->modColour, 0xFF102030u);
    // Not assigned: the main parameter.
    built.Click();
    EXPECT_EQ(built.generator.model.Value(1), 1.0f);
    built.Click();
    EXPECT_EQ(built.generator.model.Value(1), 0.0f);

    built.button->SetAssigned(true);
    // Assigning reports at once, and the amount is still 0.
    EXPECT_EQ(built.emitted, (std::vector<int>{0}));
    built.Click();
    EXPECT_EQ(built.generator.model.Value(2), 1.0f);
    // The main parameter keeps the 0 from before the assignment, which shows the click went to the
    // amount alone.
    EXPECT_EQ(built.generator.model.Value(1), 0.0f);
    EXPECT_EQ(built.emitted, (std::vector<int>{0, 1}));
    built.Click();
    EXPECT_EQ(built.generator.model.Value(2), 0.0f);
    // Turns the amount on again, so that the removal below is tried with an amount of 1.
    built.Click();
    // Removing the assignment reports no modulation although the amount is on.
    built.button->SetAssigned(false);
    EXPECT_EQ(built.generator.model.Value(2), 1.0f);
    // The first 0 comes from assigning, then 1, 0, 1 from the three clicks, and the last 0 from
    // removing.
    EXPECT_EQ(built.emitted, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST(ModulableButton, TheFeedbackDisablesTheButtonWhileNothingIsAssigned)
{
    ModulableBuild built(2, 4);
    ASSERT_EQ(built.error, "");
    EXPECT_TRUE(built.button->isEnabled());
    // "Not Assigned Off".
    built.generator.model.Set(3, 1.0f / 3.0f);
    EXPECT_EQ(built.button->GetFeedbackState(), 1);
    EXPECT_FALSE(built.button->isEnabled());
    std::vector<ParamTooltipInfo> lines;
    built.button->CollectParamInfo(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().text, "Off (Controlled by an ASSIGN source)");
    // Assigned: enabled, the same feedback image.
    built.button->SetAssigned(true);
    EXPECT_TRUE(built.button->isEnabled());
    EXPECT_EQ(built.button->GetFeedbackState(), 1);
    lines.clear();
    built.button->CollectParamInfo(lines);
    // The main parameter's row comes first and the amount's row, added while assigned, comes last.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.front().text, "Off");
    EXPECT_EQ(lines.back().text, "Off");
    // "On" enables it unassigned too.
    built.button->SetAssigned(false);
    built.generator.model.Set(3, 1.0f);
    EXPECT_TRUE(built.button->isEnabled());
}

TEST(ModulableButton, AnAmountThatIsOnFillsTheOutlineWithTheModulationColour)
{
    ModulableBuild built(2, 0, R"( mod-color="#FF102030")");
    ASSERT_EQ(built.error, "");
    built.button->SetAssigned(true);
    built.generator.model.Set(2, 1.0f);
    // Starts cleared, so the colour at the centre has to come from painting.
    juce::Image image(juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g(image);
        built.button->PaintDrawables(g);
    }
    // The colour's alpha is FF, so it reads back unblended.
    EXPECT_EQ(image.getPixelAt(20, 10).getARGB(), 0xFF102030u);
}

} // namespace Vellmar::DuveZezorizIdo
