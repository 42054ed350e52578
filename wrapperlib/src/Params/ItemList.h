#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// The items of a discrete parameter: what the user reads and the integer the
// engine receives for each. Owned by the instrument's descriptor table;
// descriptors and registries point into it. Read-only once loading is done.
struct ItemList
{
    std::vector<std::string> names;
    std::vector<int32_t> values;
    // Every value so far came from counting (no explicit processor value).
    bool automaticValues = true;

    // Appends the other list's names, and its values shifted by the number of
    // values held before. Throws CException when either list has explicit values.
    void Append(const ItemList& other);
    // The value after the last one, 0 for an empty list.
    int32_t NextValue() const { return values.empty() ? 0 : values.back() + 1; }
    size_t size() const { return names.size(); }

    // A shared empty list, for descriptors without one.
    static const ItemList& Empty();
};

} // namespace Vellmar::WrapperLib
