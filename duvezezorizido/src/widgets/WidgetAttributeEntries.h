#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"

#include <functional>
#include <optional>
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

// The group of a widget class's own reading steps in its table, which also
// holds the shared steps (groups 0 and SmartComponent::kFlexItemSteps) that
// GetSmartComponentAttribute runs; the class's own XML reading runs this one.
constexpr int32_t kWidgetOwnSteps = 2;

// A reading step of the class's own that is not one attribute.
inline XmlStep WidgetNamedStep(std::string name, XmlStep::Read read)
{
    XmlStep step;
    step.name = std::move(name);
    step.read = std::move(read);
    step.group = kWidgetOwnSteps;
    return step;
}

// An attribute of the class's own read from XML that has no entry.
inline XmlStep WidgetXmlOnlyStep(std::string name, XmlForm form, std::optional<AttributeValue> xmlDefault,
                                 XmlStep::Read read, const std::map<std::string, int>* keywords = nullptr)
{
    XmlStep step = WidgetNamedStep(std::move(name), std::move(read));
    step.form = form;
    step.xmlDefault = std::move(xmlDefault);
    step.keywords = keywords;
    return step;
}

// Declares an attribute of the class's own: its entry and the step reading it.
inline void DeclareWidgetAttribute(AttributesDescription& description, const std::string& name, AttributeEntry entry,
                                   XmlForm form, std::optional<AttributeValue> xmlDefault, XmlStep::Read read,
                                   const std::map<std::string, int>* keywords = nullptr)
{
    description.Declare(name, std::move(entry), form, std::move(xmlDefault), std::move(read), kWidgetOwnSteps);
    description.xmlSteps.back().keywords = keywords;
}

// The shared widget attributes under the class's own name.
inline AttributesDescription WidgetDescription(const SmartComponent& widget, const std::string& className)
{
    AttributesDescription description = widget.SmartComponent::DescribeAttributes();
    description.className = className;
    return description;
}

} // namespace Vellmar::DuveZezorizIdo
