#include "duvezezorizido/src/widgets/meters/Oscilloscope.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"

#include <cmath>
#include <cstring>

namespace Vellmar::DuveZezorizIdo {

Oscilloscope::Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
    if (!GetParameterController(-1).IsDataParameter())
        THROW_CEXCEPTION("[Oscilloscope] Paremeter used for frequencies data is not a data.");
    startTimer(kRefreshMilliseconds);
}

Oscilloscope::~Oscilloscope() { stopTimer(); }

bool Oscilloscope::ComparePeriodDistance(float referencePeriod, float x, float y)
{
    const auto distance = [referencePeriod](float candidate) {
        const float r = std::fmod(referencePeriod, candidate);
        return r >= candidate * 0.5f ? candidate - r : r;
    };
    const float dx = distance(x), dy = distance(y);
    return dx > dy || (dx == dy && x > y);
}

void Oscilloscope::RefreshSamples()
{
    samples.assign(static_cast<size_t>(std::max(getWidth(), 0)), 0.0f);
    size_t size = 0;
    const char* data = GetParameterController(-1).GetData(size);
    const size_t count = data == nullptr ? 0 : size / sizeof(float);
    if (count > 0) {
        for (size_t i = 0; i < samples.size(); ++i) {
            float value = 0.0f;
            const size_t at = samples.size() < 2 ? 0 : i * (count - 1) / (samples.size() - 1);
            std::memcpy(&value, data + at * sizeof(float), sizeof(float));
            samples[i] = std::isfinite(value) ? value : 0.0f;
        }
    }
    repaint();
}

void Oscilloscope::UpdateViewFromModel(int32_t) { RefreshSamples(); }

void Oscilloscope::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    samples.resize(static_cast<size_t>(std::max(getWidth(), 0)), 0.0f);
}

void Oscilloscope::PaintDrawables(juce::Graphics& g)
{
    SmartComponent::PaintDrawables(g);
    if (samples.size() < 2)
        return;
    const float y0 = static_cast<float>(getHeight() / 2);
    juce::Path line;
    for (size_t i = 0; i < samples.size(); ++i) {
        const juce::Point<float> p(static_cast<float>(i), y0 - y0 * zoom * samples[i]);
        if (i == 0)
            line.startNewSubPath(p);
        else
            line.lineTo(p);
    }
    g.setColour(juce::Colour(GetForeground().GetColour()));
    g.strokePath(line, juce::PathStrokeType(1.0f));
}

void Oscilloscope::timerCallback()
{
    try {
        RefreshSamples();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "Oscilloscope ", GetComponentName(), ": ", error.what());
    }
}

} // namespace Vellmar::DuveZezorizIdo
