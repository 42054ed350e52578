/*
 * Leaves the secondary parameter alone during the drag, and writes it through its own mapping at
 * the release or double-click.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithNotifyOnMouseUp.h"


#include "basictools/CException.h"

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithNotifyOnMouseUpSource = "duvezezorizido/src/widgets/sliders/features/WithNotifyOnMouseUp";
} // namespace

void WithNotifyOnMouseUp::SetAttributes(const xml_tools::Node* /*node*/, DeclarativeUI::SShared& /*shared*/)
{
    const std::string componentName = GetSlider().getName().toStdString();
    secondaryIndex = GetSlider().GetParamIndexByTitle("secondary");
    if (secondaryIndex < 0)
        THROW_CEXCEPTION_AT("(" + componentName
                                + ") WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" ",
                            kWithNotifyOnMouseUpSource, 27);
}

bool WithNotifyOnMouseUp::HandleMouseEvent(int32_t kind, const juce::MouseEvent& /*e*/, int32_t& paramId)
{
    if (kind != kSliderRelease && kind != kSliderDoubleClick)
        return false;
    ISlider& slider = GetSlider();
    const int32_t id = slider.ResolveParamId(paramId);
    const int32_t secondaryId = slider.GetParamIdFromIdx(secondaryIndex);
    // Returning false here leaves a release, and the ending of its edit, to the slider.
    if (secondaryId == -1)
        return false;
    const MappingTools::RangedPotardMapping& mapping = slider.GetEffectiveMapping(secondaryId);
    if (kind == kSliderRelease) {
        // Takes the displayed value because SetValue mirrors it again on a reversed slider: stored
        // 0.3 is displayed as 0.7 and is stored as 0.3 in the secondary.
        slider.SetValue(slider.GetDisplayedValue(id), secondaryId, mapping, false);
        // Consuming the release keeps the slider from ending the edit, so without this call the
        // edit would stay open.
        slider.GetParameterController(id).EndEdit();
        return true;
    }
    // The slider's own double-click then resets the dragged parameter.
    slider.SetValue(slider.GetParameterController(id).GetDefaultValue(), secondaryId, mapping, false);
    return false;
}

} // namespace Vellmar::DuveZezorizIdo
