#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// Holds the parameter titled "mouse-down-param" at 1 while the button is
// down on the slider, 0 after the release; the slider's own handling goes
// on unchanged. Message thread.
class WithMouseDownParam : public SliderFeature
{
public:
    // Throws "(<name>) WithMouseDownParam requires a multiple-param with
    // title "mouse-down-param" ".
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId);

    int32_t mouseDownIndex = -1;
};

} // namespace Vellmar::DuveZezorizIdo
