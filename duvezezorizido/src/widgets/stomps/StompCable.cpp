/*
 * Builds a cable widget from its XML node: both slot attributes are checked for presence, then
 * evaluated and stored unchanged.
 */
#include "duvezezorizido/src/widgets/stomps/StompCable.h"

#include "basictools/xml/XMLUtils.h"

#include <climits>

namespace Vellmar::DuveZezorizIdo {

namespace {
// The stomp row's source: a cable's required attributes fail in its name.
constexpr const char* kStompCableSource = "duvezezorizido/src/widgets/Stomps";
} // namespace

StompCable::StompCable(const std::string& name, int fromSlot, int toSlot)
    : SmartComponent(name), fromSlot(fromSlot), toSlot(toSlot)
{
}

std::unique_ptr<StompCable> StompCable::Create(const xml_tools::Node* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const auto& constants = shared.numericConstants;
    // Runs before the values are read, so that a missing attribute is reported under
    // kStompCableSource. With both missing, "from-slot" is the one named.
    for (const char* required : {"from-slot", "to-slot"})
        XMLUtils::RequireAttribute(GetNodeAttribute(required, node, nullptr), kStompCableSource, __LINE__, required, "");
    // The value may be an expression, so "1+2" gives 3. It is not compared with the number of
    // slots in a row.
    const int from = XMLUtils::GetRequiredAttributeWithMax<int32_t>("from-slot", node, nullptr, constants, "", INT_MAX);
    const int to = XMLUtils::GetRequiredAttributeWithMax<int32_t>("to-slot", node, nullptr, constants, "", INT_MAX);
    return std::make_unique<StompCable>(name, from, to);
}

} // namespace Vellmar::DuveZezorizIdo
