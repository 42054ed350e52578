/*
 * Resolves the properties a drawable inherits and keeps its sub-bounds in step with its bounds.
 * Each lookup starts at the drawable itself and climbs GetParent() until a set value turns up, so
 * a value set on a child hides the parent's. Sub-bounds are held either as fractions or as an
 * explicit rectangle, and storing one form clears the other. An explicit rectangle waits until
 * SetBounds supplies a usable size.
 */
#include "duvezezorizido/src/graphics/IDrawable.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>

namespace Vellmar::DuveZezorizIdo {

IDrawable::RepaintHandler* IDrawable::FindRepaintHandler(const IDrawable* drawable)
{
    for (; drawable != nullptr; drawable = drawable->GetParent())
        if (drawable->mRepaintHandler != nullptr)
            return drawable->mRepaintHandler;
    return nullptr;
}

RenderContext* IDrawable::FindScaleContext(const IDrawable* drawable)
{
    for (; drawable != nullptr; drawable = drawable->GetParent())
        if (drawable->mScaleContext != nullptr)
            return drawable->mScaleContext;
    return nullptr;
}

juce::Rectangle<float> IDrawable::FindBounds(const IDrawable* drawable)
{
    for (; drawable != nullptr; drawable = drawable->GetParent())
        if (drawable->mBounds)
            return *drawable->mBounds;
    return {};
}

juce::Rectangle<float> IDrawable::FindRelativeBounds(const IDrawable* drawable)
{
    for (; drawable != nullptr; drawable = drawable->GetParent())
        if (drawable->mRelativeBounds)
            return *drawable->mRelativeBounds;
    // The whole unit square, so a chain without fractions paints the full bounds.
    return {0.0f, 0.0f, 1.0f, 1.0f};
}

float IDrawable::GetScaleFactor() const
{
    const RenderContext* context = FindScaleContext(this);
    return context != nullptr ? context->scale : 1.0f;
}

void IDrawable::NotifyChanged()
{
    // The nearest handler is told, but it receives the drawable that changed, not the one holding
    // the handler.
    if (RepaintHandler* handler = FindRepaintHandler(this))
        handler->OnDrawableChanged(*this);
}

void IDrawable::SetBounds(const juce::Rectangle<float>& bounds)
{
    // Stored first, because SetSubBounds reads mBounds for the fractions. A waiting {10, 0, 0, 20}
    // under bounds of 100 x 50 becomes {10, 0, 100, 20}, then {0.1, 0, 1, 0.4}.
    mBounds = bounds;
    if (mExplicitSubBounds) {
        const juce::Rectangle<float> a = *mExplicitSubBounds;
        SetSubBounds({a.getX(), a.getY(), a.getWidth() > 0.0f ? a.getWidth() : bounds.getWidth(),
                      a.getHeight() > 0.0f ? a.getHeight() : bounds.getHeight()});
    }
}

void IDrawable::SetSubBounds(const juce::Rectangle<float>& area)
{
    const juce::Rectangle<float> b = mBounds ? *mBounds : FindBounds(GetParent());
    // Both sides are divisors below, so a zero in either keeps the rectangle explicit.
    if (b.getWidth() > 0.0f && b.getHeight() > 0.0f) {
        mRelativeBounds = juce::Rectangle<float>(area.getX() / b.getWidth(), area.getY() / b.getHeight(),
                                                 area.getWidth() / b.getWidth(), area.getHeight() / b.getHeight());
        mExplicitSubBounds.reset();
    } else {
        mExplicitSubBounds = area;
        mRelativeBounds.reset();
    }
}

juce::Rectangle<float> IDrawable::GetScaledBounds() const
{
    if (mExplicitSubBounds)
        return *mExplicitSubBounds;
    // Only the size of the bounds is used: {5, 5, 100, 50} without fractions gives {0, 0, 100,
    // 50}.
    const juce::Rectangle<float> b = GetBounds();
    const juce::Rectangle<float> r = mRelativeBounds ? *mRelativeBounds : FindRelativeBounds(GetParent());
    return {b.getWidth() * r.getX(), b.getHeight() * r.getY(), b.getWidth() * r.getWidth(),
            b.getHeight() * r.getHeight()};
}

void IDrawable::InitBoundsFromXML(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                  const DeclarativeUI::BasicShared& shared, const std::string& prefix)
{
    const auto read = [&](const char* name) {
        return XMLUtils::GetPrefixedAttributeWithMax<float>(prefix, name, node, styleNode, shared.numericConstants,
                                                            FLT_MAX);
    };
    const std::optional<float> x = read("x");
    const std::optional<float> y = read("y");
    const std::optional<float> w = read("w");
    const std::optional<float> h = read("h");
    // Without any of the four, sub-bounds set earlier stay as they are.
    if (!x && !y && !w && !h)
        return;
    const juce::Rectangle<float> b = GetBounds();
    const float left = x.value_or(0.0f);
    const float top = y.value_or(0.0f);
    SetSubBounds({left, top, w ? *w : b.getWidth() - left, h ? *h : b.getHeight() - top});
}

} // namespace Vellmar::DuveZezorizIdo
