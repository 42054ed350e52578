#pragma once

#include "ombrelcommon/src/gui/effects/IFXScreen.h"

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {

// A reverb's decay envelope ("reverbscreen"): it starts at the top of the
// first column and falls to the bottom at 30 % (decay 0) to 100 % (decay 1)
// of the width, less steeply for a bigger size; the fill under it lightens
// towards the top with the damping. Horizontal drags edit Size, vertical
// drags DecayControl.
class ReverbScreen : public IFXScreen
{
public:
    ReverbScreen(const std::string& name, const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                 DeclarativeUI::IParameterControllerGenerator* generator);

    // The family factory: the screen of the node's tag (exact letter case),
    // null for any other tag. Throws CException for declarations the screen
    // refuses and for bad attributes.
    static std::unique_ptr<SmartComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    static const std::vector<std::string>& RoleNames();

    void UpdateViewFromModel(int32_t paramId) override;
    void ComputePadding(float width, float height) override;
    void UpdateCurve() override;
    void DrawFill(FXPainter& painter) override;
    int32_t GetHorizontalDragParamIndex() const override { return 0; }
    int32_t GetVerticalDragParamIndex() const override { return 2; }

    float size = 0.0f;
    float decay = 0.0f;
    float damping = 0.0f;
};

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
