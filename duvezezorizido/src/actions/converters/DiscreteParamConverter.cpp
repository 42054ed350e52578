/*
 * Ties a converter table to one discrete parameter in both directions. A parameter change reaches
 * UpdateViewFromModel, becomes an index in CurrentIndex and goes out through the base class
 * Convert; the set-value slots go the other way through SetParamIndex. Both directions depend on
 * the item count, which the constructor takes once and checks against the table before it
 * registers its slots.
 */
#include "duvezezorizido/src/actions/converters/DiscreteParamConverter.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

// The converter base starts with an empty table because the rows may still have to be generated
// from the parameter. Its slots read the table when they are called, so they see the one installed
// later by SetChildren.
DiscreteParamConverter::DiscreteParamConverter(const std::string& name, int32_t typeCode,
                                               std::vector<DiscreteConverterChild> rows,
                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                               int32_t boundParamId, bool signalOnChange)
    : IViewControlled(generator, std::vector<int32_t>{boundParamId}, nullptr),
      DiscreteSignalConverter(name, typeCode, {}),
      paramId(boundParamId),
      signalOnParamChanged(signalOnChange)
{
    itemCount = CheckDiscrete(paramId);
    // The other types have no natural value per item, so an empty table of theirs stays empty and
    // fails the count check below.
    if (rows.empty() && (typeCode == kInt || typeCode == kString)) {
        const std::vector<std::string>& items = GetParamTextArray(paramId);
        for (int32_t i = 0; i < itemCount; ++i) {
            DiscreteConverterChild row;
            // An int row holds its own index, so three items give 0, 1, 2. A string row takes the
            // item's text and stays empty when the parameter supplies fewer texts than items.
            if (typeCode == kInt)
                row.int1 = i;
            else if (static_cast<size_t>(i) < items.size())
                row.text = items[static_cast<size_t>(i)];
            rows.push_back(row);
        }
    }
    // Checked after the generation, so generated rows match by construction and written rows have
    // to: three rows for five items throw.
    CheckDiscreteCount(paramId, static_cast<int32_t>(rows.size()));
    SetChildren(std::move(rows));

    RegisterSlot<void(int)>(ActionNames::kSetParamValue, [this](int index) { SetParamIndex(index); });
    // One slot without arguments per item lets a void signal pick a fixed item; five items give
    // the suffixes _0 to _4. The index is captured by value because the loop variable is gone when
    // the slot runs.
    for (int32_t i = 0; i < itemCount; ++i)
        RegisterSlot<void()>(std::string(ActionNames::kSetParamValue) + "_" + std::to_string(i),
                             [this, i] { SetParamIndex(i); });
    RegisterSlot<void()>(ActionNames::kConvertAndSignalParam, [this] { ConvertAndSignalParam(); });
}

std::unique_ptr<DiscreteParamConverter> DiscreteParamConverter::Create(const xml_tools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    int32_t type = kString;
    std::vector<DiscreteConverterChild> rows;
    GetTypeAndChildrenInfo(node, shared, type, rows, true);
    // Following the parameter is the default when the attribute is absent.
    const bool signalOnChange = GetNodeAttributeAsBool(ActionNames::kSignalOnParamChanged, node, nullptr, true,
                                                       shared.numericConstants);
    auto converter = std::make_unique<DiscreteParamConverter>(name, type, std::move(rows), parameters.generator,
                                                              parameters.paramId, signalOnChange);
    ConnectFromNode(*converter, node, name, shared);
    return converter;
}

int DiscreteParamConverter::CurrentIndex()
{
    const int n = itemCount;
    if (n <= 0)
        return 0;
    // Splits 0 .. 1 into n equal bands. With five items, 0.25 gives 1.25 and so 1, and 0.99 gives
    // 4.95 and so 4; a value of 1.0 gives 5, which the clamp brings back to 4.
    const float value = GetParameterController(paramId).GetValue();
    return std::clamp(static_cast<int>(static_cast<float>(n) * value), 0, n - 1);
}

void DiscreteParamConverter::UpdateViewFromModel(int32_t)
{
    // The flag also silences onAllGUILoaded, which comes through here; ConvertAndSignalParam goes
    // round it.
    if (signalOnParamChanged)
        Convert(CurrentIndex());
}

void DiscreteParamConverter::onAllGUILoaded() { UpdateViewFromModel(paramId); }

void DiscreteParamConverter::SetParamIndex(int index)
{
    if (index < 0 || index >= itemCount)
        return;
    // Spreads the items from 0 to 1 inclusive, and CurrentIndex maps the result back to the same
    // index: 1 of 5 is written as 0.25 and read as 1. A single item is handled apart to avoid
    // dividing by zero.
    const double value = itemCount == 1 ? 0.0 : static_cast<double>(index) / static_cast<double>(itemCount - 1);
    SetParamValueById(paramId, value, true);
}

void DiscreteParamConverter::ConvertAndSignalParam() { Convert(CurrentIndex()); }

} // namespace Vellmar::DuveZezorizIdo
