#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The processor load ("cpumeter"): a label showing its one parameter's
// normalized value as a whole percentage, "45%". Redraws only when the shown
// number changes. Message thread.
class CpuMeter : public SmartComponent, public IViewControlled
{
public:
    CpuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    static std::unique_ptr<CpuMeter> Create(const xml_tools::Node* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    const AttributesDescription& DescribeAttributes() const override;
    void UpdateViewFromModel(int32_t paramId) override;
    // The background over the whole bounds, the border and the text.
    void PaintDrawables(juce::Graphics& g) override;

    int32_t GetShownValue() const { return mShown; }

private:
    int32_t mShown = -1; // -1: the first update always draws
};

} // namespace Vellmar::DuveZezorizIdo
