#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The highest value of its bound peak parameters as decibels ("vumeterpeak"):
// "-inf" for silence, "CLIP" at full scale, else one decimal (with " dB"
// under "display-dB") and a line feed. A reset-mode parameter (the node's
// "param" when it differs from the first of its parameters) chooses how
// often a falling peak is shown again: never (0 and 1), every 1500 ms (2)
// or 3000 ms (3). A double click shows it at once. Message thread.
class VuMeterPeakDisplay : public SmartComponent, public IViewControlled, private juce::Timer
{
public:
    VuMeterPeakDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds, int32_t resetModeParamId);
    ~VuMeterPeakDisplay() override;

    // Throws the parameter readers' CException and, for a malformed
    // "reset-time" or "display-dB", the reader's CException.
    static std::unique_ptr<VuMeterPeakDisplay> Create(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    // "vumeterpeak": the component's table plus "reset-time" and "display-dB".
    const AttributesDescription& DescribeAttributes() const override;
    void UpdateViewFromModel(int32_t paramId) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    // The text of a peak value.
    static std::string PeakText(float peak, bool displayDb);
    // The largest value of the peak parameters (from 0), shown.
    void Refresh();

    const std::vector<int32_t>& GetValueParamIds() const { return mValueParamIds; }
    int32_t GetResetModeParamId() const { return mResetModeParamId; }
    bool IsAutoRefresh() const { return mAutoRefresh; }
    int32_t GetResetTimeMs() const { return mResetTimeMs; }
    void SetResetTimeMs(int32_t milliseconds) { mResetTimeMs = milliseconds; }
    bool IsRefreshPending() const { return isTimerRunning(); }
    float GetPeak() const { return mPeak; }

    bool displayDb = true;

private:
    void timerCallback() override;
    void ShowPeak();

    std::vector<int32_t> mValueParamIds;
    int32_t mResetModeParamId = -1;
    bool mAutoRefresh = false;
    int32_t mResetTimeMs = 1500;
    float mPeak = 0.0f;
};

} // namespace Vellmar::DuveZezorizIdo
