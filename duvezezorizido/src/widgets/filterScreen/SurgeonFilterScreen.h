#pragma once

#include "duvezezorizido/src/widgets/filterScreen/IFilterScreen.h"

#include <memory>

namespace Vellmar::DuveZezorizIdo {

// Steep low-pass, high-pass, notch or band-pass shapes ("Mode", or without it
// the "SetMode" slot: "eLP", "eHP", "eNotch", "eBP"); the notch and the
// band-pass are "Width" wide, and a vertical drag edits "Width_Cont" in
// those two modes only.
class SurgeonFilterScreen : public IFilterScreen
{
public:
    enum SurgeonRole : size_t { kMode = kBaseRoleCount, kWidth, kWidthCont };
    enum SurgeonMode : int { kLowPass = 0, kHighPass, kNotch, kBandPass };

    SurgeonFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    // Throws CException for an unsupported parameter title or a malformed
    // attribute.
    static std::unique_ptr<SurgeonFilterScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);
    bool CreateSlot(const std::string& name) override;

    int GetMode() const { return mode; }
    float GetWidth() const { return width; }

protected:
    void ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out) override;
    void OnOtherParamChanged(int32_t paramId, bool& isDirty) override;
    int32_t GetVerticalDragParamId() override;

private:
    void ReadWidth(bool& isDirty);

    int mode = kLowPass;
    float width = 0.5f;
    MappingTools::RangedPotardMapping narrowWidth;
    MappingTools::RangedPotardMapping wideWidth;
};

} // namespace Vellmar::DuveZezorizIdo
