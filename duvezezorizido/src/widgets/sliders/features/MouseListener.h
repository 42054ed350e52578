/*
 * Forwards five JUCE mouse events to replaceable functions, so an owner can react to a component's
 * mouse without deriving a listener of its own.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Vellmar::DuveZezorizIdo {

// A JUCE mouse listener that calls the functions that are set. Message thread.
class MouseListener : public juce::MouseListener
{
public:
    using Handler = std::function<void(const juce::MouseEvent&)>;

    void mouseEnter(const juce::MouseEvent& e) override { Call(onEnter, e); }
    void mouseExit(const juce::MouseEvent& e) override { Call(onExit, e); }
    void mouseDown(const juce::MouseEvent& e) override { Call(onDown, e); }
    void mouseDrag(const juce::MouseEvent& e) override { Call(onDrag, e); }
    void mouseUp(const juce::MouseEvent& e) override { Call(onUp, e); }

    // Whatever a handler captures must outlive its use here. A handler must not reassign its own
    // slot while it runs, as that destroys the function being executed.
    Handler onEnter;
    Handler onExit;
    Handler onDown;
    Handler onDrag;
    Handler onUp;

private:
    static void Call(const Handler& handler, const juce::MouseEvent& e)
    {
        // Calling an empty std::function throws, so events without a handler are dropped here.
        if (handler)
            handler(e);
    }
};

} // namespace Vellmar::DuveZezorizIdo
