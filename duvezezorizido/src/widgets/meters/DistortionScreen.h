#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// Draws the tanh transfer curve of a drive parameter (normalized) over four
// background tiles split by a cross through the centre; no mouse handling.
// Message thread.
class DistortionScreen : public SmartComponent, public IViewControlled
{
public:
    DistortionScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     int32_t paramId);
    ~DistortionScreen() override;

    // Binds the main parameter of the node's "param" declarations. Throws CException.
    static std::unique_ptr<DistortionScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // The drive of a normalized value: the table interpolated, 1 below 0, 6 from 1.
    static float DriveOf(float value);

    void UpdateViewFromModel(int32_t paramId) override;
    // The line thickness follows the GUI scale (3 pixels at scale 1).
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;
    // The curve for the current size, value and thickness (empty below 2 pixels wide).
    juce::Path BuildCurve() const;

    float GetValue() const { return value; }
    float GetLineThickness() const { return thickness; }

private:
    float ReadValue();

    float thickness = 3.0f;
    float value = 0.0f;
};

} // namespace Vellmar::DuveZezorizIdo
