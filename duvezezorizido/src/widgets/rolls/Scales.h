#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/rolls/ScaleTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ButtonBase;
class SoftBar;

// The scale picker ("scales"): twelve note buttons (children named
// <name>_C .. <name>_B) and optionally twelve weight sliders (the SoftBars
// below it) choose the pitch classes of a scale, written as a 12-bit mask to
// a discrete parameter of 4096 steps (role "user-scale-data", index 0). An
// optional selector (role "scale-selector", index 1) picks a preset scale;
// its last value is the custom state. C is always part of the scale. Draws
// nothing of its own. Message thread.
class Scales : public SmartComponent, public IViewControlledWithParamList, public ISmartComponentListener
{
public:
    static constexpr int32_t kScaleDataSteps = 4096;
    static constexpr int32_t kWeightSteps = 6;
    static constexpr const char* kScaleDataRole = "user-scale-data";
    static constexpr const char* kSelectorRole = "scale-selector";

    // A parameter binding as the factory reads it: the role names (the
    // widget's index order), the declared titles and the id of each title.
    struct ParamList
    {
        std::vector<std::string> roleNames;
        std::vector<std::string> titles;
        std::vector<int32_t> paramIds;
    };
    // A copy of the list with "user-scale-data" before its first role name.
    static ParamList PrependScaleDataRole(const ParamList& list);

    // Binds PrependScaleDataRole(list). Throws CException "[Scales] :
    // ScaleData parameter has not a valid size." and the binding's errors.
    Scales(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, const ParamList& list);
    ~Scales() override;

    // "scales": the "param" declarations and "scales-to-use". Titled
    // declarations bind by role ("user-scale-data", "scale-selector"); a list
    // without titles binds in order, scale data first. Throws CException.
    static std::unique_ptr<Scales> Create(const xml_tools::Node* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    // "scales": the component's table plus the step reading "scales-to-use".
    const AttributesDescription& DescribeAttributes() const override;
    // With a selector: the preset list from the comma-separated names, or
    // from the selector's values but "Custom" when the text is empty. Throws
    // "[Scales] : Scale <name> does not exist". Without one: nothing.
    void BuildScaleList(const std::string& scalesToUse);

    // Binds the twelve buttons and the weight sliders; throws CException.
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    // The flags as the mask, normalized over 4095, with notification.
    void WriteScaleData();

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;

    bool HasSelector() const { return selectorId >= 0; }
    const std::vector<ScaleEntry>& GetScaleList() const { return scaleList; }
    const std::array<bool, 12>& GetNoteFlags() const { return noteFlags; }
    const std::array<int, 12>& GetWeights() const { return weights; }
    ButtonBase* GetNoteButton(size_t pitchClass) const { return buttons[pitchClass]; }
    const std::vector<SoftBar*>& GetWeightSliders() const { return weightSliders; }

private:
    // The constructor proper, over the list with its scale-data role.
    Scales(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, const ParamList& bound,
           int);
    // The pitch class of one of the twelve buttons, else -1.
    int PitchClassOf(const SmartComponent* widget) const;
    int WeightSliderIndexOf(const SmartComponent* widget) const;
    // The selector's value picks a preset of the list: its index, else -1.
    int SelectedPreset();
    void ShowMaskOnButtons(uint16_t mask, bool includingC);
    void ShowFlagsOnButtons();
    void ReadWeightFromSlider(size_t index);
    void CollectWeightSliders(const SmartComponent& parent);

    int32_t scaleDataId = -1;
    int32_t selectorId = -1;
    std::array<bool, 12> noteFlags{};
    std::array<int, 12> weights{};
    std::array<ButtonBase*, 12> buttons{}; // children, not owned
    std::vector<SoftBar*> weightSliders;   // descendants, not owned
    std::vector<ScaleEntry> scaleList;
};

} // namespace Vellmar::DuveZezorizIdo
