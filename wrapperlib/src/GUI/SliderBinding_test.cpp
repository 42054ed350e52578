// Sliders bound through the editor's parameter controllers to a real
// controller: the host sees the drag as one gesture, host automation moves
// the slider, a double-click resets the parameter.
#include "wrapperlib/src/GUI/GuiBindingFixture_test.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"
#include "wrapperlib/src/PresetTestController_test.h"

#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace Dz = Vellmar::DuveZezorizIdo;

// Puts the pointer nowhere: the drags are synthetic.
class StillPointer : public Dz::ISliderPointerControl
{
public:
    void EnableUnboundedMovement(const juce::MouseEvent&) override {}
    void RestorePointer(const juce::MouseEvent&, std::optional<juce::Point<int>>) override {}
};

// The press position is passed separately from the current one. When they differ the event is
// marked as dragged, so a press or click passes the same point twice and a move passes two points.
// Both timestamps are the same fixed time, which keeps the events independent of the real clock.
juce::MouseEvent MouseAt(juce::Component& widget, juce::Point<float> at, juce::Point<float> pressedAt,
                         juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    const juce::Time time(1000);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &widget, &widget, time, pressedAt, time, 1, at != pressedAt);
}

// A vertical bar 200 pixels high bound to one parameter by the builder.
struct BoundBar
{
    // The builder is declared before the bar because the bar's constructor takes its pointer. The
    // builder and the pointer stub are also destroyed after the bar that refers to them.
    BoundBar(Vellmar::WrapperLib::BaseController& controller, uint32_t paramId)
        : builder(Vellmar::WrapperLib::MakeZevevUIBuilder(controller, 0, nullptr)),
          bar("Bar", Dz::ISliderAttribute(), builder.get(), {static_cast<int32_t>(paramId)})
    {
        bar.pointerControl = &pointer;
        bar.setBounds(0, 0, 20, 200);
    }
    // Sends press, move and release, with the press point unchanged throughout. A smaller toY
    // moves up and raises the value; equal arguments give a press and release without movement.
    void Drag(float fromY, float toY)
    {
        bar.mouseDown(MouseAt(bar, {10, fromY}, {10, fromY}));
        bar.mouseDrag(MouseAt(bar, {10, toY}, {10, fromY}));
        bar.mouseUp(MouseAt(bar, {10, toY}, {10, fromY}));
    }

    std::unique_ptr<Vellmar::WrapperLib::ZevevUIBuilder> builder;
    StillPointer pointer;
    Dz::SoftBar bar;
};

TEST(SliderBinding, ADragIsOneHostGestureWithTheDraggedValue)
{
    using namespace GuiBindingTesting;
    GuiControllerPtr controller = MakeGuiController();
    BoundBar bound(*controller, kCutoff);
    // Calls recorded while the controller and bar were set up are dropped, so the exact comparison
    // below sees the drag alone.
    controller->handler.calls.clear();
    bound.Drag(150, 100); // 50 px at 0.004 per pixel
    // Cutoff has id 3 and starts at 0, so the upward drag ends at 50 * 0.004 = 0.2. The list also
    // fixes the order: the value is performed between begin and end.
    const std::vector<std::string> expected = {"begin 3", "perform 3 0.200000", "end 3"};
    EXPECT_EQ(controller->handler.calls, expected);
    EXPECT_FLOAT_EQ(bound.bar.displayedValue, 0.2f);
}

TEST(SliderBinding, HostAutomationMovesTheSlider)
{
    using namespace GuiBindingTesting;
    GuiControllerPtr controller = MakeGuiController();
    BoundBar bound(*controller, kLevel);
    ASSERT_EQ(controller->setParamNormalized(kLevel, 0.7), Steinberg::kResultOk);
    EXPECT_FLOAT_EQ(bound.bar.displayedValue, 0.7f);
    // A value that came from the host must not be sent back to it as an edit.
    EXPECT_TRUE(controller->handler.calls.empty());
}

TEST(SliderBinding, DoubleClickResetsAResettableParameter)
{
    using namespace GuiBindingTesting;
    GuiControllerPtr controller = MakeGuiController();
    Vellmar::WrapperLib::ParamDescriptor& descriptor =
        Vellmar::WrapperLib::InstrumentParamDescArray::GetInstance().Create(kGuiInstrument).mVstParamDescriptors[kAttack];
    // The table is the process's: the flag is put back however the test ends.
    const juce::ScopedValueSetter<bool> resettable(descriptor.mResetable, true);
    // The bar is bound after the flag is set, so it sees a resettable parameter from the start.
    BoundBar bound(*controller, kAttack);
    // The parameter is first moved away from 0, otherwise the reset could not be told from doing
    // nothing.
    ASSERT_EQ(controller->setParamNormalized(kAttack, 0.6), Steinberg::kResultOk);
    controller->handler.calls.clear();
    bound.bar.mouseDoubleClick(MouseAt(bound.bar, {10, 50}, {10, 50}));
    EXPECT_FLOAT_EQ(bound.bar.displayedValue, 0.0f);
    ASSERT_FALSE(controller->handler.calls.empty());
    // rfind with position 0 matches at the start of the string only, so this is a prefix test, and
    // further text after the value is accepted.
    EXPECT_EQ(controller->handler.calls.back().rfind("perform 1 0.000000", 0), 0u) << controller->handler.calls.back();
}

// The audio thread renders blocks that carry host automation of the bound
// parameter while the message thread drags the slider and dispatches the
// notifications that reach it.
TEST(SliderBindingThreaded, ADraggedSliderFollowsAutomationWhileAudioRenders)
{
    presettest::Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    const std::vector<uint32_t> ids = presettest::PlainPresetParams(2);
    ASSERT_EQ(ids.size(), 2u);
    // Two different parameters are used, so the value the audio thread automates is never the one
    // being dragged.
    const uint32_t automated = ids[0];
    const uint32_t dragged = ids[1];
    f.StartProcessing(128);
    f.ProcessBlock();
    BoundBar bar(*f.controller, dragged);
    BoundBar follower(*f.controller, automated);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    // From here until join, f.changes is written by this thread alone; the message thread works
    // through the controller and the bars.
    std::thread audio([&] {
        int n = 0;
        while (!stop.load()) {
            f.changes.queues[0].id = automated;
            // The automated value cycles through 0.0, 0.1 and so on up to 0.9, so consecutive
            // blocks carry different values.
            f.changes.queues[0].value = (n++ % 10) / 10.0;
            f.changes.count = 1;
            f.ProcessBlock();
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });
    for (int step = 0; step < 20; ++step) {
        // The drag length cycles from 0 to 4 pixels, so every fifth pass is a press and release
        // without movement.
        bar.Drag(150.0f, 150.0f - static_cast<float>(step % 5));
        f.controller->setParamNormalized(automated, (step % 4) / 4.0);
        // Running the loop between drags lets posted notifications reach the sliders while blocks
        // are still being rendered.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    // On a slow machine the twenty steps could finish before much audio has run; waiting for eight
    // blocks guarantees that rendering really took place.
    while (blocks.load() < 8)
        std::this_thread::yield();
    stop.store(true);
    audio.join();
    // Notifications posted by the last blocks are dispatched before the final checks. One arriving
    // later could overwrite the 0.25 set below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

    f.controller->setParamNormalized(automated, 0.25);
    EXPECT_FLOAT_EQ(follower.bar.displayedValue, 0.25f);
    // With the audio thread gone, one last drag must leave the slider and the parameter's value in
    // agreement.
    bar.Drag(150.0f, 100.0f);
    EXPECT_FLOAT_EQ(bar.bar.displayedValue, f.Value(dragged));
}

} // namespace
