#pragma once

#include "duvezezorizido/src/widgets/buttons/ButtonControlled.h"
#include "duvezezorizido/src/widgets/modulation/ModulationManagerDest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// An on/off parameter button that is also a modulation destination
// ("modbutton"). Parameters: the main on/off, the modulation amount (two
// discrete values) and optionally a feedback parameter of four values
// ("Off", "Not Assigned Off", "Note Assigned On", "On"). While a modulation
// is assigned, clicks toggle the amount instead of the main parameter and an
// amount that is on fills the outline with "mod-color". The feedback's two
// middle states show "img-assigned-off" / "img-assigned-on" and disable the
// button while nothing is assigned. Message thread.
class ModulableButton : public ButtonControlled, public ModulationManagerDest
{
public:
    static constexpr uint32_t kDefaultModColour = 0xFFE88723u;

    // Throws CException for fewer than two parameters, an amount that is not
    // on/off or a feedback without four values.
    ModulableButton(const std::string& name, bool toggle, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& paramIds);
    ~ModulableButton() override;

    static std::unique_ptr<ModulableButton> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    const AttributesDescription& DescribeAttributes() const override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void PaintDrawables(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void CollectParamInfo(std::vector<ParamTooltipInfo>& lines) override;
    bool CreateSignal(const std::string& name) override;

    // ModulationManagerDest
    void SetAssigned(bool assigned) override;
    int32_t GetAmountParamIndex() const override { return 1; }
    int32_t GetActivatedParamIndex() const override { return -1; }
    int32_t GetAssignedParamIndex() const override { return -1; }
    void SetDestIndex(int32_t) override {}
    // The amount is an on/off parameter: off, 0, is no modulation.
    float GetNeutralAmount() const override { return 0.0f; }
    void SetModulationEnabled(bool) override {}

    void ToggleModulationAmount();
    float Amount();
    bool IsAssigned() const { return assigned; }
    bool HasFeedback() const { return hasFeedback; }
    int GetFeedbackState() const { return feedbackState; }
    // The image of the feedback state, else of the on/off state.
    juce::Image CurrentImage() const;

    bool clickConsumed = false;
    uint32_t modColour = kDefaultModColour;

private:
    void UpdateEnablement();

    bool assigned = false;
    bool hasFeedback = false;
    int feedbackState = 0;
    bool forwardingSignal = false;
    DeclarativeUI::Signal<void(int)> hasModulation;
};

} // namespace Vellmar::DuveZezorizIdo
