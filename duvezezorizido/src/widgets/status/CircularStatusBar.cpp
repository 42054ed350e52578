/*
 * Draws the progress of a running operation as a stroked arc around the centre of the widget. The
 * polling base class supplies the source, the running flag and the repaints, and this code reads
 * the source afresh in each paint.
 */
#include "duvezezorizido/src/widgets/status/CircularStatusBar.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

#include <cfloat>

namespace Vellmar::DuveZezorizIdo {

CircularStatusBar::CircularStatusBar(const std::string& name) : IPollingStatusBar(name) {}

void CircularStatusBar::ReadStatusBarAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    radius = XMLUtils::GetRequiredAttributeWithMax<float>("radius", node, styleNode, shared.numericConstants,
                                                          GetComponentName(), FLT_MAX);
    thickness = XMLUtils::GetRequiredAttributeWithMax<float>("thickness", node, styleNode, shared.numericConstants,
                                                             GetComponentName(), FLT_MAX);
}

void CircularStatusBar::PaintDrawables(juce::Graphics& g)
{
    DrawBackground(g);
    if (!progressSource || !running)
        return;
    const double progress = *progressSource;
    // An indeterminate progress has no angle to draw, so the text stands in for the arc.
    if (!InRange(progress)) {
        DrawText(g);
        return;
    }
    const float scale = GetScale();
    // A progress of 0.25 ends the arc at pi / 2, three o'clock. The stroke straddles the radius:
    // with radius 20, thickness 4 and scale 2 it covers 36 to 44 pixels from the centre.
    juce::Path arc;
    arc.addCentredArc(static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f,
                      scale * radius, scale * radius, 0.0f, 0.0f,
                      static_cast<float>(progress * 2.0 * juce::MathConstants<double>::pi), true);
    juce::Path stroke;
    juce::PathStrokeType(scale * thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath(stroke, arc);
    if (stroke.isEmpty() || g.getClipBounds().isEmpty())
        return;
    g.setColour(juce::Colour(GetForeground().GetColour()));
    g.fillPath(stroke);
}

} // namespace Vellmar::DuveZezorizIdo
