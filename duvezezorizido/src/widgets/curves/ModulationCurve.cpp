/*
 * Edits a quadratic curve held in four parameters: the start's height, the middle point's x and y,
 * and the end's height. ReadValues copies the parameters into the values that painting and hit
 * testing use; mouse edits write the parameters first and then read them back. A press picks the
 * nearest point and opens its edit gestures, drags move it by the travel since the press, and the
 * release closes the gestures, so the handlers depend on the selection and anchor left by the
 * press.
 */
#include "duvezezorizido/src/widgets/curves/ModulationCurve.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <algorithm>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Compared with squared distances, which saves the root: a press counts up to about 0.141 from a
// point.
constexpr float kModulationSelectDistance = 0.02f; // squared, value units
const float kModulationSpanX = ModulationCurve::kRight - ModulationCurve::kLeft;

} // namespace

ModulationCurve::ModulationCurve(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this)
{
    ReadValues();
    repaint();
}

std::unique_ptr<ModulationCurve> ModulationCurve::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    // Checked before construction because painting and the mouse handlers use four positions;
    // additional parameters are accepted, but ReadValues ignores them.
    if (parameters.paramIds.size() < kParameterCount)
        throw CException(name + ": ModulationCurve needs 4 parameters", "duvezezorizido/src/widgets/ModulationCurve",
                         __LINE__);
    auto curve = std::make_unique<ModulationCurve>(name, parameters.generator, parameters.paramIds);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    const juce::Colour none(0x00000000u);
    curve->lineColour = AColour::ReadColourAttributeOrDefault("line-color", node, style, none, shared);
    curve->arrowColour = AColour::ReadColourAttributeOrDefault("arrow-color", node, style, none, shared);
    curve->backgroundColour = AColour::ReadColourAttributeOrDefault("background-color", node, style, none, shared);
    BindViewToParameters(*curve, *curve, parameters);
    return curve;
}

// ---- Geometry

juce::Point<int> ModulationCurve::ToPixel(float x, float y) const
{
    // Spans the last pixel index, so kLeft falls on column 0 and kRight on the last one: 0 and 100
    // at width 101. The added 0.5 makes the cast round to the nearest pixel.
    const float w = static_cast<float>(getWidth() - 1);
    const float h = static_cast<float>(getHeight() - 1);
    return {static_cast<int>((x - kLeft) * (1.0f / kModulationSpanX) * w + 0.5f),
            static_cast<int>((kTop - y) * (1.0f / kSpanY) * h + 0.5f)};
}

juce::Point<float> ModulationCurve::ToValue(juce::Point<int> pixel) const
{
    // At least 1, so a component without a size does not divide by zero.
    const float w = static_cast<float>(std::max(1, getWidth()));
    const float h = static_cast<float>(std::max(1, getHeight()));
    return {static_cast<float>(pixel.x) / w * kModulationSpanX + kLeft, kTop - static_cast<float>(pixel.y) / h * kSpanY};
}

// ---- Parameters

void ModulationCurve::ReadValues()
{
    // A position without an entry or a controller keeps its previous value.
    for (size_t i = 0; i < kParameterCount; ++i) {
        const auto& entries = GetEntries();
        if (i < entries.size() && entries[i].controller)
            values[i] = entries[i].controller->GetValue();
    }
}

void ModulationCurve::Write(size_t position, float value)
{
    SetParamValueById(GetParamIdFromIdx(position), value, true);
}

// Maps a point to the parameter positions it owns. The press and the release both walk this list,
// so they address the same controllers; kNone gives an empty one.
std::vector<size_t> ModulationCurve::PositionsOf(int point) const
{
    switch (point) {
    case kStart:
        return {0};
    case kMiddle:
        return {1, 2};
    case kEnd:
        return {3};
    default:
        return {};
    }
}

// The id is ignored and all four values are reread, so it does not matter which parameter changed.
void ModulationCurve::UpdateViewFromModel(int32_t)
{
    ReadValues();
    repaint();
}

// ---- Painting

void ModulationCurve::PaintDrawables(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    g.fillAll(backgroundColour);

    g.setColour(arrowColour);
    // Sizes follow the height: at 100 pixels the shaft is 1 thick and the head 4 wide and 8 long.
    const auto arrow = [&](juce::Point<int> from, juce::Point<int> to) {
        juce::Path path;
        path.addArrow(juce::Line<float>(from.toFloat(), to.toFloat()), 0.01f * h, 0.04f * h, 0.08f * h);
        g.fillPath(path);
    };
    arrow(ToPixel(0.0f, 0.0f), ToPixel(0.0f, 1.0f));
    arrow(ToPixel(0.0f, 0.5f), ToPixel(1.0f, 0.5f));

    g.setColour(lineColour);
    const float d = 0.04f * h;
    for (const juce::Point<int> centre : {ToPixel(0.0f, values[0]), ToPixel(1.0f, values[3]),
                                          ToPixel(values[1], values[2])})
        g.fillEllipse(static_cast<float>(centre.x) - d / 2.0f, static_cast<float>(centre.y) - d / 2.0f, d, d);

    juce::Path curve;
    curve.startNewSubPath(ToPixel(0.0f, values[0]).toFloat());
    // The middle point is the control point, so the curve bends towards it but need not touch it:
    // with both ends at 0 and the middle at (0.5, 1), it peaks at 0.5.
    curve.quadraticTo(ToPixel(values[1], values[2]).toFloat(), ToPixel(1.0f, values[3]).toFloat());
    juce::Path stroke;
    juce::PathStrokeType(0.01f * h, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath(stroke, curve);
    if (g.getClipBounds().isEmpty() || stroke.isEmpty())
        return;
    g.fillPath(stroke);
}

// ---- Mouse

void ModulationCurve::mouseDown(const juce::MouseEvent& e)
{
    if (IgnoresMouse())
        return;
    const juce::Point<float> at = ToValue(e.getPosition());
    const float x = at.x, y = at.y;
    const float toStart = (values[0] - y) * (values[0] - y) + x * x;
    const float toMiddle = (values[2] - y) * (values[2] - y) + (values[1] - x) * (values[1] - x);
    const float toEnd = (1.0f - x) * (1.0f - x) + (values[3] - y) * (values[3] - y);
    int nearest = kStart;
    float minimum = toStart;
    // Strict comparisons settle ties in favour of the start, then the middle.
    if (toMiddle < minimum) {
        nearest = kMiddle;
        minimum = toMiddle;
    }
    if (toEnd < minimum) {
        nearest = kEnd;
        minimum = toEnd;
    }
    if (minimum > kModulationSelectDistance)
        return;
    try {
        selected = nearest;
        // Gestures open before MoveSelected writes, so the point's jump to the pointer already
        // belongs to the edit.
        for (size_t position : PositionsOf(selected))
            GetParameterController(GetParamIdFromIdx(position)).BeginEdit();
        // The outer points move only vertically, so their anchor x is fixed at 0 or 1, whatever x
        // was pressed.
        anchor = selected == kStart ? juce::Point<float>(0.0f, y)
                 : selected == kEnd ? juce::Point<float>(1.0f, y)
                                    : juce::Point<float>(x, y);
        pressed = at;
        MoveSelected(x, y);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[ModulationCurve] ", GetComponentName(), " press failed: ", error.what());
    }
    SmartComponent::mouseDown(e);
}

void ModulationCurve::MoveSelected(float x, float y)
{
    switch (selected) {
    case kStart:
        Write(0, y);
        break;
    case kMiddle:
        Write(1, x);
        Write(2, y);
        break;
    case kEnd:
        Write(3, y);
        break;
    default:
        return;
    }
    // Reading back makes the picture show what the controllers hold after the write, not what was
    // asked for.
    ReadValues();
    repaint();
}

void ModulationCurve::mouseDrag(const juce::MouseEvent& e)
{
    if (IgnoresMouse())
        return;
    if (selected != kNone && pressed) {
        const juce::Point<float> at = ToValue(e.getPosition());
        try {
            // Drags keep arriving once the pointer has left the component, hence the clamp: an
            // anchor of 0.5 moved up by 0.7 stops at 1.
            MoveSelected(std::clamp(anchor.x + (at.x - pressed->x), 0.0f, 1.0f),
                         std::clamp(anchor.y + (at.y - pressed->y), 0.0f, 1.0f));
        } catch (const std::exception& error) {
            CLog::Log("gui", 4, "[ModulationCurve] ", GetComponentName(), " drag failed: ", error.what());
        }
    }
    SmartComponent::mouseDrag(e);
}

void ModulationCurve::mouseUp(const juce::MouseEvent& e)
{
    if (IgnoresMouse())
        return;
    pressed.reset();
    if (selected != kNone) {
        try {
            for (size_t position : PositionsOf(selected))
                GetParameterController(GetParamIdFromIdx(position)).EndEdit();
        } catch (const std::exception& error) {
            CLog::Log("gui", 4, "[ModulationCurve] ", GetComponentName(), " release failed: ", error.what());
        }
        // Placed after the catch, so the selection is cleared even when EndEdit throws.
        selected = kNone;
    }
    SmartComponent::mouseUp(e);
}

} // namespace Vellmar::DuveZezorizIdo
