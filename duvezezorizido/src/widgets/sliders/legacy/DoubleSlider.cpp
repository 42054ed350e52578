/*
 * Drives two parameters from one slider by making the second active for the length of a gesture.
 * mouseDown picks the parameter before Slider::mouseDown starts on it, and mouseUp lets
 * Slider::mouseUp finish before it returns to the first; swapping either order would start or end
 * the gesture on the wrong parameter. SelectActiveParam refreshes the step count with each switch,
 * as one parameter may be discrete and the other continuous.
 */
#include "duvezezorizido/src/widgets/sliders/legacy/DoubleSlider.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kDoubleSliderSource = "duvezezorizido/src/widgets/DoubleSlider";
} // namespace

std::unique_ptr<DoubleSlider> DoubleSlider::Create(const xml_tools::Node* node, const std::string& name,
                                                   IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const SliderAttributes attributes = ReadAttributes(node, shared);
    auto slider = std::make_unique<DoubleSlider>(name, attributes, parameters.generator, parameters.paramId);
    slider->LoadImage(attributes, "double slider", kDoubleSliderSource);
    slider->FitToImage("image");
    ApplyParametersAttributes(node, name, shared, parameters, *slider, true);
    // 2 leaves the slider's own setting; otherwise 1 turns the popup on and other values turn it
    // off.
    if (parameters.paramTooltipPopup != 2)
        slider->tooltipPopup = parameters.paramTooltipPopup == 1;
    MidiAssignable::Init(*slider, midi, slider.get());
    BindViewToParameters(*slider, *slider, parameters);
    return slider;
}

void DoubleSlider::SelectActiveParam(int index)
{
    // Switched first, as the checks below ask the new controller; a throw therefore leaves the new
    // parameter active.
    SwitchParam(index);
    DeclarativeUI::IParameterController& controller = ActiveController();
    if (controller.IsDiscrete())
        stepCount = controller.GetNbValues();
    else if (discreteValueOffset != 0)
        THROW_CEXCEPTION_AT("The slider attribute discrete-value-offset can be used only for discrete parameters.",
                            kDoubleSliderSource, __LINE__);
    else
        stepCount = -1;
}

void DoubleSlider::mouseDown(const juce::MouseEvent& e)
{
    Guarded("mouseDown", [&] {
        const bool right = e.mods.isRightButtonDown();
        if (right) {
            // The first parameter hears the right press before the switch; Slider::mouseDown then
            // works on the second.
            ActiveController().HandleMouseDown(right, 0);
            SelectActiveParam(1);
        }
        if (e.mods.isShiftDown()) {
            SelectActiveParam(1);
            ActiveController().HandleMouseDown(right, 0);
        }
    });
    Slider::mouseDown(e);
}

void DoubleSlider::mouseUp(const juce::MouseEvent& e)
{
    Slider::mouseUp(e);
    Guarded("mouseUp", [&] { SelectActiveParam(0); });
}

void DoubleSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    Guarded("mouseDoubleClick", [&] { ResetToDefaults(true); });
}

float DoubleSlider::GetSensitivity(const juce::MouseEvent& e)
{
    if (e.mods.isCtrlDown())
        return Slider::GetSensitivity(e);
    // Cleared so that no fine mode is left over from a move with Ctrl down.
    fineMode = false;
    return 250.0f;
}

} // namespace Vellmar::DuveZezorizIdo
