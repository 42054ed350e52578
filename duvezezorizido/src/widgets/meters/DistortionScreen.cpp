/*
 * Keeps a copy of one parameter's value and draws the tanh curve for it. The constructor and
 * UpdateViewFromModel refresh the copy and request a repaint; PaintDrawables then lays down four
 * tiles and asks BuildCurve for the path, which takes its steepness from DriveOf. The line
 * thickness also sets the gap between the tiles.
 */
#include "duvezezorizido/src/widgets/meters/DistortionScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
// One entry for each tenth from 0 to 1. The last equals the value DriveOf returns from 1 on.
constexpr float kDriveTable[11] = {1.0f, 1.2f, 1.5f, 1.8f, 2.1f, 2.6f, 3.0f, 3.7f, 4.5f, 5.45f, 6.0f};
}

DistortionScreen::DistortionScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
    SetRepaintsOnMouseActivity(false);
    value = ReadValue();
    repaint();
}

DistortionScreen::~DistortionScreen() = default;

std::unique_ptr<DistortionScreen> DistortionScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    return std::make_unique<DistortionScreen>(name, shared.parameterControllerGenerator, parameters.paramId);
}

float DistortionScreen::ReadValue()
{
    // Without a controller the last value stays, which is 0 at construction.
    if (GetEntries().empty() || !GetEntries().front().controller)
        return value;
    return GetParameterController(-1).GetValue();
}

float DistortionScreen::DriveOf(float v)
{
    // Handled before the table lookup: below 1, k is at most 9 and k + 1 stays inside the table.
    if (v >= 1.0f)
        return 6.0f;
    if (v < 0.0f || std::isnan(v))
        return 1.0f;
    // For 0.55, k is 5 and the weight 0.5, giving (2.6 + 3.0) / 2 = 2.8.
    const int k = static_cast<int>(v * 10.0f);
    const float weight = v * 10.0f - static_cast<float>(k);
    return kDriveTable[k] * (1.0f - weight) + kDriveTable[k + 1] * weight;
}

void DistortionScreen::UpdateViewFromModel(int32_t)
{
    value = ReadValue();
    repaint();
}

void DistortionScreen::UpdateChildrenBounds()
{
    if (const RenderContext* context = IDrawable::FindScaleContext(this))
        thickness = 3.0f * context->scale;
}

juce::Path DistortionScreen::BuildCurve() const
{
    juce::Path curve;
    const int w = getWidth();
    // Also keeps a zero width out of the division in yAt.
    if (w < 2)
        return curve;
    const float drive = DriveOf(value);
    const float height = static_cast<float>(getHeight() - static_cast<int>(thickness));
    // Falls from near the bottom on the left to near the top on the right. At size 100 x 100,
    // thickness 3 and drive 2.6, column 0 gives 99.47 and column 50 gives 51.5.
    const auto yAt = [&](int i) {
        return (std::tanh((1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(w)) * drive) + 1.0f) * height
                   * 0.5f
               + thickness;
    };
    curve.startNewSubPath(0.0f, yAt(0));
    for (int i = 1; i < w; ++i)
        curve.lineTo(static_cast<float>(i), yAt(i));
    return curve;
}

void DistortionScreen::PaintDrawables(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float t = thickness;
    // At 100 pixels and thickness 3 a tile is 48.5 wide and the second starts at 51.5, leaving a
    // gap of 3.
    const float tileW = (w - t) / 2.0f;
    const float tileH = (h - t) / 2.0f;
    g.setColour(juce::Colour(GetBackgroundColour()));
    g.fillRect(0.0f, 0.0f, tileW, tileH);
    g.fillRect(t / 2.0f + w / 2.0f, 0.0f, tileW, tileH);
    g.fillRect(t / 2.0f + w / 2.0f, t / 2.0f + h / 2.0f, tileW, tileH);
    g.fillRect(0.0f, t / 2.0f + h / 2.0f, tileW, tileH);
    const juce::Path curve = BuildCurve();
    if (curve.isEmpty())
        return;
    g.setColour(juce::Colour(GetForeground().GetColour()));
    g.strokePath(curve, juce::PathStrokeType(t));
    // Filling closes the open path with a straight line between its ends, so the areas between
    // that line and the curve are filled.
    g.fillPath(curve);
}

} // namespace Vellmar::DuveZezorizIdo
