#pragma once

#include "basictools/math/ArithmeticExpression.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/xml_tools.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}

// A shadow of a shape: outside it (drop) or inside it (inner), blurred over
// a radius and displaced by an offset, both in design units. Message thread.
struct ShadowEffect
{
    // Reads prefix + "shadow" (enabled; absent gives false), "shadow-color",
    // "shadow-radius" and "shadow-offset" ("x,y", each an expression over the
    // GUI constants, truncated). Throws CException for a bad offset or a
    // radius above kMaxRadius.
    static void Parse(ShadowEffect& effect, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                      const DeclarativeUI::BasicShared& shared, const std::string& prefix);

    // The offset text "x,y" of the XML and of the attribute tables: each part
    // an expression over the constants, truncated toward zero; an empty text
    // is 0,0. Throws CException unless the text has exactly two parts.
    static juce::Point<int> ParseOffset(const std::string& text,
                                        const ArithmeticExpression::HashedConstants& constants);
    static std::string FormatOffset(juce::Point<int> offset);

    // Design units; the cache image and the blur passes grow with the radius,
    // and no screen needs a wider shadow.
    static constexpr float kMaxRadius = 1000.0f;

    // The radius and offset in pixels at the GUI scale, held within int range.
    int ScaledRadius(float scale) const { return SaturatedInt(static_cast<double>(radius) * scale); }
    juce::Point<int> ScaledOffset(float scale) const
    {
        return {SaturatedInt(static_cast<double>(offset.x) * scale), SaturatedInt(static_cast<double>(offset.y) * scale)};
    }
    // Whether anything would be drawn at the scale.
    bool IsVisibleAt(float scale) const { return enabled && colour.getAlpha() != 0 && ScaledRadius(scale) >= 1; }

    // The shadow of the shape at the GUI scale. The path form blurs a mask;
    // the rectangle and ellipse forms are gradient approximations. Outer
    // shadows never paint inside the shape, inner ones never outside it.
    void DrawForPath(juce::Graphics& g, const juce::Path& path, float scale) const;
    void DrawForRectangle(juce::Graphics& g, const juce::Rectangle<float>& area, float scale) const;
    void DrawForEllipse(juce::Graphics& g, const juce::Rectangle<float>& area, float scale) const;

    // The blur of the path form: radius passes of a three-tap filter along
    // each axis, twice.
    static void BlurSingleChannel(juce::Image& image, int radius);

    bool enabled = true;
    juce::Colour colour = juce::Colour(0xFF000000u);
    float radius = 0.0f;
    juce::Point<int> offset;
    bool inner = false;
};

} // namespace Vellmar::DuveZezorizIdo
