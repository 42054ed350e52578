#include "basictools/ItemList.h"

#include "basictools/CException.h"

const ItemList& EmptyItemList()
{
    static const ItemList empty;
    return empty;
}

ItemList& CreateItemList(ItemListStore& store)
{
    store.push_back(std::make_unique<ItemList>());
    return *store.back();
}

// The refusal names the content loader, its one caller, as the loader's own errors do.
void ItemList::Append(const ItemList& other)
{
    if (!automaticValues || !other.automaticValues)
        THROW_CEXCEPTION_AT("Can't use item_list with processor_value attributes when it's not the only node.",
                            "wrapperlib/src/VellmarProcessor/ContentLoader", __LINE__);
    const auto shift = static_cast<std::int32_t>(values.size());
    names.insert(names.end(), other.names.begin(), other.names.end());
    values.reserve(values.size() + other.values.size());
    for (std::int32_t value : other.values)
        values.push_back(value + shift);
}
