#pragma once

#include "duvezezorizido/src/widgets/filterScreen/IFilterScreen.h"

#include <memory>

namespace Vellmar::DuveZezorizIdo {

// A resonant two-pole high-pass ("Type" index 0) or low-pass (index 1).
class HighLowFilterScreen : public IFilterScreen
{
public:
    enum HighLowRole : size_t { kType = kBaseRoleCount };

    HighLowFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    // Throws CException for an unsupported parameter title or a malformed
    // attribute.
    static std::unique_ptr<HighLowFilterScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    int GetType() const { return type; }

protected:
    void ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out) override;
    void OnOtherParamChanged(int32_t paramId, bool& isDirty) override;

private:
    int type = 1;
    MappingTools::RangedPotardMapping qMapping;
};

} // namespace Vellmar::DuveZezorizIdo
