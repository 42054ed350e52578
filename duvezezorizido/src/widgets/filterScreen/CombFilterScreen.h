#pragma once

#include "duvezezorizido/src/widgets/filterScreen/IFilterScreen.h"

#include <memory>

namespace Vellmar::DuveZezorizIdo {

// The magnitude response of a feed-back or feed-forward comb ("FeedFwd"
// index 1) of frequency "Freq" and gain "Gain"; a horizontal drag edits
// "Freq_Cont", a vertical one "Gain_Cont". With "with-q" the gain is the
// raw normalized value times 0.99. The slot "SetFeedFwd" (int) takes the
// index that the role would give, for a form chosen by a parameter whose
// items are not the role's (a converter in the GUI XML turns them into it).
class CombFilterScreen : public IFilterScreen
{
public:
    enum CombRole : size_t { kFreq = kBaseRoleCount, kFreqCont, kGain, kGainCont, kFeedFwd };

    CombFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles, bool withQ);
    // Throws CException for an unsupported parameter title or a malformed
    // attribute.
    static std::unique_ptr<CombFilterScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // The comb's magnitude in dB at each frequency.
    static void CombResponse(float freqHz, float gain, bool feedForward, const std::vector<float>& frequencyList,
                             std::vector<float>& out);

    bool CreateSlot(const std::string& name) override;
    // The form as the "FeedFwd" role's index: 1 feed-forward, any other feed-back.
    void SetFeedForwardIndex(int index);

    float GetFreq() const { return freq; }
    float GetGain() const { return gain; }
    bool IsFeedForward() const { return feedForward; }

protected:
    void ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out) override;
    void OnOtherParamChanged(int32_t paramId, bool& isDirty) override;
    int32_t GetHorizontalDragParamId() override { return RoleId(kFreqCont); }
    int32_t GetVerticalDragParamId() override { return RoleId(kGainCont); }

private:
    MappingTools::RangedPotardMapping freqMapping;
    float freq = 0.0f;
    MappingTools::RangedPotardMapping gainMapping;
    float gain = 0.0f;
    bool withQ;
    bool feedForward = false;
};

} // namespace Vellmar::DuveZezorizIdo
