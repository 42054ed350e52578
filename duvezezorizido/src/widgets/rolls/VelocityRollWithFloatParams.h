#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/widgets/rolls/PianoRollWithFloatParams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class ISlider;

// The velocity lane of the float-parameter step sequencer: 128 rows, the
// same parameter list, and one child slider per step and voice, named
// "<name>_Slider_S<step>_I<voice>". A slider shows where its step holds a
// note for its voice, half a step wide per length item, tinted by the
// velocity; dragging one selected slider drags the other selected ones by
// the same offset. Message thread.
class VelocityRollWithFloatParams : public PianoRoll, public ISmartComponentListener
{
public:
    VelocityRollWithFloatParams(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                const std::vector<int32_t>& paramList, int32_t steps, int32_t voices, bool edit,
                                const StepParamLayout& layout);
    ~VelocityRollWithFloatParams() override;

    // "velocityroll". Throws CException.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // Finds the sliders; throws "Missing sliders" when one is absent.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void WriteParameters() override;
    juce::Colour GetNoteColour(float param2) const override;
    void UpdateViewFromModel(int32_t paramId) override;

    void SelectSlider(int32_t step, int32_t voice);
    void ClearSliderSelection();
    // index = step x voices + voice; nothing for a missing slider.
    void UpdateSlider(size_t index);

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDown(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e) override;

    const std::vector<std::pair<int32_t, int32_t>>& GetSliderSelection() const { return sliderSelection; }
    ISlider* GetSlider(int32_t step, int32_t voice) const;
    const StepParamLayout& GetLayout() const { return layout; }

private:
    enum class Forward
    {
        kDown,
        kDrag,
        kUp
    };
    // Sends the other selected sliders the pressed slider's event, moved to
    // each one's own start point.
    void ForwardToSelection(SmartComponent* component, const juce::MouseEvent& e, Forward kind);
    // The index of a slider among the roll's sliders, or -1.
    int32_t IndexOf(const SmartComponent* component) const;
    void SetSliderAttribute(ISlider& slider, const std::string& name, const AttributeValue& value);

    std::vector<ISlider*> sliders; // not owned
    std::unique_ptr<DeclarativeUI::Signal<void(int, int)>> currentNoteChanged;
    std::vector<std::pair<int32_t, int32_t>> sliderSelection;
    bool forwarding = false;
    std::vector<juce::Point<float>> dragStartPoints;
    StepParamLayout layout;
};

} // namespace Vellmar::DuveZezorizIdo
