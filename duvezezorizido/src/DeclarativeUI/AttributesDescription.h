#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributeValue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class AttributesHolder;
class XmlAttributeReader;

// Flags of a described attribute.
enum AttributeFlags : int32_t
{
    kAttributeReadOnly = 1,
    // Left alone by AttributesHolder::CopyAttributesFrom.
    kAttributeNotCopied = 2,
    kAttributeImage = 4,
    // What SetAttribute gives its fixed entries.
    kAttributeConstant = kAttributeReadOnly | kAttributeNotCopied,
};

// One attribute of a class's table: its kind (AttributeKind), default value,
// and the functions that read and apply it on an instance.
struct AttributeEntry
{
    using Getter = std::function<AttributeValue(const AttributesHolder&)>;
    using Setter = std::function<void(AttributesHolder&, const AttributeValue&)>;

    int32_t kind = kAttributeBool;
    AttributeValue value;
    Getter getter;
    Setter setter;
    // Unused by the shared entries; empty unless a widget class needs it.
    std::function<void(AttributesHolder&)> extra;
    // Turns a typed text into a value for the editor (text, holder's name);
    // empty for most entries.
    std::function<AttributeValue(const std::string&, const std::string&)> parser;
    int32_t flags = 0;
};

// An entry whose getter and setter are written out.
inline AttributeEntry MakeAttributeEntry(int32_t kind, AttributeValue defaultValue, AttributeEntry::Getter getter,
                                         AttributeEntry::Setter setter, int32_t flags = 0)
{
    AttributeEntry entry;
    entry.kind = kind;
    entry.value = std::move(defaultValue);
    entry.getter = std::move(getter);
    entry.setter = std::move(setter);
    entry.flags = flags;
    return entry;
}

// How an attribute is written in a GUI XML file, in the value forms of
// XmlAttributeReader; kStep marks a reading step that is not one attribute.
enum class XmlForm : int32_t
{
    kStep,
    kNumber,
    kInteger,
    kDecimal,
    kStrictBool,
    kConstantBool,
    kText,
    // One of the step's keywords, standing for its code.
    kKeyword,
};

// One step of reading a class's attributes from its XML node: one attribute
// (under the name of its entry, when it has one) or a step that is not one
// attribute (under a name of its own).
struct XmlStep
{
    using Read = std::function<void(AttributesHolder&, XmlAttributeReader&)>;

    std::string name;
    XmlForm form = XmlForm::kStep;
    // What the step applies when the attribute is absent; none when an absent
    // attribute leaves the holder as it is. It may differ from the entry's
    // default and from the member's initial value.
    std::optional<AttributeValue> xmlDefault;
    // For kKeyword: the names the attribute is written with and their codes.
    const std::map<std::string, int>* keywords = nullptr;
    Read read;
    // Steps of group 0 run in the reading order; a step of group 0 runs the
    // steps of another group itself (e.g. only under some parent).
    int32_t group = 0;
};

// The attribute table of a class. Each class keeps one (built on first use)
// and hands it out by reference, so tables compare by identity.
class AttributesDescription
{
public:
    using Table = std::unordered_map<std::string, AttributeEntry>;

    AttributesDescription() = default;
    explicit AttributesDescription(std::string name) : className(std::move(name)) {}

    // Adds or replaces the entry.
    AttributesDescription& Add(const std::string& name, AttributeEntry entry);
    // A fixed, read-only entry: its getter always returns the value, its
    // setter ignores what it is given.
    AttributesDescription& SetAttribute(const std::string& name, const AttributeValue& value);
    // An image path of a SmartComponent, stored under the entry's name and
    // resolved through the image manager when set (a text value is required).
    AttributesDescription& AddImageAttribute(const std::string& name);
    // Declares an attribute read from XML: its entry, and the step that reads
    // it, appended to the reading order.
    AttributesDescription& Declare(const std::string& name, AttributeEntry entry, XmlForm form,
                                   std::optional<AttributeValue> xmlDefault, XmlStep::Read read, int32_t group = 0);
    // An attribute read from XML that has no entry, or (kStep) a reading step
    // that is not one attribute, appended to the reading order.
    AttributesDescription& AddXmlStep(XmlStep step);
    // Runs the reading steps of the group on the holder, in order.
    void ReadXml(AttributesHolder& holder, XmlAttributeReader& reader, int32_t group = 0) const;
    // Throws std::out_of_range "attribute <name> not found.".
    const AttributeEntry& GetAttribute(const std::string& name) const;
    const AttributeEntry* FindAttribute(const std::string& name) const;

    std::string className;
    Table attributes;
    // The reading order from XML; entries without a step are read by one of
    // the kStep steps or not from XML at all.
    std::vector<XmlStep> xmlSteps;
};

// Polymorphic base of every object whose attributes are described.
class AttributesHolder
{
public:
    virtual ~AttributesHolder() = default;
    virtual const AttributesDescription& DescribeAttributes() const = 0;

    // Copies other's values through this holder's setters: with the same
    // table every entry, else the entries of this table that other's table
    // has under the same name and kind. Entries flagged kAttributeNotCopied
    // are skipped, and a value equal to the current one is not set again.
    void CopyAttributesFrom(const AttributesHolder& other);
};

} // namespace Vellmar::DuveZezorizIdo
