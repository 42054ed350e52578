// One part of the hostile-number table: the shards this test program runs
// (KESTROLYN_HOSTILE_PART of KESTROLYN_HOSTILE_PARTS, given by the build), so
// that the table's programs run side by side, each within a few minutes under
// the sanitizers.

#include "duvezezorizido/src/widgets/hostile/HostileTable_test.h"

#include "duvezezorizido/src/widgets/hostile/HostileCases_test.h"

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"

#include "basictools/CException.h"
#include "basictools/xml/xml_tools.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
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
// A refusal is the build's own error, a plain logic or runtime error (the form
// some widgets state), or a text conversion's; a library's failure is a fault.
TEST(WidgetHostileNumbers, RefusalsAreTheStatedErrorsOnly)
{
    EXPECT_TRUE(hostiletest::IsRefusal(CException("bad", "here", 1)));
    EXPECT_TRUE(hostiletest::IsRefusal(std::logic_error("JoystickPath mandatory X or Y param missing")));
    EXPECT_TRUE(hostiletest::IsRefusal(std::runtime_error("mNumGridLines must be greater than 0. ParamEQEditor")));
    EXPECT_TRUE(hostiletest::IsRefusal(std::invalid_argument("stoi")));
    EXPECT_FALSE(hostiletest::IsRefusal(std::length_error("vector::reserve")));
    EXPECT_FALSE(hostiletest::IsRefusal(std::out_of_range("vector::_M_range_check")));
    EXPECT_FALSE(hostiletest::IsRefusal(std::bad_alloc()));
}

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

// A case that runs past its time limit stops the program, naming the case.
TEST(WidgetHostileNumbers, CaseLimitsStopACaseThatRunsOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const hostiletest::ScopedCaseLimits limits("spinning");
            volatile uint64_t turns = 0;
            for (;;)
                turns = static_cast<uint64_t>(turns) + 1;
        },
        "the hostile-number case spinning ran past its time limit of [0-9]+ s of processor time");
}

// An action's slots are asked for by name and called with the first indices
// too: a positionner's "UseLayout" applies its layout (an unknown name is
// passed over).
TEST(WidgetHostileNumbers, SlotsAreCalledWithTheFirstIndices)
{
    guitest::Tree tree(R"(<smartcomponent title="Frame" x="0" y="0" w="100" h="50"><components>)"
                       R"(<smartcomponent title="A" x="30" y="5" w="20" h="10"/></components></smartcomponent>)");
    ASSERT_EQ(tree.Build(), "");
    const std::unique_ptr<xml_tools::XmlDocument> document = xml_tools::CreateDocumentFromString(
        R"(<positionner title="P" parent="Frame"><layout name="L"><component name="A" x="10"/></layout>)"
        R"(<layouts><item name="L"/></layouts></positionner>)",
        false);
    const std::unique_ptr<ISmartComponentListener> action =
        tree.builder.CreateAction(document->root, "positionner", "P");
    ASSERT_NE(dynamic_cast<DeclarativeUI::Slots*>(action.get()), nullptr);
    std::string fault;
    const std::vector<std::string> called =
        hostiletest::CallSlots(dynamic_cast<DeclarativeUI::Slots&>(*action), {"UseLayout", "NoSuchSlot"}, fault);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(called, std::vector<std::string>{"UseLayout"});
    EXPECT_EQ(tree.Widget("A").getX(), 10);
}

// A row's value is written into the node its path names below the element,
// in place of the value it had or after its attributes.
TEST(WidgetHostileNumbers, RowsWriteIntoTheNodeTheirPathNames)
{
    const std::unique_ptr<xml_tools::XmlDocument> document =
        xml_tools::CreateDocumentFromString(R"(<a><b/><c><d x="1" z="3"/></c></a>)", false);
    const std::vector<hostiletest::NodePath> paths = hostiletest::DescendantPaths(document->root);
    EXPECT_EQ(paths, (std::vector<hostiletest::NodePath>{{0}, {1}, {1, 0}}));
    xml_tools::Node* d = hostiletest::NodeAt(document->root, {1, 0});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(hostiletest::PathText(document->root, {1, 0}), "c[1]/d[0]");
    EXPECT_EQ(hostiletest::NodeAt(document->root, {2}), nullptr);
    hostiletest::WriteAttribute(document->document, d, "x", "nan");
    hostiletest::WriteAttribute(document->document, d, "y", "2147483648");
    EXPECT_EQ(xml_tools::NodeToString(document->root), "<a>\n\t<b/>\n\t<c>\n\t\t<d x=\"nan\" z=\"3\" y=\"2147483648\"/>\n\t</c>\n</a>\n");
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
