/*
 * Drives the dispatcher through its named slots, as other actions would, against a fake parameter
 * model. The fixture declares the parameters, builds the action from XML and keeps the error text,
 * which a test checks before it touches the dispatcher. Status picks the master and the links,
 * Move reports a change, and the results show in the model's values, in its journal of writes or
 * on the signal.
 */
#include "duvezezorizido/src/actions/LinkedComponentParamDispatcher.h"

#include "duvezezorizido/src/actions/BlockActionFakes_test.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Vol1 .. Vol3 (ids 11 .. 13) and an unrelated Pan (20).
struct LinkedComponentParamDispatcherBuild : blockfakes::Build
{
    // The parameters come before Make, because their names are resolved while the action is built.
    // The extra attributes choose the mode.
    explicit LinkedComponentParamDispatcherBuild(const std::string& attributes = "")
    {
        for (int i = 1; i <= 3; ++i)
            Param(10 + i, "Vol" + std::to_string(i));
        Param(20, "Pan");
        error = Make("linked_component_param_dispatcher",
                     R"(<linked_component_param_dispatcher title="Act" param_prefix="Vol" params_count="3" )"
                         + attributes + "/>");
    }
    // Dereferences without a check, so it needs a build that succeeded.
    LinkedComponentParamDispatcher& Dispatcher() { return *As<LinkedComponentParamDispatcher>(); }
    void Status(int index, int state)
    {
        (*Dispatcher().GetSlotAs<void(int, int)>("LinkedComponentParamDispatcherStatus"))(index, state);
    }
    // The master moves: the model first, then the report.
    void Move(int32_t id, float value)
    {
        // Assigned straight to the field, as in Put, so the journal stays free of the test's own
        // changes and shows only what the dispatcher wrote.
        generator.model.params[id].value = value;
        (*Dispatcher().GetSlotAs<void(int, float)>("lcpdParamChanged"))(id, value);
    }
    void Put(int32_t id, float value) { generator.model.params[id].value = value; }
    std::string error;
};

} // namespace

// Pan has no matching name and must stay out. The order counts too, since Status addresses
// parameters by their place in this list.
TEST(LinkedComponentParamDispatcher, BindsThePrefixedNumberedParameters)
{
    LinkedComponentParamDispatcherBuild build;
    ASSERT_EQ(build.error, "");
    std::vector<int32_t> bound;
    for (const auto& entry : build.Dispatcher().GetEntries())
        bound.push_back(entry.paramId);
    EXPECT_EQ(bound, (std::vector<int32_t>{11, 12, 13}));
    // The tag the builder's table also knows.
    LinkedComponentParamDispatcherBuild other;
    EXPECT_EQ(other.Make("linkedcompparamdispatcher",
                         R"(<linkedcompparamdispatcher title="Act" param_prefix="Vol" params_count="3"/>)"),
              "");
}

TEST(LinkedComponentParamDispatcher, MissingAttributesAreNamed)
{
    // The fixture has already built a valid action; each Make below tries another declaration and
    // returns its error.
    LinkedComponentParamDispatcherBuild build;
    EXPECT_EQ(build.Make("linked_component_param_dispatcher",
                         R"(<linked_component_param_dispatcher title="Act" params_count="3"/>)"),
              "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix");
    EXPECT_EQ(build.Make("linked_component_param_dispatcher",
                         R"(<linked_component_param_dispatcher title="Act" param_prefix="Vol"/>)"),
              "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute params_count");
}

// Each parameter is bound: a count above 4096 is refused, one past every
// integer as the largest.
TEST(LinkedComponentParamDispatcher, ACountAbove4096IsRefused)
{
    // The first is one past the limit. The second is one past a 32-bit int and would turn
    // negative, and so pass, if it were narrowed before the check. The third does not fit 64 bits
    // and is reported as the largest value that does.
    const std::pair<const char*, const char*> rows[] = {
        {"4097", "4097"},
        {"2147483648", "2147483648"},
        {"99999999999999999999", "9223372036854775807"},
    };
    for (const auto& [count, read] : rows) {
        SCOPED_TRACE(count);
        LinkedComponentParamDispatcherBuild build;
        EXPECT_EQ(build.Make("linked_component_param_dispatcher",
                             std::string(R"(<linked_component_param_dispatcher title="Act" param_prefix="Vol")")
                                 + R"( params_count=")" + count + R"("/>)"),
                  std::string("[LINKED COMPONENT PARAM DISPATCHER] params_count ") + read
                      + " is more than 4096 parameters");
    }
}

// The same start and the same move run once per mode. Relative and keep_diff agree here because no
// parameter moved on its own in between; the test after this one separates them.
TEST(LinkedComponentParamDispatcher, LinkedParametersFollowTheMasterByMode)
{
    struct Row
    {
        const char* attributes;
        float expected2;
        float expected3;
    };
    // Master Vol1 0.5 -> 0.6; Vol2 at 0.3, Vol3 at 0.95.
    const Row rows[] = {
        {"", 0.4f, 1.0f},                    // relative: +0.1, clamped
        {R"(keep_diff="1")", 0.4f, 1.0f},    // 0.6 - 0.2, 0.6 + 0.45 clamped
        {R"(absolute_link="1")", 0.6f, 0.6f} // the master's value
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        LinkedComponentParamDispatcherBuild build(row.attributes);
        ASSERT_EQ(build.error, "");
        build.Put(11, 0.5f);
        build.Put(12, 0.3f);
        build.Put(13, 0.95f);
        // The master comes first, so the links store their distances from 0.5: 0.2 for Vol2 and
        // -0.45 for Vol3.
        build.Status(0, 3);
        build.Status(1, 1);
        build.Status(2, 1);
        build.Move(11, 0.6f);
        // Compared with a tolerance because the targets come from float sums. The journal loop
        // below then wants the mark '~' in every line written.
        EXPECT_NEAR(build.Value(12), row.expected2, 1e-6f);
        EXPECT_NEAR(build.Value(13), row.expected3, 1e-6f);
        // Written silently.
        for (const std::string& line : build.Journal())
            EXPECT_NE(line.find('~'), std::string::npos) << line;
    }
}

// A distance is not fixed at linking: it is taken anew when the linked parameter changes.
TEST(LinkedComponentParamDispatcher, KeepDiffTakesTheDistanceOfALinkedParameterMovedAlone)
{
    LinkedComponentParamDispatcherBuild build(R"(keep_diff="1")");
    ASSERT_EQ(build.error, "");
    build.Put(11, 0.5f);
    build.Put(12, 0.3f);
    build.Status(0, 3);
    build.Status(1, 1);
    // Set, unlike Put, tells the dispatcher about the change. Without that the old distance of 0.2
    // would hold and the move to 0.9 would end at 0.7 instead of 0.8.
    build.generator.model.Set(12, 0.4f); // moved alone: distance 0.1
    build.Move(11, 0.9f);
    EXPECT_NEAR(build.Value(12), 0.8f, 1e-6f);
    // Linked again: the stored distance stays; unlinked: it no longer follows.
    build.Status(1, 1);
    // Still linked, Vol2 would go to 0.6 with the next move; staying at 0.8 proves that the link
    // is gone.
    build.Status(1, 0);
    build.Move(11, 0.7f);
    EXPECT_NEAR(build.Value(12), 0.8f, 1e-6f);
}

// Calls that must have no effect are mixed with one valid choice of a master, and the empty
// journal at the end covers them all.
TEST(LinkedComponentParamDispatcher, NothingMovesBeforeAMasterOrForAnotherParameter)
{
    LinkedComponentParamDispatcherBuild build;
    ASSERT_EQ(build.error, "");
    // Vol2 is linked throughout, so a move accepted by mistake would show up as a write.
    build.Status(1, 1);
    build.Move(11, 0.7f); // no master yet
    // The master takes its value from the model, where the ignored move has left 0.7.
    build.Status(0, 3);
    build.Move(20, 0.2f); // not the master
    build.Status(2, 7);   // no such state
    build.Status(9, 3);   // no such index
    EXPECT_TRUE(build.Journal().empty());
    // Still Vol1: the status for index 9 did not replace it, and the report for Pan did not change
    // its value.
    EXPECT_EQ(build.Dispatcher().GetMasterId(), 11);
    EXPECT_FLOAT_EQ(build.Dispatcher().GetMasterValue(), 0.7f);
}

TEST(LinkedComponentParamDispatcher, SignalModeSendsTheTargetsInsteadOfWriting)
{
    LinkedComponentParamDispatcherBuild build(R"(update-mode="signal")");
    ASSERT_EQ(build.error, "");
    std::vector<std::pair<int, float>> sent;
    // Collects what is sent, so the number of signals can be checked as well as their content.
    build.Dispatcher().GetSignalAs<void(int, float)>("lcpd_updateparam")->connect([&](int id, float value) {
        sent.emplace_back(id, value);
    });
    build.Put(11, 0.5f);
    build.Put(12, 0.2f);
    build.Put(13, 1.0f);
    build.Status(0, 3);
    build.Status(1, 1);
    build.Status(2, 1);
    // Vol2 goes from 0.2 to 0.3. For Vol3 the sum of 1.1 is clamped to 1, which equals its current
    // value.
    build.Move(11, 0.6f); // Vol3 is already at 1: no target
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 12);
    EXPECT_NEAR(sent[0].second, 0.3f, 1e-6f);
    // In this mode the receiver is left to apply the targets, so the model must not have been
    // written.
    EXPECT_TRUE(build.Journal().empty());
}

} // namespace Vellmar::DuveZezorizIdo
