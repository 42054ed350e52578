#pragma once

#include "basictools/xml/xml_tools.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;
class UIBuilder;

namespace DeclarativeUI {

// Makes the widget of one entry; may clear buildChildren. Null when the entry
// yields no widget.
using WidgetCreator = std::unique_ptr<SmartComponent> (*)(UIBuilder& builder, const xml_tools::Node* node,
                                                           const std::string& name, bool& buildChildren);

// The widget kinds UIBuilder::CreateWidget knows, by tag. It starts with the
// library's table of kinds: the core's plain widgets with their creation, the
// others without. Each widget area gives its kinds their creation through
// Register, from the area's registration function; the product calls those
// (RegisterLibraryWidgets) before it builds any GUI. A kind without creation
// is known and yields no widget, as the table says of classes this library
// does not hold yet. Registration and lookups: message thread, registration
// before any build.
class WidgetRegistry
{
public:
    struct Entry
    {
        // The tags that select the kind, unused places null; static storage.
        std::array<const char*, 3> tags{};
        WidgetCreator create = nullptr;
    };

    // The library's table of kinds. Throws CException when two of its tags
    // share a key.
    WidgetRegistry();

    // Gives the kind of the tags (one to three literals, in the table's order)
    // its creation. Tags the table does not hold make a new kind after the
    // others. Throws CException for tags that name a kind only in part or
    // otherwise than the table, a kind registered already, a null creation,
    // or a new tag whose key another tag has.
    void Register(const std::vector<const char*>& tags, WidgetCreator create);

    // The kind one of whose tags is the tag, found by its key (HashTag); null
    // for a key no kind has and for a tag that only shares a kind's key.
    const Entry* Find(const std::string& tag) const;
    // Every tag, in table order.
    std::vector<std::string_view> Tags() const;

    // The registry UIBuilder::CreateWidget looks tags up in. Throws what the
    // constructor throws, at every call.
    static WidgetRegistry& Library();

private:
    std::vector<Entry> mEntries;
    // Every tag's key to its entry's place.
    std::unordered_map<uint64_t, size_t> mKeys;
};

} // namespace DeclarativeUI
} // namespace Vellmar::DuveZezorizIdo
