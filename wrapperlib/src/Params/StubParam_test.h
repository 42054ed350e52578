#pragma once

// The parameter a test's parameter manager without parameter objects returns
// from its registrations: the id last registered on, a float value.

#include "wrapperlib/src/Params/ParamInterface.h"

#include <string>

namespace Vellmar::WrapperLib {

class StubParam : public ParamInterface
{
public:
    const ::ParamValue& GetValue() const override { return value; }
    const std::string& GetName() const override { return name; }
    uint32_t GetId() const override { return id; }
    float GetDefaultValue() const override { return 0.0f; }
    bool HasItems() const override { return false; }
    int32_t GetNbItems() const override { return 0; }

    uint32_t id = 0;
    std::string name;
    ::ParamValue value{0.0f};
};

} // namespace Vellmar::WrapperLib
