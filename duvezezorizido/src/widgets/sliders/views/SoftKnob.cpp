/*
 * Draws a rotary knob as a ring of arcs around a centre disc and sorts the pointer into hover
 * zones. Painting starts in PaintDrawables, which stacks the layers; its ring background, value
 * arc, border and overlays all go through PaintRingArc. Positions along the ring run from 0 to 1
 * and thicknesses are fractions of the knob radius, and Geometry() turns both into angles and
 * pixels for the current size and hover state. Mouse moves set hoverZone and activeParamId through
 * UpdateZone: zone 0 is the centre, 1 the value zone and 2 neither. The paint methods read that
 * zone, so a change of it needs a repaint.
 */
#include "duvezezorizido/src/widgets/sliders/views/SoftKnob.h"

#include "duvezezorizido/src/BaseLookAndFeel.h"
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
// Measured along the ring in value units, not pixels: the space left on each side of a span's
// start.
constexpr float kSpanGap = 0.0125f;

// Rounds and clamps, so a factor above 1 cannot wrap round to a low alpha. An alpha of 255 scaled
// by 0.5 is 127.5 and becomes 128.
juce::Colour WithAlphaScaled(juce::Colour colour, float factor)
{
    const float alpha = std::round(static_cast<float>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0f, 255.0f)));
}

void FillPathSafely(juce::Graphics& g, const juce::Path& path)
{
    if (!path.isEmpty() && !g.getClipBounds().isEmpty())
        g.fillPath(path);
}
} // namespace

SoftKnob::SoftKnob(const std::string& name, const ISliderAttribute& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
}

SoftKnob::~SoftKnob() = default;

// ---- Geometry

bool SoftKnob::IsKnobHovered() const
{
    // A drag that has left the component still counts as hovered while movedSincePress is set, so
    // sizes and colours do not jump back in the middle of it.
    return IsHovered() || movedSincePress;
}

bool SoftKnob::IsActive() const
{
    // A disabled knob can still be active. This decides on hover looks and pointer zones, while
    // the disabled overlay depends on IsDisabled() alone.
    return isEnabled() || reactToMouseWhenDisabled;
}

juce::Colour SoftKnob::WithDisable(juce::Colour colour) const
{
    if (IsDisabled())
        return Overlaid(colour, juce::Colour(disabledOverlayColour));
    return colour;
}

float SoftKnob::HeightRatio() const
{
    // Scales lengths that were given in pixels for the loaded height: loaded at 100 and now 50
    // high gives 0.5. Before a loaded height is known the ratio is 1.
    return initialHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(initialHeight) : 1.0f;
}

float SoftKnob::GetCurrentRadius() const
{
    // An animated knob blends between the two sizes: 0.8 at rest, 1.0 hovered and a hoverAmount of
    // 0.25 give 0.85. Without animation the size switches at once. Ring thickness and centre size
    // follow the same rule, so the three move together.
    if (hoverAnimation)
        return radius + (hoverRadius - radius) * hoverAmount;
    return IsKnobHovered() ? hoverRadius : radius;
}

float SoftKnob::GetCurrentRingThickness() const
{
    if (hoverAnimation)
        return ringThickness + (hoverRingThickness - ringThickness) * hoverAmount;
    return IsKnobHovered() ? hoverRingThickness : ringThickness;
}

float SoftKnob::GetCurrentCenterSize() const
{
    if (hoverAnimation)
        return centerSize + (hoverCenterSize - centerSize) * hoverAmount;
    return IsKnobHovered() ? hoverCenterSize : centerSize;
}

SoftKnobGeometry SoftKnob::Geometry() const
{
    // Computed anew on each call from the current size and hover state, so nothing has to be
    // invalidated after a resize or during the hover animation.
    SoftKnobGeometry geometry;
    geometry.maxAngle = angle;
    geometry.minAngle = leftAngle;
    geometry.Layout(getWidth(), getHeight(), GetCurrentRadius(), GetCurrentRingThickness(), GetCurrentCenterSize());
    return geometry;
}

float SoftKnob::GetPaintedValue()
{
    float value = ShownValue(*this);
    // The flip comes before the clamp: 0.3 is painted at 0.7, and a value outside the range ends
    // up at the nearer end of the travel.
    if (reverse)
        value = 1.0f - value;
    return std::clamp(value, 0.0f, 1.0f);
}

// ---- Ring arcs

void SoftKnob::PaintRingArc(juce::Graphics& g, const RingArc& arc)
{
    // The outer radius is a divisor further down, so zero must not get past here. An arc whose
    // colour has zero alpha is skipped even when it carries a gradient.
    if (arc.outer <= 0.0f || arc.colour.getAlpha() == 0)
        return;
    const SoftKnobGeometry geometry = Geometry();
    float start = arc.start;
    float extent = arc.extent;
    const bool reversed = extent < 0.0f;
    // A negative extent is rewritten as a positive one: start 0.7 with extent -0.2 becomes start
    // 0.5 with extent 0.2. The flag remembers the direction for the gradient.
    if (reversed) {
        start += extent;
        extent = -extent;
    }
    // On a knob that makes a whole turn, a wrapping arc simply runs on past the end, so its angles
    // stay unclamped. With a shorter travel the arc is cut at the end here and the remainder is
    // painted at the bottom of this method.
    const bool fullCircleWrap = valueWrap && geometry.IsFullCircle();
    float a0 = geometry.Theta(start);
    float a1 = geometry.Theta(start + extent);
    if (arc.clamp && !fullCircleWrap) {
        a0 = geometry.ClampAngle(a0);
        a1 = geometry.ClampAngle(a1);
    }
    // Equal angles mean an empty arc. Dots are exempt because their number comes from the value
    // count, not from the arc's length.
    if (!ringDiscrete && a0 == a1)
        return;

    const float R = geometry.knobRadius;
    const float ro = R * arc.outer;
    const juce::Rectangle<float> bounds(geometry.cx - ro, geometry.cy - ro, 2.0f * ro, 2.0f * ro);
    // An arc counts as foreground by its colour alone. This only decides which of the ring shadows
    // it gets.
    const bool foreground = arc.colour == ForegroundColour();
    const bool hasGradient = arc.gradient != nullptr && !arc.gradient->stops.empty();
    // A copy, because fitting rewrites the end points and stops, and the arc may point at a
    // gradient that other paints use again.
    Gradient laid = hasGradient ? *arc.gradient : Gradient();
    if (hasGradient && arc.fitGradient)
        FitGradientToArc(laid, geometry, ro, a0, a1, reversed);
    const auto fill = [&](const juce::Path& path) {
        if (path.isEmpty() || g.getClipBounds().isEmpty())
            return;
        if (hasGradient) {
            laid.FillPath(g, path, getLocalBounds().toFloat(), arc.colour);
        } else {
            g.setColour(arc.colour);
            g.fillPath(path);
        }
    };
    // Shadows are built from the centre line of the band and its width in pixels, not from the
    // filled shape, so each branch below passes its own centre line.
    const auto shadows = [&](const juce::Path& centred, float width, bool rounded) {
        const auto applies = [&](RingShadowPosition position) {
            return position == RingShadowPosition::All || (position == RingShadowPosition::Foreground && foreground)
                   || (position == RingShadowPosition::Background && !foreground);
        };
        if (ringInnerShadow.enabled && applies(ringInnerShadowPosition))
            PaintPathShadow(g, ringInnerShadow, centred, width, rounded);
        if (ringDropShadow.enabled && applies(ringDropShadowPosition))
            PaintPathShadow(g, ringDropShadow, centred, width, rounded);
    };

    if (ringDiscrete) {
        int count = ringDiscreteNbValues;
        // A count of 0 means as many dots as the parameter has values; without a controller it
        // stays 0.
        if (count == 0)
            if (const auto* controller = ShownController(*this))
                count = controller->GetNbValues();
        // The setting is used as the full width of a dot, in pixels at the loaded height.
        const float diameter = HeightRatio() * ringDiscreteValuesRadius;
        juce::Path dots;
        for (float u : DiscreteDotValues(count, start + extent)) {
            const auto centre = geometry.PointAt(ro, geometry.Theta(u));
            dots.addEllipse(centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
        }
        fill(dots);
    } else if (ringRoundedCorners) {
        // The stroke grows to both sides of this line. With a knob radius of 100, outer 1 and
        // thickness 0.2 the line lies at 90 and the width is 20, which fills the band from 80 to
        // 100.
        const float centreRadius = ro * (1.0f - arc.thickness / (2.0f * arc.outer));
        juce::Path centred;
        centred.addCentredArc(geometry.cx, geometry.cy, centreRadius, centreRadius, 0.0f, a0, a1, true);
        const float width = ro * arc.thickness;
        // The glow goes down before the fill so that the arc lies on top of it. Without a look and
        // feel that can glow, the arc is painted plain.
        if (arc.glow > 0.0f)
            if (BaseLookAndFeel* look = GlowLook())
                look->StrokeWithGlow(g, centred, width, width + arc.glow * HeightRatio(), arc.colour);
        juce::Path stroked;
        juce::PathStrokeType(width, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded)
            .createStrokedPath(stroked, centred);
        fill(stroked);
        shadows(centred, width, true);
    } else {
        juce::Path segment;
        // The last argument is the hole as a share of the outer radius: thickness 0.2 with outer 1
        // leaves 0.8. A thickness above the outer radius is clamped to a full slice with no hole.
        AddRingSegment(segment, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), a0, a1,
                       std::clamp(1.0f - arc.thickness / arc.outer, 0.0f, 1.0f));
        BaseLookAndFeel* look = arc.glow > 0.0f ? GlowLook() : nullptr;
        if (arc.filled) {
            if (look)
                look->FillWithGlow(g, segment, arc.glow * HeightRatio(), arc.colour);
            fill(segment);
        } else {
            if (look)
                look->StrokeWithGlow(g, segment, arc.outlineThickness, arc.glow * HeightRatio(), arc.colour);
            // An unfilled arc is only the contour of the segment, stroked with a thickness in
            // pixels that does not follow the component's size.
            juce::Path outline;
            juce::PathStrokeType(arc.outlineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
                .createStrokedPath(outline, segment);
            fill(outline);
        }
        // The fill needs no centre line in this branch; it is built for the shadows.
        const float centreRadius = ro * (1.0f - arc.thickness / (2.0f * arc.outer));
        juce::Path centred;
        centred.addCentredArc(geometry.cx, geometry.cy, centreRadius, centreRadius, 0.0f, a0, a1, true);
        shadows(centred, ro * arc.thickness, false);
    }

    // Past either end of a travel that is not a whole turn, the rest of the
    // arc continues from the other end.
    if (valueWrap && !fullCircleWrap && !ringDiscrete) {
        const float end = start + extent;
        RingArc rest = arc;
        // A start of 0.8 with extent 0.4 ends at 1.2, so a second arc covers 0 to 0.2. The cap of
        // one travel keeps the remainder within the ring, which lets the recursion end.
        if (end > 1.0f && start < 1.0f) {
            rest.start = 0.0f;
            rest.extent = std::min(end - 1.0f, 1.0f);
            PaintRingArc(g, rest);
        } else if (start < 0.0f && end > 0.0f) {
            rest.start = 1.0f + std::max(start, -1.0f);
            rest.extent = -std::max(start, -1.0f);
            PaintRingArc(g, rest);
        }
    }
}

void SoftKnob::FitGradientToArc(Gradient& gradient, const SoftKnobGeometry& geometry, float arcRadius, float a0,
                                float a1, bool reversed) const
{
    // Gradient points are stored as fractions of the component's size. The minimum of 1 avoids a
    // division by zero on an empty component.
    const float width = static_cast<float>(std::max(1, getWidth()));
    const float height = static_cast<float>(std::max(1, getHeight()));
    // A reversed arc begins at its larger angle, so the first stop goes there.
    const auto first = geometry.PointAt(arcRadius, reversed ? a1 : a0);
    const auto last = geometry.PointAt(arcRadius, reversed ? a0 : a1);
    if (gradient.type != Gradient::kAngular) {
        gradient.x0 = first.x / width;
        gradient.y0 = first.y / height;
        gradient.x1 = last.x / width;
        gradient.y1 = last.y / height;
        return;
    }
    // A sweep about the centre from the arc's start, its stops squeezed into
    // the arc (mirrored for a reversed arc); the last colour fills the turn.
    const auto start = geometry.PointAt(arcRadius, a0);
    gradient.x0 = geometry.cx / width;
    gradient.y0 = geometry.cy / height;
    gradient.x1 = start.x / width;
    gradient.y1 = start.y / height;
    if (reversed) {
        // Mirroring the positions turns their order round, so the list is reversed as well to keep
        // it ascending: 0, 0.3, 1 becomes 0, 0.7, 1.
        std::reverse(gradient.stops.begin(), gradient.stops.end());
        for (Gradient::Stop& stop : gradient.stops)
            stop.position = 1.0f - stop.position;
    }
    // An arc of 270 degrees is 0.75 of a turn, so the stop at 1 moves to 0.75.
    const float share = std::abs(a1 - a0) / kTwoPi;
    for (Gradient::Stop& stop : gradient.stops)
        stop.position *= share;
    // Reads the last stop, so the list must not be empty; PaintRingArc fits only gradients that
    // have stops.
    gradient.stops.push_back({1.0f, gradient.stops.back().colour});
}

void SoftKnob::PaintPathShadow(juce::Graphics& g, const ShadowEffect& shadow, const juce::Path& path, float width,
                               bool roundedEnds)
{
    // The path is a centre line and the width is in pixels; ends should be rounded here when the
    // arc or line itself has rounded ends, or the shadow would not match it.
    juce::Path stroked;
    juce::PathStrokeType(width, juce::PathStrokeType::mitered,
                         roundedEnds ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
        .createStrokedPath(stroked, path);
    if (shadow.IsVisibleAt(GetScale()))
        shadow.DrawForPath(g, stroked, GetScale());
}

// ---- Layers

void SoftKnob::PaintBackgroundLayer(juce::Graphics& g)
{
    // Without a valid image nothing is painted and whatever lies behind the knob shows.
    const juce::Image image = GetImageAttribute("bg-image");
    if (image.isValid())
        DrawImageInto(g, image, getLocalBounds().toFloat(), juce::Colours::white, false);
}

void SoftKnob::PaintDrawables(juce::Graphics& g)
{
    RunGuarded("paint", [&] {
        // The order of the calls below is the stacking order. The centre and its shadow each have
        // three possible places in it, chosen separately by centerPosition and
        // centerShadowPosition, and the shadow's place comes just before the centre's so that it
        // stays beneath.
        const SoftKnobGeometry geometry = Geometry();
        const float t = geometry.ringThickness;
        const float value = GetPaintedValue();
        const bool active = IsActive();

        PaintBackgroundLayer(g);
        if (maxAngleColour.getAlpha() != 0) {
            // The two marks sit outside the ring at the ends of the travel. With a ring thickness
            // of 0.2 they reach from 1.15 to 1.45 knob radii; the inner edge stays at 1.15 for
            // other thicknesses too. The second one starts at 0.984 and so ends at 1.
            RingArc mark{0.0f, 0.016f, maxAngleColour, 1.5f * t + 1.15f, 1.5f * t, true, true, 1.0f, 0.0f, false};
            PaintRingArc(g, mark);
            mark.start = 0.984f;
            PaintRingArc(g, mark);
        }
        const bool hovered = IsKnobHovered();
        // While the pointer is in the value zone the centre keeps its normal look, although the
        // knob as a whole is hovered.
        const bool centreHovered = active && hovered && hoverZone != 1;
        const juce::Colour cc = hovered ? centerHoverColour : centerColour;

        if (centerShadowPosition == CenterLayerPosition::UnderEverything)
            PaintCenterShadow(g, hovered, cc);
        if (centerPosition == CenterLayerPosition::UnderEverything)
            PaintCenterLayer(g, centreHovered, active);
        PaintCenterOutlines(g, hovered, cc);
        if (centerShadowPosition == CenterLayerPosition::OverOutlines)
            PaintCenterShadow(g, hovered, cc);
        if (centerPosition == CenterLayerPosition::OverOutlines)
            PaintCenterLayer(g, centreHovered, active);
        PaintRingBackground(g);

        if (GetBorderEnabled()) {
            float thickness = GetBorder().GetThickness();
            // A thin border is raised to 0.1, while zero stays zero.
            if (thickness > 0.0f)
                thickness = std::max(thickness, 0.1f);
            juce::Colour colour(GetBorderColour());
            // The border's hover colour applies in the value zone and the zone outside the centre,
            // not over the centre itself.
            if (active && hovered && hoverZone != 0 && !IsNoColour(borderHoverColour))
                colour = borderHoverColour;
            if (colour.getAlpha() != 0)
                PaintRingArc(g, {0.0f, 1.0f, colour, 1.0f, t, bipolar, false, thickness, 0.0f, true});
        }

        // Mode 2 leaves out the value arc, but the ring background and the overlays are still
        // painted.
        if (viewPaintMode != 2) {
            const juce::Colour colour = hovered && !IsNoColour(ringHoverColour) ? ringHoverColour : ForegroundColour();
            const auto [start, extent] = ValueArcSpan(value, bipolar, reverseRingDrawing);
            RingArc arc{start, extent, colour, 1.0f, t, bipolar, true, 1.0f, spanGlow, true};
            if (GetForeground().GetGradientEnabled()) {
                // Points at the member itself; PaintRingArc fits a copy, so the configured stops
                // are not changed.
                arc.gradient = &ringGradient;
                arc.fitGradient = ringGradientFit;
            }
            PaintRingArc(g, arc);
        }

        // The tints are merged into one colour and painted as a single arc over the whole ring:
        // the hover colour lowest, the learn colour above it and the disabled colour on top.
        juce::Colour overlay = LearnColourOf(*this, GetShownParamId());
        // Only the knob's own hover colour: the hover set's background
        // otherwise inherits the track colour, which would hide the value arc.
        const FilledDrawable& hoverBackground = GetHoverSet().GetBackground();
        if (active && hovered && (hoverZone == 2 || (hoverZone == 1 && hoverColourOnRing))
            && hoverBackground.HasOwnColour())
            overlay = Overlaid(juce::Colour(hoverBackground.GetColour()), overlay);
        if (IsDisabled() && juce::Colour(disabledOverlayColour).getAlpha() != 0)
            overlay = Overlaid(overlay, juce::Colour(disabledOverlayColour));
        // A ring whose two colours are both transparent stays invisible instead of appearing as a
        // band of overlay colour.
        if (overlay.getAlpha() != 0 && (ForegroundColour().getAlpha() != 0 || BackgroundColour().getAlpha() != 0))
            PaintRingArc(g, {0.0f, 1.0f, overlay, 1.0f, t, bipolar, true, 1.0f, 0.0f, true});

        if (centerShadowPosition == CenterLayerPosition::OverOutlinesRing)
            PaintCenterShadow(g, hovered, cc);
        if (centerPosition == CenterLayerPosition::OverOutlinesRing)
            PaintCenterLayer(g, centreHovered, active);
    });
}

void SoftKnob::PaintRingBackground(juce::Graphics& g)
{
    const SoftKnobGeometry geometry = Geometry();
    const float t = geometry.ringThickness;
    const float min = backgroundValueSpanMin;
    const float d = backgroundValueSpanMax - backgroundValueSpanMin;
    const float u = ringOutlineThickness;
    // The outline arcs are painted first and the background last, which covers them except for a
    // narrow rim. With a ring thickness of 0.2 and an outline of 0.02, the flat outline remains
    // from 0.78 to 0.8 and from 1 to 1.02.
    if (u > 0.0f) {
        if (ringOutline3D) {
            Gradient outline = Gradient::ReadingDefault();
            outline.type = Gradient::kAngular;
            // Centred on the component, position 0 at 6 o'clock.
            outline.x0 = 0.5f;
            outline.y0 = 0.5f;
            outline.x1 = 0.5f;
            outline.y1 = 1.0f;
            // Angle 0 is at 12 o'clock while the sweep starts at 6 o'clock, hence the added half
            // turn: -135 degrees is -0.375 of a turn and becomes 0.125.
            const float l = geometry.ClampedTheta(min) / kTwoPi + 0.5f;
            const float m = geometry.ClampedTheta(backgroundValueSpanMax) / kTwoPi + 0.5f;
            const uint32_t oc = ringOutlineColour.getARGB();
            // The colour is full at both ends and in the middle of the span and fades out at the
            // quarters. For a span from 0.125 to 0.875 the transparent stops fall at 0.3125 and
            // 0.6875, the full one at 0.5.
            outline.stops = {{0.0f, oc},
                             {l, oc},
                             {l + (m - l) / 4.0f, 0u},
                             {l + (m - l) / 2.0f, oc},
                             {l + 3.0f * (m - l) / 4.0f, 0u},
                             {m, oc},
                             {1.0f, oc}};
            // Over the first three quarters of the span the rim shows on the inner edge of the
            // ring, over the last quarter on the outer edge.
            PaintRingArc(g, {min, 0.75f * d, ringOutlineColour, 1.0f, t + u, false, true, 1.0f, 0.0f, true, &outline});
            PaintRingArc(g, {min + 0.75f * d, 0.25f * d, ringOutlineColour, 1.0f + u, t + u, false, true, 1.0f, 0.0f,
                             true, &outline});
        } else {
            PaintRingArc(g, {min, d, ringOutlineColour, 1.0f, t + u, false, true, 1.0f, 0.0f, true});
            PaintRingArc(g, {min, d, ringOutlineColour, 1.0f + u, t, false, true, 1.0f, 0.0f, true});
        }
    }
    PaintRingArc(g, {min, d, BackgroundColour(), 1.0f, t, false, true, 1.0f, 0.0f, true});
}

void SoftKnob::PaintCenterShadow(juce::Graphics& g, bool hovered, juce::Colour /*centreColour*/)
{
    // centerHoverShadow adds a shadow while hovered; it does not remove one that centerShadow
    // already asks for.
    if (!(centerShadow || (hovered && centerHoverShadow)))
        return;
    const SoftKnobGeometry geometry = Geometry();
    const float c = geometry.centreRadius;
    if (c <= 0.0f)
        return;
    juce::Path disc;
    disc.addEllipse(geometry.cx - c, geometry.cy - c, 2.0f * c, 2.0f * c);
    const float f = GetScale();
    const int ox = juce::roundToInt(f * shadowOffsetXFactor);
    const int oy = juce::roundToInt(f * shadowOffsetYFactor);
    // Without a size the blur is the mean of the two offsets, so offsets of 2 and 4 give 3.
    // juce::DropShadow expects a positive radius, hence the minimum of 1.
    int shadowRadius = centerShadowSize > 0.0f ? static_cast<int>(centerShadowSize * f) : (ox + oy) / 2;
    shadowRadius = std::max(shadowRadius, 1);
    juce::DropShadow(hovered ? shadowHoverColour : shadowColour, shadowRadius, {ox, oy}).drawForPath(g, disc);
}

void SoftKnob::PaintCenterOutlines(juce::Graphics& g, bool hovered, juce::Colour baseColour)
{
    // The outlines are strokes on the same circle, so the widest goes first and each narrower one
    // covers its middle. With three widths of 0.1 the strokes are 0.3, 0.2 and 0.1 of the centre
    // radius, and each outline shows 0.05 on either side. The narrowest is painted by
    // PaintCenterLayer, after the disc.
    if (centerExtraOutline.width > 0.0f)
        PaintOutlineRing(g, centerExtraOutline.width + centerOuterOutline.width + centerOutline.width,
                         centerExtraOutline, baseColour, hovered);
    if (centerOuterOutline.width > 0.0f)
        PaintOutlineRing(g, centerOuterOutline.width + centerOutline.width, centerOuterOutline, baseColour, hovered);
}

void SoftKnob::PaintOutlineRing(juce::Graphics& g, float width, const CenterOutline& outline,
                                juce::Colour baseColour, bool hovered)
{
    const SoftKnobGeometry geometry = Geometry();
    const float c = geometry.centreRadius;
    if (c <= 0.0f)
        return;
    juce::Path ring;
    ring.addEllipse(geometry.cx - c, geometry.cy - c, 2.0f * c, 2.0f * c);
    juce::Path stroked;
    // The width is a share of the centre radius, and half of the stroke falls inside the disc.
    juce::PathStrokeType(c * width).createStrokedPath(stroked, ring);
    if (outline.gradient) {
        // A contrast of 0 leaves the base colour unchanged. With a contrast of 1 the factor is
        // 0.5, which takes a channel of 100 to 177 for the start and to 50 for the end.
        const float k = 1.0f / (outline.contrast + 1.0f);
        const auto lighter = [&](juce::uint8 channel) {
            return static_cast<juce::uint8>(255.0f - k * (255.0f - static_cast<float>(channel)));
        };
        const auto darker = [&](juce::uint8 channel) {
            return static_cast<juce::uint8>(static_cast<float>(channel) * k);
        };
        juce::Colour start = outline.gradientStartColour;
        juce::Colour end = outline.gradientEndColour;
        // Only colours that were not set are derived from the base colour, and they keep its
        // alpha.
        if (IsNoColour(start))
            start = juce::Colour(lighter(baseColour.getRed()), lighter(baseColour.getGreen()),
                                 lighter(baseColour.getBlue()), baseColour.getAlpha());
        if (IsNoColour(end))
            end = juce::Colour(darker(baseColour.getRed()), darker(baseColour.getGreen()), darker(baseColour.getBlue()),
                               baseColour.getAlpha());
        // The gradient angle counts in half turns and is added to the angle of the value, or of
        // the middle of the travel when the gradient does not follow the value. The start colour
        // lies in that direction, the end colour opposite.
        const float direction = outline.gradientAngle * juce::MathConstants<float>::pi
                                + geometry.ClampedTheta(outline.gradientFollowValue ? GetPaintedValue() : 0.5f);
        const auto from = geometry.PointAt(c, direction + juce::MathConstants<float>::pi);
        const auto to = geometry.PointAt(c, direction);
        g.setGradientFill(juce::ColourGradient(end, from, start, to, false));
    } else {
        // The outline's own hover colour takes part only here; a gradient changes on hover through
        // the base colour.
        g.setColour(hovered ? outline.hoverColour : outline.colour);
    }
    FillPathSafely(g, stroked);
}

void SoftKnob::AddRingSegment(juce::Path& path, float x, float y, float w, float h, float fromAngle, float toAngle,
                              float innerProportion)
{
    path.addPieSegment(x, y, w, h, fromAngle, toAngle, innerProportion);
}

void SoftKnob::PaintCenterLayer(juce::Graphics& g, bool hovered, bool active)
{
    const juce::Colour learn = active ? LearnColourOf(*this, GetShownParamId()) : juce::Colour(kTransparentWhite);
    const juce::Colour cc = hovered ? centerHoverColour : centerColour;
    // A gradient whose stops all have zero alpha counts as absent, so a transparent centre skips
    // the disc, its noise and its outline but still gets its text and pointer.
    const bool gradientVisible = centerGradientOn
                                 && std::any_of(centerGradient.stops.begin(), centerGradient.stops.end(),
                                                [](const Gradient::Stop& stop) { return (stop.colour >> 24) != 0; });
    if (cc.getAlpha() == 0 && !gradientVisible) {
        PaintCenterText(g);
        PaintCenterValue(g, learn);
        return;
    }
    // The fill already includes the learn and disabled tints, so the outline gradient derived from
    // it below is tinted to match.
    juce::Colour fill = Overlaid(cc, learn);
    if (IsDisabled() && juce::Colour(disabledOverlayColour).getAlpha() != 0)
        fill = Overlaid(fill, juce::Colour(disabledOverlayColour));

    const SoftKnobGeometry geometry = Geometry();
    const float c = geometry.centreRadius;
    const juce::Rectangle<float> discBounds(geometry.cx - c, geometry.cy - c, 2.0f * c, 2.0f * c);
    juce::Path disc;
    // With no radius the path stays empty, and the steps below test for that.
    if (c > 0.0f)
        disc.addEllipse(discBounds);
    if (centerGradientOn) {
        if (!disc.isEmpty() && !g.getClipBounds().isEmpty())
            centerGradient.FillPath(g, disc, discBounds, fill);
    } else {
        g.setColour(fill);
        FillPathSafely(g, disc);
    }
    if (centerNoise && !disc.isEmpty()) {
        const juce::Image noise = GetImageAttribute("center-noise-texture");
        if (noise.isValid()) {
            // The saved state limits the clip to the noise; without it the outline and the text
            // would be cut off at the disc.
            juce::Graphics::ScopedSaveState state(g);
            g.reduceClipRegion(disc);
            g.setOpacity(centerNoiseAlpha);
            // Unscaled from the image's top-left corner: only the part that fits.
            const juce::Rectangle<int> area = discBounds.getSmallestIntegerContainer();
            const int w = std::min(area.getWidth(), noise.getWidth());
            const int h = std::min(area.getHeight(), noise.getHeight());
            g.drawImage(noise, area.getX(), area.getY(), w, h, 0, 0, w, h);
            g.setOpacity(1.0f);
        }
    }
    // After the disc, because the inner half of the stroke lies over it.
    if (centerOutline.width > 0.0f)
        PaintOutlineRing(g, centerOutline.width, centerOutline, fill, hovered);
    PaintCenterText(g);
    PaintCenterValue(g, learn);
}

void SoftKnob::PaintCenterText(juce::Graphics& g)
{
    if (!centerTextDisplay)
        return;
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // A negative size makes the text as high as the component is wide; other sizes follow the
    // scale.
    const float e = centerTextSize < 0.0f ? width : centerTextSize * GetScale();
    const std::string text = centerTextDisplayValue
                                 ? GetValueDisplayText(GetShownParamId(), centerTextValueDisplayMapping, false, 1)
                                 : centerText;
    juce::Graphics::ScopedSaveState state(g);
    g.setFont(centerTextFont.withHeight(e));
    g.setColour(centerTextColour);
    if (centerTextAutoRotate) {
        const SoftKnobGeometry geometry = Geometry();
        // Turns the text about the knob's centre by the angle of the value. The saved state above
        // ends the rotation with this method, so the pointer painted next is not turned by it.
        g.addTransform(juce::AffineTransform::rotation(geometry.ClampedTheta(GetPaintedValue()), geometry.cx,
                                                       geometry.cy));
    }
    // The box is as high as the text and centred vertically: a text of 20 in a height of 100
    // starts at 40.
    g.drawText(juce::String::fromUTF8(text.c_str()), juce::Rectangle<float>(0.0f, (height - e) / 2.0f, width, e),
               juce::Justification::centred, false);
}

void SoftKnob::PaintCenterValue(juce::Graphics& g, juce::Colour learn)
{
    // The no-colour value switches off the whole pointer, including the icon, which has a colour
    // of its own.
    if (IsNoColour(centerValueColour))
        return;
    const SoftKnobGeometry geometry = Geometry();
    const float value = GetPaintedValue();
    const float c = 1.05f * geometry.centreRadius;
    const float theta = geometry.Theta(value);

    if (centerValueDisplayAsIcon) {
        const auto q = geometry.PointAt(c * centerValueIconPosition, theta);
        const float z = centerValueIconSize < 0.0f ? static_cast<float>(getWidth()) : centerValueIconSize * GetScale();
        juce::Graphics::ScopedSaveState state(g);
        g.setFont(iconFont.withPointHeight(z));
        g.setColour(centerValueIconColour);
        // The icon turns about its own middle, which already lies at the value's angle, so its
        // upper side keeps pointing outwards.
        g.addTransform(juce::AffineTransform::rotation(geometry.ClampedTheta(value), q.x, q.y));
        g.drawText(juce::String::fromUTF8(centerValueIconText.c_str()),
                   juce::Rectangle<float>(q.x - z / 2.0f, q.y - z / 2.0f, z, z), juce::Justification::centred, false);
        return;
    }

    // The plain colour belongs to the middle of the travel and blends towards the max or min
    // colour at the ends. At 0.75 the blend is 2 * 0.75 - 1 = 0.5, half way to the max colour.
    juce::Colour colour = value >= 0.5f ? centerValueColour.interpolatedWith(centerValueMaxColour, 2.0f * value - 1.0f)
                                        : centerValueColour.interpolatedWith(centerValueMinColour, 1.0f - 2.0f * value);
    colour = Overlaid(colour, learn);
    colour = Overlaid(colour, IsDisabled() ? juce::Colour(disabledOverlayColour) : juce::Colour(kTransparentWhite));
    juce::Path line;
    // Start and width are shares of the pointer radius counted inwards from its edge: with a
    // radius of 100, a start of 0.1 and a width of 0.3 the line runs from 90 to 60.
    line.startNewSubPath(geometry.PointAt((1.0f - centerValueStart) * c, theta));
    line.lineTo(geometry.PointAt((1.0f - centerValueStart - centerValueWidth) * c, theta));
    const float width = c * centerValueThickness;
    juce::Path stroked;
    juce::PathStrokeType(width, juce::PathStrokeType::mitered,
                         roundedCenterValue ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
        .createStrokedPath(stroked, line);
    g.setColour(colour);
    FillPathSafely(g, stroked);
    if (centerValueDropShadow.enabled)
        PaintPathShadow(g, centerValueDropShadow, line, width, roundedCenterValue);
}

// ---- Services of the features

juce::Rectangle<float> SoftKnob::GetValueRect(float value, float size) const
{
    const SoftKnobGeometry geometry = Geometry();
    // A square centred at 0.8 of the knob radius; values outside the travel use its nearest end.
    const auto centre = geometry.PointAt(0.8f * geometry.knobRadius, geometry.Theta(std::clamp(value, 0.0f, 1.0f)));
    return {centre.x - size / 2.0f, centre.y - size / 2.0f, size, size};
}

juce::Path SoftKnob::GetMarkerPath(float value) const
{
    const SoftKnobGeometry geometry = Geometry();
    const float r = geometry.RingCentreLine();
    juce::Path path;
    // The marker is centred on the value and cut at the ends of the travel: at 1 with a width of
    // 0.04 only 0.98 to 1 remains.
    path.addCentredArc(geometry.cx, geometry.cy, r, r, 0.0f, geometry.ClampedTheta(value - valueMarkerWidth / 2.0f),
                       geometry.ClampedTheta(value + valueMarkerWidth / 2.0f), true);
    return path;
}

void SoftKnob::PaintValueMarker(juce::Graphics& g, float value, juce::Colour colour, juce::Colour overlayColour,
                                int32_t /*paramId*/)
{
    const SoftKnobGeometry geometry = Geometry();
    // The disabled overlay goes on last, so it dims the marker's own colour and its overlay alike.
    const juce::Colour drawn = WithDisable(Overlaid(colour, overlayColour));
    juce::Path stroked;
    juce::PathStrokeType(geometry.ringThickness * geometry.knobRadius,
                         valueMarkerRounded ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered,
                         valueMarkerRounded ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
        .createStrokedPath(stroked, GetMarkerPath(value));
    g.setColour(drawn);
    FillPathSafely(g, stroked);
}

void SoftKnob::RepaintValueArea(float a, float b)
{
    const SoftKnobGeometry geometry = Geometry();
    // The marker's stroke reaches half a ring thickness from its path. Growing the area by a full
    // thickness leaves room for rounded ends.
    const float grow = geometry.ringThickness * geometry.knobRadius;
    // Each value gets its own small area, so a marker moving far does not repaint everything
    // between the two places.
    for (float value : {a, b})
        repaint(GetMarkerPath(value).getBounds().expanded(grow).getSmallestIntegerContainer());
}

void SoftKnob::RepaintValueSpanArea(const SliderRegion& a, const SliderRegion& b)
{
    const SoftKnobGeometry geometry = Geometry();
    const float r = geometry.RingCentreLine();
    const auto box = [&](float from, float to) {
        // A span may run either way, so its ends are put in order before they become angles.
        const float a0 = geometry.ClampedTheta(std::min(from, to));
        const float a1 = geometry.ClampedTheta(std::max(from, to));
        juce::Rectangle<float> area(geometry.PointAt(r, a0), geometry.PointAt(r, a1));
        const float pi = juce::MathConstants<float>::pi;
        // The box of the two end points misses the bulge of the arc. Where the arc passes 9, 12 or
        // 3 o'clock it reaches furthest to the left, top or right, so those points are added.
        for (float special : {-pi / 2.0f, 0.0f, pi / 2.0f})
            if (a0 <= special && special <= a1)
                area = area.getUnion(juce::Rectangle<float>(geometry.PointAt(r, special), geometry.PointAt(r, special)));
        // Half the ring thickness covers the stroke, and 3 more pixels are left as a margin.
        return area.expanded(geometry.ringThickness * geometry.knobRadius / 2.0f + 3.0f);
    };
    const juce::Rectangle<float> first = box(a.start, a.end);
    const juce::Rectangle<float> second = box(b.start, b.end);
    repaint((first.isEmpty() ? second : second.isEmpty() ? first : first.getUnion(second)).getSmallestIntegerContainer());
}

void SoftKnob::PaintValueSpan(juce::Graphics& g, float start, float extent, juce::Colour colour,
                              juce::Colour overlayColour, bool bothSides)
{
    const SoftKnobGeometry geometry = Geometry();
    const float t = geometry.ringThickness;
    const juce::Colour drawn = WithDisable(Overlaid(colour, overlayColour));
    const float glow = IsActive() && hoverZone == 1 ? spanHoverGlow : spanGlow;
    // Centres the inner ring within the ring: a thickness of 0.2 with an inner one of 0.1 gives an
    // outer edge of 0.95, so the band runs from 0.85 to 0.95.
    const float outer = 1.0f - (t - innerRingThickness) / 2.0f;
    RingArc arc{start, extent, drawn, outer, innerRingThickness, bipolar, true, 1.0f, glow, true};
    if (extent != 0.0f) {
        if (!bothSides) {
            PaintRingArc(g, arc);
        } else {
            // The gap is taken off the length and added to the start, so the far end stays in
            // place: an extent of 0.3 becomes 0.2875, starting 0.0125 further on. At least 0.01 is
            // kept so that a small span does not vanish or change direction.
            const float shortened = extent > 0.0f ? std::max(extent - kSpanGap, 0.01f) : std::min(extent + kSpanGap, -0.01f);
            const float side = extent > 0.0f ? kSpanGap : -kSpanGap;
            arc.start = start + side;
            arc.extent = shortened;
            PaintRingArc(g, arc);
            // The mirrored arc runs the other way from the same start, with its alpha scaled by
            // bipolarSideOpacity.
            arc.start = start - side;
            arc.extent = -shortened;
            arc.colour = WithAlphaScaled(drawn, bipolarSideOpacity);
            PaintRingArc(g, arc);
        }
    }
    if (showSpanOutline) {
        // The outline runs along the rest of the travel on both sides of the start. A start closer
        // to an end than the gap leaves no room, so that side is omitted.
        if (start > kSpanGap)
            PaintSpanOutlineArc(g, drawn, 0.0f, start - kSpanGap, glow);
        if (start < 1.0f - kSpanGap)
            PaintSpanOutlineArc(g, drawn, start + kSpanGap, 1.0f, glow);
    }
}

BaseLookAndFeel* SoftKnob::GlowLook()
{
    // Null when the component uses another kind of look and feel; callers must test for it and
    // paint without the glow.
    return dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel());
}

void SoftKnob::PaintSpanOutlineArc(juce::Graphics& g, juce::Colour colour, float from, float to, float glow)
{
    const SoftKnobGeometry geometry = Geometry();
    const float r = geometry.RingCentreLine();
    juce::Path arc;
    arc.addCentredArc(geometry.cx, geometry.cy, r, r, 0.0f, geometry.ClampedTheta(from), geometry.ClampedTheta(to),
                      true);
    // The glowing stroke replaces the plain one. Without a look and feel that can draw it, the
    // plain line of one pixel below is used.
    if (glow > 0.0f) {
        if (BaseLookAndFeel* look = GlowLook()) {
            look->StrokeWithGlow(g, arc, 1.0f, HeightRatio() * glow, colour);
            return;
        }
    }
    juce::Path stroked;
    juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath(stroked, arc);
    g.setColour(colour);
    FillPathSafely(g, stroked);
}

void SoftKnob::PaintValueRange(juce::Graphics& g, float from, float to, juce::Colour colour,
                               juce::Colour overlayColour, ValueRangeOptions options)
{
    // A range in the wrong order is not swapped; it paints nothing.
    if (to < from)
        return;
    const SoftKnobGeometry geometry = Geometry();
    const float t = geometry.ringThickness;
    const float r = GetCurrentRadius();
    const float s = GetCurrentCenterSize();
    const juce::Colour drawn = WithDisable(Overlaid(colour, overlayColour));
    if (options.hovered && r > 0.0f) {
        // The halo lies midway between 1 - 2t and q. With a thickness of 0.1 and a radius of 0.8,
        // q is the smaller of 1.2 and 1.25, the line lies at 1.0 and the glow is 0.4 knob radii
        // wide.
        const float q = std::min(2.0f * t + 1.0f, 1.0f / r);
        const float outer = (1.0f - 2.0f * t + q) / 2.0f;
        // A band of no thickness: the halo is its glow alone, sized at the
        // loaded height (PaintRingArc scales it back to the current one).
        const float glow = (q - (1.0f - 2.0f * t)) * geometry.knobRadius / HeightRatio();
        PaintRingArc(g, {from, to - from, WithAlphaScaled(drawn, 0.5f), outer, 0.0f, bipolar, true, 0.0f, glow, true});
    }
    // With a centre, the band takes half of the space between ring and centre: a ring of 0.2 and a
    // centre of 0.5 give 0.15. Without one it is half the ring's thickness. Its outer edge stays
    // 0.02 inside the ring.
    const float h = hasCenter ? (1.0f - t - s) / 2.0f : t / 2.0f;
    PaintRingArc(g, {from, to - from, drawn, 1.0f - t - 0.02f, h, bipolar, true, 1.0f, 0.0f, true});
    // The marks start at 1.1 knob radii, outside the ring, so they are painted only when the
    // resting radius leaves room around it. Each is 0.02 of the travel wide and centred on its end
    // of the range.
    if (options.showEndMarks && radius < 1.0f) {
        const float tick = 1.5f * h;
        PaintRingArc(g, {from - 0.01f, 0.02f, drawn, tick + 1.1f, tick, bipolar, true, 1.0f, 0.0f, false});
        PaintRingArc(g, {to - 0.01f, 0.02f, drawn, tick + 1.1f, tick, bipolar, true, 1.0f, 0.0f, false});
    }
}

void SoftKnob::PaintRegion(juce::Graphics& g, const SliderRegion& region, juce::Colour colour,
                           juce::Colour overlayColour, int32_t paramId)
{
    // The marker does not depend on the span: a region whose end lies before its start shows just
    // this.
    PaintValueMarker(g, region.value, colour, overlayColour, paramId);
    if (region.end < region.start)
        return;
    const SoftKnobGeometry geometry = Geometry();
    const float a0 = geometry.ClampedTheta(region.start);
    const float av = geometry.ClampedTheta(region.value);
    const float a1 = geometry.ClampedTheta(region.end);
    const juce::Colour c1 = WithAlphaScaled(colour, region.alphaStart);
    const juce::Colour c2 = WithAlphaScaled(colour, region.alphaEnd);
    Gradient sweep = Gradient::ReadingDefault();
    sweep.type = Gradient::kAngular;
    // Stops are placed as shares of a whole turn from the region's start: a start at -135 degrees
    // and a value at 0 give 0.375.
    const auto position = [&](float a) { return std::clamp((a - a0) / kTwoPi, 0.0f, 1.0f); };
    // The colour is full at the value and fades to the two scaled alphas at the ends; the end
    // colour is held for the rest of the turn.
    sweep.stops = {{0.0f, c1.getARGB()}, {position(av), colour.getARGB()}, {position(a1), c2.getARGB()},
                   {1.0f, c2.getARGB()}};
    const float r = geometry.RingCentreLine();
    juce::Path arc;
    arc.addCentredArc(geometry.cx, geometry.cy, r, r, 0.0f, a0, a1, true);
    juce::Path stroked;
    juce::PathStrokeType(geometry.ringThickness * geometry.knobRadius, juce::PathStrokeType::mitered,
                         juce::PathStrokeType::butt)
        .createStrokedPath(stroked, arc);
    if (stroked.isEmpty() || g.getClipBounds().isEmpty())
        return;
    // The sweep turns about the knob centre from the point at a0.
    const float width = static_cast<float>(std::max(1, getWidth()));
    const float height = static_cast<float>(std::max(1, getHeight()));
    const auto from = geometry.PointAt(geometry.knobRadius, a0);
    sweep.x0 = geometry.cx / width;
    sweep.y0 = geometry.cy / height;
    sweep.x1 = from.x / width;
    sweep.y1 = from.y / height;
    sweep.FillPath(g, stroked, getLocalBounds().toFloat(), colour);
}

// ---- Pointer

void SoftKnob::UpdateZone(const juce::MouseEvent& e)
{
    const int32_t mainId = GetShownParamId();
    int32_t claimed = mainId;
    const int32_t saved = hoverZone;
    // HandleMouseEvent hands the main parameter back in zone 0, and FeaturesHandleMouse can refuse
    // there, so a pointer leaving the centre could not be claimed. Zone 2 is set for the duration
    // of the query and the old zone is restored for the comparison below.
    hoverZone = 2;
    HandleMouseEvent(kSliderMove, e, claimed);
    hoverZone = saved;

    // Zone 2 holds unless the query changed the parameter id; only then does the position decide.
    int32_t zone = 2;
    if (claimed != mainId)
        zone = Geometry().ClaimedZoneAt(e.position.x, e.position.y);
    // Updated even when the zone stays the same, since the pointer can move from one claimed
    // parameter to another within zone 1.
    activeParamId = zone == 1 ? claimed : mainId;
    // The cursor and the picture depend on the zone, so moves within one zone cost no repaint.
    if (zone != hoverZone) {
        hoverZone = zone;
        SetDragCursor(*this, IsActive() && zone == 1);
        if (!(IsActive() && zone == 1))
            setMouseCursor(juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void SoftKnob::mouseMove(const juce::MouseEvent& e)
{
    RunGuarded("mouse move", [&] {
        ISlider::mouseMove(e);
        // A knob without a centre has no zones, and hoverZone keeps its value.
        if (hasCenter)
            UpdateZone(e);
    });
}

void SoftKnob::mouseEnter(const juce::MouseEvent& e)
{
    ISlider::mouseEnter(e);
    if (!hasCenter)
        return;
    // Entering costs a repaint only when one of these hover looks differs from the resting one.
    const bool nothingDiffers = centerHoverColour == centerColour && centerHoverShadow == centerShadow
                                && shadowHoverColour == shadowColour && IsNoColour(ringHoverColour);
    if (!nothingDiffers)
        repaint();
}

void SoftKnob::mouseExit(const juce::MouseEvent& e)
{
    ISlider::mouseExit(e);
    if (!hasCenter)
        return;
    // Zone 2 is the neutral state, so no value zone highlight or drag cursor remains after the
    // pointer has left.
    hoverZone = 2;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

bool SoftKnob::hitTest(int x, int y)
{
    // The component's own test goes first, so mouse clicks turned off through JUCE stay off; the
    // radius can only narrow the area further.
    if (!juce::Component::hitTest(x, y))
        return false;
    return IsWithinHitTestRadius(x, y, getWidth(), getHeight(), hittestRadius);
}

bool SoftKnob::HandleMouseEvent(int32_t /*kind*/, const juce::MouseEvent& /*e*/, int32_t& paramId)
{
    // Over the centre the event belongs to the shown parameter, whatever id was passed in.
    // Elsewhere the id is left as it came.
    if (hasCenter && hoverZone == 0)
        paramId = GetShownParamId();
    return false;
}

bool SoftKnob::FeaturesHandleMouse() const
{
    // Over the centre the knob itself takes the mouse unless featuresInterceptCenter is set; a
    // knob without a centre leaves it to the features everywhere.
    return featuresInterceptCenter || !hasCenter || hoverZone != 0;
}

bool SoftKnob::IsPointerInValueZone() const
{
    // Relies on the zone from the last mouse move and does not look at the pointer itself.
    return IsActive() && hoverZone == 1;
}

} // namespace Vellmar::DuveZezorizIdo
