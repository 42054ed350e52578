/*
 * Drives a slider with invented mouse, wheel and timer events and checks what reaches its
 * parameter. The fixture supplies fake parameters that record writes and edit begins and ends, and
 * a fake pointer control that records its calls. Tests feed events straight into the handlers, in
 * the order press, drag, release, and call timer callbacks by hand, so nothing waits for a message
 * loop. Expected values follow from pixel distance times sensitivity, where moving up raises the
 * value.
 */
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "duvezezorizido/src/widgets/sliders/SliderTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using slidertest::Drag;
using slidertest::MouseAt;
using slidertest::Wheel;
using Fixture = slidertest::Fixture<ISlider>;

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kCtrlLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

// Covers the sensitivities of continuous and discrete parameters. The expected numbers are the
// share of the range for one pixel, so a wrong branch shows up directly and not through a rounded
// value.
TEST(ISliderInteraction, DragStepsPerPixel)
{
    struct Row
    {
        const char* name;
        int items;
        juce::ModifierKeys mods;
        float perPixel;
    };
    const Row rows[] = {
        {"continuous", 0, kLeft, 0.004f},
        {"continuous with ctrl", 0, kCtrlLeft, 0.00025f},
        {"5 items", 5, kLeft, 0.005f},            // max(0.02 / 4, 0.004)
        {"41 items", 41, kLeft, 0.0666667f / 40}, // more than 25 steps
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture fixture;
        // Zero items leave the parameter continuous; any other count makes it discrete with that
        // many values.
        fixture.params[1].items.assign(static_cast<size_t>(row.items), "i");
        fixture.params[1].value = 0.0f;
        fixture.slider->mouseDown(MouseAt(*fixture.slider, {10, 150}, {10, 150}, row.mods));
        EXPECT_NEAR(fixture.slider->GetDragSensitivity(MouseAt(*fixture.slider, {10, 150}, {10, 150}, row.mods), 1),
                    row.perPixel, 1e-7f);
        // The continuous rows also make a real drag of 100 px upward: 0.4 normally and 0.025 with
        // ctrl.
        if (row.items == 0) {
            fixture.slider->mouseDrag(MouseAt(*fixture.slider, {10, 50}, {10, 150}, row.mods));
            EXPECT_NEAR(fixture.params[1].value, row.perPixel * 100.0f, 1e-5f);
        }
        fixture.slider->mouseUp(MouseAt(*fixture.slider, {10, 50}, {10, 150}, row.mods));
    }
}

// Two drag events still belong to one edit, and the value counts from the press: 20 px x 0.004 =
// 0.08, not the sum of 10 and 20 px. The pointer is captured and given back once each.
TEST(ISliderInteraction, PressDragReleaseMakeOneGesture)
{
    Fixture fixture;
    Drag(*fixture.slider, {10, 150}, {{10, 140}, {10, 130}});
    EXPECT_EQ(fixture.params[1].begins, 1);
    EXPECT_EQ(fixture.params[1].ends, 1);
    EXPECT_NEAR(fixture.params[1].value, 0.08f, 1e-5f);
    EXPECT_EQ(fixture.pointer.enabled, 1);
    EXPECT_EQ(fixture.pointer.restored, 1);
}

TEST(ISliderInteraction, CtrlInTheMiddleOfADragDoesNotJump)
{
    Fixture fixture;
    fixture.slider->mouseDown(MouseAt(*fixture.slider, {10, 150}, {10, 150}));
    fixture.slider->mouseDrag(MouseAt(*fixture.slider, {10, 100}, {10, 150})); // 50 px: 0.2
    EXPECT_NEAR(fixture.params[1].value, 0.2f, 1e-5f);
    // Same position, now with ctrl: no distance since the last change, so the value must hold.
    // Measuring the 50 px again at the fine rate would give 0.0125.
    fixture.slider->mouseDrag(MouseAt(*fixture.slider, {10, 100}, {10, 150}, kCtrlLeft));
    EXPECT_NEAR(fixture.params[1].value, 0.2f, 1e-5f);
    // From here the fine rate applies to the new distance alone: 40 x 0.00025 = 0.01 on top of
    // 0.2.
    fixture.slider->mouseDrag(MouseAt(*fixture.slider, {10, 60}, {10, 150}, kCtrlLeft)); // 40 px fine
    EXPECT_NEAR(fixture.params[1].value, 0.2f + 40 * 0.00025f, 1e-5f);
}

// The press still sets the anchor while the slider is driven from outside. Once the flag is off,
// the same 50 px event therefore moves the value by the full 0.2.
TEST(ISliderInteraction, AnExternallyDrivenSliderLeavesItsValueOnItsOwnDrag)
{
    Fixture fixture;
    fixture.slider->externallyDriven = true;
    fixture.slider->mouseDown(MouseAt(*fixture.slider, {10, 150}, {10, 150}));
    const float before = fixture.params[1].value;
    fixture.slider->mouseDrag(MouseAt(*fixture.slider, {10, 100}, {10, 150}));
    EXPECT_EQ(fixture.params[1].value, before);
    fixture.slider->externallyDriven = false;
    fixture.slider->mouseDrag(MouseAt(*fixture.slider, {10, 100}, {10, 150}));
    EXPECT_NEAR(fixture.params[1].value, before + 0.2f, 1e-5f);
}

// With a height of 200 px the expected rate is 1 / 200 = 0.005, which replaces the configured
// 0.004.
TEST(ISliderInteraction, FollowMouseMovesOneComponentLengthForTheRange)
{
    ISliderAttribute attributes;
    attributes.followMouse = true;
    Fixture fixture({1}, attributes, {0, 0, 20, 200});
    EXPECT_FLOAT_EQ(fixture.slider->GetDragSensitivity(MouseAt(*fixture.slider, {1, 1}, {1, 1}), 1), 0.005f);
}

// 0.9 plus 50 x 0.004 is 1.1, which has to come out as 0.1 and not be held at 1.
TEST(ISliderInteraction, ValueWrapContinuesFromTheOtherEnd)
{
    ISliderAttribute attributes;
    attributes.valueWrap = true;
    Fixture fixture({1}, attributes);
    fixture.params[1].value = 0.9f;
    fixture.slider->mouseDown(MouseAt(*fixture.slider, {10, 150}, {10, 150}));
    fixture.slider->mouseDrag(MouseAt(*fixture.slider, {10, 100}, {10, 150})); // +0.2
    EXPECT_NEAR(fixture.params[1].value, 0.1f, 1e-5f);
}

// The first event asks for 0.9 + 150 x 0.004 = 1.5 and is held at 1. Without a new anchor at that
// point, the event at y = 10 would still ask for 1.46 and the value would stick at the top.
TEST(ISliderInteraction, UnboundedDragHasNoDeadZoneBeyondTheTop)
{
    Fixture fixture;
    fixture.params[1].value = 0.9f;
    fixture.slider->mouseDown(MouseAt(*fixture.slider, {10, 150}, {10, 150}));
    fixture.slider->mouseDrag(MouseAt(*fixture.slider, {10, 0}, {10, 150})); // far past 1
    EXPECT_FLOAT_EQ(fixture.params[1].value, 1.0f);
    fixture.slider->mouseDrag(MouseAt(*fixture.slider, {10, 10}, {10, 150})); // 10 px back down
    EXPECT_NEAR(fixture.params[1].value, 0.96f, 1e-5f);
}

// The rows compare the target passed to the pointer control. An empty target is expected without
// movement and for ClipToBounds; otherwise it is the centre, (10, 100), or the press point. In all
// rows the pointer is restored exactly once.
TEST(ISliderInteraction, PointerGoesBackByTheReleasePosition)
{
    struct Row
    {
        DragReleasePos position;
        bool move;
        std::optional<juce::Point<int>> target;
    };
    const Row rows[] = {
        {DragReleasePos::Middle, true, juce::Point<int>(10, 100)},
        {DragReleasePos::Middle, false, std::nullopt}, // the press point
        {DragReleasePos::Click, true, juce::Point<int>(10, 150)},
        {DragReleasePos::ClipToBounds, true, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.position));
        ISliderAttribute attributes;
        attributes.dragReleasePos = row.position;
        Fixture fixture({1}, attributes);
        Drag(*fixture.slider, {10, 150}, row.move ? std::vector<juce::Point<float>>{{10, 140}}
                                                  : std::vector<juce::Point<float>>{});
        EXPECT_EQ(fixture.pointer.restored, 1);
        EXPECT_EQ(fixture.pointer.target, row.target);
    }
}

TEST(ISliderInteraction, ValueReleasePutsThePointerOnTheValueBand)
{
    ISliderAttribute attributes;
    attributes.dragReleasePos = DragReleasePos::Value;
    Fixture fixture({1}, attributes);
    // Equal to the present height, so the band keeps its unscaled 8 px.
    fixture.slider->initialHeight = 200;
    fixture.params[1].value = 0.0f;
    Drag(*fixture.slider, {10, 150}, {{10, 100}}); // value 0.2: band y = 192 x 0.8 = 153.6, 8 high
    ASSERT_TRUE(fixture.pointer.target.has_value());
    // The centre of the band is 153.6 + 4 = 157.6, and the conversion to int cuts it to 157.
    EXPECT_EQ(*fixture.pointer.target, juce::Point<int>(10, 157));
    Drag(*fixture.slider, {10, 150}, {{10, 148}}); // moved less than 4 px: the press point
    EXPECT_EQ(fixture.pointer.target, juce::Point<int>(10, 150));
}

// With learn pending on an assignable parameter, neither a drag nor a double-click may write.
// Turning learn off and repeating the double-click proves that the signal and the listener were
// connected all along, so the earlier silence was not a wiring mistake. The expected order is the
// signal first, then the listener.
TEST(ISliderInteraction, LearnClaimedParameterIsNotDragged)
{
    Fixture fixture;
    fixture.slider->GetMidiAssignable(1).assignable = true;
    fixture.slider->GetMidiAssignable(1).midiLearnOn = true;
    Drag(*fixture.slider, {10, 150}, {{10, 100}});
    EXPECT_TRUE(fixture.params[1].writes.empty());
    // A double-click emits nothing either: no signal, no listener call.
    std::vector<std::string> heard;
    fixture.slider->GetSignalAs<void()>("MouseDoubleClickVoid")->connect([&heard] { heard.push_back("signal"); });
    struct DoubleClicks : ISmartComponentListener
    {
        explicit DoubleClicks(std::vector<std::string>& h) : ISmartComponentListener("DoubleClicks"), heard(h) {}
        void onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&) override
        {
            heard.push_back("listener");
        }
        std::vector<std::string>& heard;
    } listener(heard);
    SmartComponent::AddListener(fixture.slider.get(), &listener);
    fixture.slider->mouseDoubleClick(MouseAt(*fixture.slider, {5, 5}, {5, 5}));
    EXPECT_TRUE(fixture.params[1].writes.empty());
    EXPECT_TRUE(heard.empty());
    fixture.slider->GetMidiAssignable(1).midiLearnOn = false;
    fixture.slider->mouseDoubleClick(MouseAt(*fixture.slider, {5, 5}, {5, 5}));
    EXPECT_EQ(heard, std::vector<std::string>({"signal", "listener"}));
    // The listener is a local object and is destroyed before the fixture, so it has to be removed
    // while both exist.
    SmartComponent::RemoveListener(fixture.slider.get(), &listener);
}

// Goes through four kinds of learn, each with the parameter assignable or not and with learn
// pending or not, 16 cases in all. A claim needs both flags, and the fourth kind does not claim
// even then. A claimed drag shows as an empty write list.
TEST(ISliderInteraction, OnlyALearnModeTheParameterCanBeAssignedInClaimsClicks)
{
    using Flag = bool MidiAssignable::*;
    struct Kind
    {
        Flag assignable;
        Flag learnOn;
    };
    // Pointers to members let one loop body set a different pair of flags for each kind.
    const Kind kinds[] = {{&MidiAssignable::assignable, &MidiAssignable::midiLearnOn},
                          {&MidiAssignable::mappingAssignable, &MidiAssignable::mappingLearnOn},
                          {&MidiAssignable::macroAssignable, &MidiAssignable::macroLearnOn},
                          {&MidiAssignable::secondMappingAssignable, &MidiAssignable::secondMappingLearnOn}};
    for (size_t k = 0; k < std::size(kinds); ++k)
        for (const bool enabled : {false, true})
            for (const bool pending : {false, true}) {
                SCOPED_TRACE(testing::Message() << "kind " << k << " enabled " << enabled << " pending " << pending);
                // Built anew for each combination, so neither flags nor writes remain from the one
                // before.
                Fixture fixture;
                MidiAssignable& record = fixture.slider->GetMidiAssignable(1);
                record.*kinds[k].assignable = enabled;
                record.*kinds[k].learnOn = pending;
                Drag(*fixture.slider, {10, 150}, {{10, 100}});
                const bool claimed = enabled && pending && k < 3; // second mapping learn never claims clicks
                EXPECT_EQ(fixture.params[1].writes.empty(), claimed);
            }
}

// In MIDI learn or map-assign mode the controller answers a press by selecting the
// parameter; a knob those modes do not claim still drags from its new press.
TEST(ISliderInteraction, APressTheControllerSelectsStillAnchorsTheDrag)
{
    struct Row
    {
        const char* name;
        bool MidiAssignable::*learnOn;
    };
    const Row rows[] = {{"MIDI learn on", &MidiAssignable::midiLearnOn},
                        {"map-assign mode", &MidiAssignable::mappingLearnOn}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture fixture;
        fixture.slider->GetMidiAssignable(1).*row.learnOn = true; // the parameter cannot be assigned
        // The fake then answers the press as if it had selected the parameter, which must not keep
        // the drag from being anchored.
        fixture.params[1].pressSelects = true;
        Drag(*fixture.slider, {10, 150}, {{10, 140}, {10, 100}});
        // The value is changed between the two gestures. The second drag gives 0.54 only if its
        // press took a new anchor; one left from the first drag would still start from the old
        // value and position.
        fixture.params[1].value = 0.5f;
        Drag(*fixture.slider, {10, 60}, {{10, 50}});
        EXPECT_NEAR(fixture.params[1].value, 0.5f + 10 * 0.004f, 1e-5f);
    }
}

// Shift drags are reserved while the click modifier flag is set. The same event is sent again
// after clearing it, so the flag alone explains the difference between no change and a new value.
TEST(ISliderInteraction, ShiftDragsOfAWidgetTheMoverHoldsLeaveTheValue)
{
    const juce::ModifierKeys shiftLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    Fixture fixture;
    fixture.slider->clickModifierFlags[1] = true;
    fixture.slider->mouseDown(MouseAt(*fixture.slider, {10, 150}, {10, 150}, shiftLeft));
    const float before = fixture.params[1].value;
    fixture.slider->mouseDrag(MouseAt(*fixture.slider, {10, 100}, {10, 150}, shiftLeft));
    EXPECT_EQ(fixture.params[1].value, before);
    fixture.slider->clickModifierFlags[1] = false;
    fixture.slider->mouseDrag(MouseAt(*fixture.slider, {10, 100}, {10, 150}, shiftLeft));
    EXPECT_NE(fixture.params[1].value, before);
}

// A duration of 100 ms is expected to take ten ticks, from 1 down to the default 0, with 0.9 as
// the first write. The write count matters too: each tick writes once, and the press and release
// themselves write nothing.
TEST(ISliderInteraction, AutomaticResetGlidesToTheDefaultInTenSteps)
{
    ISliderAttribute attributes;
    attributes.automaticResetMs = 100;
    Fixture fixture({1}, attributes);
    fixture.params[1].defaultValue = 0.0f;
    fixture.params[1].value = 1.0f;
    fixture.slider->mouseDown(MouseAt(*fixture.slider, {10, 150}, {10, 150}));
    fixture.slider->mouseUp(MouseAt(*fixture.slider, {10, 150}, {10, 150}));
    int steps = 0;
    // The bound of 20 ends the loop even if the timer keeps rearming itself.
    while (fixture.slider->resetTimer.isTimerRunning() && steps < 20) {
        fixture.slider->resetTimer.timerCallback();
        ++steps;
    }
    fixture.slider->resetTimer.stopTimer();
    EXPECT_EQ(steps, 10);
    EXPECT_FLOAT_EQ(fixture.params[1].value, 0.0f);
    ASSERT_EQ(fixture.params[1].writes.size(), 10u);
    EXPECT_NEAR(fixture.params[1].writes[0], 0.9f, 1e-5f);

    // The default duration of -1 means no automatic reset, so a release must leave the timer idle.
    Fixture off;
    off.slider->mouseDown(MouseAt(*off.slider, {10, 150}, {10, 150}));
    off.slider->mouseUp(MouseAt(*off.slider, {10, 150}, {10, 150}));
    EXPECT_FALSE(off.slider->resetTimer.isTimerRunning());
}

// Records the wheel events a parent receives.
struct WheelParent : SmartComponent
{
    WheelParent() : SmartComponent("Parent") {}
    // Overrides the handler without calling the base class, so the event ends here and is simply
    // counted.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    int wheels = 0;
};

// Built without the fixture because the slider needs a parent here. The default attributes leave
// the wheel unused, so one event has to arrive at the parent once and write nothing.
TEST(ISliderInteraction, WheelGoesToTheParentWhenNotUsed)
{
    slidertest::FakeParams params;
    slidertest::FakeGenerator generator(params);
    WheelParent parent;
    ISlider slider("Slider", ISliderAttribute(), &generator, {1});
    parent.addAndMakeVisible(slider);
    slider.setBounds(0, 0, 20, 200);
    slider.mouseWheelMove(MouseAt(slider, {5, 5}, {5, 5}), Wheel(1.0f));
    EXPECT_EQ(parent.wheels, 1);
    EXPECT_TRUE(params[1].writes.empty());
    // The parent does not own its children; the slider is a local and is detached while both are
    // still alive.
    parent.removeAllChildren();
}

// A slider with a discrete wheel over a parameter of 0 to 1000, at 500.
struct DiscreteWheelSlider
{
    // Static because it is called in the initializer of the slider member, before the constructor
    // body has run.
    static ISliderAttribute Attributes()
    {
        ISliderAttribute attributes;
        attributes.useWheel = true;
        attributes.discreteWheel = true;
        return attributes;
    }
    DiscreteWheelSlider()
    {
        params[1].mapping = MappingTools::RangedPotardMapping(0.0f, 1000.0f, MappingTools::CreatePotardMappingByName("linear"));
        params[1].value = 0.5f;
        slider.setBounds(0, 0, 20, 200);
    }
    float Plain() { return params[1].value * 1000.0f; }

    // The order of these members matters: the generator is built on params and the slider on the
    // generator, and destruction runs the other way round.
    slidertest::FakeParams params;
    slidertest::FakeGenerator generator{params};
    ISlider slider{"Slider", Attributes(), &generator, {1}};
};

TEST(ISliderInteraction, DiscreteWheelStepsInMappedUnits)
{
    DiscreteWheelSlider fixture;
    ISlider& slider = fixture.slider;
    slidertest::FakeParams& params = fixture.params;
    juce::Time time(1000);
    const auto wheel = [&](float delta, bool smooth) {
        // Each event gets its own time, 10 ms after the last, as two events with equal times would
        // count as one.
        time += juce::RelativeTime::milliseconds(10);
        slider.mouseWheelMove(MouseAt(slider, {5, 5}, {5, 5}, kLeft, time), Wheel(delta, smooth));
    };
    wheel(1.0f, false);
    EXPECT_NEAR(params[1].value * 1000.0f, 500.1f, 1e-2f);
    wheel(0.0f, false); // zero counts as upward
    EXPECT_NEAR(params[1].value * 1000.0f, 500.2f, 1e-2f);
    // 0.06 stays below the threshold and must not move the value; the second 0.06 brings the sum
    // to 0.12 and releases a single step of 0.1.
    wheel(0.06f, true); // a trackpad accumulates 0.1 first
    EXPECT_NEAR(params[1].value * 1000.0f, 500.2f, 1e-2f);
    wheel(0.06f, true);
    EXPECT_NEAR(params[1].value * 1000.0f, 500.3f, 1e-2f);
    // The same event delivered twice counts once.
    slider.mouseWheelMove(MouseAt(slider, {5, 5}, {5, 5}, kLeft, time), Wheel(1.0f));
    EXPECT_NEAR(params[1].value * 1000.0f, 500.3f, 1e-2f);
}

// Time 0 is a valid timestamp. The first event has to step from 500 to 500.1 and the second, at
// the same time, must be dropped; a plain 0 meaning "no event yet" would lose the first one.
TEST(ISliderInteraction, WheelEventAtTimeZeroCountsOnce)
{
    DiscreteWheelSlider fixture;
    const juce::Time zero(0);
    fixture.slider.mouseWheelMove(MouseAt(fixture.slider, {5, 5}, {5, 5}, kLeft, zero), Wheel(1.0f));
    EXPECT_NEAR(fixture.Plain(), 500.1f, 1e-2f);
    fixture.slider.mouseWheelMove(MouseAt(fixture.slider, {5, 5}, {5, 5}, kLeft, zero), Wheel(1.0f));
    EXPECT_NEAR(fixture.Plain(), 500.1f, 1e-2f);
}

TEST(ISliderInteraction, WheelDrivenDragSetsTheAnchorFirst)
{
    ISliderAttribute attributes;
    attributes.useWheel = true;
    Fixture fixture({1}, attributes);
    fixture.params[1].value = 0.5f;
    juce::Time time(1000);
    const auto notch = [&] {
        time += juce::RelativeTime::milliseconds(10);
        fixture.slider->mouseWheelMove(MouseAt(*fixture.slider, {5, 5}, {5, 5}, kLeft, time), Wheel(1.0f));
    };
    // Entering clears the drag parameter, which is why the next notch sets an anchor and leaves
    // the value at 0.5.
    fixture.slider->mouseEnter(MouseAt(*fixture.slider, {5, 5}, {5, 5}));
    notch();
    EXPECT_FLOAT_EQ(fixture.params[1].value, 0.5f);
    notch();
    // From the second notch on, each delta of 1 adds 20 px x 0.004 = 0.08: 0.58 here and 0.66
    // after the third.
    EXPECT_NEAR(fixture.params[1].value, 0.5f + 20 * 0.004f, 1e-5f);
    notch();
    EXPECT_NEAR(fixture.params[1].value, 0.5f + 40 * 0.004f, 1e-5f);
}

TEST(ISliderInteraction, DoubleClickResetsOrReSnaps)
{
    Fixture fixture;
    fixture.params[1].mapping = MappingTools::RangedPotardMapping(0.0f, 10.0f, MappingTools::CreatePotardMappingByName("linear"));
    // The slider is built again after the parameter got its 0 to 10 mapping, so that it starts out
    // with that mapping.
    fixture.slider = std::make_unique<ISlider>("Slider", ISliderAttribute(), &fixture.generator, std::vector<int32_t>{1});
    // Precision 0 on a declared mapping rounds to whole units, which is what makes the ctrl
    // double-click visible.
    fixture.slider->mapping.precision = 0;
    fixture.slider->customMappingDeclared = true;
    fixture.params[1].defaultValue = 0.3f;
    fixture.params[1].value = 0.66f;
    fixture.slider->mouseDoubleClick(MouseAt(*fixture.slider, {5, 5}, {5, 5}, kCtrlLeft));
    EXPECT_NEAR(fixture.params[1].value, 0.7f, 1e-5f); // 6.6 rounded to 7
    fixture.slider->mouseDoubleClick(MouseAt(*fixture.slider, {5, 5}, {5, 5}));
    EXPECT_NEAR(fixture.params[1].value, 0.3f, 1e-5f);
    // The reset also moves the drag's start value, so it matches the value just written.
    EXPECT_NEAR(fixture.slider->dragStartValue, 0.3f, 1e-5f);

    // A parameter that cannot be reset keeps 0.66, with no rounding either.
    fixture.params[1].resettable = false;
    fixture.params[1].value = 0.66f;
    fixture.slider->mouseDoubleClick(MouseAt(*fixture.slider, {5, 5}, {5, 5}));
    EXPECT_FLOAT_EQ(fixture.params[1].value, 0.66f);
}

// Both a default of 0.1 and a custom value of 0.8 are present, and the custom one has to win.
TEST(ISliderInteraction, CustomResetValueIsTheDoubleClickTarget)
{
    ISliderAttribute attributes;
    attributes.customResetValue = 0.8f;
    Fixture fixture({1}, attributes);
    fixture.params[1].defaultValue = 0.1f;
    fixture.slider->mouseDoubleClick(MouseAt(*fixture.slider, {5, 5}, {5, 5}));
    EXPECT_FLOAT_EQ(fixture.params[1].value, 0.8f);
}

// A disabled slider must not even open an edit or capture the pointer, so those counters are
// checked along with the writes. With reactToMouseWhenDisabled set, the same drag writes although
// the slider is still disabled.
TEST(ISliderInteraction, DisabledSliderIgnoresInput)
{
    Fixture fixture;
    fixture.slider->setEnabled(false);
    Drag(*fixture.slider, {10, 150}, {{10, 100}});
    fixture.slider->mouseDoubleClick(MouseAt(*fixture.slider, {5, 5}, {5, 5}));
    EXPECT_TRUE(fixture.params[1].writes.empty());
    EXPECT_EQ(fixture.params[1].begins, 0);
    EXPECT_EQ(fixture.pointer.enabled, 0);

    fixture.slider->reactToMouseWhenDisabled = true;
    Drag(*fixture.slider, {10, 150}, {{10, 100}});
    EXPECT_FALSE(fixture.params[1].writes.empty());
}

// A view whose hook moves the gesture to parameter 2 on enter and exit.
struct EnterExitHook : ISlider
{
    using ISlider::ISlider;
    // Changes the id through the reference and returns false, so the test sees the effect of the
    // reference and not of taking over the event.
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent&, int32_t& paramId) override
    {
        if (kind == kSliderEnterExit)
            paramId = 2;
        return false;
    }
};

// If the handlers passed a copy, the hook's choice of 2 would be lost and activeParamId would keep
// its old value. Enter and exit each get a new fixture, so one cannot hide a failure of the other.
TEST(ISliderInteraction, EnterAndExitHandTheHookTheGestureIdItself)
{
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "enter" : "exit");
        slidertest::Fixture<EnterExitHook> fixture({1, 2});
        const juce::MouseEvent event = MouseAt(*fixture.slider, {5, 5}, {5, 5});
        if (enter)
            fixture.slider->mouseEnter(event);
        else
            fixture.slider->mouseExit(event);
        EXPECT_EQ(fixture.slider->activeParamId, 2);
    }
}

// Each tick adds 0.16: six give 0.96, the seventh passes 1, stops the timer and leaves exactly 1.
// The limit of 20 ticks keeps a timer that does not stop from hanging the test.
TEST(ISliderInteraction, HoverFadeTakesSevenTicks)
{
    ISliderAttribute attributes;
    attributes.hoverAnimation = true;
    Fixture fixture({1}, attributes);
    fixture.slider->mouseEnter(MouseAt(*fixture.slider, {5, 5}, {5, 5}));
    int ticks = 0;
    while (fixture.slider->hoverTimer.isTimerRunning() && ticks < 20) {
        fixture.slider->hoverTimer.timerCallback();
        ++ticks;
    }
    EXPECT_EQ(ticks, 7);
    EXPECT_FLOAT_EQ(fixture.slider->hoverAmount, 1.0f);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
