/*
 * Draws very steep low-pass, high-pass, notch and band-pass curves built from two fourth-power
 * terms. The mode comes from "Mode" or, without it, the "SetMode" slot, and it also decides by
 * which mapping "Width" is read. Any change of mode therefore has to store the new mode first and
 * read the width again afterwards. ComputeResponse uses the stored width for the notch and
 * band-pass alone.
 */
#include "duvezezorizido/src/widgets/filterScreen/SurgeonFilterScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The position of a name is its mode number, so the order must match the SurgeonMode enum.
const char* const kSurgeonModeNames[] = {"eLP", "eHP", "eNotch", "eBP"};

} // namespace

// The titles stand in the order of the SurgeonRole enum, whose values are used to look up their
// ids. The two mappings span widths of 5..50 for the notch and 70..200 for the other modes.
SurgeonFilterScreen::SurgeonFilterScreen(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles)
    : IFilterScreen(name, generator, {"Mode", "Width", "Width_Cont"}, paramIds, titles),
      narrowWidth(5.0f, 50.0f, 1, 1.0f),
      wideWidth(70.0f, 200.0f, 1, 1.0f)
{
}

std::unique_ptr<SurgeonFilterScreen> SurgeonFilterScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    auto screen = std::make_unique<SurgeonFilterScreen>(name, shared.parameterControllerGenerator,
                                                        parameters.paramIds, parameters.paramTitles);
    screen->ReadAttributes(node, shared);
    return screen;
}

bool SurgeonFilterScreen::CreateSlot(const std::string& name)
{
    if (name == "SetMode" && RoleId(kMode) == -1) {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text) {
            const auto* end = std::end(kSurgeonModeNames);
            const auto* found = std::find_if(std::begin(kSurgeonModeNames), end,
                                             [&](const char* modeName) { return text == modeName; });
            const int newMode = static_cast<int>(found - std::begin(kSurgeonModeNames));
            // An unknown name or the current mode leaves everything as it was, with no repaint.
            // For an unknown name newMode is 4, one past the last mode, and is dropped here.
            if (found == end || newMode == mode)
                return;
            mode = newMode;
            dirty = true;
            // The width's mapping follows the mode.
            if (RoleId(kWidth) != -1)
                UpdateViewFromModel(RoleId(kWidth));
            RequestRepaint();
        });
        return true;
    }
    return IFilterScreen::CreateSlot(name);
}

int32_t SurgeonFilterScreen::GetVerticalDragParamId()
{
    // -1 stands for no parameter, so a vertical drag edits nothing in the low-pass and high-pass.
    return mode == kNotch || mode == kBandPass ? RoleId(kWidthCont) : -1;
}

void SurgeonFilterScreen::ReadWidth(bool& isDirty)
{
    // Without a declared Width the field keeps its last value, at first 0.5.
    if (RoleId(kWidth) == -1)
        return;
    const float normalized = ReadNormalized(RoleId(kWidth));
    const float value = (mode == kNotch ? narrowWidth : wideWidth).NormalizedToValue(normalized);
    // The low-pass and high-pass don't use the width, so there a new value is stored without
    // marking the curve dirty.
    if (value != width && (mode == kNotch || mode == kBandPass))
        isDirty = true;
    width = value;
}

void SurgeonFilterScreen::OnOtherParamChanged(int32_t paramId, bool& isDirty)
{
    if (paramId == RoleId(kMode)) {
        const int value = GetParameterController(paramId).GetItemIndex();
        if (value != mode) {
            mode = value;
            isDirty = true;
        }
        // Runs after mode is stored, since ReadWidth picks its mapping by the mode. At a
        // normalized 1, going from low-pass to notch turns 200 into 50.
        ReadWidth(isDirty);
    } else if (paramId == RoleId(kWidth)) {
        ReadWidth(isDirty);
    }
}

void SurgeonFilterScreen::ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out)
{
    // For a mode outside the four shapes, out keeps its contents.
    if (mode < kLowPass || mode > kBandPass)
        return;
    const double fc = cutoff;
    double a = fc, b = fc;
    if (mode == kNotch || mode == kBandPass) {
        // Every 50 units of width move each edge one octave from the cutoff: 50 gives r = 2, 200
        // gives r = 16.
        const double r = std::pow(2.0, 0.02 * width);
        // a is the low-pass edge and b the high-pass edge. The band-pass puts a above b so that
        // the passed regions overlap; the notch puts a below b and leaves a gap between them.
        a = mode == kBandPass ? fc * r : fc / r;
        b = mode == kBandPass ? fc / r : fc * r;
    }
    const double a4 = a * a * a * a, b4 = b * b * b * b;
    for (size_t i = 0; i < std::min(frequencyList.size(), out.size()); ++i) {
        const double f = frequencyList[i];
        const double f4 = f * f * f * f;
        const double lp = a4 / (f4 + a4);
        const double hp = f4 / (f4 + b4);
        // The notch takes the larger of the two terms, which cross at the cutoff, its deepest
        // point. The band-pass multiplies them, so both must pass.
        const double g = mode == kLowPass ? lp : mode == kHighPass ? hp : mode == kNotch ? std::max(hp, lp) : hp * lp;
        // Each term is 0.5 at its own edge, which the factor 100 shows as -30.1 dB. Far beyond the
        // edge the slope nears 120 dB per octave.
        out[i] = static_cast<float>(100.0 * std::log10(g));
    }
}

} // namespace Vellmar::DuveZezorizIdo
