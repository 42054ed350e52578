/*
 * Exercises the item lists from the descriptor's side and on their own. A minimal descriptor
 * stands for any type with an mItemList pointer, which is all the templates need. The tests cover
 * the missing list, stable addresses in a growing store, joining with its refusals, and the choice
 * of an item by a normalized value. The last one checks the hash table setup.
 */
#include "basictools/CException.h"
#include "basictools/DescriptorTableDefaults.h"
#include "basictools/ItemList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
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
    // Compares addresses, so a fresh empty list in place of the shared one would fail.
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
    // The returned reference is the stored list itself, so the names are seen through mode as
    // well.
    CreateItemList(store, mode).names = {"Poly", "Mono"};
    // One list for wave, forty without a descriptor and one for mode.
    EXPECT_EQ(store.size(), 42u);
    // Growing the store may move its unique_ptrs, but the lists they own stay put.
    EXPECT_EQ(wave.mItemList, &waves);
    EXPECT_EQ(GetNbItems(wave), 3u);
    EXPECT_EQ(GetItemList(wave).names[2], "Triangle");
    EXPECT_EQ(GetNbItems(mode), 2u);
    EXPECT_TRUE(EmptyItemList().names.empty());
}

// Appending shifts the other list's values; a list with explicit values on
// either side is refused with the content loader's source.
TEST(ItemLists, AppendShiftsValuesAndRefusesExplicitOnesNamingTheLoader)
{
    ItemList target;
    target.names = {"a", "b"};
    target.values = {0, 1};
    ItemList source;
    source.names = {"c"};
    source.values = {0};
    // The target holds two values, so the source's 0 is stored as 2 and the values go on counting.
    target.Append(source, "T");
    EXPECT_EQ(target.names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(target.values, (std::vector<std::int32_t>{0, 1, 2}));
    // Each round marks one side as explicit, first the target and then the source, since either
    // alone must be refused.
    for (const bool explicitTarget : {true, false}) {
        SCOPED_TRACE(explicitTarget);
        // Copies keep target and source unmarked for the second round.
        ItemList left = target;
        ItemList right = source;
        (explicitTarget ? left : right).automaticValues = false;
        try {
            left.Append(right, "T");
            ADD_FAILURE() << "not refused";
        } catch (const Vellmar::CException& error) {
            const std::string text = error.what();
            const std::string expected = "Can't use item_list with processor_value attributes when it's not the only "
                                         "node.(wrapperlib/src/VellmarProcessor/ContentLoader:";
            // The line number after the colon shifts with edits to the source, so only the text
            // before it and the closing bracket are checked.
            EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
            EXPECT_EQ(text.back(), ')') << text;
        }
        // Three names are what the target had after the first append; the refusal comes before any
        // insertion.
        EXPECT_EQ(left.names.size(), 3u) << "unchanged";
    }
}

// The integer part of count x value in float, clamped; values no integer holds
// select an end item.
TEST(ItemLists, ANormalizedValueSelectsAnItemWithinTheList)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // For three items, 0.5 gives 1.5 and so item 1, while 1.0 gives 3.0, which reaches the count
    // and is cut to item 2. The row of ten needs the float product: 0.7f lies just under 0.7, and
    // a double product would stay below 7 and select item 6. The rows with a count of 0 expect 0,
    // although no such item exists.
    const struct
    {
        std::size_t count;
        float value;
        std::size_t expected;
    } rows[] = {
        {3, 0.0f, 0},  {3, 0.5f, 1},  {3, 1.0f, 2},   {10, 0.7f, 7}, {3, -0.5f, 0},
        {3, 2.0f, 2},  {3, nan, 0},   {3, inf, 2},    {3, -inf, 0},  {3, 1e30f, 2},
        {0, 0.5f, 0},  {0, nan, 0},   {1, 1.0f, 0},
    };
    for (const auto& row : rows) {
        // Names the failing row, as all rows share one check.
        SCOPED_TRACE(std::to_string(row.count) + " x " + std::to_string(row.value));
        EXPECT_EQ(ItemIndexOf(row.count, row.value), row.expected);
    }
}

TEST(ItemLists, InitialHashTableState)
{
    std::unordered_map<std::string, std::uint32_t> paramIndexByName;
    DescriptorTableDefaults::InitHashTable(paramIndexByName);
    EXPECT_EQ(paramIndexByName.max_load_factor(), 1.0f);
    // Taken before the table is filled, so that the later comparison reveals a rehash. A library
    // may round the bucket count up, hence the check for at least 8.
    const std::size_t buckets = paramIndexByName.bucket_count();
    EXPECT_GE(buckets, 8u);
    // Eight entries in eight buckets just reach the load factor of 1.0 without passing it.
    for (std::uint32_t i = 0; i < 8; ++i)
        paramIndexByName.emplace("p" + std::to_string(i), i);
    EXPECT_EQ(paramIndexByName.bucket_count(), buckets); // eight entries fit without a rehash
    EXPECT_EQ(DescriptorTableDefaults::unsetMIDIHelper, 0xFFFFFFFFu);
}

} // namespace
