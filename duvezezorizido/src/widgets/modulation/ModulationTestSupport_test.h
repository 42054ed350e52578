#pragma once

// Shared by the modulation widgets' tests.

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Vellmar::DuveZezorizIdo::modulationtest {

// Sends the real pointer out of every window and waits until the window
// system has it there. Called before a test's window is shown: a window shown
// under the pointer an earlier test left there has the window system's own
// pointer events mixed into the synthetic ones.
inline void SendTheRealPointerAway()
{
    const juce::Point<int> away(1270, 1010);
    juce::Desktop::setMousePosition(away);
    for (int waited = 0; juce::Desktop::getMousePosition() != away && waited < 5000; waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

// Mouse events as the window system hands them to the root's peer.
struct Pointer
{
    // The real pointer goes out of every window first, so that the window
    // system reports nothing of its own between these events.
    explicit Pointer(juce::Component& root) : peer(*root.getPeer())
    {
        juce::Desktop::setMousePosition({1270, 1010});
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
    void Send(float x, float y, bool held)
    {
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {x, y},
                              held ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                              juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                              time += 20);
    }
    juce::ComponentPeer& peer;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// Fake parameters whose controllers follow a rebinding, as the editors' do.
struct RebindingGenerator : widgettest::FakeGenerator
{
    void RebindParameterController(DeclarativeUI::IParameterController* controller, int32_t id,
                                   IViewControlled*) override
    {
        auto* fake = static_cast<widgettest::FakeController*>(controller);
        const auto [first, last] = model.views.equal_range(fake->id);
        for (auto it = first; it != last; ++it)
            if (it->second == fake->view) {
                model.views.erase(it);
                break;
            }
        fake->id = id;
        model.params[id];
        fake->items.clear();
        for (int32_t i = 0; i < model.params[id].items; ++i)
            fake->items.push_back("item" + std::to_string(i));
        if (fake->view)
            model.views.emplace(id, fake->view);
    }
};

// The modulation feature of a slider composed with one; null without.
inline WithModulationDisplay* ModulationDisplayOf(ISlider& slider)
{
    for (const SliderFeature* feature : slider.GetFeatures())
        if (const auto* found = dynamic_cast<const WithModulationDisplay*>(feature))
            return const_cast<WithModulationDisplay*>(found); // owned by the slider, not const
    return nullptr;
}

inline void Pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

// The message loop runs until the condition holds, at most five seconds, so
// a loaded machine's late timers only make the wait longer.
inline bool PumpUntil(const std::function<bool()>& condition)
{
    for (int waited = 0; !condition() && waited < 5000; waited += 10)
        Pump(10);
    return condition();
}

} // namespace Vellmar::DuveZezorizIdo::modulationtest
