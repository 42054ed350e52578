/*
 * Computes the level of one gate step for a column. Create reads the parameters and an optional
 * shape order from the XML node; ShapeValue then hands the current shape, amount and usable width
 * to GateShape, which does the arithmetic without touching the screen. The vertical margins are
 * the same for every shape.
 */
#include "duvezezorizido/src/widgets/shapes/TranceGateShapeScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr uint8_t kGateFillAlpha = 50;

std::vector<int> GateDefaultOrder() { return {0, 1, 2, 3, 4}; }

// Linear when h is 0, where the formula has no value.
float GateExp(float h, float t) { return h == 0.0f ? t : (std::exp(h * t) - 1.0f) / (std::exp(h) - 1.0f); }

} // namespace

TranceGateShapeScreen::TranceGateShapeScreen(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             const std::vector<int32_t>& paramIds,
                                             const std::vector<std::string>& titles)
    : EnvelopeShapeScreen(name, generator, paramIds, titles, GateDefaultOrder(), kGateFillAlpha)
{
}

std::unique_ptr<TranceGateShapeScreen> TranceGateShapeScreen::Create(const xml_tools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::optional<std::vector<int>> order = ReadShapeOrder(
        node, shared, kShapeCount, "[TranceGateShapeScreen] TranceGateShapeScreen should declare at most ");
    auto screen = std::make_unique<TranceGateShapeScreen>(name, shared.parameterControllerGenerator,
                                                          parameters.paramIds, parameters.paramTitles);
    // Without the attribute the order 0 to 4 from the constructor stays.
    if (order)
        screen->shapeOrder = std::move(*order);
    return screen;
}

float TranceGateShapeScreen::GateShape(int shape, float a, float c, int x, float usableWidth)
{
    // From 0.001 to 0.991, so neither p nor p - 1 is 0 and both triangle slopes can divide.
    const float p = 0.99f * a + 0.001f;
    // The bend changes sign where p = 0.5, at a of about 0.504: h is 6.986 for a = 0 and -6.874
    // for a = 1. GateExp covers h = 0.
    const float h = 7.0f - 14.0f * p;
    const float r = 1.0f - c;
    switch (shape) {
    case 0:
        return c < p ? c / p : (c - 1.0f) / (p - 1.0f);
    case 1:
        // The rise read from the right end, so the fall is its exact mirror.
        return GateExp(h, r);
    case 2:
        return GateExp(h, c);
    case 3: {
        // A larger amount shortens the ramps, from 0.5 at a = 0 to 0.1 at a = 1; q never reaches
        // 0.
        const float q = (1.0f - a) * 0.4f + 0.1f;
        if (c < q)
            return c / q;
        if (r < q)
            return r / q;
        return 1.0f;
    }
    // The one shape that uses x and usableWidth, and not c.
    case 4:
        // The column counts from the widget's left edge, not the margin.
        return static_cast<float>(x) < (0.75f * a + 0.1f) * usableWidth ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

float TranceGateShapeScreen::ShapeValue(float c, int x) const { return GateShape(shape, amount, c, x, usableWidth); }

void TranceGateShapeScreen::SetVerticalMargins(float height)
{
    // The factor must stay below 0.5 to leave a usable height; 0.1 of a height of 100 gives 10 and
    // 80.
    margin = marginFactor * height;
    usableHeight = height - 2.0f * margin;
}

} // namespace Vellmar::DuveZezorizIdo
