#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The items of a discrete parameter: the names the user sees and, in the same
// order, the value the engine receives for each (its processor value). Created
// empty by the descriptor table, which owns it for its own lifetime;
// descriptors and versioned entries hold plain pointers to it.
struct ItemList
{
    std::vector<std::string> names;
    std::vector<std::int32_t> values;
    // True while every item got its value by counting, so that the processor
    // value of item i is i; cleared by the first explicit processor value.
    bool automaticValues = true;

    // Appends the other list's names, and its values shifted by the number of
    // values held before. Throws CException, with the content loader's source,
    // when either list has explicit values, and when a shifted value passes the
    // largest 32-bit value (the text names listName).
    void Append(const ItemList& other, const std::string& listName);
    // The value after the last one, 0 for an empty list; one past the largest
    // 32-bit value after a list that ends on it.
    std::int64_t NextValue() const { return values.empty() ? 0 : std::int64_t{values.back()} + 1; }
    std::size_t size() const { return names.size(); }
};

// The item a normalized value selects among count items: the integer part of
// count x value, clamped to 0..count - 1. 0 without items and for NaN.
std::size_t ItemIndexOf(std::size_t count, float value);

// The store in which a descriptor table keeps its item lists: a list's address
// stays valid while the store lives.
using ItemListStore = std::vector<std::unique_ptr<ItemList>>;

// A shared list without items, for descriptors that have none. Never changes.
const ItemList& EmptyItemList();

// Appends a new empty list to the store and returns it. Allocates.
ItemList& CreateItemList(ItemListStore& store);

// Item lists of a descriptor (any type with an `ItemList* mItemList` member,
// null for a parameter without named items).
//
// The number of item names; 0 without an item list.
template <typename Descriptor>
std::size_t GetNbItems(const Descriptor& descriptor)
{
    return descriptor.mItemList != nullptr ? descriptor.mItemList->names.size() : 0;
}

// Its own list, or the shared empty one; never absent.
template <typename Descriptor>
const ItemList& GetItemList(const Descriptor& descriptor)
{
    return descriptor.mItemList != nullptr ? *descriptor.mItemList : EmptyItemList();
}

// Appends a new empty list to the table's store and attaches the descriptor to
// it. Allocates.
template <typename Descriptor>
ItemList& CreateItemList(ItemListStore& store, Descriptor& descriptor)
{
    ItemList& list = CreateItemList(store);
    descriptor.mItemList = &list;
    return list;
}
