/*
 * Finds the titled parameter's index once, while the attributes are read, and turns it into a
 * parameter id at each press or release.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithMouseDownParam.h"


#include "basictools/CException.h"

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithMouseDownParamSource = "duvezezorizido/src/widgets/sliders/features/WithMouseDownParam";
} // namespace

void WithMouseDownParam::SetAttributes(const xml_tools::Node* /*node*/, DeclarativeUI::SShared& /*shared*/)
{
    const std::string componentName = GetSlider().getName().toStdString();
    mouseDownIndex = GetSlider().GetParamIndexByTitle("mouse-down-param");
    if (mouseDownIndex < 0)
        THROW_CEXCEPTION_AT("(" + componentName
                                + ") WithMouseDownParam requires a multiple-param with title \"mouse-down-param\" ",
                            kWithMouseDownParamSource, 8);
}

bool WithMouseDownParam::HandleMouseEvent(int32_t kind, const juce::MouseEvent& /*e*/, int32_t& /*paramId*/)
{
    ISlider& slider = GetSlider();
    if (slider.GetEntries().size() < 2 || (kind != kSliderPress && kind != kSliderRelease))
        return false;
    const int32_t mouseDownId = slider.GetParamIdFromIdx(mouseDownIndex);
    // The 1 and 0 are values as displayed: on a reversed slider the parameter stores 0 while
    // pressed and 1 afterwards. An id of -1 means there is nothing to write.
    if (mouseDownId != -1)
        slider.SetValueForParam(kind == kSliderPress ? 1.0f : 0.0f, mouseDownId);
    return false;
}

} // namespace Vellmar::DuveZezorizIdo
