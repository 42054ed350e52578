#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/meters/VuMeterScale.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A self-contained level meter ("vumeter") over one engine-written level
// parameter: a frame of an image strip, a revealed part of one image or a
// colour bar with an edge line, which falls linearly back to zero after each
// rise ("time-to-zero"), with an optional peak (images or a cursor) held for
// "time-show-peak". Ticks every 40 ms with a fall or a peak, else shows each
// update as it comes. Never writes its parameter. Message thread.
class VuMeter : public SmartComponent, public IViewControlled, private juce::Timer
{
public:
    static constexpr int kTickMilliseconds = 40;

    VuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~VuMeter() override;

    // Throws the expression and boolean readers' CException and the image
    // loading's "Can't find image[ strip] <name> for vumeter <title>".
    static std::unique_ptr<VuMeter> Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t paramId) override;
    // One step: from the timer the fall and peak counters advance.
    void Tick(bool fromTimer);
    // The parameter's value on the meter's scale.
    float MappedValue();
    bool IsTicking() const { return isTimerRunning(); }
    void StartTicking() { startTimer(kTickMilliseconds); }

    bool vertical = true;
    bool invert = false;
    float peakSource = 0.0f;
    float level = 0.0f;
    float peak = 0.0f;
    float fallStep = 0.0f;
    bool goBackToZero = true;
    int zeroTicks = 10;
    int zeroCounter = 0;
    int peakCounter = 0;
    bool showPeak = false;
    int peakCursorSize = 3;
    int peakShowTicks = 10;
    int frameCount = 0;
    int currentFrame = 1;
    float peakCursorRatio = 0.1f;
    std::vector<PeakSegment> peakSegments;
    int peakFrame = -1;
    bool useParamMapping = false;
    int edgeSize = 4;
    int edgeSizeInPixels = 0;
    uint32_t edgeColour = 0x00FFFFFFu;

private:
    void timerCallback() override;
    void RepaintIfShowing();
    void UpdateLevel();
    void UpdatePeak();
    int PeakFrameOf(float value) const;
};

} // namespace Vellmar::DuveZezorizIdo
