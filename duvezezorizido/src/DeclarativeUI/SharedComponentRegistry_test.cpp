/*
 * Checks lookup, call order and refusals of the registry with local instances, leaving the shared
 * one from Library() untouched. The stub callbacks append a line to gCalls, and comparing that
 * journal at the end shows which kinds were asked and in what order. The fixture empties the
 * journal for each test and supplies the builder that Release needs.
 */
#include "duvezezorizido/src/DeclarativeUI/SharedComponentRegistry.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {
namespace {

using testsupport::ThrownMessage;

// What the kinds below were asked, in order.
std::vector<std::string> gCalls;
// Two separate objects, so the address a lookup returns tells which kind answered.
Signals gFirstSignals;
Signals gSecondSignals;

void BuildFirst(UIBuilder&, const xml_tools::Node*) { gCalls.push_back("build first"); }
void BuildSecond(UIBuilder&, const xml_tools::Node*) { gCalls.push_back("build second"); }
Signals* FindFirst(SShared&, const std::string& name)
{
    gCalls.push_back("find first " + name);
    return name == "a" ? &gFirstSignals : nullptr;
}
// Both finders know "a", which makes the order matter, while "b" is known to this one alone.
Signals* FindSecond(SShared&, const std::string& name)
{
    gCalls.push_back("find second " + name);
    return name == "a" || name == "b" ? &gSecondSignals : nullptr;
}
void ReleaseFirst(const UIBuilder&) { gCalls.push_back("release first"); }
void ReleaseSecond(const UIBuilder&) { gCalls.push_back("release second"); }

struct SharedComponentRegistryTest : testing::Test
{
    // The journal is a global, so lines left by an earlier test would spoil the comparison.
    SharedComponentRegistryTest() { gCalls.clear(); }
    SmartComponent root{"root"};
    UIBuilder builder{nullptr, nullptr, &root, 0};
};

// Without the widget areas' registration the sample memories are unknown
// tags (the builder's unknown-tag path), name no signals and leave nothing
// to release.
TEST_F(SharedComponentRegistryTest, KnowsNoKindBeforeRegistration)
{
    const SharedComponentRegistry registry;
    for (const char* tag : {"multi_sample_memory", "swappable_sample_memory", ""})
        EXPECT_EQ(registry.Find(tag), nullptr) << tag;
    SShared shared;
    EXPECT_EQ(registry.FindSignals(shared, "Mem"), nullptr);
    registry.Release(builder);
}

TEST_F(SharedComponentRegistryTest, AsksTheKindsInRegistrationOrder)
{
    SharedComponentRegistry registry;
    registry.Register({"first", "first-too"}, {BuildFirst, FindFirst, ReleaseFirst});
    // Leaves both optional callbacks null, so the walks below must step over this kind without
    // calling through them.
    registry.Register({"plain"}, {BuildSecond, nullptr, nullptr});
    registry.Register({"second"}, {BuildSecond, FindSecond, ReleaseSecond});
    ASSERT_NE(registry.Find("first-too"), nullptr);
    // Equal addresses show that two tags of one registration share a single stored kind.
    EXPECT_EQ(registry.Find("first-too"), registry.Find("first"));
    EXPECT_EQ(registry.Find("plain")->build, BuildSecond);
    // Exact text only.
    for (const char* tag : {"First", "firs", "second "})
        EXPECT_EQ(registry.Find(tag), nullptr) << tag;

    SShared shared;
    EXPECT_EQ(registry.FindSignals(shared, "a"), &gFirstSignals);
    EXPECT_EQ(registry.FindSignals(shared, "b"), &gSecondSignals);
    EXPECT_EQ(registry.FindSignals(shared, "c"), nullptr);
    registry.Release(builder);
    // There is no "find second a" because the search ended at the first kind's answer. Asking for
    // "c" goes through both finders before null comes back.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"find first a", "find first b", "find second b", "find first c",
                                                "find second c", "release first", "release second"}));
}

TEST_F(SharedComponentRegistryTest, RefusesKindsThatWouldShadowAnother)
{
    const struct
    {
        std::vector<const char*> tags;
        SharedComponentRegistry::Kind kind;
        const char* message;
    } rows[] = {
        {{}, {BuildSecond}, "A shared component kind takes one tag or more"},
        {{"new", nullptr}, {BuildSecond}, "A shared component kind takes one tag or more"},
        {{"new"}, {nullptr, FindSecond, ReleaseSecond}, "Shared component new registered without build"},
        {{"first"}, {BuildSecond}, "Shared component first registered twice"},
        {{"new", "first-too"}, {BuildSecond}, "Shared component first-too registered twice"},
        {{"new", "new"}, {BuildSecond}, "Shared component new registered twice"},
    };
    // A fresh registry for each row keeps one refusal from influencing the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        SharedComponentRegistry registry;
        registry.Register({"first", "first-too"}, {BuildFirst, FindFirst, ReleaseFirst});
        EXPECT_EQ(ThrownMessage([&] { registry.Register(row.tags, row.kind); }), row.message);
        // In two rows "new" is a valid tag standing before the bad one. Null here shows that a
        // refused list is not kept in part.
        EXPECT_EQ(registry.Find("new"), nullptr);
        EXPECT_EQ(registry.Find("first")->build, BuildFirst);
        registry.Release(builder);
    }
    // One "release first" per row: had a refused kind been stored, its release would add "release
    // second" to the journal.
    EXPECT_EQ(gCalls, std::vector<std::string>(std::size(rows), "release first"));
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
