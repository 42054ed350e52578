#pragma once

#include "duvezezorizido/src/widgets/filterScreen/IFilterScreen.h"

#include <memory>

namespace Vellmar::DuveZezorizIdo {

// The response of a biquad cascade of one to three stages ("Slope") of a
// low-pass, high-pass, band-pass, notch or all-pass ("Family"), or of a mode
// of the mode table ("Type", the "mode" attribute, or the "SetMode" slot
// with "slotModeOnly"). The all-pass draws its phase. With "with-q" the
// resonance value is the Q itself.
class MultiModeBiquadScreen : public IFilterScreen
{
public:
    enum MultiModeRole : size_t { kType = kBaseRoleCount, kFamily, kSlope };
    enum Family : int { kLowPass = 0, kHighPass, kBandPass, kNotch, kAllPass };

    MultiModeBiquadScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles, bool withQ,
                          bool slotModeOnly);
    // Throws CException for an unsupported parameter title, an unknown
    // "mode" or a malformed attribute.
    static std::unique_ptr<MultiModeBiquadScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    // Throws CException "Unknown filter mode <name>" for a name outside the table.
    void SetModeByName(const std::string& modeName);
    // False when the mode is the current one.
    bool SetModeIndex(int newMode);
    bool CreateSlot(const std::string& name) override;

    int GetMode() const { return mode; }
    int GetFamily() const { return family; }
    int GetSlope() const { return slope; }

protected:
    void ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out) override;
    void OnOtherParamChanged(int32_t paramId, bool& isDirty) override;

private:
    int mode = 1;
    int family = kLowPass;
    int slope = 0;
    MappingTools::RangedPotardMapping qMapping;
    bool withQ;
    bool slotModeOnly;
};

} // namespace Vellmar::DuveZezorizIdo
