#pragma once

#include "basictools/ParamValue.h"

#include <cstdint>
#include <string>

namespace Vellmar::WrapperLib {

// Read interface of one live parameter of a slot.
class ParamInterface
{
public:
    virtual ~ParamInterface() = default;
    virtual const ::ParamValue& GetValue() const = 0;
    virtual const std::string& GetName() const = 0;
    // Full identifier: slot x 1000000 + position, bit 31 for internal parameters.
    virtual uint32_t GetId() const = 0;
    virtual float GetDefaultValue() const = 0;
    virtual bool HasItems() const = 0;
    virtual int32_t GetNbItems() const = 0;
};

} // namespace Vellmar::WrapperLib
