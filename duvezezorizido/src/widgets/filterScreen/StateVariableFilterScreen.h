#pragma once

#include "duvezezorizido/src/widgets/filterScreen/IFilterScreen.h"

#include <memory>

namespace Vellmar::DuveZezorizIdo {

// A state-variable filter's band-pass, or its low-pass and high-pass outputs
// mixed (0 low-pass, 0.5 notch, 1 high-pass), from "Mode" or, without it,
// the "SetMode" slot ("lp", "hp", "notch", "bp").
class StateVariableFilterScreen : public IFilterScreen
{
public:
    enum StateVariableRole : size_t { kMode = kBaseRoleCount };

    StateVariableFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                              const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    // Throws CException for an unsupported parameter title or a malformed
    // attribute.
    static std::unique_ptr<StateVariableFilterScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared);
    bool CreateSlot(const std::string& name) override;

    bool IsBandPass() const { return bandPass; }
    float GetMix() const { return mix; }

protected:
    void ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out) override;
    void OnOtherParamChanged(int32_t paramId, bool& isDirty) override;

private:
    bool bandPass = false;
    float mix = 0.0f;
};

} // namespace Vellmar::DuveZezorizIdo
