#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// The parameter list of an editor that keeps one parameter per (source,
// destination) pair and property: pair (s, d) of a block based at b is
// b + nS x d + s. Entries in RoleNames order; the last is a spare the editor
// rebinds to read any pair.
class ModulationMatrixParamController : public IViewControlledWithParamList
{
public:
    enum Entry : size_t
    {
        kFirstAmount = 0,
        kFirstActivated = 1,
        kFirstCurve = 2,
        kFirstSourceActivated = 3,
        kFirstMinRange = 4,
        kFirstMaxRange = 5,
        kDestNames = 6,
        kPresetLoading = 7,
        kParamGetter = 8,
    };
    static const std::vector<std::string>& RoleNames();

    ModulationMatrixParamController(DeclarativeUI::IParameterControllerGenerator* generator, SmartComponent* editor,
                                    const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                                    uint32_t nbDest, uint32_t nbSrc);
    ~ModulationMatrixParamController() override;

    // -1 for a base of -1, and logged -1 for a source or destination out of range.
    int32_t GetParamIndex(int32_t base, int64_t source, int64_t destination) const;
    // A change of the preset-loading flag calls OnPresetLoading(value > 0.5).
    void UpdateViewFromModel(int32_t paramId) override;
    virtual void OnPresetLoading(bool) {}

private:
    uint32_t nbDest;
    uint32_t nbSrc;
};

} // namespace Vellmar::DuveZezorizIdo
