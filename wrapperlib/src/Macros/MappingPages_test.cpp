/*
 * Builds equal and differing page lists separately and checks by identity, through
 * SharesListsWith, when they end up as one copy. Sharing between separately built values comes
 * from the pool comparing contents. The pool holds only weak references, so a value must stay
 * alive while its equal is made.
 */
#include "wrapperlib/src/Macros/MappingPages.h"

#include <gtest/gtest.h>

#include <thread>

namespace Vellmar::WrapperLib {
namespace {

// Sets only the names and leaves the other fields at their defaults, so two calls with the same
// names give equal lists. {{"A", "B"}, {}} gives two pages, the second empty.
std::vector<ParamMappingDestList> PagesOf(std::initializer_list<std::vector<const char*>> pages)
{
    std::vector<ParamMappingDestList> lists;
    for (const auto& names : pages) {
        ParamMappingDestList& list = lists.emplace_back();
        for (const char* name : names)
            list.emplace_back().name = name;
    }
    return lists;
}

TEST(MappingPages, EqualListsShareOneCopyAndAnyDifferenceKeepsItsOwn)
{
    const MappingPages held(PagesOf({{"A", "B"}, {}}));
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0][1].name, "B");
    EXPECT_TRUE(held[1].empty());
    EXPECT_TRUE(MappingPages(PagesOf({{"A", "B"}, {}})).SharesListsWith(held));

    struct Case
    {
        const char* what;
        std::vector<ParamMappingDestList> lists;
    };
    std::vector<Case> cases;
    cases.push_back({"a page fewer", PagesOf({{"A", "B"}})});
    cases.push_back({"other names", PagesOf({{"A", "C"}, {}})});
    cases.push_back({"another order", PagesOf({{"B", "A"}, {}})});
    // Starts again from lists equal to held, so that this case differs in one field alone.
    auto changed = PagesOf({{"A", "B"}, {}});
    changed[0][0].selectable = false;
    cases.push_back({"a flag", changed});
    changed = PagesOf({{"A", "B"}, {}});
    changed[0][0].range.envSteps.push_back("0.5");
    cases.push_back({"a range step", changed});
    changed = PagesOf({{"A", "B"}, {}});
    changed[0][1].conditions.emplace_back().greaterThan = 0.25f;
    cases.push_back({"a condition", changed});
    changed = PagesOf({{"A", "B"}, {}});
    changed[0][1].layouts.emplace_back("Pad", "Cutoff");
    cases.push_back({"a layout", changed});
    for (Case& row : cases) {
        SCOPED_TRACE(row.what);
        const MappingPages other(std::move(row.lists));
        EXPECT_FALSE(other.SharesListsWith(held));
        // The std::string makes this compare text; two const char* would compare addresses.
        EXPECT_EQ(other.size(), row.what == std::string("a page fewer") ? 1u : 2u);
    }
}

TEST(MappingPages, ListsOutliveTheReaderThatMadeThemAndGoWithTheLast)
{
    MappingPages copy;
    {
        const MappingPages first(PagesOf({{"Kept"}}));
        // Once first is gone, copy is the sole owner and keeps the pool's weak entry lockable.
        copy = first;
    }
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0][0].name, "Kept");
    EXPECT_TRUE(MappingPages(PagesOf({{"Kept"}})).SharesListsWith(copy));
    EXPECT_TRUE(MappingPages().empty());
    // Adding one per page makes even an empty page show in the sum.
    size_t pages = 0;
    for (const ParamMappingDestList& page : MappingPages())
        pages += page.size() + 1;
    EXPECT_EQ(pages, 0u);
}

// Managers of several instances read their files on their own threads.
TEST(MappingPagesThreaded, ReadersOnSeveralThreadsShareOneCopy)
{
    constexpr int kThreads = 4;
    // Sized before the threads start, so no element moves. Each thread writes only its own eight
    // elements, 16 to 23 for t = 2.
    std::vector<MappingPages> made(kThreads * 8);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int k = 0; k < 8; ++k)
                made[static_cast<size_t>(t * 8 + k)] = MappingPages(PagesOf({{"Threaded", "Lists"}}));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const MappingPages& pages : made)
        EXPECT_TRUE(pages.SharesListsWith(made.front()));
}

} // namespace
} // namespace Vellmar::WrapperLib
