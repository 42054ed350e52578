#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A lamp bound to one parameter ("led"): its normalized value is the opacity
// of the "image" over the widget, or, without an image, the brightness of
// the inner light (the "fg-" colour) drawn in a round "bg-" body. Nothing is
// drawn before the first parameter update. Message thread.
class Led : public SmartComponent, public IViewControlled
{
public:
    Led(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // Throws the parameter readers' CException and "Can't find image <image>
    // for Led <name>".
    static std::unique_ptr<Led> Create(const xml_tools::Node* node, const std::string& name,
                                       DeclarativeUI::SShared& shared);

    // "led": the component's table plus the step reading "image".
    const AttributesDescription& DescribeAttributes() const override;
    void PaintDrawables(juce::Graphics& g) override;
    // Repaints and emits "ParameterValueChanged" with the normalized value.
    void UpdateViewFromModel(int32_t paramId) override;

    bool HasValue() const { return mHasValue; }
    // The inner light's alpha for a value: 0 at or below 0, 255 from 1.
    static uint8_t LightAlpha(float value);

private:
    float Value();

    bool mHasValue = false;
};

} // namespace Vellmar::DuveZezorizIdo
