#include "duvezezorizido/src/widgets/sliders/IUncontrolledSlider.h"

#include "duvezezorizido/src/graphics/ADrawable.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

IUncontrolledSlider::IUncontrolledSlider(const std::string& name) : SmartComponent(name) {}

void IUncontrolledSlider::mouseDown(const juce::MouseEvent& e)
{
    dragging = true;
    value = GetValue();
    lastScreenY = e.getScreenY();
}

void IUncontrolledSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    const int32_t y = e.getScreenY();
    const int32_t dy = y - lastScreenY;
    lastScreenY = y;
    const float next = juce::jlimit(bipolar ? -1.0f : 0.0f, 1.0f, value - static_cast<float>(dy) * 0.01f);
    SetValue(next);
    value = next;
    repaint();
}

void IUncontrolledSlider::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    value = GetValue();
}

juce::Rectangle<float> IUncontrolledSlider::GetBarRect(float e) const
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (orientation == 0) {
        if (!bipolar)
            return {0.0f, 0.0f, std::abs(e) * width, height};
        const float length = std::abs(e) * 0.5f * width;
        return {e > 0.0f ? width / 2.0f : width / 2.0f - length, 0.0f, length, height};
    }
    if (!bipolar) {
        const float length = std::abs(e) * height;
        return {0.0f, height - length, width, length};
    }
    const float length = std::abs(e) * 0.5f * height;
    return {0.0f, e > 0.0f ? height / 2.0f - length : height / 2.0f, width, length};
}

void IUncontrolledSlider::PaintDrawables(juce::Graphics& g)
{
    // The bar lies between the background and the outline, text and
    // foreground (a subclass may show its value as text); the highlight is
    // JUCE's paintOverChildren, drawn once after the children.
    ADrawable& drawables = GetCurrentDrawables();
    drawables.DrawBackground(g);
    g.setColour(colour);
    g.fillRect(GetBarRect(GetValue()));
    drawables.DrawBorder(g);
    drawables.DrawText(g);
    drawables.DrawForeground(g);
}

} // namespace Vellmar::DuveZezorizIdo
