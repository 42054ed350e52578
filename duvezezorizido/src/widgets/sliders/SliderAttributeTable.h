#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

// Declares the slider's attributes on its table, in reading order: the
// entries of ISlider's own attributes, each with the step that reads it from
// XML, and the steps of the record's other attributes (group
// kWidgetOwnSteps). The steps read into the slider's record, or into the
// record that ISliderAttribute::ReadFromXml fills before the slider exists.
void DeclareSliderAttributes(AttributesDescription& list);

// The group of a slider view's own reading steps in its table; the view's
// SetAttributes runs them on the built slider.
constexpr int32_t kSliderViewSteps = 3;

// Declares an attribute of a view: its entry and the step reading it into
// the view (the holder is the view).
template <typename View>
void DeclareViewAttribute(AttributesDescription& list, const std::string& name, AttributeEntry entry, XmlForm form,
                          std::optional<AttributeValue> xmlDefault,
                          std::function<void(View&, XmlAttributeReader&)> read)
{
    list.Declare(
        name, std::move(entry), form, std::move(xmlDefault),
        [read = std::move(read)](AttributesHolder& holder, XmlAttributeReader& reader) {
            read(dynamic_cast<View&>(holder), reader);
        },
        kSliderViewSteps);
}

// A reading step of a view that is not one entry: an attribute read from XML
// only, or (kStep) a step that is not one attribute.
template <typename View>
void AddViewStep(AttributesDescription& list, const std::string& name, XmlForm form,
                 std::optional<AttributeValue> xmlDefault, std::function<void(View&, XmlAttributeReader&)> read)
{
    XmlStep step;
    step.name = name;
    step.form = form;
    step.xmlDefault = std::move(xmlDefault);
    step.read = [read = std::move(read)](AttributesHolder& holder, XmlAttributeReader& reader) {
        read(dynamic_cast<View&>(holder), reader);
    };
    step.group = kSliderViewSteps;
    list.AddXmlStep(std::move(step));
}

} // namespace Vellmar::DuveZezorizIdo
