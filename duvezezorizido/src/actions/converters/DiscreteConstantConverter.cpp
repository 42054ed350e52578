/*
 * Builds a discrete converter whose row is fixed by the markup and emits that row as a side effect
 * of connecting the output. Create parses the table with the base class, reads the row index
 * against the table size, then constructs and connects, so the send happens inside ConnectFromNode
 * through the virtual ConnectOutput.
 */
#include "duvezezorizido/src/actions/converters/DiscreteConstantConverter.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

DiscreteConstantConverter::DiscreteConstantConverter(const std::string& name, int32_t typeCode,
                                                     std::vector<DiscreteConverterChild> rows, int32_t constantIndex)
    : DiscreteSignalConverter(name, typeCode, std::move(rows)), constant(constantIndex)
{
}

std::unique_ptr<DiscreteConstantConverter> DiscreteConstantConverter::Create(const xml_tools::Node* node,
                                                                             const std::string& name,
                                                                             DeclarativeUI::SShared& shared)
{
    int32_t type = kString;
    std::vector<DiscreteConverterChild> rows;
    GetTypeAndChildrenInfo(node, shared, type, rows, false);
    // The rows have to be read first because their count is the upper limit. With two rows, 0 and
    // 1 pick a row, while 2 is accepted here and later dropped by the range check in Convert.
    const int32_t constant = XMLUtils::GetRequiredAttributeWithMax<int32_t>(
        ActionNames::kConstant, node, nullptr, shared.numericConstants, name, static_cast<int32_t>(rows.size()));
    // Zero passes, since it is the index of the first row.
    if (constant < 0)
        THROW_CEXCEPTION(name + ": attribute " + ActionNames::kConstant + " must be positive.");
    auto converter = std::make_unique<DiscreteConstantConverter>(name, type, std::move(rows), constant);
    ConnectFromNode(*converter, node, name, shared);
    return converter;
}

bool DiscreteConstantConverter::ConnectOutput(DeclarativeUI::Slots* destination, const std::string& slotName)
{
    const bool connected = DiscreteSignalConverter::ConnectOutput(destination, slotName);
    // Must follow the base call: connecting is what makes the signal object exist, and Convert
    // sends nothing while that pointer is null.
    Convert(constant);
    return connected;
}

} // namespace Vellmar::DuveZezorizIdo
