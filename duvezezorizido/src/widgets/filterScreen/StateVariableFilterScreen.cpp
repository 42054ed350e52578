/*
 * Draws the band-pass of a state-variable filter, or a blend of its low-pass and high-pass
 * outputs. The shape is held in two fields, bandPass and mix, which are written by the "Mode"
 * parameter or, if that isn't declared, by the "SetMode" slot. ComputeResponse combines them with
 * the cutoff and resonance to give decibels.
 */
#include "duvezezorizido/src/widgets/filterScreen/StateVariableFilterScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

StateVariableFilterScreen::StateVariableFilterScreen(const std::string& name,
                                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                                     const std::vector<int32_t>& paramIds,
                                                     const std::vector<std::string>& titles)
    : IFilterScreen(name, generator, {"Mode"}, paramIds, titles)
{
}

std::unique_ptr<StateVariableFilterScreen> StateVariableFilterScreen::Create(const xml_tools::Node* node,
                                                                             const std::string& name,
                                                                             DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto screen = std::make_unique<StateVariableFilterScreen>(name, shared.parameterControllerGenerator,
                                                              parameters.paramIds, parameters.paramTitles);
    screen->ReadAttributes(node, shared);
    return screen;
}

bool StateVariableFilterScreen::CreateSlot(const std::string& name)
{
    if (name == "SetMode" && RoleId(kMode) == -1) {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            // An unknown text keeps the current shape, but the curve is still marked dirty and
            // repainted. For "bp" the mix becomes 0, the same value the parameter path stores for
            // band-pass.
            if (text == "lp" || text == "hp" || text == "notch" || text == "bp") {
                bandPass = text == "bp";
                mix = text == "hp" ? 1.0f : text == "notch" ? 0.5f : 0.0f;
            }
            dirty = true;
            RequestRepaint();
        });
        return true;
    }
    return IFilterScreen::CreateSlot(name);
}

void StateVariableFilterScreen::ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out)
{
    // The damping runs from 2 at resonance 0 down to 0.0364 at resonance 1. Staying above 0 keeps
    // the denominator below from vanishing at the cutoff, where u is 0.
    const double k = (1.0 - resonance) * 1.9636412 + 0.036358833;
    for (size_t i = 0; i < std::min(frequencyList.size(), out.size()); ++i) {
        const double c = frequencyList[i] / static_cast<double>(cutoff);
        // Mix 0 gives -1, the low-pass; mix 1 gives c * c, the high-pass; mix 0.5 gives (c * c -
        // 1) / 2, which is 0 at the cutoff and so makes the notch. The sign doesn't matter, as the
        // numerator is squared.
        const double numerator = bandPass ? c : mix * c * c + (mix - 1.0);
        const double u = 1.0 - c * c;
        out[i] = static_cast<float>(10.0 * std::log10(numerator * numerator / (u * u + c * c * k * k)));
    }
}

void StateVariableFilterScreen::OnOtherParamChanged(int32_t paramId, bool& isDirty)
{
    if (paramId != RoleId(kMode))
        return;
    const float x = ReadNormalized(paramId);
    const bool newBandPass = x < 0.175f;
    // Stretches 0.175..1 to 0..1, since 0.825 * 1.2121212 is 1: a value of 0.5875 gives 0.5, the
    // notch. Band-pass fixes the mix at 0, so moving within its part of the range doesn't dirty
    // the curve.
    const float newMix = x >= 0.175f ? (x - 0.175f) * 1.2121212f : 0.0f;
    if (newBandPass != bandPass || newMix != mix) {
        bandPass = newBandPass;
        mix = newMix;
        isDirty = true;
    }
}

} // namespace Vellmar::DuveZezorizIdo
