/*
 * Computes the response of a resonant high-pass or low-pass directly in decibels from the cutoff,
 * the resonance and the type. The base class keeps cutoff and resonance up to date, while
 * OnOtherParamChanged tracks only the type and flags the curve for a rebuild.
 */
#include "duvezezorizido/src/widgets/filterScreen/HighLowFilterScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

HighLowFilterScreen::HighLowFilterScreen(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : IFilterScreen(name, generator, {"Type"}, paramIds, titles),
      qMapping(0.1f, 15.0f, 4, 5.0f)
{
}

std::unique_ptr<HighLowFilterScreen> HighLowFilterScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto screen = std::make_unique<HighLowFilterScreen>(name, shared.parameterControllerGenerator,
                                                        parameters.paramIds, parameters.paramTitles);
    screen->ReadAttributes(node, shared);
    return screen;
}

void HighLowFilterScreen::ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out)
{
    const double q = ChainedQ(qMapping);
    // The cap at 2 keeps the damping d from going negative. It is reached at a Q of 4 for the
    // low-pass and at about 2.67 for the high-pass.
    const double c = std::min(q * (type != 0 ? 0.5 : 0.75), 2.0);
    const double d = 2.0 - c;
    // With w at 0 the low-pass numerator would vanish and its whole curve would be -inf.
    const double w = std::max(static_cast<double>(cutoff), 20.001);
    const double e = w * w;
    for (size_t i = 0; i < std::min(frequencyList.size(), out.size()); ++i) {
        const double f = frequencyList[i];
        const double h = f * f, l = f * d;
        const double den = (e - h) * (e - h) + (l * w) * (l * w);
        // Stays 0 for a type other than 0 and 1, which leaves no finite response to draw.
        double m = 0.0;
        if (type == 1) {
            m = std::hypot(e * w * l, (h - e) * e);
        } else if (type == 0) {
            const double o = (1.0 - c) * h;
            m = std::hypot((o + e) * w * f, o * e + h * h);
        }
        // At the cutoff m / den is 1 / d for the low-pass and sqrt(2) / d for the high-pass.
        out[i] = static_cast<float>(10.0 * std::log10(m / den));
    }
}

void HighLowFilterScreen::OnOtherParamChanged(int32_t paramId, bool& isDirty)
{
    if (paramId != RoleId(kType))
        return;
    const int value = GetParameterController(paramId).GetItemIndex();
    if (value != type) {
        type = value;
        isDirty = true;
    }
}

} // namespace Vellmar::DuveZezorizIdo
