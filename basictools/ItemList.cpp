#include "basictools/ItemList.h"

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
