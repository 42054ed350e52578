/*
 * Checks the spinner's step, its refusal of bad periods, when its timer runs, and its cloning by a
 * dynamic list. Most tests build a one-spinner tree from XML attributes. Rotation is tested by
 * calling Turn() directly, so the results do not depend on real time passing.
 */
#include "duvezezorizido/src/widgets/status/Spinner.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/panels/DynaList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The attributes are pasted into the tag as they are, so a test can pass malformed ones and read
// the outcome from error. Widget() is for use after a successful build.
struct SpinnerTree
{
    explicit SpinnerTree(const std::string& attributes)
        : tree(R"(<spinner title="Busy" x="0" y="0" w="20" h="20" )" + attributes + "/>")
    {
        error = tree.Build();
    }
    Spinner& Widget() { return tree.As<Spinner>("Busy"); }
    widgettest::Tree tree;
    std::string error;
};

} // namespace

TEST(Spinner, OneTurnPerPeriodInTwentyMillisecondTicks)
{
    SpinnerTree built(R"(period="1")");
    ASSERT_EQ(built.error, "");
    Spinner& spinner = built.Widget();
    EXPECT_EQ(spinner.GetStep(), 0.12566371f);
    EXPECT_TRUE(spinner.IsSpinning());
    spinner.Turn();
    EXPECT_EQ(spinner.GetTextDrawable().GetRotation(), 0.12566371f);
    EXPECT_EQ(spinner.GetTextDrawable().GetRotationStyle(), TextDrawable::kAboutCentre);
    // Starts at 1 because one Turn() was made above: 25 ticks of 20 ms make 0.5 s.
    for (int tick = 1; tick < 25; ++tick)
        spinner.Turn();
    EXPECT_NEAR(spinner.GetTextDrawable().GetRotation(), 3.14159265f, 1e-4f) << "half a turn after 0.5 s";
    // These 26 bring the total to 51 ticks, one past the full turn of 50, so the angle is back at
    // a single step.
    for (int tick = 0; tick < 26; ++tick)
        spinner.Turn();
    EXPECT_NEAR(spinner.GetTextDrawable().GetRotation(), 0.12566371f, 1e-4f) << "wrapped after one turn";

    // The expression gives 0.5 s, which doubles the step to about 0.2513.
    SpinnerTree withConstants(R"(period="2*0.25")");
    ASSERT_EQ(withConstants.error, "");
    EXPECT_EQ(withConstants.Widget().GetStep(), static_cast<float>(125.66370614359172 / 500.0));
}

TEST(Spinner, BadDeclarationsAreRefused)
{
    const struct
    {
        const char* attributes;
        const char* error;
    } rows[] = {
        {"", "Attribute (period) required not defined"},
        {R"(period="2#")", "in expression:"},
        {R"(period="0")", "Busy: spinner period must be above 0"},
        {R"(period="-1")", "Busy: spinner period must be above 0"},
        {R"(period="1" spinning="maybe")", "Invalid argument for attribute spinning"},
    };
    // Searches for a part of the message, so any text around it may differ.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        SpinnerTree built(row.attributes);
        EXPECT_NE(built.error.find(row.error), std::string::npos) << built.error;
    }
    // Calls the constructor directly, which shows that the check on the period does not depend on
    // the XML reading. NaN can be passed only this way here.
    EXPECT_THROW(Spinner("Direct", 0.0), CException);
    EXPECT_THROW(Spinner("Direct", -1.0), CException);
    EXPECT_THROW(Spinner("Direct", std::nan("")), CException);
}

TEST(Spinner, TurnsOnlyWhileSpinningAndShowing)
{
    SpinnerTree built(R"(period="1" spinning="false")");
    ASSERT_EQ(built.error, "");
    Spinner& spinner = built.Widget();
    EXPECT_FALSE(spinner.IsSpinning());
    EXPECT_FALSE(spinner.IsTurning());
    // Goes through the slot and not SetSpinning(), so the conversion from int to on or off is
    // covered as well.
    const auto slot = spinner.GetSlotAs<void(int)>("SetSpinning");
    ASSERT_TRUE(slot.has_value());
    (*slot)(1);
    EXPECT_TRUE(spinner.IsTurning()) << "its own visible flag is enough";
    // Gives the content an angle other than 0, without which the later checks for a kept and a
    // reset angle would prove nothing.
    spinner.Turn();
    spinner.setVisible(false);
    EXPECT_FALSE(spinner.IsTurning());
    spinner.setVisible(true);
    EXPECT_FALSE(spinner.IsTurning()) << "not showing: the root is not on the desktop";
    EXPECT_EQ(spinner.GetTextDrawable().GetRotation(), 0.12566371f) << "hiding keeps the angle";
    built.tree.Show();
    // JUCE reports only real changes of the visible flag, so the spinner is hidden and shown again
    // to make visibilityChanged() run with the root now showing.
    spinner.setVisible(false);
    spinner.setVisible(true);
    EXPECT_TRUE(spinner.IsTurning());
    (*slot)(0);
    EXPECT_FALSE(spinner.IsTurning());
    EXPECT_EQ(spinner.GetTextDrawable().GetRotation(), 0.0f) << "stopping shows the content upright";
}

TEST(Spinner, ADynamicListClonesItsSpinnersWithTheTemplatesSpeed)
{
    // The list takes its label "Row" as the template for two elements, and the spinner sits inside
    // that label.
    const auto listOf = [](const std::string& period) {
        return R"(<dynalist title="List" x="0" y="0" w="100" h="100" template-comp="Row" initial-nb-elem="2">)"
               R"(<label title="Row" x="0" y="0" w="40" h="20"><spinner title="Busy" x="0" y="0" w="20" h="20" )"
               R"(period=")"
               + period + R"("/></label></dynalist>)";
    };
    widgettest::Tree tree(listOf("2"));
    ASSERT_EQ(tree.Build(), "");
    auto& list = tree.As<DynaList>("List");
    ASSERT_EQ(list.GetElements().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The clones are found by their index put before the template's name, "0Busy" and "1Busy".
        auto* clone = dynamic_cast<Spinner*>(list.GetElements()[i]->FindChildByName(std::to_string(i) + "Busy", false));
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetStep(), static_cast<float>(125.66370614359172 / (2.0 * 1000.0)));
        EXPECT_EQ(clone->GetPeriodSeconds(), 2.0);
    }
    // A bad period inside the template must fail the build of the whole tree, with the spinner's
    // own message.
    for (const char* period : {"0", "-1"}) {
        SCOPED_TRACE(period);
        widgettest::Tree refused(listOf(period));
        EXPECT_NE(refused.Build().find("Busy: spinner period must be above 0"), std::string::npos);
    }
}

} // namespace Vellmar::DuveZezorizIdo
