#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A bar slider bound to no parameter: a subclass says where the value comes
// from and goes. Vertical dragging changes it by 0.01 per pixel (upwards
// increases), limited to 0..1, or -1..1 when bipolar; the bar grows from the
// start, or from the centre when bipolar. Nothing is read from XML; the
// owner sets bipolar, orientation and colour. Message thread.
class IUncontrolledSlider : public SmartComponent
{
public:
    explicit IUncontrolledSlider(const std::string& name);

    virtual float GetValue() = 0;
    virtual void SetValue(float value) = 0;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // The SmartComponent paint, whose drawables are the background, the bar,
    // then the outline, the text and the foreground.
    void PaintDrawables(juce::Graphics& g) override;

    // The bar for a value, in component pixels.
    juce::Rectangle<float> GetBarRect(float value) const;

    float subclassValue = 0.0f; // kept for subclasses
    bool bipolar = false;
    int32_t orientation = 0; // 0 horizontal bar, any other value vertical
    juce::Colour colour{0xFF00FFFFu};
    bool dragging = false;
    float value = -1.0f;
    int32_t lastScreenY = 0;
};

} // namespace Vellmar::DuveZezorizIdo
