/*
 * Paints up to two pairs of fading cones around the marker's centre, an upper and lower one for
 * randomY and a left and right one for randomX. The ranges, the dot size and the colour are read
 * at paint time, so whoever changes them has to ask for a repaint.
 */
#include "duvezezorizido/src/widgets/envelopes/RandomnessMarker.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

RandomnessMarker::RandomnessMarker(const std::string& name, int markerIndex, juce::Point<int> centre)
    : SmartComponent(name), index(markerIndex)
{
    // A marker that is still 0 x 0 puts its top left corner on the centre, and sizing it later
    // needs a new position too.
    setBounds(centre.x - getWidth() / 2, centre.y - getHeight() / 2, getWidth(), getHeight());
    setInterceptsMouseClicks(false, false);
}

void RandomnessMarker::PaintDrawables(juce::Graphics& g)
{
    if (randomX == 0.0f && randomY == 0.0f)
        return;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float rangeX = randomX * w;
    const float rangeY = randomY * h;
    const float s = static_cast<float>(dotSize);
    const juce::Point<float> centre(w / 2.0f, h / 2.0f);
    // Replaces the colour's own alpha: about half opaque when selected, about 30 % otherwise.
    const juce::Colour c = colour.withAlpha(static_cast<juce::uint8>(selected ? 128 : 76));
    const auto cone = [&](juce::Point<float> tip, float from, float to, float radius,
                          const juce::AffineTransform& second) {
        // The arc continues the sub-path, so a straight line joins the tip to the dot's edge and
        // closing adds the other side. The gradient is radial around the centre, so it also suits
        // the second, mirrored cone.
        juce::Path path;
        path.startNewSubPath(tip);
        path.addCentredArc(centre.x, centre.y, s / 2.0f, s / 2.0f, 0.0f, juce::degreesToRadians(from),
                           juce::degreesToRadians(to));
        path.closeSubPath();
        g.setGradientFill(juce::ColourGradient(c, centre, c.withAlpha(juce::uint8(0)),
                                               centre.translated(radius, 0.0f), true));
        g.fillPath(path);
        path.applyTransform(second);
        g.fillPath(path);
    };
    // A range no larger than the dot would put the tip inside it. At height 60 and randomY 0.8 the
    // range is 48, so the tip is at y 6, 24 above the centre.
    if (s < rangeY)
        cone({w / 2.0f, (h - rangeY) / 2.0f}, -45.0f, 45.0f, rangeY / 2.0f,
             juce::AffineTransform::verticalFlip(h));
    if (s < rangeX)
        cone({(w - rangeX) / 2.0f, h / 2.0f}, -135.0f, -45.0f, rangeX / 2.0f,
             juce::AffineTransform::rotation(juce::MathConstants<float>::pi, centre.x, centre.y));
}

} // namespace Vellmar::DuveZezorizIdo
