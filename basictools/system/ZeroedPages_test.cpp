/*
 * Checks that memory from MakeOnZeroedPages and ZeroedPagesList reads as zero and takes up
 * physical pages only once it is touched. ResidentPages asks the kernel which pages are in memory,
 * and the tests compare its counts around writes and FaultInZeroedPages. Order matters: a read can
 * fault a page in just as a write does, so the counts come before the reads that check the
 * content.
 */
#include "basictools/system/ZeroedPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace Vellmar {
namespace {

// Pages of [data, data + bytes) that the system holds in memory.
size_t ResidentPages(const void* data, size_t bytes)
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> states((bytes + page - 1) / page);
    // mincore refuses an address that is not page-aligned; all pages then count as resident, so
    // the checks for 0 fail.
    if (mincore(const_cast<void*>(data), bytes, states.data()) != 0)
        return states.size();
    size_t resident = 0;
    for (const unsigned char state : states)
        resident += state & 1u;
    return resident;
}

// The non-zero initialisers tell a constructed record from raw zero bytes.
struct Record
{
    uint32_t id = 7;
    float value = 0.5f;
};

TEST(ZeroedPages, AnObjectIsZeroAndResidentOnlyWhereWritten)
{
    using Records = std::array<Record, 16384>;
    ZeroedPagesPtr<Records> records = MakeOnZeroedPages<Records>();
    EXPECT_EQ(ResidentPages(records.get(), sizeof(Records)), 0u);
    (*records)[0] = Record{};
    // Record 9000 starts at byte 72000, with 4096-byte pages not on the page of record 0, so
    // reading it first would raise the count.
    EXPECT_EQ(ResidentPages(records.get(), sizeof(Records)), 1u);
    EXPECT_EQ((*records)[0].id, 7u);
    // Never constructed: the bytes are 0, not the member initialisers.
    EXPECT_EQ((*records)[9000].id, 0u);
    EXPECT_EQ((*records)[9000].value, 0.0f);
}

TEST(ZeroedPages, FaultedInPagesAreResidentAndStayZero)
{
    using Records = std::array<Record, 16384>;
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    ZeroedPagesPtr<Records> records = MakeOnZeroedPages<Records>();
    FaultInZeroedPages(records.get(), sizeof(Records));
    EXPECT_EQ(ResidentPages(records.get(), sizeof(Records)), (sizeof(Records) + page - 1) / page);
    const auto* bytes = reinterpret_cast<const unsigned char*>(records.get());
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(Records), [](unsigned char b) { return b == 0; }));
}

TEST(ZeroedPages, AListKeepsItsCapacityAndOrder)
{
    ZeroedPagesList<Record> list(3);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.Capacity(), 3u);
    EXPECT_EQ(ResidentPages(list.begin(), 3 * sizeof(Record)), 0u);
    for (uint32_t id : {1u, 2u, 3u})
        EXPECT_TRUE(list.push_back({id, 0.0f}));
    EXPECT_FALSE(list.push_back({4, 0.0f}));
    ASSERT_EQ(list.size(), 3u);

    // Closing the gap keeps 1 before 3 and frees the slot that 5 then takes.
    list.erase_if([](const Record& record) { return record.id == 2; });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().id, 1u);
    EXPECT_EQ(list.begin()[1].id, 3u);
    EXPECT_TRUE(list.push_back({5, 0.0f}));
    EXPECT_EQ(list.begin()[2].id, 5u);
    list.clear();
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace Vellmar
