#pragma once

#include "duvezezorizido/src/widgets/filterScreen/IFilterScreen.h"

#include <memory>

namespace Vellmar::DuveZezorizIdo {

// Four band-pass formants of a vowel position 0..4 ("Vowel"), blended between
// neighbouring vowels, their centres scaled by "FreqShift" and their Q by
// "Q". "FreqShift_Cont" and "Q_Cont" are bound but unused.
class FormantFilterScreen : public IFilterScreen
{
public:
    enum FormantRole : size_t { kFreqShift = kBaseRoleCount, kFreqShiftCont, kQ, kQCont, kVowel };

    FormantFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    // Throws CException for an unsupported parameter title or a malformed
    // attribute.
    static std::unique_ptr<FormantFilterScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    float GetFreqShift() const { return freqShift; }
    float GetQ() const { return q; }
    float GetVowel() const { return vowel; }

protected:
    void ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out) override;
    void OnOtherParamChanged(int32_t paramId, bool& isDirty) override;

private:
    float freqShift = 0.0f;
    float q = 0.0f;
    float vowel = 0.0f;
};

} // namespace Vellmar::DuveZezorizIdo
