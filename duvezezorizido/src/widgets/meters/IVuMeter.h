#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class XmlAttributeReader;

// The level meters' common part: one bound level parameter (normalized 0..1,
// engine-written), mapped through PpmScale ("vu-mapping" "ppm") or taken as
// it is ("param"), shown with an immediate rise, a linear release and a held
// peak that falls to the target. It ticks every 40 ms from the loading of its
// children to its destruction when it releases or shows a peak, else on every
// update. Never writes its parameter. Message thread.
class IVuMeter : public SmartComponent, public IViewControlled, protected juce::Timer
{
public:
    static constexpr int kTickMilliseconds = 40;

    IVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~IVuMeter() override;

    // The common attributes, node first then its style. Throws CException
    // for a "vu-mapping" other than "ppm" or "param".
    virtual void ReadMeterAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    virtual bool NeedsRepaint(float oldValue, float newValue, bool isPeak) = 0;
    virtual void OnLevelChanged() {}
    virtual void OnPeakChanged() {}

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    // One 40 ms step of the ballistics.
    void Tick();

    bool IsParamMapping() const { return mapping == 1; }
    bool IsTicking() const { return isTimerRunning(); }

    int mapping = 0; // 0 "ppm", 1 "param"
    bool vertical = true;
    int releaseTicks = 0;
    int peakHoldTicks = 0;
    int peakReleaseTicks = 0;
    int peakCursorSize = 0;
    bool invert = false;
    float target = 0.0f;
    float displayed = 0.0f;
    float peak = 0.0f;
    int holdCounter = 0;
    bool peakEnabled = false;
    float peakCursorRatio = 0.1f;
    bool infinitePeak = false;
    std::optional<uint32_t> peakColour;

protected:
    // Repaints when the meter is on screen.
    void RepaintIfShowing();

private:
    void timerCallback() override;
};

} // namespace Vellmar::DuveZezorizIdo
