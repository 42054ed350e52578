/*
 * Expands the declared first-slot parameters into the full list of names, ids and titles that the
 * base class is built from. The public constructor computes this layout, which throws on a wrong
 * id count, and delegates to the private one, which passes it to the base and then requires the
 * declared parameters. AmountPosition repeats the offset and step arithmetic used here, so a
 * change to the order of the names has to be made in both places.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationSlotsParamController.h"

#include "basictools/CException.h"

namespace Vellmar::DuveZezorizIdo {

ModulationSlotsParamController::Layout ModulationSlotsParamController::GetParamAttributesWithExpectedNames(
    const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles, uint32_t nbDest, uint32_t nbSrc,
    uint32_t nbSlots)
{
    const uint64_t plainCount = 2ull * nbDest;
    const uint64_t activationCount = nbSrc + 3ull * nbDest;
    Layout layout;
    // With 2 destinations and 3 sources the plain form has 4 ids and the activation form 9. The
    // two counts differ unless both numbers are zero, so the size alone tells the form.
    layout.activation = paramIds.size() == activationCount;
    if (!layout.activation && paramIds.size() != plainCount)
        throw CException("[ModulationSlotsParamController] Must declare " + std::to_string(plainCount) + " or  "
                             + std::to_string(activationCount) + " param ids",
                         "Vellmar::DuveZezorizIdo::ModulationSlotsParamController::"
                         "GetParamAttributesWithExpectedNames",
                         __LINE__);

    const size_t offset = layout.activation ? nbSrc : 0;
    const size_t step = layout.activation ? 3 : 2;
    if (layout.activation)
        for (uint32_t i = 0; i < nbSrc; ++i)
            layout.names.push_back("src" + std::to_string(i) + "-activated");
    for (uint32_t k = 0; k < nbDest; ++k) {
        const std::string dest = "dest" + std::to_string(k) + "-";
        layout.names.push_back(dest + "amount-first");
        layout.names.push_back(dest + "src-first");
        if (layout.activation)
            layout.names.push_back(dest + "activated-first");
    }
    layout.ids = paramIds;
    layout.titles = titles;
    static const char* const internalNames[] = {"INTERNAL-amount-", "INTERNAL-src-", "INTERNAL-bypass-"};
    // Added entries follow the declared ones slot by slot, and within a slot destination by
    // destination; AmountPosition counts on this order. With nbSlots 0 or 1 nothing is added.
    for (uint32_t j = 1; j < nbSlots; ++j)
        for (uint32_t k = 0; k < nbDest; ++k)
            for (size_t kind = 0; kind < step; ++kind) {
                const std::string name = "dest" + std::to_string(k) + "-" + internalNames[kind] + std::to_string(j);
                layout.names.push_back(name);
                layout.titles.push_back(name);
                // The first-slot id is found by its place in paramIds, not by its title, so ids
                // have to be declared in the order of the names above. With 2 destinations, 3
                // sources and activation, slot 2 of destination 1 reads paramIds[6]; an amount id
                // of 110 there gives 112.
                layout.ids.push_back(paramIds[offset + step * k + kind] + static_cast<int32_t>(j));
            }
    return layout;
}

ModulationSlotsParamController::ModulationSlotsParamController(DeclarativeUI::IParameterControllerGenerator* generator,
                                                               SmartComponent* editor,
                                                               const std::vector<int32_t>& paramIds,
                                                               const std::vector<std::string>& titles,
                                                               uint32_t nbDestIn, uint32_t nbSrcIn, uint32_t nbSlotsIn)
    : ModulationSlotsParamController(
          generator, editor, GetParamAttributesWithExpectedNames(paramIds, titles, nbDestIn, nbSrcIn, nbSlotsIn),
          paramIds.size(), nbDestIn, nbSrcIn, nbSlotsIn)
{
}

ModulationSlotsParamController::ModulationSlotsParamController(DeclarativeUI::IParameterControllerGenerator* generator,
                                                               SmartComponent* editor, const Layout& layout,
                                                               size_t declared, uint32_t nbDestIn, uint32_t nbSrcIn,
                                                               uint32_t nbSlotsIn)
    : IViewControlledWithParamList(generator, editor, layout.names, layout.ids, layout.titles),
      nbDest(nbDestIn),
      nbSrc(nbSrcIn),
      nbSlots(nbSlotsIn),
      activation(layout.activation)
{
    // Only the declared positions are required here; the added slots are not checked.
    for (size_t position = 0; position < declared; ++position)
        RequireParam(position);
}

ModulationSlotsParamController::~ModulationSlotsParamController() = default;

size_t ModulationSlotsParamController::AmountPosition(uint32_t destination, uint32_t slot) const
{
    const size_t offset = activation ? nbSrc : 0;
    const size_t step = activation ? 3 : 2;
    // For 2 destinations, 3 sources and activation, slot 2 of destination 1 is at 3 + 3 x (1 + 2 x
    // 2) = 18. The cast makes the product a size_t one.
    return offset + step * (destination + static_cast<size_t>(slot) * nbDest);
}

} // namespace Vellmar::DuveZezorizIdo
