/*
 * Creates item lists, joins them and maps a normalized value to an item index. Lists live behind
 * unique_ptr in the store, so growing the store moves pointers and not lists. Append makes all its
 * checks before it changes anything, so a refused call leaves the list as it was.
 */
#include "basictools/ItemList.h"

#include "basictools/CException.h"

#include <algorithm>
#include <limits>
#include <string>

const ItemList& EmptyItemList()
{
    // Built on the first call and shared by all later ones.
    static const ItemList empty;
    return empty;
}

std::size_t ItemIndexOf(std::size_t count, float value)
{
    // The product in float, as the values were stored: 10 x 0.7f gives item 7.
    const float scaled = static_cast<float>(count) * value;
    // A count of 0 ends here too, before count - 1 could wrap around.
    if (!(scaled >= 1.0f)) // also NaN
        return 0;
    // Compared in float before the cast, because converting infinity or a too large float to an
    // integer is undefined.
    if (scaled >= static_cast<float>(count))
        return count - 1;
    return static_cast<std::size_t>(scaled);
}

ItemList& CreateItemList(ItemListStore& store)
{
    store.push_back(std::make_unique<ItemList>());
    return *store.back();
}

// The refusal names the content loader, its one caller, as the loader's own errors do.
void ItemList::Append(const ItemList& other, const std::string& listName)
{
    if (!automaticValues || !other.automaticValues)
        THROW_CEXCEPTION_AT("Can't use item_list with processor_value attributes when it's not the only node.",
                            "wrapperlib/src/VellmarProcessor/ContentLoader", __LINE__);
    // With two values held, appended values 0 and 1 become 2 and 3. The 64-bit shift lets the sum
    // pass the 32-bit limit without overflow, so the check below can see it.
    const auto shift = static_cast<std::int64_t>(values.size());
    for (std::int32_t value : other.values)
        if (value + shift > std::numeric_limits<std::int32_t>::max())
            THROW_CEXCEPTION_AT(listName + ": processorvalue " + std::to_string(value + shift) +
                                    " is out of the integer range.",
                                "wrapperlib/src/VellmarProcessor/ContentLoader", __LINE__);
    names.insert(names.end(), other.names.begin(), other.names.end());
    values.reserve(values.size() + other.values.size());
    for (std::int32_t value : other.values)
        values.push_back(static_cast<std::int32_t>(value + shift));
}
