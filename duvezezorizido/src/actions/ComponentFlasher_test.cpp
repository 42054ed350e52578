/*
 * Checks the flasher on real widgets, with its ticks called by hand, so no test waits for the
 * timer. Most tests build two labels, make a flasher from an XML element through the action
 * factory, start a flash and compare the colours read back after each tick. The rest cover tick
 * counts, colours changed from outside, restarts, deleted components and error texts. Since
 * isTimerRunning is checked without waiting, it shows whether the flasher itself started or
 * stopped the timer.
 */
#include "duvezezorizido/src/actions/ComponentFlasher.h"

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/actions/ActionFactoryTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Two labels, black and dark blue, and a flasher made by the action factory.
struct ComponentFlasherBuild
{
    ComponentFlasherBuild()
        : tree(R"(<label title="A" bg-color="FF000000"/><label title="B" bg-color="FF000040"/>)")
    {
        // Only recorded here, because the fatal gtest assertions cannot be used in a constructor.
        built = tree.Build().empty();
    }
    // The factory's error text; empty when the flasher was made.
    std::string Make(const std::string& element)
    {
        std::string error = made.Make(tree, element, "component-flasher", "Flasher");
        // On an error flasher stays null and the text goes back to the test.
        if (error.empty())
            flasher = made.As<ComponentFlasher>();
        return error;
    }
    // Reads through the attribute's getter, as the flasher does, so both see the same value.
    uint32_t Colour(const std::string& name)
    {
        SmartComponent& widget = tree.Widget(name);
        return static_cast<juce::Colour>(widget.DescribeAttributes().GetAttribute("bg-color").getter(widget)).getARGB();
    }
    // Writes past the flasher, which leaves its currentColour out of date. This plays the part of
    // someone else changing the colour.
    void SetColour(const std::string& name, uint32_t argb)
    {
        SmartComponent& widget = tree.Widget(name);
        widget.DescribeAttributes().GetAttribute("bg-color").setter(widget, AttributeValue(juce::Colour(argb)));
    }
    // Uses the same JUCE interpolation as the flasher, so expected colours carry the same rounding
    // and can be compared exactly.
    static uint32_t Blend(uint32_t own, uint32_t flash, float proportion)
    {
        return juce::Colour(own).interpolatedWith(juce::Colour(flash), proportion).getARGB();
    }

    // Declared before made and therefore destroyed after it, so the tree outlives the action that
    // refers to its widgets.
    guitest::Tree tree;
    bool built = false;
    actiontest::FactoryAction made;
    ComponentFlasher* flasher = nullptr;
};

// Neither child has a flash colour, so both take the default, opaque white.
constexpr const char kComponentFlasherBoth[] = R"(<component-flasher title="Flasher">)"
                                              R"(<smartcomponent title="A" flash-type="bg-color"/>)"
                                              R"(<smartcomponent title="B" flash-type="bg-color"/>)"
                                              R"(</component-flasher>)";

} // namespace

TEST(ComponentFlasher, DefaultsFadeOutOverTwentyTicksFromTheFullFlashColour)
{
    ComponentFlasherBuild build;
    ASSERT_TRUE(build.built);
    ASSERT_EQ(build.Make(kComponentFlasherBoth), "");
    ASSERT_NE(build.flasher, nullptr);
    const ComponentFlasherConfig& config = build.flasher->GetConfig();
    EXPECT_EQ(config.refreshRateHz, 20);
    EXPECT_EQ(config.fadeInTicks, 0);
    EXPECT_EQ(config.holdTicks, 0);
    // 20 Hz times 1000 ms / 1000 = 20 ticks, each of 1000 / 20 = 50 ms.
    EXPECT_EQ(config.fadeOutTicks, 20);
    EXPECT_EQ(build.flasher->GetTimerPeriodMs(), 50);

    build.flasher->FlashComponents();
    EXPECT_TRUE(build.flasher->isTimerRunning());
    EXPECT_EQ(build.Colour("A"), 0xFFFFFFFFu);
    EXPECT_EQ(build.Colour("B"), 0xFFFFFFFFu);
    // The start already drew counter 20, the full flash colour, so the first callback shows 19 /
    // 20 and the twentieth shows 0.
    for (int counter = 19; counter >= 0; --counter) {
        SCOPED_TRACE(counter);
        build.flasher->timerCallback();
        EXPECT_EQ(build.Colour("A"), build.Blend(0xFF000000u, 0xFFFFFFFFu, static_cast<float>(counter) / 20.0f));
    }
    EXPECT_EQ(build.Colour("A"), 0xFF000000u);
    EXPECT_EQ(build.Colour("B"), 0xFF000040u);
    EXPECT_FALSE(build.flasher->GetComponents().at(&build.tree.Widget("A")).active);
    // The tick after the last one stops the timer.
    EXPECT_TRUE(build.flasher->isTimerRunning());
    build.flasher->timerCallback();
    EXPECT_FALSE(build.flasher->isTimerRunning());
}

// A button's on-state colours are colours too: its active background flashes.
TEST(ComponentFlasher, FlashesAButtonsActiveBackground)
{
    guitest::Tree tree(R"(<button title="A" bg-active-color="FF000040"/>)");
    ASSERT_EQ(tree.Build(), "");
    actiontest::FactoryAction made;
    ASSERT_EQ(made.Make(tree,
                        R"(<component-flasher title="Flasher">)"
                        R"(<smartcomponent title="A" flash-type="bg-active-color" flash-color="FFFF0000"/>)"
                        R"(</component-flasher>)",
                        "component-flasher", "Flasher"),
              "");
    ComponentFlasher* flasher = made.As<ComponentFlasher>();
    ASSERT_NE(flasher, nullptr);
    SmartComponent& button = tree.Widget("A");
    const AttributeEntry& entry = button.DescribeAttributes().GetAttribute("bg-active-color");
    const auto colour = [&] { return static_cast<juce::Colour>(entry.getter(button)).getARGB(); };
    flasher->FlashComponents();
    // The flash colour is opaque, so its alpha is 1 and the first frame is exactly that colour.
    EXPECT_EQ(colour(), 0xFFFF0000u);
    // Twenty ticks take the default fade-out from 20 down to 0, where the blend is the button's
    // own colour again.
    for (int tick = 0; tick < 20; ++tick)
        flasher->timerCallback();
    EXPECT_EQ(colour(), 0xFF000040u);
}

TEST(ComponentFlasher, TickCountsComeFromTheRateAndTheDurations)
{
    struct Row
    {
        const char* attributes;
        int rate;
        int fadeIn;
        int hold;
        int fadeOut;
    };
    // Attributes left out take the defaults: 20 Hz, no fade-in, no hold and a fade-out of 1000 ms.
    // In the fourth row the rate is cut to 12 and the hold to 500, so the hold is 12 x 500 / 1000
    // = 6 ticks and the default fade-out 12.
    const Row rows[] = {
        {R"(fade-out="10")", 20, 0, 0, 1}, // 0.2 ticks: at least one
        {R"(fade-in="100" hold="200" fade-out="1000")", 20, 2, 4, 20},
        {R"(refresh-rate="30" fade-in="50" fade-out="0")", 30, 1, 0, 1},
        {R"(refresh-rate="12.9" hold="500.7")", 12, 0, 6, 12},
        {R"(fade-in="-100" hold="-50" fade-out="-1000")", 20, 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        ComponentFlasherBuild build;
        // No component is listed, since only the config is looked at.
        ASSERT_EQ(build.Make(std::string(R"(<component-flasher title="Flasher" )") + row.attributes + "/>"), "");
        const ComponentFlasherConfig& config = build.flasher->GetConfig();
        EXPECT_EQ(config.refreshRateHz, row.rate);
        EXPECT_EQ(config.fadeInTicks, row.fadeIn);
        EXPECT_EQ(config.holdTicks, row.hold);
        EXPECT_EQ(config.fadeOutTicks, row.fadeOut);
    }
}

// Replaces a negative fade-out, which counted down past its end and kept the timer running.
TEST(ComponentFlasher, NegativeDurationsGiveAFlashThatEnds)
{
    // For the fade-in, 20 x -100 / 1000 = -2 is raised to 0; the fade-out is raised to 1 because
    // Proportion divides by it.
    const ComponentFlasherConfig made = ComponentFlasher::MakeConfig(20, -100, -50, -1000);
    EXPECT_EQ(made.fadeInTicks, 0);
    EXPECT_EQ(made.holdTicks, 0);
    EXPECT_EQ(made.fadeOutTicks, 1);
    ComponentFlasherBuild build;
    ASSERT_EQ(build.Make(R"(<component-flasher title="Flasher" fade-in="-100" fade-out="-1000">)"
                         R"(<smartcomponent title="A" flash-type="bg-color"/></component-flasher>)"),
              "");
    build.flasher->FlashComponents();
    // With one fade-out tick the first callback restores the own colour and the second stops the
    // timer. The third finds the counter still at 0 and just stops it again.
    for (int tick = 0; tick < 3; ++tick)
        build.flasher->timerCallback();
    EXPECT_FALSE(build.flasher->isTimerRunning());
    EXPECT_EQ(build.Colour("A"), 0xFF000000u);
}

TEST(ComponentFlasher, FadeInHoldAndFadeOutFollowEachOtherAtTheFlashAlpha)
{
    ComponentFlasherBuild build;
    // Two fade-in ticks, one hold tick, two fade-out ticks; red at half alpha (0x80).
    ASSERT_EQ(build.Make(R"(<component-flasher title="Flasher" fade-in="100" hold="50" fade-out="100">)"
                         R"(<smartcomponent title="A" flash-type="bg-color" flash-color="80FF0000"/>)"
                         R"(</component-flasher>)"),
              "");
    // 0x80 is 128, so even the hold shows only 128 / 255 of the red.
    const float alpha = 128.0f / 255.0f;
    const auto blend = [&](float x) { return build.Blend(0xFF000000u, 0xFFFF0000u, x); };
    build.flasher->FlashComponents();
    // The frame drawn by FlashComponents itself is the first sample, so six ticks make seven. The
    // last two are equal because the sixth tick draws nothing and only stops the timer.
    std::vector<uint32_t> written = {build.Colour("A")};
    for (int tick = 0; tick < 6; ++tick) {
        build.flasher->timerCallback();
        written.push_back(build.Colour("A"));
    }
    // Fade-in 0, 1/2, 2/2; hold; fade-out 1/2, 0; then the timer stops.
    const std::vector<uint32_t> expected = {blend(0.0f),         blend(0.5f * alpha), blend(alpha),
                                            blend(alpha),        blend(0.5f * alpha), blend(0.0f),
                                            blend(0.0f)};
    EXPECT_EQ(written, expected);
    EXPECT_FALSE(build.flasher->isTimerRunning());
}

TEST(ComponentFlasher, AColourChangedByAnotherKeepsItAndIsNoLongerDriven)
{
    ComponentFlasherBuild build;
    ASSERT_EQ(build.Make(kComponentFlasherBoth), "");
    build.flasher->FlashComponents();
    build.flasher->timerCallback();
    // The next tick finds green where it last wrote the blend for 19 / 20, and drops A from the
    // flash.
    build.SetColour("A", 0xFF00FF00u);
    build.flasher->timerCallback();
    EXPECT_EQ(build.Colour("A"), 0xFF00FF00u);
    EXPECT_FALSE(build.flasher->GetComponents().at(&build.tree.Widget("A")).active);
    // B goes on undisturbed: the second tick has brought the counter from 20 to 18.
    EXPECT_EQ(build.Colour("B"), build.Blend(0xFF000040u, 0xFFFFFFFFu, 18.0f / 20.0f));
    // Finishing restores only the components still driven.
    build.flasher->FinishFlash();
    // A was inactive by then, so FinishFlash left the green in place.
    EXPECT_EQ(build.Colour("A"), 0xFF00FF00u);
    EXPECT_EQ(build.Colour("B"), 0xFF000040u);
    EXPECT_FALSE(build.flasher->isTimerRunning());
}

TEST(ComponentFlasher, FlashingAgainFirstRestoresTheOwnColours)
{
    ComponentFlasherBuild build;
    ASSERT_EQ(build.Make(kComponentFlasherBoth), "");
    // Fetched by name and signature, the way a connected signal would reach it. The int passed has
    // no effect, so 7 and 0 both start a flash.
    const auto flashAgain = build.flasher->GetSlotAs<void(int)>("FlashComponentsInt");
    ASSERT_TRUE(flashAgain.has_value());
    (*flashAgain)(7);
    // Five ticks leave the counter at 15, so A shows 15 / 20 of white over black when the second
    // flash starts. Were the colours not restored first, that grey would be read as its own
    // colour.
    for (int tick = 0; tick < 5; ++tick)
        build.flasher->timerCallback();
    // The own colour read again is black, not the half-faded colour shown now.
    (*flashAgain)(0);
    EXPECT_EQ(build.flasher->GetComponents().at(&build.tree.Widget("A")).ownColour, 0xFF000000u);
    EXPECT_EQ(build.Colour("A"), 0xFFFFFFFFu);
    const auto finish = build.flasher->GetSlotAs<void()>("FinishFlash");
    ASSERT_TRUE(finish.has_value());
    (*finish)();
    EXPECT_EQ(build.Colour("A"), 0xFF000000u);
    EXPECT_TRUE(build.flasher->GetSlotAs<void()>("FlashComponents").has_value());
}

TEST(ComponentFlasher, FlashComponentFlashesOneListedComponent)
{
    ComponentFlasherBuild build;
    ASSERT_EQ(build.Make(kComponentFlasherBoth), "");
    build.flasher->FlashComponent(&build.tree.Widget("B"));
    // A was never active, so it still shows its own black.
    EXPECT_EQ(build.Colour("A"), 0xFF000000u);
    EXPECT_EQ(build.Colour("B"), 0xFFFFFFFFu);
    // Not listed: nothing happens.
    SmartComponent stranger("Stranger");
    // Ends the flash of B first, so that a running timer afterwards could come only from the call
    // for the stranger.
    build.flasher->FinishFlash();
    build.flasher->FlashComponent(&stranger);
    EXPECT_FALSE(build.flasher->isTimerRunning());
}

TEST(ComponentFlasher, ADeletedComponentLeavesTheFlasher)
{
    ComponentFlasherBuild build;
    ASSERT_EQ(build.Make(R"(<component-flasher title="Flasher"/>)"), "");
    {
        // Lives only in this block. Its destruction notifies the flasher, which must drop the
        // entry before the pointer dangles.
        SmartComponent temporary("Temporary");
        build.flasher->AddComponent(&temporary, "bg-color", ComponentFlasher::kDefaultColour);
        EXPECT_EQ(build.flasher->GetComponents().size(), 1u);
    }
    EXPECT_TRUE(build.flasher->GetComponents().empty());
    // A flash of an empty list still starts the timer and ticks; an entry left behind would make
    // these two calls use a destroyed component.
    build.flasher->FlashComponents();
    build.flasher->timerCallback();
}

TEST(ComponentFlasher, BuildErrorsNameTheirCause)
{
    struct Row
    {
        const char* element;
        const char* error;
    };
    // The rate of 0.5 is reported as 0 because the fraction is cut before the test. For a child,
    // the title is read and looked up before flash-type, so each row leaves everything ahead of
    // its own error valid.
    const Row rows[] = {
        {R"(<component-flasher title="Flasher" refresh-rate="0"/>)",
         "[ComponentFlasher] refresh-rate must be above 0 in component-flasher Flasher: 0"},
        {R"(<component-flasher title="Flasher" refresh-rate="0.5"/>)",
         "[ComponentFlasher] refresh-rate must be above 0 in component-flasher Flasher: 0"},
        {R"(<component-flasher title="Flasher"><smartcomponent flash-type="bg-color"/></component-flasher>)",
         "Attribute (title) required not defined"},
        {R"(<component-flasher title="Flasher"><smartcomponent title="Z" flash-type="bg-color"/></component-flasher>)",
         "[ComponentFlasher] Unknown component Z"},
        {R"(<component-flasher title="Flasher"><smartcomponent title="A"/></component-flasher>)",
         "Attribute (flash-type) required not defined"},
        {R"(<component-flasher title="Flasher"><smartcomponent title="A" flash-type="glow"/></component-flasher>)",
         "[ComponentFlasher] Unknown flash-type in component-flasher Flasher: glow"},
        {R"(<component-flasher title="Flasher"><smartcomponent title="A" flash-type="border"/></component-flasher>)",
         "[ComponentFlasher] Attribute border for SmartComponent A is not a color or is read only"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        // A new build for each row, so no row sees a flasher or error from the one before.
        ComponentFlasherBuild build;
        EXPECT_EQ(build.Make(row.element), row.error);
    }
}

} // namespace Vellmar::DuveZezorizIdo
