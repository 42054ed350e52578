#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"

#include "basictools/xml/XMLUtils.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class BasicShared;
}

// A colour gradient over a rectangle: a direction in fractions of the
// rectangle, colour stops in the order written, a size that shortens or
// lengthens the ramp, an optional mirror about the start point, and a type.
// A plain value, used on the message thread.
class Gradient
{
public:
    enum Type : int
    {
        kLinear = 0,
        kRadial = 1,
        kAngular = 2,
    };
    struct Stop
    {
        float position = 0.0f;
        uint32_t colour = 0; // ARGB
    };

    // The gradient reading starts from: top to bottom, no stops, linear.
    static Gradient ReadingDefault();

    // Whether the node or its style holds any prefixed gradient attribute.
    static bool HasGradientAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                      const std::string& prefix);
    // The reading default read from the attributes when there are any.
    static std::optional<Gradient> ReadOptional(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                                const DeclarativeUI::BasicShared& shared, const std::string& prefix);
    // Reads every gradient attribute under the prefix into the gradient; the
    // name is the drawable's, for messages. Throws CException.
    static void InitFromXML(Gradient& gradient, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                            const DeclarativeUI::BasicShared& shared, const std::string& name,
                            const std::string& prefix);
    // "up", "down", "left", "right" or "x0,y0,x1,y1".
    static std::array<float, 4> ParseDirection(const std::string& text, const std::string& name);
    // "rel_pos,color;rel_pos,color;..." or one colour; the colours use the
    // context's constants when a context is given.
    static std::vector<Stop> ParseColours(const std::string& text, const DeclarativeUI::BasicShared* shared);

    // The library's gradient for the rectangle, the fill colour standing in
    // for missing stops. An angular gradient comes out with its ramp and
    // points only; FillPath draws it.
    juce::ColourGradient ToColourGradient(const juce::Rectangle<float>& area, juce::Colour colour) const;
    // The fill of the gradient laid over the rectangle: the colour alone when
    // there are no stops; an angular sweep as an image over the rectangle.
    juce::FillType GetFillType(const juce::Rectangle<float>& area, juce::Colour colour) const;
    // Fills the path with the gradient over the rectangle (any type).
    void FillPath(juce::Graphics& g, const juce::Path& path, const juce::Rectangle<float>& area,
                  juce::Colour colour) const;
    // The colour an angular sweep gives at a point (for the fill and tests).
    static juce::Colour AngularColourAt(const juce::ColourGradient& ramp, juce::Point<float> point);
    // The sweep of the ramp over at least the box, one sample per pixel, and
    // the image's top-left corner. The image is kept and given again while
    // the box lies inside it and the ramp (points and colours) is the same.
    std::pair<juce::Image, juce::Point<int>> AngularImage(const juce::ColourGradient& ramp,
                                                          const juce::Rectangle<int>& box) const;

    bool operator!=(const Gradient& other) const;
    bool operator==(const Gradient& other) const { return !(*this != other); }

    // The widget editor's text forms.
    std::string DirectionToText() const;
    std::string ColoursToText() const;

    // The five editor entries under the prefix. D provides FindGradient()
    // (effective gradient) and GetGradientForEdit() (own gradient, copied
    // from the inherited one first).
    template <typename D>
    static void DescribeAttributes(const std::string& prefix, AttributesDescription& description);

    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    std::vector<Stop> stops;
    float size = 1.0f;
    bool mirror = false;
    int type = kLinear;

private:
    // The last sweep drawn; a cache, not part of the value.
    struct SweepImage
    {
        juce::Image image;
        juce::Rectangle<int> box;
        juce::ColourGradient ramp;
    };
    mutable SweepImage sweep;
};

template <typename D>
void Gradient::DescribeAttributes(const std::string& prefix, AttributesDescription& description)
{
    const auto entry = [](int32_t kind, AttributeValue defaultValue, auto get, auto set) {
        AttributeEntry made;
        made.kind = kind;
        made.value = std::move(defaultValue);
        made.getter = [get](const AttributesHolder& holder) { return get(static_cast<const D&>(holder).FindGradient()); };
        made.setter = [set](AttributesHolder& holder, const AttributeValue& value) {
            set(static_cast<D&>(holder).GetGradientForEdit(), value);
        };
        return made;
    };
    description.Add(prefix + "gradient-size",
                    entry(
                        kAttributeDouble, 1.0, [](const Gradient& g) { return AttributeValue(g.size); },
                        [](Gradient& g, const AttributeValue& v) { g.size = static_cast<float>(v); }));
    description.Add(prefix + "gradient-type",
                    entry(
                        kAttributeInt, 0, [](const Gradient& g) { return AttributeValue(g.type); },
                        [](Gradient& g, const AttributeValue& v) { g.type = static_cast<int>(v); }));
    description.Add(prefix + "mirror-gradient",
                    entry(
                        kAttributeBool, false, [](const Gradient& g) { return AttributeValue(g.mirror); },
                        [](Gradient& g, const AttributeValue& v) { g.mirror = static_cast<bool>(v); }));
    description.Add(prefix + "gradient-color",
                    entry(
                        kAttributeString, std::string(), [](const Gradient& g) { return AttributeValue(g.ColoursToText()); },
                        [](Gradient& g, const AttributeValue& v) {
                            g.stops = ParseColours(static_cast<const std::string&>(v), nullptr);
                        }));
    description.Add(prefix + "gradient-direction",
                    entry(
                        kAttributeString, std::string("down"),
                        [](const Gradient& g) { return AttributeValue(g.DirectionToText()); },
                        [](Gradient& g, const AttributeValue& v) {
                            const std::array<float, 4> d = ParseDirection(static_cast<const std::string&>(v), {});
                            g.x0 = d[0];
                            g.y0 = d[1];
                            g.x1 = d[2];
                            g.y1 = d[3];
                        }));
}

} // namespace Vellmar::DuveZezorizIdo
