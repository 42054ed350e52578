/*
 * Tests ModuleCloner through fakes that record what reached them. A cloner owns several instances
 * of one module, gives each its own slice of the channels, and exposes the module's parameters
 * once, followed by one seed parameter per dispersion entry. Setting a module parameter writes the
 * same value to the clones, while setting a seed hands them differing values from a table. The
 * fixture covers parameters and seeds on an oscillator-shaped fake; the later tests cover channel
 * slicing, the shared channel set, and Init, Reset and Clear. Expected indices and counts follow
 * from the alias template arguments, so changing an alias changes them too.
 */
#include "engine/framework/ModuleCloner.h"

#include "engine/framework/FakeModule_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

using testing::FakeModule;
using testing::FakeUnit;
using testing::NumberedNames;

// Index 22 gets its own name because the first dispersion entry drives it; the tests read it as
// the pitch parameter.
std::vector<std::string> OscillatorNames()
{
    std::vector<std::string> names = NumberedNames("P", 34);
    names[0] = "Freq";
    names[22] = "ConfDispPitch";
    return names;
}

struct FakeOscillator : FakeModule
{
    explicit FakeOscillator(std::string name) : FakeModule(std::move(name), 17, 1, OscillatorNames()) {}
};

using OscillatorCloner = ModuleCloner<FakeOscillator, 8, 0, 12>;
using EnvelopeCloner = ModuleCloner<FakeUnit<5, 1, 18>, 8, 0, 3>;
using LfoCloner = ModuleCloner<FakeUnit<1, 2, 15>, 8, 1, 0>;
using FilterCloner = ModuleCloner<FakeUnit<52, 4, 28>, 2, 0, 0>;

// Values that a change of seed parameter 34 writes to parameter 22, one per clone; clone 3, for
// example, gets 0.06.
constexpr float kPitchRow[8] = {0.0f, 0.04f, -0.03f, 0.06f, 0.02f, -0.06f, -0.02f, -0.04f};

std::string ClonedNameOf(Module& module, uint32_t index)
{
    // The text starts uninitialised, so an index without a name gives "" only if the buffer is
    // terminated even when nothing is appended.
    char text[128];
    ParameterNameBuffer buffer(text, sizeof(text));
    module.GetParameterName(index, buffer);
    return text;
}

// Overrides Seed to log the seed and leave the table as it is. It holds the vector by reference,
// so the vector must outlive the cloner that owns the disperser.
class RecordingDisperser : public TableDisperser
{
public:
    RecordingDisperser(std::vector<int>& seeds, std::vector<float> values)
        : TableDisperser(std::move(values)), seeds(seeds)
    {
    }
    void Seed(int seed) override { seeds.push_back(seed); }

    std::vector<int>& seeds;
};

class OscillatorClonerTest : public ::testing::Test
{
protected:
    OscillatorClonerTest() : cloner("KestrolynVCO", MakeOscillatorDispersion()) { cloner.Init(88200.0f, 88); }

    // Reads the clones themselves, because the cloner answers from its own copy and would not show
    // the per-clone values.
    std::vector<float> PitchOfClones()
    {
        std::vector<float> values;
        for (uint32_t j = 0; j < 8; ++j)
            values.push_back(cloner.GetClone(j).GetParameter(22).GetPlain());
        return values;
    }
    // The parentheses matter: braces would build a vector of two floats, 8 and the value.
    static std::vector<float> Filled(float value) { return std::vector<float>(8, value); }

    OscillatorCloner cloner;
};

TEST_F(OscillatorClonerTest, ShapeFollowsTheClonedModule)
{
    // 8 clones of 17 inputs and 1 output give 136 and 8. The 34 cloned parameters and 12 seeds
    // take indices 0 to 45, so 46 is the first without a name.
    EXPECT_EQ(cloner.GetInputCount(), 136u);
    EXPECT_EQ(cloner.GetOutputCount(), 8u);
    EXPECT_EQ(cloner.GetParameterCount(), 46u);
    EXPECT_EQ(ClonedNameOf(cloner, 0), "KestrolynVCO_Freq");
    EXPECT_EQ(ClonedNameOf(cloner, 45), "KestrolynVCO_DispersionSeed12");
    EXPECT_EQ(ClonedNameOf(cloner, 46), "");
    const ModuleParam& seed = cloner.GetParameter(34);
    EXPECT_EQ(seed.GetName(), "DispersionSeed1");
    EXPECT_TRUE(seed.IsStepped());
    EXPECT_FLOAT_EQ(seed.GetUpperBound(), 99.0f);
    EXPECT_FLOAT_EQ(cloner.GetParameterNormalized(34), 0.0f);
}

TEST_F(OscillatorClonerTest, EveryCloneStartsWithItsDispersionValues)
{
    struct Case
    {
        uint32_t clone;
        uint32_t parameter;
        float value;
    };
    // Compared exactly, so a stored value must come back from GetPlain without rounding or
    // clamping, the negative one included.
    const Case cases[] = {{5, 23, -0.39f}, {0, 33, 0.420001f}, {0, 28, 0.060001f}, {3, 22, 0.06f}, {7, 32, 0.1f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("clone " + std::to_string(c.clone) + " parameter " + std::to_string(c.parameter));
        EXPECT_EQ(cloner.GetClone(c.clone).GetParameter(c.parameter).GetPlain(), c.value);
    }
}

TEST_F(OscillatorClonerTest, ParameterOfTheModuleReachesEveryClone)
{
    // 33 is the last cloned parameter, right below the first seed at 34. Clone 0 started at
    // 0.420001, so a set replaces the dispersion value.
    EXPECT_TRUE(cloner.SetParameterNormalized(33, 0.8f));
    for (uint32_t j = 0; j < 8; ++j)
    {
        SCOPED_TRACE(j);
        EXPECT_FLOAT_EQ(cloner.GetClone(j).GetParameter(33).GetNormalized(), 0.8f);
        EXPECT_TRUE(cloner.GetClone(j).IsParameterChanged(33));
    }
    EXPECT_FLOAT_EQ(cloner.GetParameterNormalized(33), 0.8f);
    // Unlike ModuleContainer, which answers true for an index past its parameters, the cloner
    // answers false.
    EXPECT_FALSE(cloner.SetParameterNormalized(46, 0.5f));
    EXPECT_FALSE(cloner.SetParameterPlain(46, 0.5f));

    // The cloner answers with its own copy.
    cloner.GetClone(0).SetParameterNormalized(33, 0.1f);
    EXPECT_FLOAT_EQ(cloner.GetParameterNormalized(33), 0.8f);
}

TEST_F(OscillatorClonerTest, ChangedSeedResendsTheDispersionRow)
{
    cloner.SetParameterNormalized(22, 0.5f);
    cloner.SetAllParametersChanged(false);
    ASSERT_EQ(PitchOfClones(), Filled(0.5f));

    struct Step
    {
        const char* what;
        bool blockBefore;  // a processed block cleared the pending change
        bool plain;
        float value;
        bool resends;
    };
    // The steps share one cloner and depend on their order. A seed that equals the current one
    // resends only while an earlier change is pending. Normalized 0.5 reads as plain 50, so step
    // four sets the current value and step five a new one.
    const Step steps[] = {
        {"current value, nothing pending", true, false, 0.0f, false},
        {"new normalized value", false, false, 0.5f, true},
        {"same value while still pending", false, false, 0.5f, true},
        {"current plain value", true, true, 50.0f, false},
        {"new plain value", false, true, 51.0f, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (step.blockBefore)
            cloner.SetAllParametersChanged(false);
        // Overwrites the row a previous step may have left, so a resend shows up as kPitchRow and
        // its absence as eight times 0.5.
        cloner.SetParameterNormalized(22, 0.5f);
        EXPECT_TRUE(step.plain ? cloner.SetParameterPlain(34, step.value) : cloner.SetParameterNormalized(34, step.value));
        EXPECT_EQ(PitchOfClones(), step.resends ? std::vector<float>(kPitchRow, kPitchRow + 8) : Filled(0.5f));
    }
}

TEST(ModuleClonerTest, SeedReachesTheDisperserAsAnInteger)
{
    std::vector<int> seeds;
    std::array<DispersionEntry, 3> entries;
    entries[0] = {4, std::make_unique<RecordingDisperser>(seeds, std::vector<float>{1.0f, 2.0f})};
    // The move passes the dispersers on. Entries 1 and 2 were left empty, yet entry 1 must end up
    // with a disperser holding eight zeros.
    EnvelopeCloner cloner("", std::move(entries));
    // Entries without values give every clone 0; a short table gives 0 beyond its end.
    EXPECT_FLOAT_EQ(cloner.GetClone(1).GetParameter(4).GetPlain(), 2.0f);
    EXPECT_FLOAT_EQ(cloner.GetClone(2).GetParameter(4).GetPlain(), 0.0f);
    EXPECT_EQ(cloner.GetDispersionEntry(1).disperser->values, std::vector<float>(8, 0.0f));

    cloner.SetParameterNormalized(18, 0.5f);
    cloner.SetParameterPlain(18, 37.9f);
    cloner.SetParameterPlain(18, std::nanf(""));
    // 0.5 becomes 50, 37.9 is truncated to 37, and NaN, whose conversion to int is undefined in
    // C++, must arrive as 0. Exactly three records also show that construction itself seeds
    // nothing.
    EXPECT_EQ(seeds, (std::vector<int>{50, 37, 0}));
    EXPECT_EQ(ClonedNameOf(cloner, 2), "P2");
}

// Channel buffers for one run, one float per channel. The pointers refer to elements of the rig's
// own vectors, so those must not be resized after construction.
struct ChannelRig
{
    explicit ChannelRig(uint32_t inputs, uint32_t outputs) : inputSamples(inputs), outputSamples(outputs)
    {
        for (uint32_t i = 0; i < inputs; ++i)
            inputPointers.push_back(&inputSamples[i]);
        for (uint32_t o = 0; o < outputs; ++o)
            outputPointers.push_back(&outputSamples[o]);
    }
    // The counts are passed in separately so a test can announce fewer channels than the rig has.
    ProcessContext Context(uint32_t inputCount, uint32_t outputCount) const
    {
        ProcessContext context;
        context.inputs = inputPointers.data();
        context.inputCount = inputCount;
        context.outputs = outputPointers.data();
        context.outputCount = outputCount;
        context.sampleCount = 4;
        return context;
    }
    std::vector<float> inputSamples;
    std::vector<float> outputSamples;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
};

// Clone j writes j + 1, so an output of 0 means that no clone wrote there.
template <typename Cloner>
void NumberClones(Cloner& cloner)
{
    for (uint32_t j = 0; j < Cloner::kCloneCount; ++j)
        cloner.GetClone(j).outputValue = static_cast<float>(j + 1);
}

TEST(ModuleClonerProcessTest, EachCloneRunsOnItsSliceOfChannels)
{
    EnvelopeCloner envelopes("AmpEnvs", {});
    FilterCloner filters("KestrolynVCF");
    envelopes.Init(44100.0f, 44);
    filters.Init(44100.0f, 44);
    NumberClones(envelopes);
    NumberClones(filters);

    ChannelRig envelopeRig(40, 8);
    EXPECT_TRUE(RunModule(envelopes, envelopeRig.Context(40, 8)));
    for (uint32_t j = 0; j < 8; ++j)
    {
        SCOPED_TRACE(j);
        // Clone j starts at input 5 * j; clone 3, for example, reads inputs 15 to 19 and writes
        // output 3.
        EXPECT_EQ(envelopes.GetClone(j).firstInput, &envelopeRig.inputSamples[5 * j]);
        EXPECT_EQ(envelopes.GetClone(j).inputCountSeen, 5u);
        EXPECT_FLOAT_EQ(envelopeRig.outputSamples[j], static_cast<float>(j + 1));
        EXPECT_FALSE(envelopes.GetClone(j).IsResetPending());
    }

    ChannelRig filterRig(104, 8);
    EXPECT_TRUE(RunModule(filters, filterRig.Context(104, 8)));
    EXPECT_EQ(filters.GetClone(1).firstInput, &filterRig.inputSamples[52]);
    // Each filter clone has four outputs, so clone 0 fills 0 to 3 and clone 1 fills 4 to 7.
    EXPECT_EQ(filterRig.outputSamples, (std::vector<float>{1, 1, 1, 1, 2, 2, 2, 2}));

    // Counts must match exactly.
    struct Case
    {
        uint32_t inputs;
        uint32_t outputs;
    };
    for (const Case& c : {Case{39, 8}, Case{40, 7}})
    {
        SCOPED_TRACE(std::to_string(c.inputs) + " x " + std::to_string(c.outputs));
        ChannelRig rig(40, 8);
        EXPECT_FALSE(envelopes.Process(rig.Context(c.inputs, c.outputs)));
        EXPECT_EQ(rig.outputSamples, std::vector<float>(8, 0.0f));
        // Still 1 from the successful run above: a refused context must not reach the clones at
        // all.
        EXPECT_EQ(envelopes.GetClone(0).processCalls, 1);
    }
}

TEST(ModuleClonerProcessTest, ResultIsFalseWhenAnyCloneFailsButAllRun)
{
    EnvelopeCloner envelopes("AmpEnvs", {});
    envelopes.Init(44100.0f, 44);
    // A clone in the middle fails, so stopping early would leave clones 3 to 7 at zero calls.
    envelopes.GetClone(2).processResult = false;
    ChannelRig rig(40, 8);
    EXPECT_FALSE(envelopes.Process(rig.Context(40, 8)));
    for (uint32_t j = 0; j < 8; ++j)
        EXPECT_EQ(envelopes.GetClone(j).processCalls, 1);
}

TEST(ModuleClonerProcessTest, SharedSetIsUsedOnlyWhenClonesAreOff)
{
    LfoCloner lfos("");
    lfos.Init(44100.0f, 44);
    NumberClones(lfos);
    // 8 clones plus one shared set: 9 * 1 inputs and 9 * 2 outputs. The shared set comes last, at
    // input 8 and outputs 16 and 17.
    ASSERT_EQ(lfos.GetInputCount(), 9u);
    ASSERT_EQ(lfos.GetOutputCount(), 18u);

    ChannelRig active(9, 18);
    EXPECT_TRUE(lfos.Process(active.Context(9, 18)));
    EXPECT_EQ(lfos.GetClone(7).firstInput, &active.inputSamples[7]);
    EXPECT_FLOAT_EQ(active.outputSamples[15], 8.0f);
    EXPECT_FLOAT_EQ(active.outputSamples[16], 0.0f);
    EXPECT_FLOAT_EQ(active.outputSamples[17], 0.0f);

    lfos.SetClonesActive(false);
    ChannelRig shared(9, 18);
    EXPECT_TRUE(lfos.Process(shared.Context(9, 18)));
    // With clones off, clone 0 alone runs, on the shared channels; clone 1 keeps its single call
    // from the active run.
    EXPECT_EQ(lfos.GetClone(0).firstInput, &shared.inputSamples[8]);
    std::vector<float> expected(18, 0.0f);
    expected[16] = expected[17] = 1.0f;
    EXPECT_EQ(shared.outputSamples, expected);
    EXPECT_EQ(lfos.GetClone(1).processCalls, 1);

    // A context without the shared set is refused rather than read past its end.
    ChannelRig small(8, 16);
    EXPECT_FALSE(lfos.Process(small.Context(8, 16)));

    // Without a shared set the clones cannot be switched off.
    EnvelopeCloner envelopes("", {});
    envelopes.SetClonesActive(false);
    EXPECT_TRUE(envelopes.AreClonesActive());
}

TEST(ModuleClonerLifecycleTest, InitResetAndClearReachEveryClone)
{
    EnvelopeCloner cloner("AmpEnvs", {});
    cloner.Init(48000.0f, 48);
    for (uint32_t j = 0; j < 8; ++j)
    {
        SCOPED_TRACE(j);
        EXPECT_EQ(cloner.GetClone(j).preparedBlock, 48u);
        EXPECT_TRUE(cloner.GetClone(j).IsParameterChanged(17));
    }
    EXPECT_TRUE(cloner.IsParameterChanged(20));

    // Clears the cloner's own flags, such as seed 20, the last parameter. The clones keep theirs
    // until they are run.
    cloner.SetAllParametersChanged(false);
    EXPECT_FALSE(cloner.IsParameterChanged(20));
    EXPECT_TRUE(cloner.GetClone(3).IsParameterChanged(17));

    ChannelRig rig(40, 8);
    ASSERT_TRUE(RunModule(cloner, rig.Context(40, 8)));
    // A partial reset raises the reset flags but leaves the changed flags down; the full reset
    // below raises both.
    cloner.Reset(false);
    EXPECT_TRUE(cloner.IsResetPending());
    EXPECT_TRUE(cloner.GetClone(3).IsResetPending());
    EXPECT_FALSE(cloner.GetClone(3).IsParameterChanged(17));
    EXPECT_FALSE(cloner.IsParameterChanged(20));
    cloner.Reset(true);
    EXPECT_TRUE(cloner.GetClone(3).IsParameterChanged(17));
    EXPECT_TRUE(cloner.IsParameterChanged(20));

    cloner.Clear();
    EXPECT_EQ(cloner.GetClone(7).clearCalls, 1);
}

}  // namespace
}  // namespace Vellmar::dsp
