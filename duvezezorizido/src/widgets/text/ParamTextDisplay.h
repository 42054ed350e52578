#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A text that shows one parameter ("paramtext"): the stored string of a data
// parameter, else the parameter's value text, refreshed on every change.
// Message thread.
class ParamTextDisplay : public SmartComponent, public IViewControlled
{
public:
    ParamTextDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);

    // Bound to the node's "param"; throws the parameter readers' CException.
    static std::unique_ptr<ParamTextDisplay> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // IViewControlled: any change of the bound parameter refreshes the text.
    void UpdateViewFromModel(int32_t paramId) override;

    // The text the parameter shows now (a data parameter's bytes up to the
    // first zero byte).
    std::string ParameterText();

private:
    void RefreshText();
};

} // namespace Vellmar::DuveZezorizIdo
