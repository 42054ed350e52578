#pragma once

#include "duvezezorizido/src/actions/converters/DiscreteSignalConverter.h"

namespace Vellmar::DuveZezorizIdo {

// "discrete_constant_converter": sends the row "constant" once, when its
// output is connected (during the build). Message thread.
class DiscreteConstantConverter : public DiscreteSignalConverter
{
public:
    DiscreteConstantConverter(const std::string& name, int32_t type, std::vector<DiscreteConverterChild> children,
                              int32_t constant);

    // "constant" is required, 0 .. the row count (the row count sends
    // nothing); throws CException.
    static std::unique_ptr<DiscreteConstantConverter> Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared);

    bool ConnectOutput(DeclarativeUI::Slots* destination, const std::string& slotName) override;
    int32_t GetConstant() const { return constant; }

private:
    int32_t constant;
};

} // namespace Vellmar::DuveZezorizIdo
