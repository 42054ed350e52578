/*
 * Paints the two-state button and decides where it can be hit. The on state picks among the three
 * active sets and images by enablement and hover, while the off state leaves that choice to the
 * component. Painting and hit testing choose separately: painting heeds hover, hit testing
 * doesn't, so the clickable shape stays put when the mouse arrives. UpdateChildrenBounds must hand
 * the button's bounds to the active sets, since they are drawables of their own.
 */
#include "duvezezorizido/src/widgets/buttons/IButton.h"

#include "duvezezorizido/src/graphics/VellmarImageManager.h"

namespace Vellmar::DuveZezorizIdo {

ADrawable& IButton::GetCurrentDrawables()
{
    if (!state)
        return SmartComponent::GetCurrentDrawables();
    if (IsDisabledLook())
        return disableActiveSet;
    if (IsHovered())
        return hoverActiveSet;
    return activeSet;
}

// Each on-state image is optional, so a missing one falls through: a disabled, hovered button
// without a disabled image shows the hover image, then the active one, then the component's
// choice.
std::string IButton::GetCurrentImageKey() const
{
    if (state) {
        if (IsDisabledLook() && HasImageAttribute("disable-active-bg-image"))
            return "disable-active-bg-image";
        if (IsHovered() && HasImageAttribute("hover-active-bg-image"))
            return "hover-active-bg-image";
        if (HasImageAttribute("active-bg-image"))
            return "active-bg-image";
    }
    return SmartComponent::GetCurrentImageKey();
}

void IButton::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    // The learn overlay sets its colour on g; the button's shape takes it:
    // the state image's opaque pixels, else the state drawables' outline.
    if (!IsUsable() || !IsBound() || !PaintLearnOverlayOf(g, -1))
        return;
    const juce::Image image = GetImageAttribute(GetCurrentImageKey());
    if (image.isValid() && !IsImageFullyTransparent(image)) {
        // The last argument makes JUCE use the image as a mask filled with the current colour, so
        // transparent pixels stay untinted.
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, true);
        return;
    }
    const juce::Path outline = GetOutlinePath().ToPath();
    if (!outline.isEmpty() && !g.getClipBounds().isEmpty())
        g.fillPath(outline);
}

void IButton::BeforePaintDrawables(juce::Graphics&)
{
    if (!effectStack)
        return;
    const std::vector<uint8_t>& states = state ? activeEffectStates : inactiveEffectStates;
    // Effects beyond the shorter list keep their enabled flag as it is.
    const size_t count = std::min(states.size(), effectStack->effects.size());
    for (size_t n = 0; n < count; ++n) {
        IComponentFX& effect = *effectStack->effects[n];
        const bool enabled = states[n] != 0;
        // Only a switch from off to on drops the cache, so an effect that stays enabled can go on
        // using its own.
        if (enabled && !effect.enabled)
            effect.DropCache();
        effect.enabled = enabled;
    }
}

void IButton::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const juce::Rectangle<float> bounds = GetBounds();
    activeSet.SetBounds(bounds);
    hoverActiveSet.SetBounds(bounds);
    disableActiveSet.SetBounds(bounds);
}

ADrawable& IButton::HitTestDrawables()
{
    if (state)
        return IsDisabledLook() ? disableActiveSet : activeSet;
    return IsDisabledLook() ? GetDisabledSet() : static_cast<ADrawable&>(*this);
}

std::string IButton::HitTestImageKey() const
{
    const bool disabled = IsDisabledLook();
    if (state && !disabled && HasImageAttribute("active-bg-image"))
        return "active-bg-image";
    if (state && disabled && HasImageAttribute("disable-active-bg-image"))
        return "disable-active-bg-image";
    if (!state && disabled && HasImageAttribute("disable-bg-image"))
        return "disable-bg-image";
    return "bg-image";
}

bool IButton::hitTest(int x, int y)
{
    if (!getLocalBounds().contains(x, y) || !juce::Component::hitTest(x, y))
        return false;
    if (noAlphaHitTest)
        return true;
    const juce::Image image = GetImageAttribute(HitTestImageKey());
    if (image.isValid() && getWidth() > 0 && getHeight() > 0) {
        // Scales the point to image pixels: with a button 80 wide and an image 8 wide, x=70 gives
        // column 7.
        const int px = static_cast<int>(static_cast<float>(x) * static_cast<float>(image.getWidth())
                                        / static_cast<float>(getWidth()));
        const int py = static_cast<int>(static_cast<float>(y) * static_cast<float>(image.getHeight())
                                        / static_cast<float>(getHeight()));
        const bool inside = px >= 0 && py >= 0 && px < image.getWidth() && py < image.getHeight();
        const float alpha = inside ? static_cast<float>(image.getPixelAt(px, py).getAlpha()) : 0.0f;
        return alpha * (1.0f / 255.0f) >= static_cast<float>(alphaHitTestThreshold);
    }
    // Without an image, any background alpha above zero counts as a hit.
    return (HitTestDrawables().GetBackgroundColour() >> 24) != 0;
}

} // namespace Vellmar::DuveZezorizIdo
