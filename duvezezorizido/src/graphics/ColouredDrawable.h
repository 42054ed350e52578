#pragma once

#include "duvezezorizido/src/graphics/DrawableShape.h"
#include "duvezezorizido/src/graphics/Gradient.h"
#include "duvezezorizido/src/graphics/IDrawable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// What filled and stroke drawables share: a colour, a gradient with its flag
// and a shape, each inherited from the nearest drawable of the same kind up
// the parent chain when unset. Derived paints with PaintShape(g, shape).
template <typename Derived>
class ColouredDrawable : public IDrawable
{
public:
    using IDrawable::IDrawable;

    // Paints the own or inherited shape, else the scaled bounds.
    void Draw(juce::Graphics& g) override
    {
        const DrawableShape shape = FindShape();
        if (shape.DiffersFromDefault()) {
            static_cast<const Derived&>(*this).PaintShape(g, shape);
            return;
        }
        DrawableShape area;
        area.rectangle = GetScaledBounds();
        static_cast<const Derived&>(*this).PaintShape(g, area);
    }

    uint32_t GetColour() const { return ResolveOr(this, &ColouredDrawable::mColour, 0u); }
    void SetColour(uint32_t argb) { Store(mColour, argb); }
    bool HasOwnColour() const { return mColour.has_value(); }
    // Whether a colour is set here or up the parent chain; GetColour gives
    // the default colour otherwise.
    bool HasColour() const { return Resolve(this, &ColouredDrawable::mColour) != nullptr; }
    void ClearColour() { mColour.reset(); }
    bool GetGradientEnabled() const { return ResolveOr(this, &ColouredDrawable::mGradientEnabled, false); }
    void SetGradientEnabled(bool enabled) { Store(mGradientEnabled, enabled); }
    // The own gradient, else the nearest ancestor's, else the empty gradient.
    const Gradient& FindGradient() const
    {
        const Gradient* found = Resolve(this, &ColouredDrawable::mGradient);
        return found != nullptr ? *found : EmptyGradient();
    }
    // The own gradient, copied from FindGradient first when unset.
    Gradient& GetGradientForEdit()
    {
        if (!mGradient) {
            const auto* parent = dynamic_cast<const ColouredDrawable*>(GetParent());
            mGradient = parent != nullptr ? parent->FindGradient() : EmptyGradient();
        }
        return *mGradient;
    }
    // Stores a gradient that differs from the own one (or any when unset) and
    // notifies.
    void SetGradient(const Gradient& gradient) { Store(mGradient, gradient); }
    const std::optional<Gradient>& GetOwnGradient() const { return mGradient; }
    DrawableShape FindShape() const { return ResolveOr(this, &ColouredDrawable::mShape, DrawableShape()); }

protected:
    // Declares "color", "gradient" and the gradient entries, with the steps
    // that read prefix + those names in that order; an absent attribute
    // unsets its property. The steps throw CException.
    static void DeclareColourAndGradient(AttributesDescription& description);

private:
    static const Gradient& EmptyGradient()
    {
        static const Gradient empty;
        return empty;
    }

    std::optional<uint32_t> mColour;
    std::optional<bool> mGradientEnabled;
    std::optional<Gradient> mGradient;
    std::optional<DrawableShape> mShape;
};

// Fills the path, or the area when there is no path, with the gradient laid
// over the area or with the colour; a transparent colour without gradient
// draws nothing.
void FillWithColourOrGradient(juce::Graphics& g, const juce::Path* path, const juce::Rectangle<float>& area,
                              bool useGradient, const Gradient& gradient, uint32_t colour);

} // namespace Vellmar::DuveZezorizIdo
