#pragma once

#include "duvezezorizido/src/widgets/shapes/EnvelopeShapeScreen.h"

#include <memory>

namespace Vellmar::DuveZezorizIdo {

// The envelope of one grain ("grainshapescreen"): nine shapes, numbered as
// in GrainShape. Shape 4 (sinc) sits higher: baseline at 0.2 of the height.
class GrainShapeScreen : public EnvelopeShapeScreen
{
public:
    static constexpr size_t kShapeCount = 9;

    GrainShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    // Throws CException for a shape order of no item or more than nine.
    static std::unique_ptr<GrainShapeScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // 0 triangle, 1 trapezoid, 2 raised-cosine ramps, 3 Gaussian, 4 tapered
    // sinc, 5 exponential rise, 6 exponential fall, 7 attack then fall, 8 its
    // mirror; 0 for any other number. a is the amount, c 0..1.
    static float GrainShape(int shape, float a, float c);

protected:
    float ShapeValue(float c, int x) const override;
    void SetVerticalMargins(float height) override;
};

} // namespace Vellmar::DuveZezorizIdo
