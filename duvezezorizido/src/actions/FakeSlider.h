#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vellmar::DuveZezorizIdo {

class Slider;
enum class SliderStyle : int;

// A look-alike of a slider for the knob mover's overlay: draws the real
// slider's "image" at its own position, never touching the real slider.
// Named "Fake " + the real slider's name. Message thread.
class FakeSlider : public SmartComponent
{
public:
    explicit FakeSlider(Slider* real);

    // Takes the real slider's bounds when they differ.
    void SyncBounds();
    // The real slider's displayed position of its parameter; 0.5 without one.
    float RealPosition() const;
    void PaintDrawables(juce::Graphics& g) override;

    // The strip frame (1-based) a position shows among count frames; 1 when
    // there are none.
    static int FrameFor(int count, float position);
    // Where a fader handle image is drawn in a copy of that size; empty for
    // the styles that draw no handle or an image without size.
    static juce::Rectangle<int> HandleBounds(SliderStyle style, int imageWidth, int imageHeight, int width, int height,
                                             float position);

    float targetPosition = 0.0f;
    float startPosition = 1.0f;
    float currentPosition = 1.0f; // what it draws, 0 to 1
    Slider* real;                 // not owned
};

} // namespace Vellmar::DuveZezorizIdo
