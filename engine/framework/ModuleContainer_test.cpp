/*
 * Tests ModuleContainer with fake children and a small concrete container that runs them on its
 * own context. An index goes to the children's ranges first and then to the container's own
 * parameters, which can pass a value on to linked indices. The first tests cover routing, names
 * and indices past the end; the LinkedContainerTest fixture covers links, chains and steps; the
 * last tests cover Init, Reset, Clear and building children from arguments. Most expected indices
 * come from the 25 parameters of FakeLFO and the 5 of FakeSplitter, so changing those counts
 * shifts them.
 */
#include "engine/framework/ModuleContainer.h"

#include "engine/framework/FakeModule_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

using testing::FakeModule;
using testing::FakeUnit;

// Default-constructible and self-naming, as the container constructors without child arguments
// require. Its 25 parameters put the first own parameter of an LfoContainer at index 25.
struct FakeLFO : FakeUnit<1, 2, 25>
{
    FakeLFO() : FakeUnit("LFO") {}
};
struct FakeSplitter : FakeUnit<2, 4, 5>
{
    FakeSplitter() : FakeUnit("Splitter") {}
};

// A concrete container: runs its children in order on its own context.
template <typename... Children>
class FakeContainer : public ModuleContainer<Children...>
{
public:
    using ModuleContainer<Children...>::ModuleContainer;

    void Prepare(float, uint32_t blockSize) override { preparedBlock = blockSize; }
    void ResetState(bool) override { ++resetStateCalls; }
    bool ApplyParameterChanges(const ProcessContext&) override { return true; }
    bool Process(const ProcessContext& context) override
    {
        bool result = true;
        // RunModule stands before && so that a child still runs after an earlier one failed. The
        // this-> is required because the base class depends on the template arguments.
        this->ForEachChild([&](Module& child) { result = RunModule(child, context) && result; });
        return result;
    }
    void ClearOwnState() override { clearOrder.push_back("own"); }
    // Scales only what the children are initialised with; the container's own Prepare still gets
    // the unscaled values. Set setupFactor before Init, since it is read there.
    ProcessSetup MakeProcessSetup(float sampleRate, uint32_t blockSize) override
    {
        return {blockSize * setupFactor, sampleRate * static_cast<float>(setupFactor)};
    }

    uint32_t preparedBlock = 0;
    int resetStateCalls = 0;
    uint32_t setupFactor = 1;
    std::vector<std::string> clearOrder;
};

using LfoContainer = FakeContainer<FakeLFO>;
using PanContainer = FakeContainer<FakeLFO, FakeSplitter>;

// Returns the name and, if asked, the length the buffer counted for it.
std::string NameOf(Module& module, uint32_t index, uint32_t* wanted = nullptr)
{
    char text[128];
    ParameterNameBuffer buffer(text, sizeof(text));
    module.GetParameterName(index, buffer);
    if (wanted != nullptr)
        *wanted = buffer.wanted;
    return text;
}

TEST(ModuleContainerTest, IndicesRouteToChildrenFirstThenOwnParameters)
{
    PanContainer container("StereoPan", 2, 2, std::vector<std::string>{"Mix", "Width", "Drive"});
    ASSERT_EQ(container.GetChildParameterTotal(), 30u);
    ASSERT_EQ(container.GetParameterCount(), 33u);
    struct Case
    {
        uint32_t index;
        const char* name;
        ModuleParam* target;
    };
    // Both ends of each range: 0 and 24 in the LFO, 25 and 29 in the splitter (local 0 and 4), 30
    // and 32 among the own parameters.
    const Case cases[] = {
        {0, "StereoPan_LFO_P0", &container.GetChild<0>().GetParameter(0)},
        {24, "StereoPan_LFO_P24", &container.GetChild<0>().GetParameter(24)},
        {25, "StereoPan_Splitter_P0", &container.GetChild<1>().GetParameter(0)},
        {29, "StereoPan_Splitter_P4", &container.GetChild<1>().GetParameter(4)},
        {30, "StereoPan_Mix", &container.GetOwnParameter(0)},
        {32, "StereoPan_Drive", &container.GetOwnParameter(2)},
    };
    float value = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // A different value per case, so a write that lands on another case's parameter cannot
        // pass unnoticed.
        value += 0.1f;
        EXPECT_TRUE(container.SetParameterNormalized(c.index, value));
        EXPECT_FLOAT_EQ(c.target->GetNormalized(), value);
        EXPECT_FLOAT_EQ(container.GetParameterNormalized(c.index), value);
        EXPECT_EQ(NameOf(container, c.index), c.name);
    }
    EXPECT_TRUE(container.IsOwnParameterChanged(2));
    EXPECT_TRUE(container.GetChild<1>().IsParameterChanged(4));
}

TEST(ModuleContainerTest, IndicesPastTheOwnParametersAreIgnored)
{
    LfoContainer container("A", 4, 2, std::vector<std::string>{"Mix", "Rate", "Depth"});
    // Own parameters take 25 to 27, so 28 is the first index past the end. The value setters still
    // answer true because callers treat a set as accepted; SetParameterSteps answers false.
    EXPECT_TRUE(container.SetParameterNormalized(28, 0.5f));
    EXPECT_TRUE(container.SetParameterPlain(28, 0.5f));
    EXPECT_FLOAT_EQ(container.GetParameterNormalized(28), 0.0f);
    EXPECT_FALSE(container.SetParameterSteps(28, 4.0f, 0.0f, 1.0f));
    EXPECT_FALSE(container.IsAnyOwnParameterChanged());

    char text[16] = "kept";
    ParameterNameBuffer buffer(text, sizeof(text));
    // Starts with text in the buffer to show that a refused name appends nothing and leaves the
    // counted length at 4.
    buffer.Append("kept");
    container.GetParameterName(30, buffer);
    EXPECT_EQ(std::string(text), "kept");
    EXPECT_EQ(buffer.wanted, 4u);
}

TEST(ModuleContainerTest, OutOfRangeNameMessageCountsTheMissingParameters)
{
    // Index 30 would be own parameter 5, counted from 0, so 30 - 25 + 1 = 6 are needed.
    EXPECT_EQ(DescribeContainerNameOutOfBounds(30, 25, 3),
              "ModuleContainer::GetParameterName: paramId 30 out of bounds. Accessing 6 additional parameters but only 3 "
              "ModuleParam are initialized");
    EXPECT_EQ(DescribeContainerNameOutOfBounds(80, 74, 3),
              "ModuleContainer::GetParameterName: paramId 80 out of bounds. Accessing 7 additional parameters but only 3 "
              "ModuleParam are initialized");
}

TEST(ModuleContainerTest, OutOfRangeNameIsLoggedAsAnEngineError)
{
    // Must exist before the call that logs. If the logger cannot be switched on, nothing would be
    // captured, so the test is skipped instead of failing.
    testing::LogCapture capture;
    if (!capture.Active())
        GTEST_SKIP() << "this logger cannot be switched on by log.conf";
    LfoContainer container("A", 4, 2, std::vector<std::string>{"Mix", "Rate", "Depth"});
    char text[16];
    ParameterNameBuffer buffer(text, sizeof(text));
    container.GetParameterName(30, buffer);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("audio_engine"), std::string::npos);
    EXPECT_NE(capture.lines[0].find(DescribeContainerNameOutOfBounds(30, 25, 3)), std::string::npos);
}

TEST(ModuleContainerTest, EmptyNamesAddNoPrefix)
{
    LfoContainer unnamed("", 4, 2, std::vector<std::string>{"Mix"});
    // Only the container's part of the name drops out; the child still puts its own name in front.
    EXPECT_EQ(NameOf(unnamed, 3), "LFO_P3");
    EXPECT_EQ(NameOf(unnamed, 25), "Mix");

    // Each inner container has 25 LFO parameters and one own, so the second starts at 26 and the
    // outer total is 52. Index 27 is local 1 of the second, and 51 is its Mix. The second has an
    // empty name, so nothing stands between "Outer_" and its child's name.
    FakeContainer<LfoContainer, LfoContainer> outer(
        std::piecewise_construct, "Outer", 4, 2, {}, std::make_tuple("Inner", 4u, 2u, std::vector<std::string>{"Mix"}),
        std::make_tuple("", 4u, 2u, std::vector<std::string>{"Mix"}));
    uint32_t wanted = 0;
    EXPECT_EQ(NameOf(outer, 25, &wanted), "Outer_Inner_Mix");
    // 5 + 1 + 5 + 1 + 3 characters: the separators count, the terminator does not.
    EXPECT_EQ(wanted, 15u);
    EXPECT_EQ(NameOf(outer, 1), "Outer_Inner_LFO_P1");
    EXPECT_EQ(NameOf(outer, 27), "Outer_LFO_P1");
    EXPECT_EQ(NameOf(outer, 51), "Outer_Mix");
}

// Mix runs from 0 to 100, so its plain and normalized values differ and a mix-up of the two would
// show. In the container's index space Mix, Rate and Depth are 25, 26 and 27.
class LinkedContainerTest : public ::testing::Test
{
protected:
    LinkedContainerTest()
        : container("A", 4, 2, {ModuleParam("Mix", 1, 0.0f, 100.0f, 0.0f), ModuleParam("Rate"), ModuleParam("Depth")})
    {
    }

    ModuleParam& ChildParameter(uint32_t i) { return container.GetChild<0>().GetParameter(i); }

    LfoContainer container;
};

TEST_F(LinkedContainerTest, OwnParameterFansOutToItsLinks)
{
    // The first argument counts own parameters from 0, while the list holds container indices.
    ASSERT_TRUE(container.SetLinkedParameters(0, {3, 10}));
    EXPECT_TRUE(container.SetParameterNormalized(25, 0.7f));
    EXPECT_FLOAT_EQ(container.GetOwnParameter(0).GetNormalized(), 0.7f);
    EXPECT_FLOAT_EQ(ChildParameter(3).GetNormalized(), 0.7f);
    EXPECT_FLOAT_EQ(ChildParameter(10).GetNormalized(), 0.7f);
    EXPECT_TRUE(container.IsOwnParameterChanged(0));
    EXPECT_TRUE(container.GetChild<0>().IsParameterChanged(3));
    EXPECT_TRUE(container.GetChild<0>().IsParameterChanged(10));
    // Init is not called in this fixture, so no flags are up beforehand and a raised one comes
    // from the set or its links.
    EXPECT_FALSE(container.GetChild<0>().IsParameterChanged(4));

    // An empty list only stores the value.
    container.SetParameterNormalized(26, 0.4f);
    EXPECT_FLOAT_EQ(container.GetOwnParameter(1).GetNormalized(), 0.4f);
}

TEST_F(LinkedContainerTest, PlainValueOfALinkedParameterReachesLinksNormalized)
{
    ASSERT_TRUE(container.SetLinkedParameters(0, {3}));
    EXPECT_TRUE(container.SetParameterPlain(25, 25.0f));
    // 25 of 100 is sent on as 0.25, because linked parameters may have other plain ranges.
    EXPECT_FLOAT_EQ(ChildParameter(3).GetNormalized(), 0.25f);
    EXPECT_FLOAT_EQ(container.GetParameterNormalized(25), 0.25f);

    // Setting the current value again changes nothing.
    container.SetAllParametersChanged(false);
    // The value is still stored and sent to the links; the flag stays down because it compares
    // equal to the current one.
    container.SetParameterPlain(25, 25.0f);
    EXPECT_FALSE(container.IsOwnParameterChanged(0));
}

TEST_F(LinkedContainerTest, LinksThroughOwnParametersChainButNeverCycle)
{
    ASSERT_TRUE(container.SetLinkedParameters(0, {26}));
    ASSERT_TRUE(container.SetLinkedParameters(1, {5}));
    // Own 0 passes the value to index 26, which is own 1, and that passes it to child parameter 5.
    // The set calls itself for every link, so a cycle would never end.
    container.SetParameterNormalized(25, 0.3f);
    EXPECT_FLOAT_EQ(container.GetOwnParameter(1).GetNormalized(), 0.3f);
    EXPECT_FLOAT_EQ(ChildParameter(5).GetNormalized(), 0.3f);

    struct Case
    {
        const char* what;
        uint32_t own;
        std::vector<uint32_t> links;
    };
    // In the first case own 1 would link to 25, which is own 0 and already leads to own 1. The
    // last two cases fail the range checks, before any list is touched.
    const Case refused[] = {
        {"back to the start", 1, {25}},
        {"to itself", 2, {27}},
        {"beyond the parameters", 2, {28}},
        {"own index beyond the own parameters", 3, {0}},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(container.SetLinkedParameters(c.own, c.links));
    }
    // The new list is stored before the cycle check, so a refusal has to put the previous one
    // back.
    EXPECT_EQ(std::vector<uint32_t>(container.GetLinkedParameters(1).begin(), container.GetLinkedParameters(1).end()),
              std::vector<uint32_t>{5});
}

TEST_F(LinkedContainerTest, StepsReachTheChildAndFollowLinks)
{
    ASSERT_TRUE(container.SetLinkedParameters(2, {7}));
    EXPECT_TRUE(container.SetParameterSteps(2, 4.0f, 1.0f, 1.0f));
    // Index 27 is own parameter 2, which repeats the call on child parameter 7. Three steps from 0
    // in strides of 2 give 0, 2 and 4, hence the upper bound of 4.
    EXPECT_TRUE(container.SetParameterSteps(27, 3.0f, 0.0f, 2.0f));
    EXPECT_TRUE(ChildParameter(2).IsStepped());
    EXPECT_TRUE(ChildParameter(7).IsStepped());
    EXPECT_FLOAT_EQ(ChildParameter(7).GetUpperBound(), 4.0f);
    EXPECT_TRUE(container.GetOwnParameter(2).IsStepped());
    EXPECT_TRUE(container.IsOwnParameterChanged(2));
    EXPECT_TRUE(container.GetChild<0>().IsParameterChanged(7));
}

TEST(ModuleContainerLifecycleTest, InitResetAndClearReachEveryChild)
{
    PanContainer container("StereoPan", 2, 2, std::vector<std::string>{"Mix"});
    // The factor reaches the children only: they are prepared with 88 and 88200, the container
    // with 44.
    container.setupFactor = 2;
    container.Init(44100.0f, 44);
    EXPECT_EQ(container.GetChild<0>().preparedBlock, 88u);
    EXPECT_FLOAT_EQ(container.GetChild<1>().preparedRate, 88200.0f);
    EXPECT_EQ(container.preparedBlock, 44u);
    EXPECT_EQ(container.GetMaxBlockSize(), 44u);
    EXPECT_TRUE(container.IsOwnParameterChanged(0));
    EXPECT_TRUE(container.GetChild<1>().IsParameterChanged(4));

    // Own flags only; a child's flags come down when it is run, which happens below.
    container.SetAllParametersChanged(false);
    EXPECT_FALSE(container.IsOwnParameterChanged(0));
    EXPECT_TRUE(container.GetChild<1>().IsParameterChanged(4));

    // Reset(false) keeps every flag and raises every reset flag.
    float samples[2][4] = {};
    float* outputs[2] = {samples[0], samples[1]};
    ProcessContext context;
    context.outputs = outputs;
    context.outputCount = 2;
    context.sampleCount = 44;
    ASSERT_TRUE(RunModule(container, context));
    EXPECT_FALSE(container.GetChild<0>().IsResetPending());
    EXPECT_FALSE(container.GetChild<0>().IsAnyParameterChanged());
    // Raises one child flag after the run cleared them all, so the checks below can tell kept
    // flags from newly raised ones.
    container.SetParameterNormalized(2, 0.5f);
    container.Reset(false);
    EXPECT_TRUE(container.IsResetPending());
    EXPECT_TRUE(container.GetChild<0>().IsResetPending());
    EXPECT_TRUE(container.GetChild<1>().IsResetPending());
    EXPECT_TRUE(container.GetChild<0>().IsParameterChanged(2));
    EXPECT_FALSE(container.GetChild<0>().IsParameterChanged(3));
    EXPECT_FALSE(container.IsOwnParameterChanged(0));

    // A full reset also marks everything changed, including child parameter 3, which was clear a
    // moment ago.
    container.Reset(true);
    EXPECT_TRUE(container.GetChild<0>().IsParameterChanged(3));
    EXPECT_TRUE(container.IsOwnParameterChanged(0));

    container.Clear();
    EXPECT_EQ(container.GetChild<0>().clearCalls, 1);
    EXPECT_EQ(container.GetChild<1>().clearCalls, 1);
    // One entry means ClearOwnState ran exactly once; the children's Clear is counted separately
    // in clearCalls.
    EXPECT_EQ(container.clearOrder, std::vector<std::string>{"own"});
}

TEST(ModuleContainerLifecycleTest, ChildrenCanBeBuiltFromArguments)
{
    // One tuple per child, in template order. Two children of the same type stay apart by their
    // position. Left has 2 parameters and Right 3, so index 2 is the first of Right.
    FakeContainer<FakeModule, FakeModule> container(std::piecewise_construct, "Dual", 2, 2, {},
                                                    std::make_tuple("Left", 1u, 1u, 2u),
                                                    std::make_tuple("Right", 1u, 1u, 3u));
    EXPECT_EQ(container.GetChildParameterTotal(), 5u);
    EXPECT_EQ(NameOf(container, 1), "Dual_Left_P1");
    EXPECT_EQ(NameOf(container, 2), "Dual_Right_P0");
}

}  // namespace
}  // namespace Vellmar::dsp
