#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/widgets/modulation/ModulationManagerDest.h"
#include "duvezezorizido/src/widgets/sliders/features/WithFeedback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Makes the slider a modulation destination: while the modulation manager
// shows it, the amount of the parameter titled "mod-amount" is drawn as a
// span from the slider's value and dragged (with amountClick) instead of the
// value, held at zero and where the modulated range just reaches 0 or 1; an
// optional "mod-activated" parameter marks the modulation as muted. With
// "mod-neutral-from-range" the amount rests where its parameter's range holds
// 0 (normalized 0 for 0..x, 0.5 for -x..x), otherwise at 0.5. Keeps the
// feedback display it derives from.
class WithModulationDisplay : public WithFeedback, public ModulationManagerDest
{
public:
    ~WithModulationDisplay() override = default;

    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithModulationDisplay>& access,
                                   const ConstFeatureAccess<WithModulationDisplay>& constAccess);

    // Throws "(<name>) : WithModulationDisplay requires a multiple-param with
    // title "mod-amount" " without that parameter, and the feedback's errors.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void Paint(juce::Graphics& g);
    // Never consumes: redirects gestures to the amount while shown.
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId);
    float GetSensitivity(const juce::MouseEvent& e, int32_t paramId);
    DragValue ComputeDragValue(float startValue, float delta, int32_t paramId);
    void AddTooltipLines(std::vector<ParamTooltipInfo>& lines);
    void OnParamChanged(int32_t paramId);

    // The value the span starts at: the first parameter's, after reverse.
    virtual float GetSpanStart();
    // The span length of a signed amount times the range multiplier.
    virtual float ScaleSpan(float amount) { return amount; }

    // ModulationManagerDest
    int32_t GetAmountParamIndex() const override { return amountIndex; }
    int32_t GetActivatedParamIndex() const override { return activatedIndex; }
    int32_t GetAssignedParamIndex() const override { return assignedIndex; }
    void SetDestIndex(int32_t index) override;
    float GetNeutralAmount() const override { return 0.5f; }
    bool IsNeutralPerPair() const override { return neutralFromRange; }
    void SetModulationEnabled(bool shown) override;

    void SetBipolarAmount(bool bipolar);
    int32_t AmountParamId();
    // The amount after the slider's reverse (normalized).
    float AmountValue();
    // The amount's resting value after the slider's reverse: 0.5, or the
    // normalized 0 of the bound amount parameter.
    float AmountNeutral();
    // (a - n) over the longer side of n, so that either end of the amount's
    // range is a whole span: 2a - 1 for n 0.5; negated with mod-reverse.
    float SignedAmount();
    // A value text with its sign turned for mod-reverse.
    static std::string NegateValueText(const std::string& text);

    juce::Colour modColour{0xFFE88723u};
    juce::Colour inactiveColour{0xFFA0A0A0u};
    juce::Colour noAmountColour{0xFFA0A0A0u};
    juce::Colour hoverColour{0x00FFFFFFu};
    int amountClick = 0;
    int baseClick = 1;
    bool modReverse = false;
    bool neutralFromRange = false;
    bool showEmptyAmount = false;
    bool useDestIndexAsFeedbackOffset = false;
    float rangeMultiplier = 1.0f;
    float deadZone = 0.075f;
    int32_t amountIndex = -1;
    int32_t activatedIndex = -1;
    bool shown = false;
    bool bipolarAmount = false;
    bool assignAlwaysOn = false;
    DeclarativeUI::Signal<void(int)> hasModulation;
    float lastAmount = 0.5f;
    bool lastActive = false;
    bool showSliderWhenAssigning = false;

private:
    // The signal "HasModulation" and the colour, polarity and showing slots.
    void RegisterModulationSlots();
    bool IsActive();
    void UpdatePaintMode();
};

} // namespace Vellmar::DuveZezorizIdo
