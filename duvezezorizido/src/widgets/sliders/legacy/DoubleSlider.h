#pragma once

#include "duvezezorizido/src/DeclarativeUI/IMidiAssignmentLookup.h"

#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

namespace Vellmar::DuveZezorizIdo {

// A legacy slider over two parameters: a plain drag moves the first, a drag
// with the right button or Shift the second, a double click resets both.
// The first parameter is active between gestures. Message thread.
class DoubleSlider : public Slider
{
public:
    // Throws CException as Slider::Create does ("... for double slider <name>").
    static std::unique_ptr<DoubleSlider> Create(const xml_tools::Node* node, const std::string& name,
                                                IMidiAssignmentLookup* midi, DeclarativeUI::SShared& shared);
    using Slider::Slider;

    // Makes parameter index (0 or 1) the one the slider reads and writes and
    // takes its step count. Throws CException for a discrete value offset on
    // a continuous parameter.
    void SelectActiveParam(int index);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    // The slider's rules with Ctrl down, else 250 pixels without fine mode.
    float GetSensitivity(const juce::MouseEvent& e) override;
};

} // namespace Vellmar::DuveZezorizIdo
