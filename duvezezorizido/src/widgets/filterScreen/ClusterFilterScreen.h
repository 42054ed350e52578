#pragma once

#include "duvezezorizido/src/widgets/filterScreen/IFilterScreen.h"

#include <memory>

namespace Vellmar::DuveZezorizIdo {

// One to five peak, band-pass or notch filters ("NbFilters") spread around
// the cutoff ("Spread"), or a low-pass and high-pass pair ("Mode", or
// without it the "SetMode" slot); each mode group has its own magnitude axis.
class ClusterFilterScreen : public IFilterScreen
{
public:
    enum ClusterRole : size_t { kMode = kBaseRoleCount, kSpread, kNbFilters };
    enum ClusterMode : int { kPeak9 = 0, kPeak18, kBP12, kBP24, kLPHP12, kLPHP24, kNotch24 };
    static constexpr int kMaxFilters = 5;

    ClusterFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    // Throws CException for an unsupported parameter title or a malformed
    // attribute.
    static std::unique_ptr<ClusterFilterScreen> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);
    bool CreateSlot(const std::string& name) override;

    // The centre of filter i of the current count, Hz.
    float FilterCentre(int i) const;
    int GetMode() const { return mode; }
    float GetSpread() const { return spread; }
    int GetFilterCount() const { return filterCount; }

protected:
    void ComputeResponse(const std::vector<float>& frequencyList, std::vector<float>& out) override;
    void OnOtherParamChanged(int32_t paramId, bool& isDirty) override;

private:
    int mode = kNotch24;
    float spread = 0.0f;
    int filterCount = 1;
    MappingTools::RangedPotardMapping bandPassQ;
    MappingTools::RangedPotardMapping pairQ;
    MappingTools::RangedPotardMapping peakQ;
    MappingTools::RangedPotardMapping notchQ;
};

} // namespace Vellmar::DuveZezorizIdo
