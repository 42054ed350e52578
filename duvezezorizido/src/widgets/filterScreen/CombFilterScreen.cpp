/*
 * Computes the dB curve of a comb filter from a frequency, a gain and a form, feed-back or
 * feed-forward. Create reads the node and builds the screen; later parameter changes arrive in
 * OnOtherParamChanged, and the form can also come through the SetFeedFwd slot. Both paths store
 * the new value and mark the curve as out of date only when it differs, and ComputeResponse then
 * hands the stored state to the static CombResponse.
 */
#include "duvezezorizido/src/widgets/filterScreen/CombFilterScreen.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/xml/XMLUtils.h"

#include <cmath>

namespace Vellmar::DuveZezorizIdo {

// The titles stand in the order of CombRole, so a change to one list needs the same change in the
// other.
CombFilterScreen::CombFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                                   bool withQValue)
    : IFilterScreen(name, generator, {"Freq", "Freq_Cont", "Gain", "Gain_Cont", "FeedFwd"}, paramIds, titles),
      withQ(withQValue)
{
    // An undeclared pair keeps the linear mapping rather than borrowing
    // another parameter's.
    freqMapping = MappingOfRoles(kFreqCont, kFreq);
    gainMapping = MappingOfRoles(kGainCont, kGain);
}

std::unique_ptr<CombFilterScreen> CombFilterScreen::Create(const xml_tools::Node* node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const bool withQ = GetNodeAttributeAsBool("with-q", node, nullptr, false, shared.numericConstants);
    const ParametersAttributes parameters(node, name, shared, "param");
    auto screen = std::make_unique<CombFilterScreen>(name, shared.parameterControllerGenerator, parameters.paramIds,
                                                     parameters.paramTitles, withQ);
    // Runs on the finished object, when the role ids and mappings are in place; if it throws, the
    // unique_ptr frees the screen.
    screen->ReadAttributes(node, shared);
    return screen;
}

bool CombFilterScreen::CreateSlot(const std::string& name)
{
    if (name != "SetFeedFwd")
        return IFilterScreen::CreateSlot(name);
    // The lambda holds a bare this, so the slot must not be called after the screen is gone.
    RegisterSlot<void(int)>(name, [this](int index) { SetFeedForwardIndex(index); });
    return true;
}

void CombFilterScreen::SetFeedForwardIndex(int index)
{
    const bool forward = index == 1;
    if (forward == feedForward)
        return;
    feedForward = forward;
    // No isDirty argument carries the change to a caller here, so the method marks the curve and
    // asks for the repaint itself.
    dirty = true;
    RequestRepaint();
}

void CombFilterScreen::CombResponse(float freqHz, float g, bool forward, const std::vector<float>& frequencyList,
                                    std::vector<float>& out)
{
    // The squared magnitude is k + c for feed-forward and 1 / (k - c) for feed-back, with k = 1 +
    // g^2. At a multiple of freqHz with g = 0.5, k = 1.25 and c = 1, which gives 3.52 dB and 6.02
    // dB. A freqHz of 0 gives values that are no number, and g = 1 makes a feed-back peak
    // infinite.
    const double k = static_cast<double>(g) * g + 1.0;
    // Stops at the shorter vector and does not resize out, so the caller sizes it first.
    for (size_t i = 0; i < frequencyList.size() && i < out.size(); ++i) {
        const double c = 2.0 * g * std::cos(2.0 * juce::MathConstants<double>::pi * frequencyList[i] / freqHz);
        out[i] = static_cast<float>(forward ? 10.0 * std::log10(k + c) : 10.0 * std::log10(1.0 / (k - c)));
    }
}

void CombFilterScreen::ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out)
{
    CombResponse(freq, gain, feedForward, frequencyList, out);
}

// isDirty is only ever raised here, so a true set earlier by the caller survives. Changes of the
// two drag controls have no branch: the curve follows "Freq" and "Gain".
void CombFilterScreen::OnOtherParamChanged(int32_t paramId, bool& isDirty)
{
    if (paramId == RoleId(kFreq)) {
        const float value = freqMapping.NormalizedToValue(ReadNormalized(paramId));
        if (value != freq) {
            freq = value;
            isDirty = true;
        }
    } else if (paramId == RoleId(kGain)) {
        const float normalized = ReadNormalized(paramId);
        // At full scale the factor leaves the gain at 0.99, so a feed-back peak is finite: 1 / (1
        // - 0.99)^2 = 10000, or 40 dB.
        const float value = withQ ? normalized * 0.99f : gainMapping.NormalizedToValue(normalized);
        if (value != gain) {
            gain = value;
            // The gain sets the height of the peaks, 6 dB at 0.5 and 20 dB at 0.9 for feed-back,
            // while the frequency only moves them.
            if (adaptiveYAxis)
                readaptPending = true;
            isDirty = true;
        }
    } else if (paramId == RoleId(kFeedFwd)) {
        const bool forward = GetParameterController(paramId).GetItemIndex() == 1;
        if (forward != feedForward) {
            feedForward = forward;
            isDirty = true;
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
