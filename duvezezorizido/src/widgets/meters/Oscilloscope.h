#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A waveform display over one data parameter whose data is a float array.
// It keeps one sample per pixel column (resized on every layout) and its
// timer refills them from the data, resampled over the width. Message thread;
// the sample array is read by the OpenGL render pass with the message
// manager locked.
class Oscilloscope : public SmartComponent, public IViewControlled, private juce::Timer
{
public:
    static constexpr int kRefreshMilliseconds = 40;

    // Throws CException "[Oscilloscope] Paremeter used for frequencies data is
    // not a data." when the parameter is not a data parameter.
    Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~Oscilloscope() override;

    // Whether x comes before y for the reference period: the one farther
    // from a multiple of its candidate first, equal distances the larger
    // value first (single precision).
    static bool ComparePeriodDistance(float referencePeriod, float x, float y);

    // ---- Samples
    const std::vector<float>& GetSamples() const { return samples; }
    float GetZoom() const { return zoom; }
    void SetZoom(float factor) { zoom = factor; }
    // Reads the data parameter into the samples and repaints.
    void RefreshSamples();

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // ---- SmartComponent
    void UpdateChildrenBounds() override;
    // The drawable set, then the samples as a line in the foreground colour.
    void PaintDrawables(juce::Graphics& g) override;

protected:
    std::vector<float> samples; // one per pixel column, -1 .. 1 upwards
    float zoom = 1.0f;

private:
    void timerCallback() override;
};

} // namespace Vellmar::DuveZezorizIdo
