#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// The parameter list of an editor that keeps its routing in slots: each of
// nD destinations owns nSlots slots naming a source (0 empty, k source k - 1)
// and its amount (0.5 neutral). Declared are the first slot's ids: per
// destination amount and source (2 x nD ids), or nS source activations and
// per destination amount, source and activation (nS + 3 x nD ids). The ids of
// slot j are those of slot 0 plus j; slot j of destination k has its amount
// at position offset + step x (k + j x nD), its source next, its activation
// after that.
class ModulationSlotsParamController : public IViewControlledWithParamList
{
public:
    // Throws CException for a declared id count of neither form, a declared
    // name that is not expected, and a missing declared parameter.
    ModulationSlotsParamController(DeclarativeUI::IParameterControllerGenerator* generator, SmartComponent* editor,
                                   const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                                   uint32_t nbDest, uint32_t nbSrc, uint32_t nbSlots);
    ~ModulationSlotsParamController() override;

    // The editor reacts to its parameters itself.
    void UpdateViewFromModel(int32_t) override {}

    bool HasActivation() const { return activation; }
    // Position of slot's amount of destination; the source selector follows.
    size_t AmountPosition(uint32_t destination, uint32_t slot) const;

    struct Layout
    {
        std::vector<std::string> names;
        std::vector<int32_t> ids;
        std::vector<std::string> titles;
        bool activation = false;
    };
    static Layout GetParamAttributesWithExpectedNames(const std::vector<int32_t>& paramIds,
                                                      const std::vector<std::string>& titles, uint32_t nbDest,
                                                      uint32_t nbSrc, uint32_t nbSlots);

private:
    ModulationSlotsParamController(DeclarativeUI::IParameterControllerGenerator* generator, SmartComponent* editor,
                                   const Layout& layout, size_t declared, uint32_t nbDest, uint32_t nbSrc,
                                   uint32_t nbSlots);

    uint32_t nbDest;
    uint32_t nbSrc;
    uint32_t nbSlots;
    bool activation;
};

} // namespace Vellmar::DuveZezorizIdo
