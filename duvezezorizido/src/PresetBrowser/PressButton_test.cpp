/*
 * Checks a simulated press through the events a listener records and the button's toggle state,
 * for enabled and disabled buttons and for a null pointer.
 */
#include "duvezezorizido/src/PresetBrowser/PressButton.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The mouse events a button's listener hears, in order.
struct PressJournal : ISmartComponentListener
{
    void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) override { events.push_back("down"); }
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override { events.push_back("click"); }
    void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) override { events.push_back("up"); }
    std::vector<std::string> events;
};

TEST(PressButton, AnEnabledButtonGetsDownThenUpAndTogglesOnceADisabledOneNothing)
{
    struct Case
    {
        bool buttonEnabled;
        bool parentEnabled;
        bool pressed;
        std::vector<std::string> events;
    };
    // The click is expected between down and up, and a refused press must leave the journal empty.
    const Case cases[] = {
        {true, true, true, {"down", "click", "up"}},
        {false, true, false, {}},
        {true, false, false, {}},
    };
    // Each case builds its own button and journal, so neither a toggle nor an event carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "button " << c.buttonEnabled << " parent " << c.parentEnabled);
        juce::Component parent;
        parent.setSize(200, 100);
        Button button("b", true);
        button.setBounds(10, 10, 100, 20);
        parent.addAndMakeVisible(button);
        button.setEnabled(c.buttonEnabled);
        // In JUCE a component counts as enabled only if its parents are too, so the third case
        // disables the button without touching its own flag.
        parent.setEnabled(c.parentEnabled);
        PressJournal journal;
        SmartComponent::AddListener(&button, &journal);

        EXPECT_EQ(PressButton(&button), c.pressed);
        EXPECT_EQ(journal.events, c.events);
        // A new button starts off. One toggle leaves it on, while two would bring it back to off
        // and fail here.
        EXPECT_EQ(button.GetState(), c.pressed) << "a press toggles the button once";
        // The journal is destroyed before the button, so it must be detached first.
        SmartComponent::RemoveListener(&button, &journal);
    }
}

TEST(PressButton, NoButtonIsNoPress)
{
    EXPECT_FALSE(PressButton(nullptr));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
