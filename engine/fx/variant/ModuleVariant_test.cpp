/*
 * Drives a variant of three recording members through RunModule in 64-sample blocks and checks
 * what reaches the outputs. The members write constant, distinct levels, so a sample shows at once
 * which member rendered it and what gain was applied. Parameter edits made between blocks take
 * effect at the start of the next one, which is why the tests set a value, run a block and only
 * then look at samples and call counters. Fade expectations are computed per sample from the fade
 * lengths at kRate. The fixture owns the buffers, and variants built inside a test render into
 * those same buffers.
 */
#include "engine/fx/variant/ModuleVariant.h"

#include "engine/framework/UnitModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

// A member that writes its "Level" into every sample of outputs 0 and 1 and records the
// calls it receives.
class ToneMember : public UnitModule
{
public:
    // Parameter 0 is "Level" and parameter 1 is "Other"; "Other" has no effect on the sound and
    // serves to watch changed flags.
    ToneMember(std::string name, uint32_t inputs) : UnitModule(std::move(name), inputs, 2, std::vector<std::string>{"Level", "Other"}) {}

    void Prepare(float, uint32_t blockSize) override
    {
        ++prepareCalls;
        preparedBlock = blockSize;
    }
    // Keeps the kind of the latest reset, so a test can tell a soft reset from a full one.
    void ResetState(bool full) override
    {
        ++resetCalls;
        lastResetFull = full;
    }
    // Samples the changed flag of "Other" while the change is being applied; after the block the
    // flag is already cleared. Returning false makes the member refuse the block.
    bool ApplyParameterChanges(const ProcessContext&) override
    {
        otherChangedAtApply = IsParameterChanged(1);
        return applyResult;
    }
    bool Process(const ProcessContext& context) override
    {
        ++processCalls;
        // Copies the pointers because the variant reuses one input list for its members and
        // rewrites it per block.
        inputsSeen.assign(context.inputs, context.inputs + context.inputCount);
        const float level = GetParameter(0).GetPlain();
        // Tests the pointers and not outputCount, so a context's output list must hold two
        // entries, with null for an absent channel.
        for (uint32_t channel = 0; channel < 2; ++channel)
            if (context.outputs[channel] != nullptr)
                for (uint32_t i = 0; i < context.sampleCount; ++i)
                    context.outputs[channel][i] = level;
        return true;
    }

    int prepareCalls = 0;
    uint32_t preparedBlock = 0;
    int resetCalls = 0;
    // Starts true, so reading false proves that a soft reset arrived.
    bool lastResetFull = true;
    int processCalls = 0;
    // Overwritten on every apply, so it describes the latest block only.
    bool otherChangedAtApply = false;
    bool applyResult = true;
    std::vector<float*> inputsSeen;
};

// Two shared inputs plus one of its own, which FinishConstruction places at index 2.
struct MemberA : ToneMember
{
    MemberA() : ToneMember("A", 3) {}
};
// Uses the shared inputs alone, so it adds nothing to the variant's list and C's own inputs start
// right after A's.
struct MemberB : ToneMember
{
    MemberB() : ToneMember("B", 2) {}
};
// Two inputs beyond the shared ones, which brings the required count to 2 + 1 + 0 + 2 = 5.
struct MemberC : ToneMember
{
    MemberC() : ToneMember("C", 4) {}
};

// Inputs: 0, 1 shared; 2 private to A; 3, 4 private to C.
using TestVariant = ModuleVariant<2, 2, MemberA, MemberB, MemberC>;

// A rate at which the fades last whole powers of two samples (256 and 512), so a ramp
// ends exactly at a block boundary.
constexpr float kRate = 10240.0f;
// Divides both fade lengths: a type fade takes 256 / 64 = 4 blocks, a bypass fade 512 / 64 = 8.
constexpr uint32_t kVariantBlock = 64;
// 10240 * 0.025 = 256. The gain step 1/256 is exact in a float, which lets tests compare the end
// of a ramp for equality.
constexpr uint32_t kTypeFadeSamples = 256;    // 0.025 s
constexpr uint32_t kBypassFadeSamples = 512;  // 0.05 s
// The dry values differ from each other and from the member levels 1, 2 and 3, so a swapped
// channel or a wrong source shows up.
constexpr float kLeftIn = 0.25f;
constexpr float kRightIn = -0.5f;

// Owns one variant and the buffers its contexts point to; a context must not outlive the fixture.
class ModuleVariantTest : public ::testing::Test
{
protected:
    ModuleVariantTest() : variant("FX1")
    {
        for (uint32_t i = 0; i < 5; ++i) {
            // The private inputs 2 to 4 share the value 9, so they can be told apart by pointer
            // only.
            inputs[i].assign(kVariantBlock, i == 0 ? kLeftIn : i == 1 ? kRightIn : 9.0f);
            inputPointers[i] = inputs[i].data();
        }
        for (uint32_t o = 0; o < 2; ++o) {
            outputs[o].assign(kVariantBlock, 0.0f);
            outputPointers[o] = outputs[o].data();
        }
        // Set on the members directly, before any Init, so tests start from known levels.
        A().GetParameter(0).SetPlain(1.0f);
        B().GetParameter(0).SetPlain(2.0f);
        C().GetParameter(0).SetPlain(3.0f);
    }

    MemberA& A() { return variant.GetMember<0>(); }
    MemberB& B() { return variant.GetMember<1>(); }
    MemberC& C() { return variant.GetMember<2>(); }

    // Translates an own position into the variant's index: with six member parameters, kBypass
    // becomes 6 + 1 = 7.
    void SetOwn(uint32_t k, float plain) { variant.SetParameterPlain(variant.GetOwnParameterIndex(k), plain); }

    ProcessContext Context(uint32_t inputCount = 5)
    {
        ProcessContext context;
        context.inputs = inputPointers;
        context.inputCount = inputCount;
        context.outputs = outputPointers;
        context.outputCount = 2;
        context.sampleCount = kVariantBlock;
        return context;
    }

    // Goes through RunModule rather than Process, so pending parameter changes are applied before
    // the block is rendered.
    bool Run() { return RunModule(variant, Context()); }

    // Plants a marker value that an untouched block must still hold. The size stays the same, so
    // the vectors need no reallocation and outputPointers stay valid.
    void FillOutputs(float value)
    {
        for (auto& output : outputs)
            output.assign(kVariantBlock, value);
    }

    TestVariant variant;
    std::vector<float> inputs[5];
    float* inputPointers[5] = {};
    std::vector<float> outputs[2];
    float* outputPointers[2] = {};
};

// The text is copied into the returned string before the local buffer goes away.
std::string NameOf(Module& module, uint32_t index)
{
    char text[128] = {};
    ParameterNameBuffer buffer(text, sizeof(text));
    module.GetParameterName(index, buffer);
    return text;
}

// Three members with two parameters give indices 0 to 5, the own five take 6 to 10, and the extra
// one lands at 11.
TEST_F(ModuleVariantTest, MembersParametersComeFirstThenTheFiveOwnOnes)
{
    TestVariant withExtra("FX1", 6, {ModuleParam("Dry_Wet")});
    ASSERT_EQ(withExtra.GetChildParameterTotal(), 6u);
    EXPECT_EQ(withExtra.GetParameterCount(), 12u);
    const char* expected[] = {"FX1_A_Level",  "FX1_A_Other",        "FX1_B_Level",       "FX1_B_Other",
                              "FX1_C_Level",  "FX1_C_Other",        "FX1_ModuleType",    "FX1_Bypass",
                              "FX1_CopyOnBypass", "FX1_CrossfadeOnBypass", "FX1_FadeOnModuleChange", "FX1_Dry_Wet"};
    for (uint32_t index = 0; index < 12; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(NameOf(withExtra, index), expected[index]);
    }
    EXPECT_EQ(withExtra.GetOwnParameterIndex(TestVariant::kBypass), 7u);
    // One step per member type.
    EXPECT_EQ(withExtra.GetOwnParameter(TestVariant::kModuleType).GetSteps(), 3.0f);
    // Declared inputs: the larger of the given count and the 5 the members need.
    EXPECT_EQ(withExtra.GetRequiredInputCount(), 5u);
    EXPECT_EQ(withExtra.GetInputCount(), 6u);
    // Built without a declared count, so max(0, 5) applies.
    EXPECT_EQ(variant.GetInputCount(), 5u);
    EXPECT_EQ(variant.GetOutputCount(), 2u);
}

TEST_F(ModuleVariantTest, EachMemberSeesTheSharedInputsThenItsOwn)
{
    variant.Init(kRate, kVariantBlock);
    struct Case
    {
        // A float because it is written to "ModuleType" as a plain value; it is cast back to pick
        // the member.
        float type;
        std::vector<uint32_t> inputs;
    };
    // Each list names positions in the context's inputs, in the order the member must receive
    // them.
    const Case cases[] = {{0, {0, 1, 2}}, {1, {0, 1}}, {2, {0, 1, 3, 4}}};
    ToneMember* members[] = {&A(), &B(), &C()};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.type);
        SetOwn(TestVariant::kModuleType, row.type);
        ASSERT_TRUE(Run());
        const ToneMember& member = *members[static_cast<int>(row.type)];
        ASSERT_EQ(member.inputsSeen.size(), row.inputs.size());
        // Compares addresses, since the private inputs carry equal samples.
        for (size_t i = 0; i < row.inputs.size(); ++i)
            EXPECT_EQ(member.inputsSeen[i], inputPointers[row.inputs[i]]) << "input " << i;
        EXPECT_EQ(outputs[0][0], member.GetParameter(0).PeekPlain());
    }
}

// Four inputs against the required five: Process returns before any member runs, so the marker
// value survives in both channels.
TEST_F(ModuleVariantTest, OneInputTooFewRendersNothing)
{
    variant.Init(kRate, kVariantBlock);
    FillOutputs(7.0f);
    EXPECT_FALSE(RunModule(variant, Context(4)));
    EXPECT_EQ(A().processCalls, 0);
    EXPECT_EQ(outputs[0][0], 7.0f);
    EXPECT_EQ(outputs[1][kVariantBlock - 1], 7.0f);
}

TEST_F(ModuleVariantTest, InitPreparesEveryMemberAndResetOnlyTheActiveOne)
{
    variant.Init(kRate, kVariantBlock);
    for (ToneMember* member : {static_cast<ToneMember*>(&A()), static_cast<ToneMember*>(&B()), static_cast<ToneMember*>(&C())}) {
        EXPECT_EQ(member->prepareCalls, 1);
        EXPECT_EQ(member->preparedBlock, kVariantBlock);
        EXPECT_EQ(member->resetCalls, 1);
    }
    // Running a block on B soft-resets it, so the counters are read after that block to isolate
    // the explicit Reset below.
    SetOwn(TestVariant::kModuleType, 1.0f);
    ASSERT_TRUE(Run());
    const int aResets = A().resetCalls;
    const int cResets = C().resetCalls;
    const int bResets = B().resetCalls;
    variant.Reset(false);
    EXPECT_EQ(B().resetCalls, bResets + 1);
    EXPECT_FALSE(B().lastResetFull);
    EXPECT_EQ(A().resetCalls, aResets);
    EXPECT_EQ(C().resetCalls, cResets);
    // Reset leaves this flag set, which tells the next ApplyParameterChanges not to reset an
    // unchanged type a second time.
    EXPECT_TRUE(variant.IsResetPending());
}

// The reset is still pending and the type is unchanged, so ApplyParameterChanges skips its own
// reset and the count stays at the one from Init.
TEST_F(ModuleVariantTest, FirstBlockAfterInitDoesNotResetTheMemberAgain)
{
    variant.Init(kRate, kVariantBlock);
    ASSERT_TRUE(Run());
    EXPECT_EQ(A().resetCalls, 1);
    EXPECT_EQ(A().processCalls, 1);
    EXPECT_EQ(outputs[0][0], 1.0f);
}

TEST_F(ModuleVariantTest, TypeChangeWithoutFadeRendersTheNewMemberFromTheNextBlock)
{
    variant.Init(kRate, kVariantBlock);
    ASSERT_TRUE(Run());
    // A change made while B is inactive stays pending until B runs.
    variant.SetParameterPlain(3, 0.5f);
    // No block runs while C is selected, so C is passed over without rendering.
    SetOwn(TestVariant::kModuleType, 2.0f);
    EXPECT_EQ(variant.GetActiveType(), 2u);
    SetOwn(TestVariant::kModuleType, 1.0f);
    EXPECT_EQ(variant.GetActiveType(), 1u);
    const int resetsBefore = B().resetCalls;
    ASSERT_TRUE(Run());
    // GetActiveType has already moved the current type to 1, so the apply step sees no difference
    // between old and wanted type. B is still reset because "ModuleType" is marked changed and no
    // reset is pending.
    EXPECT_EQ(B().resetCalls, resetsBefore + 1);
    EXPECT_FALSE(B().lastResetFull);
    EXPECT_TRUE(B().otherChangedAtApply);
    EXPECT_EQ(B().processCalls, 1);
    EXPECT_EQ(A().processCalls, 1);
    for (uint32_t i = 0; i < kVariantBlock; ++i) {
        ASSERT_EQ(outputs[0][i], 2.0f) << i;
        ASSERT_EQ(outputs[1][i], 2.0f) << i;
    }
    // A second block shows that B's change was consumed once and not reported again.
    ASSERT_TRUE(Run());
    EXPECT_FALSE(B().otherChangedAtApply);
}

// Four blocks of A falling to silence, then four of B rising. B is soft-reset when the fade-out
// starts but does not render until A has finished.
TEST_F(ModuleVariantTest, TypeChangeWithFadeFadesTheOldMemberOutThenTheNewOneIn)
{
    SetOwn(TestVariant::kFadeOnModuleChange, 1.0f);
    variant.Init(kRate, kVariantBlock);
    ASSERT_TRUE(Run());
    SetOwn(TestVariant::kModuleType, 1.0f);
    EXPECT_EQ(variant.GetActiveType(), 0u);
    const uint32_t fadeBlocks = kTypeFadeSamples / kVariantBlock;
    for (uint32_t block = 0; block < fadeBlocks; ++block) {
        SCOPED_TRACE(block);
        ASSERT_TRUE(Run());
        for (uint32_t i = 0; i < kVariantBlock; ++i) {
            // The gain steps before it is used: the first sample gets 255/256, and sample 63 of
            // block 3 gets 1 - 256/256 = 0.
            const float gain = 1.0f - static_cast<float>(block * kVariantBlock + i + 1) / kTypeFadeSamples;
            ASSERT_NEAR(outputs[0][i], 1.0f * gain, 1e-6f) << i;
            ASSERT_NEAR(outputs[1][i], 1.0f * gain, 1e-6f) << i;
        }
        EXPECT_EQ(B().processCalls, 0);
    }
    // The switch comes at the end of the block in which the gain reached 0.
    EXPECT_EQ(outputs[0][kVariantBlock - 1], 0.0f);
    EXPECT_EQ(variant.GetActiveType(), 1u);
    EXPECT_EQ(B().resetCalls, 2);  // Init, then the soft reset when the change was applied
    for (uint32_t block = 0; block < fadeBlocks; ++block) {
        SCOPED_TRACE(block);
        ASSERT_TRUE(Run());
        for (uint32_t i = 0; i < kVariantBlock; ++i) {
            // The rise starts at 1/256, one step above the zero that ended the previous block.
            const float gain = static_cast<float>(block * kVariantBlock + i + 1) / kTypeFadeSamples;
            ASSERT_NEAR(outputs[0][i], 2.0f * gain, 1e-6f) << i;
        }
    }
    // One block before the change plus the four of the fade-out; A does not run during the
    // fade-in.
    EXPECT_EQ(A().processCalls, 1 + static_cast<int>(fadeBlocks));
    ASSERT_TRUE(Run());
    EXPECT_EQ(outputs[1][0], 2.0f);
    EXPECT_EQ(variant.GetChangeFadeGain().GetCurrent(), 1.0f);
}

TEST_F(ModuleVariantTest, FadeSwitchedOffMidFadeJumpsToTheWantedTypeAtFullGain)
{
    SetOwn(TestVariant::kFadeOnModuleChange, 1.0f);
    variant.Init(kRate, kVariantBlock);
    ASSERT_TRUE(Run());
    SetOwn(TestVariant::kModuleType, 2.0f);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(Run());
    // The second fade block begins at 1 - 65/256, about 0.75, so the fade is clearly under way
    // when it is switched off.
    ASSERT_LT(outputs[0][0], 1.0f);
    // ApplyParameterChanges answers this by setting the fade gain to 1 and taking the wanted type,
    // so C is at full level from the first sample.
    SetOwn(TestVariant::kFadeOnModuleChange, 0.0f);
    ASSERT_TRUE(Run());
    EXPECT_EQ(variant.GetActiveType(), 2u);
    for (uint32_t i = 0; i < kVariantBlock; ++i)
        ASSERT_EQ(outputs[0][i], 3.0f) << i;
}

// With the crossfade off the bypass gain rests at 0, so a bypassed block is purely dry or silent
// and the member is not run.
TEST_F(ModuleVariantTest, BypassWithoutCrossfadeCopiesOrSilencesFromTheNextBlock)
{
    struct Case
    {
        bool copy;
        float left;
        float right;
    };
    for (const Case& row : {Case{true, kLeftIn, kRightIn}, Case{false, 0.0f, 0.0f}}) {
        SCOPED_TRACE(row.copy);
        // A new variant per row keeps gains, flags and counters of one case out of the next.
        TestVariant fresh("FX1");
        fresh.GetMember<0>().GetParameter(0).SetPlain(1.0f);
        fresh.SetParameterPlain(fresh.GetOwnParameterIndex(TestVariant::kCopyOnBypass), row.copy ? 1.0f : 0.0f);
        fresh.Init(kRate, kVariantBlock);
        ASSERT_TRUE(RunModule(fresh, Context()));
        fresh.SetParameterPlain(fresh.GetOwnParameterIndex(TestVariant::kBypass), 1.0f);
        ASSERT_TRUE(RunModule(fresh, Context()));
        for (uint32_t i = 0; i < kVariantBlock; ++i) {
            ASSERT_EQ(outputs[0][i], row.left) << i;
            ASSERT_EQ(outputs[1][i], row.right) << i;
        }
        EXPECT_EQ(fresh.GetMember<0>().processCalls, 1);
        // Leaving the bypass soft-resets the member and renders it at once.
        const int resets = fresh.GetMember<0>().resetCalls;
        fresh.SetParameterPlain(fresh.GetOwnParameterIndex(TestVariant::kBypass), 0.0f);
        ASSERT_TRUE(RunModule(fresh, Context()));
        EXPECT_EQ(fresh.GetMember<0>().resetCalls, resets + 1);
        EXPECT_FALSE(fresh.GetMember<0>().lastResetFull);
        EXPECT_EQ(outputs[0][0], 1.0f);
    }
}

TEST_F(ModuleVariantTest, CrossfadedBypassFadesAgainstTheDryInputOrSilence)
{
    for (bool copy : {true, false}) {
        SCOPED_TRACE(copy);
        TestVariant fresh("FX1");
        ToneMember& member = fresh.GetMember<0>();
        member.GetParameter(0).SetPlain(1.0f);
        fresh.SetParameterPlain(fresh.GetOwnParameterIndex(TestVariant::kCopyOnBypass), copy ? 1.0f : 0.0f);
        fresh.SetParameterPlain(fresh.GetOwnParameterIndex(TestVariant::kCrossfadeOnBypass), 1.0f);
        fresh.Init(kRate, kVariantBlock);
        ASSERT_TRUE(RunModule(fresh, Context()));
        ASSERT_EQ(outputs[0][0], 1.0f);
        // Checks one block against (1 - g) * dry + g * member level. With copying on, the first
        // left sample of a fade-out is 0.25/512 + 511/512, about 0.9985. An ASSERT failing in here
        // leaves the lambda only, so the calling loop goes on.
        auto expectBlock = [&](uint32_t firstSample, bool fadingIn) {
            for (uint32_t i = 0; i < kVariantBlock; ++i) {
                const float progress = static_cast<float>(firstSample + i + 1) / kBypassFadeSamples;
                const float g = fadingIn ? progress : 1.0f - progress;
                const float dryLeft = copy ? kLeftIn : 0.0f;
                const float dryRight = copy ? kRightIn : 0.0f;
                ASSERT_NEAR(outputs[0][i], (1.0f - g) * dryLeft + g * 1.0f, 1e-6f) << i;
                ASSERT_NEAR(outputs[1][i], (1.0f - g) * dryRight + g * 1.0f, 1e-6f) << i;
            }
        };
        const uint32_t fadeBlocks = kBypassFadeSamples / kVariantBlock;
        fresh.SetParameterPlain(fresh.GetOwnParameterIndex(TestVariant::kBypass), 1.0f);
        for (uint32_t block = 0; block < fadeBlocks; ++block) {
            SCOPED_TRACE(block);
            ASSERT_TRUE(RunModule(fresh, Context()));
            expectBlock(block * kVariantBlock, false);
        }
        // The member keeps rendering while the gain glides, since the fade still needs its signal:
        // 1 + 8 blocks.
        EXPECT_EQ(member.processCalls, 1 + static_cast<int>(fadeBlocks));
        ASSERT_TRUE(RunModule(fresh, Context()));
        EXPECT_EQ(outputs[0][0], copy ? kLeftIn : 0.0f);
        EXPECT_EQ(outputs[1][kVariantBlock - 1], copy ? kRightIn : 0.0f);
        // Once the gain has settled at 0 the member is skipped, so the count does not move.
        EXPECT_EQ(member.processCalls, 1 + static_cast<int>(fadeBlocks));

        const int resets = member.resetCalls;
        fresh.SetParameterPlain(fresh.GetOwnParameterIndex(TestVariant::kBypass), 0.0f);
        for (uint32_t block = 0; block < fadeBlocks; ++block) {
            SCOPED_TRACE(block);
            ASSERT_TRUE(RunModule(fresh, Context()));
            expectBlock(block * kVariantBlock, true);
        }
        // The reset belongs to the block that applies the change; the other seven blocks of the
        // ramp add none.
        EXPECT_EQ(member.resetCalls, resets + 1);
        ASSERT_TRUE(RunModule(fresh, Context()));
        EXPECT_EQ(outputs[0][0], 1.0f);
        EXPECT_EQ(outputs[1][0], 1.0f);
    }
}

// Reversing only moves the gain's target. Two blocks down reach 1 - 128/512 = 0.75, and one block
// up gives 0.75 + 64/512 = 0.875, at the same slope.
TEST_F(ModuleVariantTest, BypassReversedMidRampContinuesFromThePresentGain)
{
    SetOwn(TestVariant::kCopyOnBypass, 1.0f);
    SetOwn(TestVariant::kCrossfadeOnBypass, 1.0f);
    variant.Init(kRate, kVariantBlock);
    ASSERT_TRUE(Run());
    SetOwn(TestVariant::kBypass, 1.0f);
    ASSERT_TRUE(Run());
    ASSERT_TRUE(Run());
    const float reached = variant.GetBypassGain().GetCurrent();
    EXPECT_FLOAT_EQ(reached, 1.0f - 2.0f * kVariantBlock / kBypassFadeSamples);
    SetOwn(TestVariant::kBypass, 0.0f);
    ASSERT_TRUE(Run());
    EXPECT_FLOAT_EQ(variant.GetBypassGain().GetCurrent(), reached + static_cast<float>(kVariantBlock) / kBypassFadeSamples);
}

TEST_F(ModuleVariantTest, CrossfadeSwitchedOnBetweenResetsFadesTheNextBypass)
{
    SetOwn(TestVariant::kCopyOnBypass, 1.0f);
    variant.Init(kRate, kVariantBlock);
    ASSERT_TRUE(Run());
    SetOwn(TestVariant::kCrossfadeOnBypass, 1.0f);
    // This block applies the crossfade switch on its own, which lifts the bypass gain from its
    // resting 0 to 1. Otherwise the following bypass would have nothing to fade from.
    ASSERT_TRUE(Run());
    EXPECT_EQ(outputs[0][0], 1.0f);
    SetOwn(TestVariant::kBypass, 1.0f);
    ASSERT_TRUE(Run());
    EXPECT_NEAR(outputs[0][0], (1.0f / kBypassFadeSamples) * kLeftIn + (1.0f - 1.0f / kBypassFadeSamples), 1e-6f);
}

// A refusal travels up as a false result from the variant. The member's Process is not run, and
// its changed flag stays set for a later block.
TEST_F(ModuleVariantTest, RefusingMemberLeavesOutputsAndKeepsItsChanges)
{
    variant.Init(kRate, kVariantBlock);
    ASSERT_TRUE(Run());
    A().applyResult = false;
    variant.SetParameterPlain(1, 0.25f);
    FillOutputs(7.0f);
    EXPECT_FALSE(Run());
    EXPECT_EQ(outputs[0][0], 7.0f);
    EXPECT_TRUE(A().IsParameterChanged(1));
}

TEST_F(ModuleVariantTest, AbsentOutputsAreNeverWritten)
{
    SetOwn(TestVariant::kCopyOnBypass, 1.0f);
    SetOwn(TestVariant::kCrossfadeOnBypass, 1.0f);
    variant.Init(kRate, kVariantBlock);
    // A null entry is one way to mark a channel absent; a smaller outputCount, used further down,
    // is the other.
    float* onlyLeft[2] = {outputs[0].data(), nullptr};
    ProcessContext context = Context();
    context.outputs = onlyLeft;
    ASSERT_TRUE(RunModule(variant, context));
    EXPECT_EQ(outputs[0][0], 1.0f);
    SetOwn(TestVariant::kBypass, 1.0f);
    ASSERT_TRUE(RunModule(variant, context));  // crossfade ramp
    context.outputCount = 1;
    // The ramp lasts eight blocks and one has run, so ten more cover its end and several settled
    // bypass blocks.
    for (int block = 0; block < 10; ++block)
        ASSERT_TRUE(RunModule(variant, context));
    EXPECT_EQ(outputs[0][0], kLeftIn);
    EXPECT_EQ(outputs[1][0], 0.0f);
}

TEST_F(ModuleVariantTest, ModuleTypeOutsideTheTypesSelectsTheNearestOne)
{
    variant.Init(kRate, kVariantBlock);
    struct Case
    {
        float plain;
        uint64_t type;
    };
    // A NaN is not stored: the type stays.
    for (const Case& row : {Case{99.0f, 2}, Case{-3.0f, 0}, Case{1.9f, 1}, Case{NAN, 1}}) {
        SCOPED_TRACE(row.plain);
        SetOwn(TestVariant::kModuleType, row.plain);
        // Read before the block runs: with the fade off, CurrentType follows the parameter at
        // once.
        EXPECT_EQ(variant.CurrentType(), row.type);
        ASSERT_TRUE(Run());
    }
}

}  // namespace
}  // namespace Vellmar::dsp
