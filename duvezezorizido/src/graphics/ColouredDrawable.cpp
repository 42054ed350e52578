/*
 * Connects the colour and gradient of filled and stroke drawables to their XML attributes, and
 * paints an area or path with one or the other. The declared read steps write into the drawable's
 * optional members, where an unset value means that it is inherited. The fill function holds no
 * state and takes the already resolved values from its caller.
 */
#include "duvezezorizido/src/graphics/ColouredDrawable.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/DrawableXmlReader.h"
#include "duvezezorizido/src/graphics/FilledDrawable.h"
#include "duvezezorizido/src/graphics/StrokeDrawable.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

template <typename Derived>
void ColouredDrawable<Derived>::DeclareColourAndGradient(AttributesDescription& description)
{
    using D = ColouredDrawable<Derived>;
    // The cast is unchecked: the description may only be applied to holders that are a
    // ColouredDrawable of this same Derived.
    const auto self = [](AttributesHolder& holder) -> D& { return static_cast<D&>(holder); };
    // An absent attribute resets the member directly, because storing the default through the
    // setter would block inheritance.
    description.Declare("color", DrawableAttributes::Colour(0x00FFFFFFu, &D::GetColour, &D::SetColour), XmlForm::kText,
                        std::nullopt, [self](AttributesHolder& holder, XmlAttributeReader& reader) {
                            const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
                            if (const xml_tools::Attribute* colour = read.FindPrefixed("color"))
                                self(holder).SetColour(AColour::ReadColourAttribute(colour, read.shared).getARGB());
                            else
                                self(holder).mColour.reset();
                        });
    description.Declare("gradient", DrawableAttributes::Bool(false, &D::GetGradientEnabled, &D::SetGradientEnabled),
                        XmlForm::kConstantBool, std::nullopt, [self](AttributesHolder& holder, XmlAttributeReader& reader) {
                            if (const std::optional<bool> flag = DrawableXmlReader::Of(reader).PrefixedFlag("gradient"))
                                self(holder).SetGradientEnabled(*flag);
                            else
                                self(holder).mGradientEnabled.reset();
                        });
    // The gradient's own attributes are read together.
    Gradient::DescribeAttributes<Derived>("", description);
    XmlStep stops;
    stops.name = "gradient-definition";
    // The gradient is read as a whole and replaces the own one, even when the result is empty.
    stops.read = [self](AttributesHolder& holder, XmlAttributeReader& reader) {
        const DrawableXmlReader& read = DrawableXmlReader::Of(reader);
        self(holder).mGradient = Gradient::ReadOptional(read.node, read.style, read.shared, read.prefix);
    };
    description.AddXmlStep(std::move(stops));
}

// The member template is defined in this source file, so a further Derived needs its own line here
// or it will not link.
template class ColouredDrawable<FilledDrawable>;
template class ColouredDrawable<StrokeDrawable>;

void FillWithColourOrGradient(juce::Graphics& g, const juce::Path* path, const juce::Rectangle<float>& area,
                              bool useGradient, const Gradient& gradient, uint32_t colour)
{
    // With a gradient the colour's alpha does not matter here; the colour is just handed on to it.
    if (!useGradient && juce::Colour(colour).getAlpha() == 0)
        return;
    if (path != nullptr && (g.getClipBounds().isEmpty() || path->isEmpty()))
        return;
    // Saved and restored so that the fill set here does not leak into the caller's later drawing.
    g.saveState();
    if (useGradient) {
        if (path != nullptr) {
            gradient.FillPath(g, *path, area, juce::Colour(colour));
        } else {
            // The gradient fills paths only, so a bare area is wrapped in a rectangular path
            // first.
            juce::Path rectangle;
            rectangle.addRectangle(area);
            gradient.FillPath(g, rectangle, area, juce::Colour(colour));
        }
    } else {
        g.setColour(juce::Colour(colour));
        if (path != nullptr)
            g.fillPath(*path);
        else
            g.fillRect(area);
    }
    g.restoreState();
}

} // namespace Vellmar::DuveZezorizIdo
