#pragma once

#include "duvezezorizido/src/BaseLookAndFeel.h"

namespace Vellmar::DuveZezorizIdo::SoundDesignManager {

// The sound-designer window's plain widgets: the editor's look-and-feel with
// a classic white scroll bar, square button backgrounds and an arrow for
// toggle buttons. Each view holds one by value and sets it on its children;
// fonts, colours and every other drawing are the base's. Message thread.
class SDLookAndFeel : public BaseLookAndFeel
{
public:
    SDLookAndFeel();
    ~SDLookAndFeel() override = default;

    // juce::ScrollBar::LookAndFeelMethods
    // A black slot inset by 1 (bars thicker than 15) and a white thumb inset
    // one further, both rounded by half their thickness, with shading.
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;

    // juce::Button::LookAndFeelMethods
    // A square box outlined in the combo-box outline colour, or, for a button
    // joined on its left or right, a box rounded (6) on its free sides only.
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
    // A white triangle pointing down, rotated by 0.5 radian while the button
    // is on; no text.
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

    // The fill drawButtonBackground uses: saturation x1.3 with keyboard focus
    // (x0.9 without), half alpha when the button or a parent is disabled,
    // contrasted by 0.2 down or 0.05 highlighted.
    static juce::Colour ButtonBaseColour(const juce::Button& button, juce::Colour backgroundColour, bool highlighted,
                                         bool down);
    // The toggle arrow of a button width wide, in its own coordinates.
    static juce::Path ToggleArrow(float width, bool on);
};

} // namespace Vellmar::DuveZezorizIdo::SoundDesignManager
