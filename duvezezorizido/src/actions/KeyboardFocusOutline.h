#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace Vellmar::DuveZezorizIdo {

// The outline around the control that has the keyboard focus, drawn over an
// editor's root. It follows the desktop's focus changes: it places itself as
// the root's topmost child (mouse clicks pass through it) and repaints only
// the old and the new outline when the focus moves. A focus a mouse click
// gave (the pressed component or one of its parents) is not outlined.
// Message thread.
class KeyboardFocusOutline : public juce::Component, private juce::FocusChangeListener
{
public:
    // wantsOutline: whether a focused component (a descendant of the root)
    // is outlined; the root is given by findRoot at each focus change (null:
    // no editor shown).
    // findFocused: the component that has the keyboard focus (the
    // toolkit's by default).
    // findColour: the outline's colour (the skin's) at each focus change;
    // none keeps the one before, at first kDefaultColour.
    KeyboardFocusOutline(std::function<juce::Component*()> findRoot,
                         std::function<bool(juce::Component&)> wantsOutline,
                         std::function<juce::Component*()> findFocused = {},
                         std::function<std::optional<juce::Colour>()> findColour = {});
    ~KeyboardFocusOutline() override;

    // The outlined area in root coordinates; empty when nothing is outlined.
    juce::Rectangle<int> GetOutlinedArea() const { return outlined; }
    juce::Colour GetColour() const { return colour; }
    // Follows the component that has the focus now.
    void Update();

    void paint(juce::Graphics& g) override;

    static constexpr int kMargin = 3;       // pixels around the control
    static constexpr float kThickness = 2.0f;
    static constexpr juce::uint32 kDefaultColour = 0xE6F2F2F2;

private:
    void globalFocusChanged(juce::Component* focused) override;
    // Every press in the application: the component it went to, and the
    // focus it gave. A press grabs the focus before its listeners hear of
    // it, so a focus other than the last one reported is the press's, even
    // when it went to another component (a press on a control that takes no
    // focus hands it to the first of its container).
    struct PressWatcher : juce::MouseListener
    {
        void mouseDown(const juce::MouseEvent& event) override;
        std::function<juce::Component*()> findFocused;
        juce::Component::SafePointer<juce::Component> pressed, given, reported;
    };

    std::function<juce::Component*()> findRoot;
    std::function<bool(juce::Component&)> wantsOutline;
    std::function<juce::Component*()> findFocused;
    std::function<std::optional<juce::Colour>()> findColour;
    juce::Colour colour{kDefaultColour};
    juce::Rectangle<int> outlined;
    PressWatcher presses;
};

} // namespace Vellmar::DuveZezorizIdo
