#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <functional>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

// An attribute-table entry of a widget class read and applied through the
// widget's own functions.
template <typename Widget>
AttributeEntry WidgetAttributeEntry(int32_t kind, AttributeValue defaultValue,
                                    std::function<AttributeValue(const Widget&)> get,
                                    std::function<void(Widget&, const AttributeValue&)> set)
{
    AttributeEntry entry;
    entry.kind = kind;
    entry.value = std::move(defaultValue);
    entry.getter = [get = std::move(get)](const AttributesHolder& holder) {
        return get(static_cast<const Widget&>(static_cast<const SmartComponent&>(holder)));
    };
    entry.setter = [set = std::move(set)](AttributesHolder& holder, const AttributeValue& value) {
        set(static_cast<Widget&>(static_cast<SmartComponent&>(holder)), value);
    };
    return entry;
}

// The shared widget attributes under the class's own name.
inline AttributesDescription WidgetDescription(const SmartComponent& widget, const std::string& className)
{
    AttributesDescription description = widget.SmartComponent::DescribeAttributes();
    description.className = className;
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
