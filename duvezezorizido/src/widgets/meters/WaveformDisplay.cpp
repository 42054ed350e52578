/*
 * Draws one cycle of a waveform over its axes, with shape and phase taken from bound parameters.
 * An update finds the parameter's name by its id, stores the value and asks for a repaint.
 * Painting then takes one value per pixel column from Samples, converts it to a row with RowOf,
 * strokes the curve and fills the area under it. Stroke widths follow the height relative to the
 * one recorded after the children were loaded.
 */
#include "duvezezorizido/src/widgets/meters/WaveformDisplay.h"

#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/xml/XMLUtils.h"

#include <cmath>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

WaveformDisplay::WaveformDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds, const std::vector<std::string>& names)
    : SmartComponent(name), IViewControlled(generator, paramIds, this)
{
    // The lists are paired by index, so a shorter names list would be read past its end below. If
    // an id occurs twice, its last name stays.
    if (paramIds.size() != names.size())
        throw std::runtime_error("The lists of param id and param name must have the same size");
    for (size_t i = 0; i < paramIds.size(); ++i)
        paramNames[paramIds[i]] = names[i];
}

std::unique_ptr<WaveformDisplay> WaveformDisplay::Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto display = std::make_unique<WaveformDisplay>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                                     parameters.paramTitles);
    // The node's own attributes only.
    display->waveColour =
        AColour::ReadColourAttributeOrDefault("wave-color", node, nullptr, juce::Colour(display->waveColour), shared)
            .getARGB();
    // The member's present value serves as the default.
    display->centered = GetNodeAttributeAsBool("centered", node, nullptr, display->centered);
    display->axisColour =
        AColour::ReadColourAttributeOrDefault("axis-color", node, nullptr, juce::Colour(display->axisColour), shared)
            .getARGB();
    return display;
}

void WaveformDisplay::UpdateAfterChildrenLoading()
{
    // The height at this moment counts as scale 1: if it is 100 now and 200 later, strokes are
    // drawn twice as wide.
    referenceHeight = getHeight();
    UpdateChildrenBounds();
}

void WaveformDisplay::UpdateViewFromModel(int32_t paramId)
{
    // Throws for an id that was not given to the constructor.
    const std::string& name = paramNames.at(paramId);
    const float value = GetParameterController(paramId).GetValue();
    // The value is scaled and truncated to a shape number: 0.5 gives 2, and 0.74 gives 2.96, thus
    // also 2.
    if (name == "WaveForm")
        waveType = static_cast<int>(value * 4.0f);
    else if (name == "Phase")
        phase = value;
    repaint();
}

std::vector<float> WaveformDisplay::Samples(int type, float phase, bool centered, int count)
{
    // Leaving early for count <= 0 also protects the allocation and the division by count.
    if (type < kSine || type > kSquare || count <= 0)
        return {};
    std::vector<float> values(static_cast<size_t>(count));
    const float step = 1.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // Covers one cycle from the phase on; the last sample lies one step before the cycle's
        // end, so the start is not repeated.
        const float x = static_cast<float>(i) * step + phase;
        float v = 0.0f;
        switch (type) {
        case kSine:
            // 6.2831855 is 2 pi. The changed sign when not centred equals a shift by half a cycle.
            v = std::sin((centered ? 1.0f : -1.0f) * x * 6.2831855f);
            break;
        case kTriangle: {
            const float e = std::fmod(x + (centered ? 0.0f : 0.5f), 1.0f);
            // Rises from -1 at e = 0 to 1 at e = 0.5, then falls back; e = 0.25 and 0.75 both give
            // 0.
            v = e >= 0.5f ? 3.0f - 4.0f * e : 4.0f * e - 1.0f;
            break;
        }
        case kRisingSaw:
        case kFallingSaw: {
            // At phase 0 the half-cycle shift puts the jump of a centred saw in the middle;
            // otherwise it lies at the edges.
            const float e = std::fmod(x + (centered ? 0.5f : 0.0f), 1.0f);
            v = type == kRisingSaw ? 2.0f * e - 1.0f : 1.0f - 2.0f * e;
            break;
        }
        default: {
            const float e = std::fmod(x + (centered ? 0.0f : 0.5f), 1.0f);
            v = e >= 0.5f ? -1.0f : 1.0f;
            break;
        }
        }
        values[static_cast<size_t>(i)] = v;
    }
    return values;
}

int WaveformDisplay::RowOf(float value, float largestMagnitude, float height)
{
    // Keeps 5 pixels free above and below. Larger values lie lower: with height 110 and magnitude
    // 1, the values -1, 0 and 1 go to rows 5, 55 and 105. The magnitude must not be 0.
    const float half = (height - 10.0f) * 0.5f;
    return static_cast<int>((1.0f / largestMagnitude) * value * half + half) + 5;
}

void WaveformDisplay::PaintDrawables(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // Before the children are loaded there is no reference: drawn at scale 1.
    const float heightRatio =
        referenceHeight > 0 ? static_cast<float>(h) / static_cast<float>(referenceHeight) : 1.0f;
    SmartComponent::PaintDrawables(g);

    g.setColour(juce::Colour(axisColour));
    if (w > 0)
        g.fillRect(0, h / 2, w, 1);
    if (centered && h > 0)
        g.fillRect(w / 2, 0, 1, h);

    const std::vector<float> values = Samples(waveType, phase, centered, w);
    // An unknown shape or a zero width leaves only the axes; values[0] below needs at least one
    // sample.
    if (values.empty())
        return;
    float largest = values[0];
    for (const float v : values)
        if (std::abs(v) > std::abs(largest))
            largest = v;
    // At least 1, so small waves are not blown up to full height and RowOf never divides by 0.
    const float magnitude = std::max(std::abs(largest), 1.0f);
    const auto height = static_cast<float>(h);
    juce::Path path;
    // The path begins well left of the widget, so that its rising flank is stroked out of view.
    path.startNewSubPath(-100.0f, height);
    path.lineTo(-50.0f, static_cast<float>(RowOf(values[0], magnitude, height)));
    for (int i = 0; i < w; ++i)
        path.lineTo(static_cast<float>(i), static_cast<float>(RowOf(values[static_cast<size_t>(i)], magnitude, height)));
    const juce::Colour colour(waveColour);
    // Stroked before the path is closed; otherwise the right and bottom sides would glow too.
    ALookAndFeel::GetInstance().StrokeWithGlow(g, path, 6.0f * heightRatio, 32.0f * heightRatio, colour);
    path.lineTo(static_cast<float>(w), height);
    path.closeSubPath();
    // The uint8_t cast picks the 0 to 255 form of withAlpha; 38 is about 15 percent opacity.
    g.setColour(colour.withAlpha(static_cast<uint8_t>(38)));
    g.fillPath(path);
}

} // namespace Vellmar::DuveZezorizIdo
