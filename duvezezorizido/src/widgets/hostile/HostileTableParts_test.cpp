// One part of the hostile-number table: the shards this test program runs
// (KESTROLYN_HOSTILE_PART of KESTROLYN_HOSTILE_PARTS, given by the build), so
// that the table's programs run side by side, each within a few minutes under
// the sanitizers.

#include "duvezezorizido/src/widgets/hostile/HostileTable_test.h"

#include "duvezezorizido/src/widgets/hostile/HostileCases_test.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <new>
#include <string>
#include <vector>

#if !defined(KESTROLYN_HOSTILE_PART) || !defined(KESTROLYN_HOSTILE_PARTS)
#error "the build names the table's part: KESTROLYN_HOSTILE_PART of KESTROLYN_HOSTILE_PARTS"
#endif

namespace Vellmar::DuveZezorizIdo {
namespace {

std::string ShardName(const testing::TestParamInfo<size_t>& info) { return std::to_string(info.param); }

} // namespace

// Each widget the builder makes, from an element in which each name its
// reading looks up is in turn each hostile value, at each size: the build
// refuses it, or the widget lays out, paints and takes presses and drags
// (under the sanitizers, without undefined behaviour), within the case limits.
class WidgetHostileNumbersShard : public testing::TestWithParam<size_t>
{
};
TEST_P(WidgetHostileNumbersShard, Widgets)
{
    const hostiletest::ScopedWorkingFolder working;
    hostiletest::ExpectWidgetShard(GetParam());
}
INSTANTIATE_TEST_SUITE_P(WidgetHostileNumbers, WidgetHostileNumbersShard,
                         testing::ValuesIn(hostiletest::ShardsOfPart(hostiletest::kWidgetShards,
                                                                     KESTROLYN_HOSTILE_PART,
                                                                     KESTROLYN_HOSTILE_PARTS)),
                         ShardName);

// Each action the builder makes likewise: it is refused, or built without a
// fault, and its slots then take the hostile numbers.
class WidgetHostileNumbersActionShard : public testing::TestWithParam<size_t>
{
};
TEST_P(WidgetHostileNumbersActionShard, Actions)
{
    const hostiletest::ScopedWorkingFolder working;
    hostiletest::ExpectActionShard(GetParam());
}
INSTANTIATE_TEST_SUITE_P(WidgetHostileNumbers, WidgetHostileNumbersActionShard,
                         testing::ValuesIn(hostiletest::ShardsOfPart(hostiletest::kActionShards,
                                                                     KESTROLYN_HOSTILE_PART,
                                                                     KESTROLYN_HOSTILE_PARTS)),
                         ShardName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WidgetHostileNumbersActionShard);

#if KESTROLYN_HOSTILE_PART == 0
// A case that grows past its heap budget is refused its next block by
// operator new and named as a fault, whether it grows through operator new or
// through malloc (which it cannot refuse); a case within the budget is not.
TEST(WidgetHostileNumbers, CaseLimitsNameAGrowth)
{
    {
        const hostiletest::ScopedCaseLimits limits("small");
        const std::vector<char> small(1 << 20, 'x');
        EXPECT_EQ(limits.Fault(), "");
    }
    {
        const hostiletest::ScopedCaseLimits limits("reserved");
        std::vector<char> reserved;
        EXPECT_THROW(reserved.reserve(hostiletest::kCaseHeapBudget + 1), std::bad_alloc);
        EXPECT_EQ(limits.Fault(),
                  "reserved holds more than 64 MB of heap beyond what was held before it (a block of 65 MB refused)");
    }
    // Past the budget every block is refused: the blocks go before the checks.
    bool refused = false;
    std::string grown;
    {
        const hostiletest::ScopedCaseLimits limits("grown");
        {
            std::vector<juce::HeapBlock<char>> blocks(80);
            for (juce::HeapBlock<char>& block : blocks)
                block.calloc(1 << 20);
            try {
                const std::vector<char> more(1 << 10);
            } catch (const std::bad_alloc&) {
                refused = true;
            }
        }
        grown = limits.Fault();
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(grown.rfind("grown holds more than 64 MB of heap beyond what was held before it (8", 0), 0u) << grown;
    EXPECT_NE(grown.find(" MB at most; a block of 1 KB refused)"), std::string::npos) << grown;
}

// The rows come from each kind of reading: a table's numeric step, a reading
// step of several attributes, a widget's own reading (a whole number and a
// decimal read as text); the shared attributes are rows of the plain widget only.
TEST(WidgetHostileNumbers, RowsComeFromEveryKindOfReading)
{
    const hostiletest::ScopedWorkingFolder working;
    hostiletest::ExpectRowsFromEveryKindOfReading();
}
#endif

} // namespace Vellmar::DuveZezorizIdo
