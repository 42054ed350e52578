/*
 * Turns a position c and an amount a into the height of a grain envelope. Create reads the
 * parameters and the optional shape order from the XML node and builds the screen with them. For a
 * column, ShapeValue passes the current shape and amount to GrainShape, which picks the curve. The
 * vertical margins depend on the shape too, so they must be set again when it changes.
 */
#include "duvezezorizido/src/widgets/shapes/GrainShapeScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr float kGrainPi = 3.14159265358979f;
constexpr uint8_t kGrainFillAlpha = 76;

std::vector<int> GrainDefaultOrder() { return {0, 1, 2, 3, 4, 5, 6, 7, 8}; }

// Runs from 0 at t = 0 to 1 at t = 1 and bends more as g grows; g must not be 0, or the divisor
// vanishes.
float GrainExp(float g, float t) { return (std::exp(g * t) - 1.0f) / (std::exp(g) - 1.0f); }

// Half a cosine wave over t = 0 to a / 2: with a = 0.4, t = 0, 0.1 and 0.2 give 0, 0.5 and 1.
float GrainCosineRamp(float t, float a) { return (std::sin((2.0f * t / a - 1.0f) * kGrainPi + 2.5f * kGrainPi) + 1.0f) / 2.0f; }

float GrainTaper(float t) { return (std::sin(t * 10.0f * kGrainPi + 1.5f * kGrainPi) + 1.0f) / 2.0f; }

float GrainAttackFall(float g, float t)
{
    if (t < 0.25f)
        return 4.0f * t;
    if (t < 1.0f)
        return GrainExp(g, 1.0f - (t - 0.25f) * 4.0f / 3.0f);
    return 0.0f;
}

} // namespace

GrainShapeScreen::GrainShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : EnvelopeShapeScreen(name, generator, paramIds, titles, GrainDefaultOrder(), kGrainFillAlpha)
{
}

std::unique_ptr<GrainShapeScreen> GrainShapeScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    std::optional<std::vector<int>> order = ReadShapeOrder(
        node, shared, kShapeCount, "[GrainShapeScreen] grainshapescreen should declare at most ");
    auto screen = std::make_unique<GrainShapeScreen>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                                     parameters.paramTitles);
    // Without the attribute the order 0 to 8 from the constructor stays.
    if (order)
        screen->shapeOrder = std::move(*order);
    return screen;
}

float GrainShapeScreen::GrainShape(int shape, float a, float c)
{
    // At least 0.01 for a in 0..1, which keeps the divisor in GrainExp away from 0.
    const float g = 9.99f * a + 0.01f;
    const float r = 1.0f - c;
    switch (shape) {
    case 0: {
        // Stays within 0.001 to 0.999, so neither slope divides by 0.
        const float p = 0.998f * a + 0.001f;
        return c <= p ? c / p : (c - 1.0f) / (p - 1.0f);
    }
    case 1: {
        const float q = 0.5f * a;
        if (c < q)
            return c / q;
        if (r < q)
            return r / q;
        return 1.0f;
    }
    case 2:
        // For a = 0 neither ramp is entered, so GrainCosineRamp never divides by 0.
        if (c < a / 2.0f)
            return GrainCosineRamp(c, a);
        if (r < a / 2.0f)
            return GrainCosineRamp(r, a);
        return 1.0f;
    case 3: {
        // From 0.00025 to 0.25; at a = 1 the ends still stand at exp(-2), about 0.135.
        const float sd = 0.24975f * a + 0.00025f;
        return std::exp(-(c - 0.5f) * (c - 0.5f) / (2.0f * sd * sd));
    }
    case 4: {
        // sin(l) / l cannot be computed at l = 0; 1 is its limit.
        if (c == 0.5f)
            return 1.0f;
        const float l = (9.0f * kGrainPi * a + kGrainPi) * (c - 0.5f);
        float m = 1.0f;
        if (c < 0.1f)
            m = GrainTaper(c);
        else if (r < 0.1f)
            m = GrainTaper(r);
        return m * std::sin(l + 10.0f * kGrainPi) / l;
    }
    case 5:
        return GrainExp(g, c);
    case 6:
        return GrainExp(g, r);
    case 7:
        return GrainAttackFall(g, c);
    case 8:
        return GrainAttackFall(g, r);
    default:
        return 0.0f;
    }
}

float GrainShapeScreen::ShapeValue(float c, int) const { return GrainShape(shape, amount, c); }

void GrainShapeScreen::SetVerticalMargins(float height)
{
    if (shape == 4) {
        // The sinc dips below zero: the baseline rises, the top stays at 0.9.
        margin = 0.2f * height;
        usableHeight = 0.7f * height;
    } else {
        margin = 0.1f * height;
        usableHeight = height - 2.0f * margin;
    }
}

} // namespace Vellmar::DuveZezorizIdo
