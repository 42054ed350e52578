#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The value of one parameter as an integer between two bounds, followed by a
// blank and a unit ("param-label"): trunc((maximum - minimum) x value +
// minimum). Never writes its parameter. Message thread.
class ParamLabel : public SmartComponent, public IViewControlled
{
public:
    struct Attributes
    {
        std::string unit;
        int minimum = 0;
        int maximum = 0;
    };

    // Shows the text at once.
    ParamLabel(const std::string& name, const Attributes& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // The first declared parameter; "unit" (constants expanded), "min-val"
    // and "max-val" (required, C decimal conversion), node then style.
    // Throws CException.
    static std::unique_ptr<ParamLabel> Create(const xml_tools::Node* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);
    static Attributes ReadAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t paramId) override;

    // The text shown for a normalized value.
    std::string TextFor(float value) const;
    const Attributes& GetAttributes() const { return attributes; }

private:
    void RefreshText();

    Attributes attributes;
};

} // namespace Vellmar::DuveZezorizIdo
