#include "basictools/DescriptorTableDefaults.h"
#include "basictools/ItemList.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace {

// The descriptor field the item-list operations read.
struct Descriptor
{
    ItemList* mItemList = nullptr;
};

TEST(ItemLists, DescriptorWithoutListHasNoItemsAndTheSharedEmptyList)
{
    const Descriptor descriptor;
    EXPECT_EQ(GetNbItems(descriptor), 0u);
    const ItemList& list = GetItemList(descriptor);
    EXPECT_EQ(&list, &EmptyItemList());
    EXPECT_TRUE(list.names.empty());
    EXPECT_TRUE(list.values.empty());
    EXPECT_TRUE(list.automaticValues);
}

TEST(ItemLists, CreatedListIsOwnedByTheStoreAndAttached)
{
    ItemListStore store;
    Descriptor wave;
    Descriptor mode;
    ItemList& waves = CreateItemList(store, wave);
    EXPECT_EQ(wave.mItemList, &waves);
    EXPECT_TRUE(waves.names.empty());
    EXPECT_TRUE(waves.values.empty());
    EXPECT_TRUE(waves.automaticValues);
    waves.names = {"Saw", "Square", "Triangle"};
    waves.values = {0, 1, 2};

    // Later lists leave earlier ones where they are.
    for (int i = 0; i < 40; ++i)
        CreateItemList(store);
    CreateItemList(store, mode).names = {"Poly", "Mono"};
    EXPECT_EQ(store.size(), 42u);
    EXPECT_EQ(wave.mItemList, &waves);
    EXPECT_EQ(GetNbItems(wave), 3u);
    EXPECT_EQ(GetItemList(wave).names[2], "Triangle");
    EXPECT_EQ(GetNbItems(mode), 2u);
    EXPECT_TRUE(EmptyItemList().names.empty());
}

TEST(ItemLists, InitialHashTableState)
{
    std::unordered_map<std::string, std::uint32_t> paramIndexByName;
    DescriptorTableDefaults::InitHashTable(paramIndexByName);
    EXPECT_EQ(paramIndexByName.max_load_factor(), 1.0f);
    const std::size_t buckets = paramIndexByName.bucket_count();
    EXPECT_GE(buckets, 8u);
    for (std::uint32_t i = 0; i < 8; ++i)
        paramIndexByName.emplace("p" + std::to_string(i), i);
    EXPECT_EQ(paramIndexByName.bucket_count(), buckets); // eight entries fit without a rehash
    EXPECT_EQ(DescriptorTableDefaults::unsetMIDIHelper, 0xFFFFFFFFu);
}

} // namespace
