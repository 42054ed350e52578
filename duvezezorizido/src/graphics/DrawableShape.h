#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Vellmar::DuveZezorizIdo {

// The area a filled or stroke drawable paints: a rectangle, the ellipse in a
// rectangle, or a path with the rectangle it covers.
struct DrawableShape
{
    enum Kind : int
    {
        kRectangle = 0,
        kEllipse = 1,
        kPath = 2,
    };

    bool DiffersFromDefault() const { return kind != kRectangle || rectangle != juce::Rectangle<float>(); }
    juce::Path ToPath() const
    {
        if (kind == kPath)
            return path;
        juce::Path made;
        if (kind == kEllipse)
            made.addEllipse(rectangle);
        else
            made.addRectangle(rectangle);
        return made;
    }
    bool operator!=(const DrawableShape& other) const
    {
        return kind != other.kind || rectangle != other.rectangle || path != other.path;
    }

    int kind = kRectangle;
    juce::Path path;
    juce::Rectangle<float> rectangle;
};

} // namespace Vellmar::DuveZezorizIdo
