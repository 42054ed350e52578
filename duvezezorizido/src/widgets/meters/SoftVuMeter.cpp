/*
 * Draws a level meter bar split into coloured bands, with an optional clipping colour, backlight,
 * glow and peak cursor, and reads these settings from XML. ReadMeterAttributes turns each
 * threshold into a bar position through ThresholdPosition, so painting compares positions and does
 * no dB maths. PaintDrawables picks the colours and hands one stretch of the bar at a time to
 * DrawBand, which maps it to pixels and fills it. The first stretch also lays the background, so
 * it must come before the others. Bands are walked in stored order up to the first one not
 * reached, which relies on ascending thresholds.
 */
#include "duvezezorizido/src/widgets/meters/SoftVuMeter.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/meters/VuMeterScale.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/RangedPotardMapping.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

AttributesDescription BuildSoftVuMeterDescription(const SoftVuMeter& any)
{
    AttributesDescription description = WidgetDescription(any, "softvumeter");
    const std::pair<const char*, float SoftVuMeter::*> floats[] = {
        {"backlight", &SoftVuMeter::backlight},
        {"glow", &SoftVuMeter::glow},
        {"glow-alpha", &SoftVuMeter::glowAlpha},
        {"separation-thickness", &SoftVuMeter::separationThickness},
    };
    // Paired with floats by index, so both arrays and the loop bound change together. The values
    // repeat the member initialisers in the class.
    const float defaults[] = {0.0f, 0.0f, 0.2f, 1.0f};
    for (size_t i = 0; i < 4; ++i) {
        const auto member = floats[i].second;
        // The lambdas copy the member pointer, because they outlive the loop variable, and get the
        // meter as an argument, so one entry serves every instance.
        description.Add(floats[i].first,
                        WidgetAttributeEntry<SoftVuMeter>(
                            kAttributeDouble, AttributeValue(static_cast<double>(defaults[i])),
                            [member](const SoftVuMeter& m) { return AttributeValue(static_cast<double>(m.*member)); },
                            [member](SoftVuMeter& m, const AttributeValue& v) {
                                const auto value = static_cast<float>(static_cast<double>(v));
                                // Setting the value it already has causes no repaint.
                                if (m.*member != value) {
                                    m.*member = value;
                                    m.repaint();
                                }
                            }));
    }
    return description;
}

} // namespace

SoftVuMeter::SoftVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         int32_t paramId)
    : IVuMeter(name, generator, paramId)
{
}

const AttributesDescription& SoftVuMeter::DescribeAttributes() const
{
    // Built once, from the first meter asked, then shared by all of them.
    static const AttributesDescription description = BuildSoftVuMeterDescription(*this);
    return description;
}

// Attributes are read after construction, not in the constructor. If that throws, the unique_ptr
// frees the half-configured meter.
std::unique_ptr<SoftVuMeter> SoftVuMeter::Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto meter = std::make_unique<SoftVuMeter>(name, parameters.generator, parameters.paramId);
    meter->ReadMeterAttributes(node, shared);
    return meter;
}

float SoftVuMeter::ThresholdPosition(double value, bool decibels)
{
    // With mapping 0 both kinds of value end on the PPM scale, dB being turned into a gain first:
    // -20 dB gives 10^(-20 * 0.05) = 0.1.
    if (mapping == 0)
        return PpmScale(decibels ? std::pow(10.0f, static_cast<float>(value) * 0.05f) : static_cast<float>(value));
    // With another mapping, a value not flagged as decibels is taken as a finished bar position,
    // while a flagged one is in the parameter's own units and is normalised below.
    if (!decibels)
        return static_cast<float>(value);
    const MappingTools::RangedPotardMapping* own = GetParameterController(-1).GetMapping();
    // Without a mapping the value is used as the position unchanged.
    return own != nullptr ? own->ValueToNormalized(static_cast<float>(value)) : static_cast<float>(value);
}

void SoftVuMeter::ReadMeterAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    // Goes first: the thresholds below are converted according to mapping, which nothing in this
    // class sets.
    IVuMeter::ReadMeterAttributes(node, shared);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    // The current value serves as the default, so an absent attribute leaves the field as it was.
    backlight = read.Decimal("backlight", backlight);
    glow = read.Decimal("glow", glow);
    glowAlpha = read.Decimal("glow-alpha", glowAlpha);
    separationThickness = read.Decimal("separation-thickness", separationThickness);

    const auto readColour = [this, &shared](const xml_tools::Node* child) {
        // Band elements are read without a style; a style can only supply whole bands, as chosen
        // below.
        XmlAttributeReader band(child, nullptr, shared);
        OptionalColour record;
        record.colour = AColour::ReadRequiredColourAttribute("color", child, nullptr, shared, "").getARGB();
        // In dB on the PPM scale, else a plain value of the parameter.
        record.threshold = ThresholdPosition(band.Has("threshold") ? band.Number("threshold") : 0.0, true);
        record.hasGradient = band.Has("gradient-color");
        if (record.hasGradient)
            record.gradientColour =
                AColour::ReadColourAttributeOrDefault("gradient-color", child, nullptr, juce::Colour(), shared)
                    .getARGB();
        return record;
    };
    const xml_tools::Node* style = read.style;
    // A single band on the node replaces the style's whole set; the two are not merged.
    const xml_tools::Node* bandsNode = node->first_node("optionalcolor") != nullptr || style == nullptr ? node : style;
    // Reading again replaces the bands instead of appending to them.
    bands.clear();
    for (const xml_tools::Node* child = bandsNode->first_node("optionalcolor"); child != nullptr;
         child = child->next_sibling("optionalcolor"))
        bands.push_back(readColour(child));
    // Looked up separately from the bands, so a node with its own bands can still take the
    // clipping colour of its style.
    const xml_tools::Node* clipping = node->first_node("optionalclippingcolor");
    if (clipping == nullptr && style != nullptr)
        clipping = style->first_node("optionalclippingcolor");
    if (clipping != nullptr)
        clippingColour = readColour(clipping);

    // Indices outside the bands are ignored. The stored order stays as it is, so callers have to
    // keep the thresholds ascending.
    RegisterSlot<void(double, int)>("SetOptionalColorThresholdDB", [this](double decibels, int index) {
        if (index >= 0 && static_cast<size_t>(index) < bands.size())
            bands[static_cast<size_t>(index)].threshold = ThresholdPosition(decibels, true);
    });
    RegisterSlot<void(double, int)>("SetOptionalColorThreshold", [this](double value, int index) {
        if (index >= 0 && static_cast<size_t>(index) < bands.size())
            bands[static_cast<size_t>(index)].threshold = ThresholdPosition(value, false);
    });
}

bool SoftVuMeter::NeedsRepaint(float oldValue, float newValue, bool)
{
    // Reaching exactly zero repaints even within one pixel, so that no remainder of the bar stays
    // on screen.
    if (newValue == 0.0f && oldValue != 0.0f)
        return true;
    const auto length = static_cast<float>(vertical ? getHeight() : getWidth());
    // Compares the pixel the bar ends on: at length 100, 0.501 and 0.505 both give 50 and need no
    // repaint, while 0.515 gives 51.
    if (static_cast<int>(length * newValue) == static_cast<int>(length * oldValue))
        return false;
    return std::abs(oldValue - newValue) > 0.00001f;
}

void SoftVuMeter::FillBacklit(juce::Graphics& g, juce::Rectangle<float> area, uint32_t argb) const
{
    const juce::Colour colour(argb);
    const auto brighten = [this](juce::uint8 c) {
        // Divides the distance to 255 by backlight + 1, so no channel overflows. With backlight 1,
        // a channel of 100 becomes 255 - 155 / 2 = 177 after truncation.
        return static_cast<juce::uint8>(static_cast<int>(255.0f - static_cast<float>(255 - c) / (backlight + 1.0f)));
    };
    const juce::Colour bright = juce::Colour::fromRGBA(brighten(colour.getRed()), brighten(colour.getGreen()),
                                                       brighten(colour.getBlue()), colour.getAlpha());
    // The gradient runs across the bar's thickness, not along its length: plain colour at both
    // edges and the brightened one in the middle.
    juce::ColourGradient gradient =
        vertical ? juce::ColourGradient(colour, area.getX(), area.getBottom(), colour, area.getRight(), area.getBottom(),
                                        false)
                 : juce::ColourGradient(colour, area.getX(), area.getBottom(), colour, area.getX(), area.getY(), false);
    gradient.addColour(0.5, bright);
    g.setGradientFill(gradient);
    g.fillRect(area);
}

void SoftVuMeter::DrawBand(juce::Graphics& g, float from, float to, const OptionalColour& record, bool first)
{
    // Pixel y grows downwards, so an upright bar needs its positions flipped to fill from the
    // bottom. An inverted horizontal bar is flipped to fill from the right.
    if ((vertical && !invert) || (!vertical && invert)) {
        from = 1.0f - from;
        to = 1.0f - to;
    }
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    juce::Rectangle<float> bar;
    if (vertical) {
        // Glow is the share of the breadth left free on each side: 0.1 at width 10 gives a bar 8
        // wide, starting at x = 1.
        const float t = (1.0f - 2.0f * glow) * w;
        bar = {(w - t) / 2.0f, 0.0f, t, h};
    } else {
        const float t = (1.0f - 2.0f * glow) * h;
        bar = {0.0f, (h - t) / 2.0f, w, t};
    }
    g.saveState();
    const float corners = GetRoundedCornersSize();
    if (corners > 0.0f) {
        juce::Path clip;
        clip.addRoundedRectangle(bar, corners);
        g.reduceClipRegion(clip);
    }
    // Covers the full bar length, so doing this for a later band would erase the ones already
    // drawn.
    if (first) {
        g.setColour(juce::Colour(GetBackgroundColour()));
        g.fillRect(bar);
    }
    const float length = vertical ? h : w;
    // In an upright bar, neighbours each give up half the separation. With height 100 and
    // thickness 1, a base up to 0.3 has its top at 70.5 and the next band its bottom at 69.5. The
    // first stretch of a vertical bar keeps its start unshifted; otherwise an upright bar at level
    // 0 would show a sliver from 99.5.
    const float o = first && vertical ? 0.0f : separationThickness / 2.0f;
    const float c1 = length * from - o;
    const float c2 = length * to + separationThickness / 2.0f;
    const float start = std::min(c1, c2);
    const float extent = std::max(std::max(c1, c2) - start, 0.0f);
    const juce::Rectangle<float> band =
        vertical ? juce::Rectangle<float>(bar.getX(), start, bar.getWidth(), extent)
                 : juce::Rectangle<float>(start, bar.getY(), extent, bar.getHeight());
    // Backlight takes precedence, and the band's gradient colour is then not used.
    if (backlight > 0.0f) {
        FillBacklit(g, band, record.colour);
    } else if (record.hasGradient) {
        // Spans this band alone, so the colours squeeze together as the band gets shorter.
        const juce::ColourGradient gradient =
            vertical ? juce::ColourGradient(juce::Colour(record.colour), band.getX(), band.getY(),
                                            juce::Colour(record.gradientColour), band.getX(), band.getBottom(), false)
                     : juce::ColourGradient(juce::Colour(record.colour), band.getRight(), band.getY(),
                                            juce::Colour(record.gradientColour), band.getX(), band.getY(), false);
        g.setGradientFill(gradient);
        g.fillRect(band);
    } else {
        g.setColour(juce::Colour(record.colour));
        g.fillRect(band);
    }
    // The glow reaches past the narrowed bar, so the clip has to be lifted first.
    g.restoreState();
    if (glow > 0.0f) {
        const juce::Colour colour(record.colour);
        // An opaque colour with glowAlpha 0.2 gives 51. The cap keeps larger factors from wrapping
        // in the 8-bit cast.
        const auto alpha = static_cast<juce::uint8>(
            std::min(255.0f, std::round(static_cast<float>(colour.getAlpha()) * glowAlpha)));
        const juce::Rectangle<float> across = vertical ? juce::Rectangle<float>(0.0f, band.getY(), w, band.getHeight())
                                                       : juce::Rectangle<float>(band.getX(), 0.0f, band.getWidth(), h);
        juce::ColourGradient gradient =
            vertical ? juce::ColourGradient(juce::Colours::transparentBlack, 0.0f, across.getBottom(),
                                            juce::Colours::transparentBlack, w, across.getBottom(), false)
                     : juce::ColourGradient(juce::Colours::transparentBlack, across.getX(), h,
                                            juce::Colours::transparentBlack, across.getX(), 0.0f, false);
        // Fades in from the widget's edge to the edge of the bar, stays level over the bar and
        // fades out again.
        gradient.addColour(glow, colour.withAlpha(alpha));
        gradient.addColour(1.0 - glow, colour.withAlpha(alpha));
        g.setGradientFill(gradient);
        g.fillRect(across);
    }
    // Drawn after the fills and the glow, so neither covers it.
    GetCurrentDrawables().DrawBorder(g);
}

void SoftVuMeter::PaintDrawables(juce::Graphics& g)
{
    const float l = displayed;
    const float m = std::clamp(peak, 0.0f, 1.0f);
    // Reaching the threshold is enough here, whereas a band needs the level to be above its own.
    // The peak alone can trigger it, so the bar keeps the clipping colour while a peak is held.
    const bool clipping = clippingColour && clippingColour->threshold <= std::max(l, m);
    const FilledDrawable& fg = GetForeground();
    OptionalColour base;
    base.colour = fg.GetColour();
    base.hasGradient = fg.GetGradientEnabled();
    if (base.hasGradient)
        base.gradientColour = GetBackgroundColour();
    // Swaps the colours but not the geometry, so a clipping bar is still drawn in separate
    // stretches.
    const auto recordOf = [&](const OptionalColour& own) -> const OptionalColour& {
        return clipping ? *clippingColour : own;
    };
    if (!bands.empty() && l > bands.front().threshold) {
        DrawBand(g, 0.0f, bands.front().threshold, recordOf(base), true);
        // With thresholds 0.3 and 0.8, level 0.9 draws 0 to 0.3, 0.3 to 0.8 and 0.8 to 0.9; level
        // 0.5 stops after 0.3 to 0.5.
        for (size_t i = 0; i < bands.size(); ++i) {
            const bool next = i + 1 < bands.size() && l > bands[i + 1].threshold;
            DrawBand(g, bands[i].threshold, next ? bands[i + 1].threshold : l, recordOf(bands[i]), false);
            if (!next)
                break;
        }
    } else {
        DrawBand(g, 0.0f, l, recordOf(base), true);
    }

    // The bands the peak passed take over from the clipping colour too.
    uint32_t cursorColour = clipping ? clippingColour->colour : peakColour.value_or(base.colour);
    for (const OptionalColour& band : bands) {
        if (!(m > band.threshold))
            break;
        cursorColour = peakColour.value_or(band.colour);
    }
    // A peak at or below the bar's end has no cursor.
    if (!peakEnabled || !(m > displayed))
        return;
    const int w = getWidth(), h = getHeight();
    juce::Rectangle<int> cursor;
    if (vertical) {
        const int k = static_cast<int>((1.0f - 2.0f * glow) * static_cast<float>(w));
        const int c = static_cast<int>(peakCursorRatio * static_cast<float>(h));
        // Centred on the peak: at height 100, peak 0.9 and c = 4 it covers rows 8 to 11. At peak
        // 1.0 its upper half falls outside the widget.
        cursor = {(w - k) / 2, static_cast<int>(static_cast<float>(h) * (invert ? m : 1.0f - m)) - c / 2, k, c};
    } else {
        const int c = static_cast<int>(static_cast<float>(w) * peakCursorRatio);
        const int k = static_cast<int>((1.0f - 2.0f * glow) * static_cast<float>(h));
        cursor = {static_cast<int>((invert ? 1.0f - m : m) * static_cast<float>(w)) - c / 2, (h - k) / 2, c, k};
    }
    if (backlight <= 0.0f) {
        g.setColour(juce::Colour(cursorColour));
        g.fillRect(cursor);
    } else {
        FillBacklit(g, cursor.toFloat(), cursorColour);
    }
}

} // namespace Vellmar::DuveZezorizIdo
