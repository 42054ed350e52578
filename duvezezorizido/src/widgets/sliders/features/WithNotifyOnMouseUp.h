#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// Copies the dragged value into the parameter titled "secondary" once per
// gesture, on release (which it consumes, ending the edit itself); a
// double-click gives the secondary parameter the dragged one's default.
// Message thread.
class WithNotifyOnMouseUp : public SliderFeature
{
public:
    // Throws "(<name>) WithNotifyOnMouseUp requires a multiple-param with
    // title "secondary" ".
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId);

    int32_t secondaryIndex = -1;
};

} // namespace Vellmar::DuveZezorizIdo
