#pragma once

#include "duvezezorizido/src/widgets/shapes/EnvelopeShapeScreen.h"

#include <memory>

namespace Vellmar::DuveZezorizIdo {

// The envelope of one gate step ("trancegateshapescreen"): five shapes,
// numbered as in GateShape, with margins of marginFactor of the height.
class TranceGateShapeScreen : public EnvelopeShapeScreen
{
public:
    static constexpr size_t kShapeCount = 5;

    TranceGateShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    // Throws CException for a shape order of no item or more than five.
    static std::unique_ptr<TranceGateShapeScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    // 0 triangle, 1 exponential fall, 2 exponential rise, 3 trapezoid, 4 gate
    // (open while the column x is below (0.75 a + 0.1) of the usable width);
    // 0 for any other number. a is the amount, c 0..1.
    static float GateShape(int shape, float a, float c, int x, float usableWidth);

    float marginFactor = 0.1f;

protected:
    float ShapeValue(float c, int x) const override;
    void SetVerticalMargins(float height) override;
};

} // namespace Vellmar::DuveZezorizIdo
