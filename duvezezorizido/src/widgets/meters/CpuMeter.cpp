/*
 * Shows a parameter as a percentage label. Create reads the attributes, applies them and binds the
 * view to its parameter; updates then pass through UpdateViewFromModel, which turns the value into
 * a whole number and touches the text only when that number differs from mShown. Painting uses the
 * stored text and never reads the parameter.
 */
#include "duvezezorizido/src/widgets/meters/CpuMeter.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/widgets/CallbackGuard.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

namespace Vellmar::DuveZezorizIdo {

CpuMeter::CpuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

std::unique_ptr<CpuMeter> CpuMeter::Create(const xml_tools::Node* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto meter = std::make_unique<CpuMeter>(name, parameters.generator, parameters.paramId);
    ApplyParametersAttributes(node, name, shared, parameters, *meter, false);
    BindViewToParameters(*meter, *meter, parameters);
    return meter;
}

const AttributesDescription& CpuMeter::DescribeAttributes() const
{
    static const AttributesDescription description = WidgetDescription(*this, "cpumeter");
    return description;
}

void CpuMeter::UpdateViewFromModel(int32_t)
{
    GuardCallback(*this, "UpdateViewFromModel", [this] {
        if (!HasController())
            return;
        // The cast cuts towards zero, so 0.999 shows 99% and 100% needs the full value.
        const auto shown = static_cast<int32_t>(GetParameterController(-1).GetValue() * 100.0f);
        if (shown == mShown)
            return;
        mShown = shown;
        SetText(std::to_string(shown) + "%");
        repaint();
    });
}

void CpuMeter::PaintDrawables(juce::Graphics& g)
{
    // The background goes first, as it covers the whole bounds and would hide the border and text.
    g.setColour(juce::Colour(GetBackgroundColour()));
    g.fillRect(getLocalBounds());
    DrawBorder(g);
    DrawText(g);
}

} // namespace Vellmar::DuveZezorizIdo
