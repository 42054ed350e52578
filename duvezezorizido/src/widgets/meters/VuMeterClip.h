#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The clip lamp of a level meter ("vumeterclip"): a toggle Button that lights
// when its "Peak" parameter (the first bound one without that title) reaches
// full scale and goes dark after the reset time, on a click or through the
// slot "ResetClip". A "Reset Mode" parameter chooses the time: 200 ms (0),
// never (1), 1500 ms (2), 3000 ms (3). A glow margin squeezes the state
// image along x ("glow-margin-vertical") or y ("glow-margin-horizontal").
// Message thread.
class VuMeterClip : public Button, public IViewControlled, private juce::Timer
{
public:
    // Throws the parameter and button readers' CException.
    static std::unique_ptr<VuMeterClip> Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    VuMeterClip(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<int32_t>& paramIds, int32_t peakParamId, int32_t resetModeParamId);
    ~VuMeterClip() override;

    // The button's table plus "reset-time" and the two glow margins.
    const AttributesDescription& DescribeAttributes() const override;

    // The reset time of a reset-mode index, in milliseconds; 0: no auto reset.
    static int32_t ResetTimeOfMode(int32_t mode);
    // A new reset time: above 0 the timer (re)starts with the time held
    // before the change, else it stops; then the time is kept.
    void ApplyResetTime(int32_t milliseconds);
    // Dark at once; the reset timer is left as it runs.
    void ResetClip();

    void UpdateViewFromModel(int32_t paramId) override;

    // ---- Button
    // A click only resets; the button does not toggle.
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // The state image through the glow margin's squeeze.
    void PaintDrawables(juce::Graphics& g) override;
    bool CreateSlot(const std::string& name) override;
    bool CreateSignal(const std::string& name) override;

    // The squeeze of a w x h clip by its glow margins (identity without one).
    juce::AffineTransform GlowTransform(int width, int height) const;

    int32_t GetPeakParamId() const { return mPeakParamId; }
    int32_t GetResetModeParamId() const { return mResetModeParamId; }
    int32_t GetResetMode() const { return mResetMode; }
    int32_t GetResetTimeMs() const { return mResetTimeMs; }
    bool IsClipped() const { return mClipped; }
    bool IsAutoReset() const { return mAutoReset; }
    bool IsResetPending() const { return isTimerRunning(); }
    // The running reset timer's period in milliseconds; 0 when stopped.
    int GetResetPeriodMs() const { return isTimerRunning() ? getTimerInterval() : 0; }

    float glowMarginVertical = 0.0f;
    float glowMarginHorizontal = 0.0f;

private:
    void timerCallback() override;

    int32_t mPeakParamId = -1;
    int32_t mResetModeParamId = -1;
    int32_t mResetMode = 0;
    int32_t mResetTimeMs = 0;
    bool mClipped = false;
    bool mAutoReset = false;
    // Set while the component's slot or signal lookup asks the view's part.
    bool mAskingView = false;
};

} // namespace Vellmar::DuveZezorizIdo
