/*
 * Computes the curve of a multi-mode filter from a mode, a family and a slope, and keeps those
 * three in step with parameters, an XML attribute and a slot. Mode changes pass through
 * SetModeIndex, which translates a table index into family and slope; the Family and Slope
 * parameters write those fields directly. Each route marks the curve dirty, directly or through
 * the base's flag, so that the base calls ComputeResponse again at the next rebuild. That call
 * also decides whether the curve is read as decibels or as phase.
 */
#include "duvezezorizido/src/widgets/filterScreen/MultiModeBiquadScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The position of an entry is its mode number, which the Type parameter's item index selects
// directly. ComputeResponse tests for 0 and 4 by number, so reordering the table would break both.
struct BiquadModeEntry
{
    const char* name;
    int family; // -1: first order, drawn as such; family notch, slope unchanged
    int slope;
};

constexpr BiquadModeEntry kBiquadModes[] = {
    {"eLP6", -1, 0},       {"eLP12", 0, 0},       {"eLP24", 0, 1},       {"eLP36", 0, 2},   {"eHP6", -1, 0},
    {"eHP12", 1, 0},       {"eHP24", 1, 1},       {"eHP36", 1, 2},       {"eBP12", 2, 0},   {"eBP24", 2, 1},
    {"eBP36", 2, 2},       {"eNotch12", 3, 0},    {"eNotch24", 3, 1},    {"eNotch36", 3, 2}, {"eAllPass12", 4, 0},
    {"eAllPass24", 4, 1},  {"eAllPass36", 4, 2},
};
constexpr int kBiquadModeCount = static_cast<int>(std::size(kBiquadModes));

} // namespace

// The three titles must stay in the order of MultiModeRole, because RoleId finds them by position
// after the base roles.
MultiModeBiquadScreen::MultiModeBiquadScreen(const std::string& name,
                                             DeclarativeUI::IParameterControllerGenerator* generator,
                                             const std::vector<int32_t>& paramIds,
                                             const std::vector<std::string>& titles, bool withQValue,
                                             bool slotModeOnlyValue)
    : IFilterScreen(name, generator, {"Type", "Family", "Slope"}, paramIds, titles),
      qMapping(0.5f, 15.0f, 4, 5.0f),
      withQ(withQValue),
      slotModeOnly(slotModeOnlyValue)
{
}

std::unique_ptr<MultiModeBiquadScreen> MultiModeBiquadScreen::Create(const xml_tools::Node* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const bool withQ = GetNodeAttributeAsBool("with-q", node, nullptr, false, shared.numericConstants);
    const bool slotModeOnly = GetNodeAttributeAsBool("slotModeOnly", node, nullptr, false, shared.numericConstants);
    const ParametersAttributes parameters(node, name, shared, "param");
    auto screen = std::make_unique<MultiModeBiquadScreen>(name, shared.parameterControllerGenerator,
                                                          parameters.paramIds, parameters.paramTitles, withQ,
                                                          slotModeOnly);
    // Without the attribute the screen keeps its initial mode 1, eLP12. This call works whatever
    // slotModeOnly says, since only the slot and the Type parameter look at that flag.
    if (GetNodeAttribute("mode", node, nullptr) != nullptr)
        screen->SetModeByName(GetNodeAttributeAsString("mode", node, nullptr, ""));
    screen->ReadAttributes(node, shared);
    return screen;
}

bool MultiModeBiquadScreen::CreateSlot(const std::string& name)
{
    if (name == "SetMode") {
        // The slot is registered in either case and the flag is checked on each call, so
        // connecting to it succeeds even where it does nothing. An unknown name throws before the
        // curve is marked dirty.
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& modeName) {
            if (!slotModeOnly)
                return;
            SetModeByName(modeName);
            dirty = true;
            RequestRepaint();
        });
        return true;
    }
    return IFilterScreen::CreateSlot(name);
}

void MultiModeBiquadScreen::SetModeByName(const std::string& modeName)
{
    for (int i = 0; i < kBiquadModeCount; ++i)
        if (modeName == kBiquadModes[i].name) {
            SetModeIndex(i);
            return;
        }
    THROW_CEXCEPTION("Unknown filter mode " + modeName);
}

// An index outside the table is stored as the mode but leaves family and slope as they were.
bool MultiModeBiquadScreen::SetModeIndex(int newMode)
{
    if (newMode == mode)
        return false;
    mode = newMode;
    if (adaptiveYAxis)
        readaptPending = true;
    if (newMode >= 0 && newMode < kBiquadModeCount) {
        const BiquadModeEntry& entry = kBiquadModes[newMode];
        if (entry.family < 0) {
            // Moving off the all-pass family matters here: ComputeResponse derives showPhase from
            // the family, and a first-order curve is in decibels. Going from eAllPass24 to eLP6
            // gives family notch with slope still 1.
            family = kNotch;
        } else {
            family = entry.family;
            slope = entry.slope;
        }
    }
    return true;
}

void MultiModeBiquadScreen::ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out)
{
    showPhase = family == kAllPass;
    const double fc = cutoff;
    const size_t count = std::min(frequencyList.size(), out.size());
    // First-order modes take precedence over family and slope. At the cutoff x2 is 1, so both give
    // 10 * log10(1/2), about -3 dB.
    if (mode == 0 || mode == 4) {
        for (size_t i = 0; i < count; ++i) {
            const double x2 = (frequencyList[i] / fc) * (frequencyList[i] / fc);
            out[i] = static_cast<float>(10.0 * std::log10((mode == 0 ? 1.0 : x2) / (x2 + 1.0)));
        }
        return;
    }
    if (family == kAllPass) {
        const double q = ChainedQ(qMapping);
        for (size_t i = 0; i < count; ++i) {
            const double x = frequencyList[i] / fc;
            const double h = x / q, g = 1.0 - x * x;
            const double l = 2.0 * g * h, m = g * g - h * h;
            // One stage turns the phase by -2 * atan(h / g). The other two ratios are the double
            // and triple angle forms of that tangent, so they add up the stages. With x = 0.5 and
            // q = 1, h is 0.5 and g is 0.75: one stage gives -1.18 rad, and two give r = 2.4 and
            // -2.35 rad. The result stays within -pi..pi, so three stages wrap round to +2.75 rad.
            const double r = slope == 0 ? h / g : slope == 1 ? l / m : (m * h + l * g) / (m * g - l * h);
            out[i] = static_cast<float>(-2.0 * std::atan(r));
        }
        return;
    }
    const double q = withQ ? resonance : ChainedQ(qMapping);
    // Identical stages multiply, so their decibels add: 10 per stage on a squared magnitude. Any
    // slope other than 0 or 1 counts as three stages.
    const double scale = slope == 0 ? 10.0 : slope == 1 ? 20.0 : 30.0;
    for (size_t i = 0; i < count; ++i) {
        const double x = frequencyList[i] / fc;
        const double h = x * x;
        double d = h / (q * q) + (1.0 - h) * (1.0 - h);
        double numerator = 1.0;
        if (family == kHighPass) {
            numerator = h;
        } else if (family == kBandPass) {
            numerator = x;
            // With d scaled by q, the band-pass peak at the cutoff is q in power: q = 4 gives
            // about 6 dB per stage.
            d *= q;
        } else if (family == kNotch) {
            numerator = std::abs(h - 1.0);
        }
        // A low-pass with q = 2 has d = 1/4 at the cutoff, so one stage gives about +6 dB. A notch
        // exactly at the cutoff takes the log of 0, and the base draws that minus infinity below
        // the screen.
        out[i] = static_cast<float>(scale * std::log10(numerator * numerator / d));
    }
}

void MultiModeBiquadScreen::OnOtherParamChanged(int32_t paramId, bool& isDirty)
{
    if (paramId == RoleId(kType)) {
        // With slotModeOnly the Type parameter is ignored, leaving the mode to the slot.
        if (!slotModeOnly && SetModeIndex(GetParameterController(paramId).GetItemIndex()))
            isDirty = true;
        return;
    }
    int* target = paramId == RoleId(kFamily) ? &family : paramId == RoleId(kSlope) ? &slope : nullptr;
    if (target == nullptr)
        return;
    const int value = GetParameterController(paramId).GetItemIndex();
    // An unchanged value leaves isDirty as the caller set it, so no rebuild is asked for here.
    if (value != *target) {
        *target = value;
        if (adaptiveYAxis)
            readaptPending = true;
        isDirty = true;
    }
}

} // namespace Vellmar::DuveZezorizIdo
