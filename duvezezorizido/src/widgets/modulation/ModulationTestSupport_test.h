#pragma once

// Shared by the modulation widgets' tests.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vellmar::DuveZezorizIdo::modulationtest {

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

} // namespace Vellmar::DuveZezorizIdo::modulationtest
