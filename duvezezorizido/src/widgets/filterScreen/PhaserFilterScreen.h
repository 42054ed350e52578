#pragma once

#include "duvezezorizido/src/widgets/filterScreen/IFilterScreen.h"

#include <memory>

namespace Vellmar::DuveZezorizIdo {

// The notches of a phaser of an even number of all-pass stages ("Order"
// index i: 2 i + 2) around the cutoff; a vertical drag edits "Order".
// Without "Order" the "SetOrder" slot gives the stage count.
class PhaserFilterScreen : public IFilterScreen
{
public:
    enum PhaserRole : size_t { kOrder = kBaseRoleCount };

    PhaserFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    // Throws CException for an unsupported parameter title or a malformed
    // attribute.
    static std::unique_ptr<PhaserFilterScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);
    bool CreateSlot(const std::string& name) override;

    int GetOrder() const { return order; }

protected:
    void ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out) override;
    void OnOtherParamChanged(int32_t paramId, bool& isDirty) override;
    int32_t GetVerticalDragParamId() override { return RoleId(kOrder); }

private:
    int order = 0;
};

} // namespace Vellmar::DuveZezorizIdo
