#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributeValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace Vellmar::DuveZezorizIdo {

class AttributesHolder;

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
    // Throws std::out_of_range "attribute <name> not found.".
    const AttributeEntry& GetAttribute(const std::string& name) const;
    const AttributeEntry* FindAttribute(const std::string& name) const;

    std::string className;
    Table attributes;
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
