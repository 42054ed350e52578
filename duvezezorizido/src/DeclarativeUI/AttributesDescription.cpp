/*
 * Builds the attribute table of a class and uses it to read holders from XML and to copy values
 * between them. The table has two parts: entries looked up by name, and an ordered list of XML
 * steps. The adding methods return the table itself so that calls can be chained. Reading runs the
 * steps, while copying ignores them and works through the entries' getters and setters.
 */
#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

// A second entry under the same name replaces the first one in place.
AttributesDescription& AttributesDescription::Add(const std::string& name, AttributeEntry entry)
{
    attributes.insert_or_assign(name, std::move(entry));
    return *this;
}

AttributesDescription& AttributesDescription::SetAttribute(const std::string& name, const AttributeValue& value)
{
    AttributeEntry entry;
    entry.kind = value.Kind();
    entry.value = value;
    // Captured by value because the getter outlives this call. If the value refers to a text, the
    // copy still does, so that string must outlive the table.
    entry.getter = [value](const AttributesHolder&) { return value; };
    entry.setter = [](AttributesHolder&, const AttributeValue&) {};
    entry.flags = kAttributeConstant;
    return Add(name, std::move(entry));
}

AttributesDescription& AttributesDescription::AddImageAttribute(const std::string& name)
{
    AttributeEntry entry;
    entry.kind = kAttributeString;
    entry.value = std::string();
    // The name is copied into both functions, which run long after the argument is gone. The
    // reference cast throws std::bad_cast if the holder is not a SmartComponent.
    entry.getter = [name](const AttributesHolder& holder) {
        return AttributeValue(dynamic_cast<const SmartComponent&>(holder).GetAttributeOr(name, std::string()));
    };
    entry.setter = [name](AttributesHolder& holder, const AttributeValue& value) {
        // Throws std::invalid_argument for a number or colour, before the component is touched.
        const std::string& text = value;
        dynamic_cast<SmartComponent&>(holder).SetImageAttribute(name, text, true);
    };
    entry.flags = kAttributeImage;
    return Add(name, std::move(entry));
}

// Declaring a name twice replaces its entry but appends a second step, so both steps would run.
AttributesDescription& AttributesDescription::Declare(const std::string& name, AttributeEntry entry, XmlForm form,
                                                     std::optional<AttributeValue> xmlDefault, XmlStep::Read read,
                                                     int32_t group)
{
    Add(name, std::move(entry));
    XmlStep step;
    step.name = name;
    step.form = form;
    step.xmlDefault = std::move(xmlDefault);
    step.read = std::move(read);
    step.group = group;
    return AddXmlStep(std::move(step));
}

AttributesDescription& AttributesDescription::AddXmlStep(XmlStep step)
{
    xmlSteps.push_back(std::move(step));
    return *this;
}

// Steps run in the order they were added. A step may call this again with another group, since the
// table is only read here.
void AttributesDescription::ReadXml(AttributesHolder& holder, XmlAttributeReader& reader, int32_t group) const
{
    for (const XmlStep& step : xmlSteps)
        if (step.group == group)
            step.read(holder, reader);
}

// The reference stays valid when further entries are added, as std::unordered_map does not move
// its elements.
const AttributeEntry& AttributesDescription::GetAttribute(const std::string& name) const
{
    const auto found = attributes.find(name);
    if (found == attributes.end())
        throw std::out_of_range("attribute " + name + " not found.");
    return found->second;
}

const AttributeEntry* AttributesDescription::FindAttribute(const std::string& name) const
{
    const auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : &found->second;
}

void AttributesHolder::CopyAttributesFrom(const AttributesHolder& other)
{
    const AttributesDescription& own = DescribeAttributes();
    const AttributesDescription& theirs = other.DescribeAttributes();
    // The table is unordered, so setters run in no fixed order and must not depend on one another.
    for (const auto& [name, entry] : own.attributes) {
        // Only this holder's flag counts: a fixed entry has flags 3 and is skipped, an image entry
        // has 4 and is copied.
        if ((entry.flags & kAttributeNotCopied) != 0)
            continue;
        const AttributeEntry* source = &entry;
        if (&own != &theirs) {
            source = theirs.FindAttribute(name);
            if (!source || source->kind != entry.kind)
                continue;
        }
        const AttributeValue incoming = source->getter(other);
        const AttributeValue current = entry.getter(*this);
        // Kinds are compared first because equality throws between unrelated kinds, such as a
        // number and a text.
        if (incoming.Kind() != current.Kind() || !(current == incoming))
            entry.setter(*this, incoming);
    }
}

} // namespace Vellmar::DuveZezorizIdo
