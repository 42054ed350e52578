/*
 * Draws a soft shadow outside or inside a path, rectangle or ellipse. Parse fills the settings
 * from XML; the drawing methods then scale radius and offset to pixels and return early when
 * IsVisibleAt finds nothing to show. The path form renders the shape into a one-channel mask,
 * blurs it and paints the colour through it, while the rectangle and ellipse forms build a similar
 * fade from gradients and need no image. In each form a clip set under a saved graphics state
 * confines the shadow to one side of the shape's edge.
 */
#include "duvezezorizido/src/graphics/ShadowEffect.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"


namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kShadowEffectSource = "duvezezorizido/src/graphics/ShadowEffect";

// One in-place pass of a three-tap average over count samples that lie delta bytes apart, so the
// same code serves rows and columns. Samples beyond either end count as zero, and the + 1 rounds
// to nearest: 0, 255, 0 becomes 85, 85, 85. Needs count >= 2, since the first step reads d[delta].
void BlurTriplets(juce::uint8* d, int count, int delta)
{
    juce::uint32 last = d[0];
    d[0] = static_cast<juce::uint8>((d[0] + d[delta] + 1) / 3);
    d += delta;
    for (int n = count - 2; n > 0; --n) {
        // The left neighbour is already overwritten, so its old value travels along in last.
        const juce::uint32 next = d[0];
        d[0] = static_cast<juce::uint8>((last + d[0] + d[delta] + 1) / 3);
        d += delta;
        last = next;
    }
    d[0] = static_cast<juce::uint8>((last + d[0] + 1) / 3);
}

// A gradient from the colour (position 0) to transparent (position 1) with
// ten stops of alpha factor t squared at 1 - t; reversed, from transparent to
// the colour with the mirrored stops.
juce::ColourGradient ShadowGradient(juce::Colour colour, bool reversed)
{
    juce::ColourGradient gradient(reversed ? colour.withAlpha(0.0f) : colour, 0, 0,
                                  reversed ? colour : colour.withAlpha(0.0f), 0, 0, false);
    for (int k = 0; k < 10; ++k) {
        // t runs 0.05, 0.15 .. 0.95. Forward, t = 0.95 puts alpha 0.9025 at position 0.05 and t =
        // 0.05 puts alpha 0.0025 at 0.95. addColour sorts by position, so the descending order
        // does no harm.
        const float t = 0.05f + 0.1f * static_cast<float>(k);
        gradient.addColour(reversed ? t : 1.0 - t, colour.withMultipliedAlpha(t * t));
    }
    return gradient;
}

// from and to are fractions of the area, so one gradient fits sections of different size. A corner
// is radial about from, with its radius reaching to. The gradient is taken by value because its
// end points are changed for each section.
void FillSection(juce::Graphics& g, juce::ColourGradient gradient, juce::Rectangle<float> area, bool corner,
                 juce::Point<float> from, juce::Point<float> to)
{
    if (area.isEmpty())
        return;
    gradient.point1 = area.getRelativePoint(from.x, from.y);
    gradient.point2 = area.getRelativePoint(to.x, to.y);
    gradient.isRadial = corner;
    g.setGradientFill(gradient);
    g.fillRect(area);
}

// The rectangle with the shape cut out as a hole. Under the even-odd rule a point inside both is
// crossed twice and so left out, whatever the direction in which the shape's outline runs.
juce::Path EvenOdd(const juce::Rectangle<float>& outside, const juce::Path& shape)
{
    juce::Path path;
    path.addRectangle(outside);
    path.addPath(shape);
    path.setUsingNonZeroWinding(false);
    return path;
}

} // namespace

void ShadowEffect::Parse(ShadowEffect& effect, const xml_tools::Node* node, const xml_tools::Node* styleNode,
                         const DeclarativeUI::BasicShared& shared, const std::string& prefix)
{
    const xml_tools::Attribute* enabledAttribute = GetPrefixedNodeAttribute("shadow", prefix, node, styleNode);
    // Unlike the settings below, enabled is written even without an attribute; colour, radius and
    // offset then keep what they had.
    effect.enabled = enabledAttribute != nullptr &&
                     xml_tools::GetBoolAttribute(enabledAttribute, node->name(), shared.numericConstants);
    if (const xml_tools::Attribute* colour = GetPrefixedNodeAttribute("shadow-color", prefix, node, styleNode))
        effect.colour = AColour::ReadColourAttribute(colour, shared);
    if (const auto radius = XMLUtils::GetPrefixedAttributeWithMax<float>(prefix, "shadow-radius", node, styleNode,
                                                                         shared.numericConstants, kMaxRadius))
        effect.radius = *radius;
    const xml_tools::Attribute* offset = GetPrefixedNodeAttribute("shadow-offset", prefix, node, styleNode);
    if (offset == nullptr)
        return;
    const std::string text = shared.ExpandConstants(std::string(offset->value(), offset->value_size()));
    if (text.empty())
        return;
    effect.offset = ParseOffset(text, shared.numericConstants);
}

juce::Point<int> ShadowEffect::ParseOffset(const std::string& text,
                                           const ArithmeticExpression::HashedConstants& constants)
{
    if (text.empty())
        return {};
    // Exactly one comma may occur in the whole text, so an expression that itself contains a comma
    // is rejected too. "3.7,-2.5" gives 3, -2.
    const size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        throw CException("[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"" + text + "\".",
                         kShadowEffectSource, __LINE__);
    const std::string_view whole(text);
    const int x = DeclarativeUI::TruncateToInt(ArithmeticExpression::Evaluate(whole.substr(0, comma), constants));
    const int y = DeclarativeUI::TruncateToInt(ArithmeticExpression::Evaluate(whole.substr(comma + 1), constants));
    return {x, y};
}

// Writes the form ParseOffset reads: 3 and -2 give "3,-2".
std::string ShadowEffect::FormatOffset(juce::Point<int> offset)
{
    return std::to_string(offset.x) + "," + std::to_string(offset.y);
}

void ShadowEffect::BlurSingleChannel(juce::Image& image, int radius)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    // Also upholds the minimum count that BlurTriplets needs.
    if (data.width <= 2 || data.height <= 2)
        return;
    // A single pass has a variance of 2/3 pixel squared, so 2r passes give 4r/3: radius 12 blurs
    // with a standard deviation of 4 pixels. Rows and columns are independent, hence one full
    // sweep per axis.
    const int repetitions = 2 * radius;
    for (int y = 0; y < data.height; ++y)
        for (int i = 0; i < repetitions; ++i)
            BlurTriplets(data.data + data.lineStride * y, data.width, data.pixelStride);
    for (int x = 0; x < data.width; ++x)
        for (int i = 0; i < repetitions; ++i)
            BlurTriplets(data.data + x * data.pixelStride, data.height, data.lineStride);
}

void ShadowEffect::DrawForPath(juce::Graphics& g, const juce::Path& path, float scale) const
{
    if (!IsVisibleAt(scale) || path.isEmpty())
        return;
    const int r = ScaledRadius(scale);
    const juce::Point<int> o = ScaledOffset(scale);
    // The clip is widened by r + 1 as well, so that parts of the shape just outside the visible
    // region still bleed into it through the blur.
    const juce::Rectangle<int> pathBounds = path.getBounds().getSmallestIntegerContainer();
    juce::Rectangle<int> area =
        (pathBounds + o).expanded(r + 1).getIntersection(g.getClipBounds().expanded(r + 1));
    // An offset can move the shadow's area off part of the shape; an inner shadow has to cover the
    // whole shape, so its bounds are added back.
    if (inner && !area.isEmpty() && !pathBounds.isEmpty())
        area = area.getUnion(pathBounds);
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    juce::Image mask(juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics mg(mask);
        mg.setColour(juce::Colours::white);
        // Moves the path by the offset and into mask coordinates. With the path at x = 10, offset
        // 4 and r = 5, an unclipped area starts at 8, so the path lands at x = 6, which leaves the
        // r + 1 margin for the blur.
        const auto moved = juce::AffineTransform::translation(static_cast<float>(o.x - area.getX()),
                                                              static_cast<float>(o.y - area.getY()));
        // An inner shadow is cast by everything around the shape, so the mask is filled outside it
        // and the blur carries that inwards.
        if (inner) {
            juce::Path movedPath(path);
            movedPath.applyTransform(moved);
            mg.fillPath(EvenOdd(mask.getBounds().toFloat(), movedPath));
        } else {
            mg.fillPath(path, moved);
        }
    }
    BlurSingleChannel(mask, r);

    juce::Graphics::ScopedSaveState state(g);
    g.setColour(colour);
    // The blur spreads to both sides of the edge; the clip removes the half that belongs to the
    // other kind of shadow.
    if (inner)
        g.reduceClipRegion(path);
    else
        g.reduceClipRegion(EvenOdd(area.toFloat(), path));
    // The final true paints the current colour with the mask as its alpha.
    g.drawImageAt(mask, area.getX(), area.getY(), true);
}

void ShadowEffect::DrawForRectangle(juce::Graphics& g, const juce::Rectangle<float>& target, float scale) const
{
    if (!IsVisibleAt(scale) || target.getWidth() <= 0 || target.getHeight() <= 0)
        return;
    const float r = static_cast<float>(ScaledRadius(scale));
    const juce::Point<float> o = ScaledOffset(scale).toFloat();
    // The fade is 1.5 r wide and straddles the edge. For an outer shadow with r = 10 and no offset
    // it starts 5 pixels inside the target and ends 10 outside.
    const float inset = r / 2.0f, band = r + inset;
    juce::Graphics::ScopedSaveState state(g);

    if (!inner) {
        juce::Path rectangle;
        rectangle.addRectangle(target);
        // The outer bound is generous enough for the displaced shadow: r = 10 and offset 3, 4
        // expand the target by 23.
        g.reduceClipRegion(EvenOdd(target.expanded(band + std::abs(o.x) + std::abs(o.y) + 1.0f), rectangle));
        const juce::ColourGradient cg = ShadowGradient(colour, false);
        const juce::Rectangle<float> area = target.reduced(inset) + o;
        // Nine sections are carved off in turn: the top and bottom bands, their corners, then the
        // sides. Each removal shrinks its source, so the order matters; what remains in rest is
        // the fully coloured middle.
        juce::Rectangle<float> rest = area.expanded(band);
        juce::Rectangle<float> top = rest.removeFromTop(band), bottom = rest.removeFromBottom(band);
        FillSection(g, cg, top.removeFromLeft(band), true, {1, 1}, {0, 1});
        FillSection(g, cg, top.removeFromRight(band), true, {0, 1}, {1, 1});
        FillSection(g, cg, top, false, {0, 1}, {0, 0});
        FillSection(g, cg, bottom.removeFromLeft(band), true, {1, 0}, {0, 0});
        FillSection(g, cg, bottom.removeFromRight(band), true, {0, 0}, {1, 0});
        FillSection(g, cg, bottom, false, {0, 0}, {0, 1});
        FillSection(g, cg, rest.removeFromLeft(band), false, {1, 0}, {0, 0});
        FillSection(g, cg, rest.removeFromRight(band), false, {0, 0}, {1, 0});
        g.setColour(colour);
        g.fillRect(rest);
        return;
    }

    // Inner: full colour at the edge of the rectangle expanded by r / 2 and
    // moved, fading to transparent 1.5 r inside it; what of the rectangle lies
    // outside that area is fully shadowed.
    g.reduceClipRegion(target.getSmallestIntegerContainer());
    const juce::Rectangle<float> area = target.expanded(inset) + o;
    const juce::Rectangle<float> core = area.reduced(band);
    {
        juce::Path rectangle;
        rectangle.addRectangle(area);
        g.setColour(colour);
        g.fillPath(EvenOdd(target.getUnion(area).expanded(1.0f), rectangle));
    }
    const juce::ColourGradient edge = ShadowGradient(colour, false);
    // Inner corners are centred on the transparent interior point and darken outwards, so they
    // need the reversed gradient, while the edges start at the coloured side. In an area too small
    // for two bands the later removals get less or nothing, and FillSection skips empty sections.
    const juce::ColourGradient corner = ShadowGradient(colour, true);
    juce::Rectangle<float> rest = area;
    juce::Rectangle<float> top = rest.removeFromTop(band), bottom = rest.removeFromBottom(band);
    FillSection(g, corner, top.removeFromLeft(band), true, {1, 1}, {0, 1});
    FillSection(g, corner, top.removeFromRight(band), true, {0, 1}, {1, 1});
    FillSection(g, edge, top, false, {0, 0}, {0, 1});
    FillSection(g, corner, bottom.removeFromLeft(band), true, {1, 0}, {0, 0});
    FillSection(g, corner, bottom.removeFromRight(band), true, {0, 0}, {1, 0});
    FillSection(g, edge, bottom, false, {0, 1}, {0, 0});
    FillSection(g, edge, rest.removeFromLeft(band), false, {0, 0}, {1, 0});
    FillSection(g, edge, rest.removeFromRight(band), false, {1, 0}, {0, 0});
    juce::ignoreUnused(core);
}

void ShadowEffect::DrawForEllipse(juce::Graphics& g, const juce::Rectangle<float>& target, float scale) const
{
    if (!IsVisibleAt(scale) || target.getWidth() <= 0 || target.getHeight() <= 0)
        return;
    const float r = static_cast<float>(ScaledRadius(scale));
    const juce::Point<float> o = ScaledOffset(scale).toFloat();
    juce::Path ellipse;
    ellipse.addEllipse(target);
    juce::Graphics::ScopedSaveState state(g);

    // Radial fade along the horizontal radius, the vertical one following by
    // the ellipse's aspect through the transform.
    const juce::Rectangle<float> moved = target + o;
    const juce::Point<float> centre = moved.getCentre();
    const float rx = moved.getWidth() / 2.0f, ry = moved.getHeight() / 2.0f;
    const float aspect = rx > 0.0f ? ry / rx : 1.0f;
    float full, fadeEnd;
    if (!inner) {
        // With rx = 50 and r = 10 the colour is full up to 45 and gone at 60, so start is 0.75.
        // The inner case is transparent up to 40 and full at 55. Clamping full at 0 keeps start
        // within range for ellipses smaller than the blur.
        full = std::max(rx - r / 2.0f, 0.0f);
        fadeEnd = full + 1.5f * r;
        g.reduceClipRegion(EvenOdd(target.getUnion(moved).expanded(fadeEnd + 1.0f), ellipse));
    } else {
        fadeEnd = rx + r / 2.0f;
        full = std::max(fadeEnd - 1.5f * r, 0.0f);
        g.reduceClipRegion(ellipse);
    }
    if (fadeEnd <= 0.0f)
        return;
    const double start = full / fadeEnd;
    juce::ColourGradient gradient(inner ? colour.withAlpha(0.0f) : colour, centre.x, centre.y,
                                  inner ? colour : colour.withAlpha(0.0f), centre.x + fadeEnd, centre.y, true);
    // Repeats the centre colour at start, which makes a flat plateau before the fade begins.
    gradient.addColour(start, inner ? colour.withAlpha(0.0f) : colour);
    for (int k = 0; k < 10; ++k) {
        const float t = 0.05f + 0.1f * static_cast<float>(k);
        const double position = start + (1.0 - start) * (inner ? t : 1.0 - t);
        // The inner curve is the outer one turned over: t = 0.05 gives alpha 0.0975 just past the
        // plateau, t = 0.95 gives 0.9975 near the end.
        gradient.addColour(position, colour.withMultipliedAlpha(inner ? 1.0f - (1.0f - t) * (1.0f - t) : t * t));
    }
    g.setFillType(juce::FillType(gradient).transformed(
        juce::AffineTransform::scale(1.0f, aspect, centre.x, centre.y)));
    // Beyond fadeEnd the gradient continues with its last colour, so parts of an inner ellipse
    // outside the displaced one are fully shadowed.
    g.fillRect(target.getUnion(moved).expanded(fadeEnd + r + 1.0f));
}

} // namespace Vellmar::DuveZezorizIdo
