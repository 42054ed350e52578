/*
 * Draws shadow effects for a widget, by default through an image that is painted once and reused.
 * The base class listens to the widget and owns the image; its Draw calls the Paint of the
 * concrete effect, either straight to the target or into the image. The concrete effects pick the
 * widget's outline or border path and hand it to DrawShadowOn, which chooses the way to draw it.
 * The widget may be null, in which case the shadow effects paint nothing and have empty bounds.
 */
#include "duvezezorizido/src/graphics/IComponentFX.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

// ---- IComponentFX

IComponentFX::IComponentFX(SmartComponent* owner, int effectLayer) : layer(effectLayer), component(owner)
{
    if (component)
        component->addComponentListener(this);
}

IComponentFX::~IComponentFX()
{
    // The pointer is used here, so a widget that was given must still exist when its effect is
    // destroyed.
    if (component)
        component->removeComponentListener(this);
    cache = juce::Image();
}

void IComponentFX::componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized)
{
    if ((wasMoved || wasResized) && useCache)
        DropCache();
}

float IComponentFX::Scale() const { return component ? component->GetScale() : 1.0f; }

void IComponentFX::Draw(juce::Graphics& g, const juce::Rectangle<int>& area)
{
    if (!enabled)
        return;
    if (!useCache) {
        Paint(g, area);
        return;
    }
    // The image is made once and not compared with later areas or settings, so a change to the
    // shadow shows only after DropCache. An area without width or height makes no image, and
    // nothing is drawn.
    if (!cache.isValid() && area.getWidth() > 0 && area.getHeight() > 0) {
        cache = juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics cacheGraphics(cache);
        // Moves the area's corner to pixel (0,0): for an area at (5,3) the origin goes to (-5,-3).
        // The translation used to draw the image adds the same corner back.
        cacheGraphics.setOrigin(-area.getX(), -area.getY());
        Paint(cacheGraphics, area);
    }
    if (cache.isValid())
        g.drawImageTransformed(cache, juce::AffineTransform::translation(static_cast<float>(area.getX()),
                                                                         static_cast<float>(area.getY())));
}

// The approximations need only the shape's rectangle, which for an ellipse is its bounding box.
// Other kinds, or a caller that forbids approximation, take the general path.
void IComponentFX::DrawShadowOn(juce::Graphics& g, const ShadowEffect& shadow, const DrawableShape& shape,
                                bool allowApproximation, float scale)
{
    if (shape.kind == DrawableShape::kRectangle && allowApproximation)
        shadow.DrawForRectangle(g, shape.rectangle, scale);
    else if (shape.kind == DrawableShape::kEllipse && allowApproximation)
        shadow.DrawForEllipse(g, shape.rectangle, scale);
    else
        shadow.DrawForPath(g, shape.ToPath(), scale);
}

namespace {
void LogCopyError(const char* name)
{
    CLog::Log("gui", 4, "Trying to copy an ", name, " into a component FX that is not a ", name, ".");
}
} // namespace

// ---- ComponentDropShadow

ComponentDropShadow::ComponentDropShadow(SmartComponent* owner, const ShadowEffect& effect)
    : IComponentFX(owner, 0), shadow(effect)
{
    // Overrides the flag in the settings passed in, so this class draws outside the shape whatever
    // they said.
    shadow.inner = false;
}

void ComponentDropShadow::ParseAttributes(ShadowEffect& effect, const xml_tools::Node* node,
                                          const xml_tools::Node* styleNode, const DeclarativeUI::BasicShared& shared,
                                          const std::string& prefix)
{
    ShadowEffect::Parse(effect, node, styleNode, shared, prefix + "drop-");
}

juce::Rectangle<int> ComponentDropShadow::GetBounds() const
{
    if (!component)
        return {};
    const float s = Scale();
    const juce::Rectangle<int> b = component->getBounds();
    // A NaN or negative radius draws nothing and widens nothing.
    const float scaled = shadow.radius * s;
    // A comparison with NaN is false, so NaN takes the 0 branch and is not passed to the rounding.
    const int d = scaled > 0.0f ? juce::roundToInt(scaled) : 0;
    const juce::Point<int> o = shadow.ScaledOffset(s);
    // With widget bounds (10,10,100,50), a scaled radius of 6 and a scaled offset of (2,4), this
    // gives (6,8,112,62): the radius counts once for the corner and twice for the size.
    return {b.getX() + o.x - d, b.getY() + o.y - d, std::max(0, b.getWidth() + 2 * d),
            std::max(0, b.getHeight() + 2 * d)};
}

void ComponentDropShadow::Paint(juce::Graphics& g, const juce::Rectangle<int>&)
{
    if (component)
        DrawShadowOn(g, shadow, component->GetOutlinePath(), allowApproximation, Scale());
}

void ComponentDropShadow::CopyToImpl(IComponentFX& target) const
{
    // Only the shadow and its approximation flag are copied. The target keeps its own widget,
    // layer, enabled and cache settings.
    auto* same = dynamic_cast<ComponentDropShadow*>(&target);
    if (!same) {
        LogCopyError("ComponentDropShadow");
        return;
    }
    same->shadow = shadow;
    same->allowApproximation = allowApproximation;
}

// ---- ComponentInnerShadow

ComponentInnerShadow::ComponentInnerShadow(SmartComponent* owner, const ShadowEffect& effect, int effectLayer)
    : IComponentFX(owner, effectLayer), shadow(effect)
{
    shadow.inner = true;
}

void ComponentInnerShadow::ParseAttributes(ShadowEffect& effect, const xml_tools::Node* node,
                                           const xml_tools::Node* styleNode, const DeclarativeUI::BasicShared& shared,
                                           const std::string& prefix)
{
    ShadowEffect::Parse(effect, node, styleNode, shared, prefix + "inner-");
}

juce::Rectangle<int> ComponentInnerShadow::GetBounds() const { return component ? component->getBounds() : juce::Rectangle<int>(); }

void ComponentInnerShadow::Paint(juce::Graphics& g, const juce::Rectangle<int>&)
{
    // Uses the border path, where the drop shadow uses the outline.
    if (component)
        DrawShadowOn(g, shadow, component->GetBorderPath(), allowApproximation, Scale());
}

void ComponentInnerShadow::CopyToImpl(IComponentFX& target) const
{
    auto* same = dynamic_cast<ComponentInnerShadow*>(&target);
    if (!same) {
        LogCopyError("ComponentInnerShadow");
        return;
    }
    same->shadow = shadow;
    same->allowApproximation = allowApproximation;
}

// ---- ComponentDualInnerShadow

ComponentDualInnerShadow::ComponentDualInnerShadow(SmartComponent* owner, const ShadowEffect& parsed, int effectLayer)
    : IComponentFX(owner, effectLayer), second(parsed)
{
    second.inner = true;
    // The outer shadow takes colour, radius and offset from the inner one once, here; later
    // changes to second do not reach it. It is enabled even if the settings passed in are not.
    first.enabled = true;
    first.colour = second.colour;
    first.radius = second.radius;
    first.offset = second.offset;
    first.inner = false;
}

juce::Rectangle<int> ComponentDualInnerShadow::GetBounds() const
{
    return component ? component->getBounds() : juce::Rectangle<int>();
}

void ComponentDualInnerShadow::Paint(juce::Graphics& g, const juce::Rectangle<int>&)
{
    if (!component)
        return;
    // The order matters, since the outer shadow is painted over the inner one where they overlap.
    DrawShadowOn(g, second, component->GetOutlinePath(), allowApproximation, Scale());
    DrawShadowOn(g, first, component->GetBorderPath(), allowApproximation, Scale());
}

void ComponentDualInnerShadow::CopyToImpl(IComponentFX& target) const
{
    auto* same = dynamic_cast<ComponentDualInnerShadow*>(&target);
    if (!same) {
        LogCopyError("ComponentDualInnerShadow");
        return;
    }
    // Both shadows are copied, because first is derived from second only in the constructor and
    // may have been changed since.
    same->first = first;
    same->second = second;
    same->allowApproximation = allowApproximation;
}

} // namespace Vellmar::DuveZezorizIdo
