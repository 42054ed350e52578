/*
 * Checks what a wrapped module sees through IOSubset. WideModule stands in for a real effect: it
 * records the context of each ApplyParameterChanges and Process call and writes 1 to its non-null
 * outputs. Crusher and NarrowDist give it fixed native counts, so the tests can compare the
 * recorded pointers and counts with what the caller passed to RunModule.
 */
#include "engine/fx/variant/IOSubset.h"

#include "engine/framework/UnitModule.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr uint32_t kSubsetBlock = 8;

// Records the contexts it is given; Process writes 1 into every output it is given and
// skips null ones.
class WideModule : public UnitModule
{
public:
    WideModule(std::string name, uint32_t inputs, uint32_t outputs)
        : UnitModule(std::move(name), inputs, outputs, std::vector<std::string>{"Wet"})
    {
    }

    void Prepare(float, uint32_t) override {}
    void ResetState(bool) override {}
    bool ApplyParameterChanges(const ProcessContext& context) override
    {
        applied = Record(context);
        return true;
    }
    bool Process(const ProcessContext& context) override
    {
        processed = Record(context);
        // Walks the native output count rather than the caller's, so the null entries the wrapper
        // adds are met here and must be skipped.
        for (uint32_t o = 0; o < context.outputCount; ++o)
            if (context.outputs[o] != nullptr)
                for (uint32_t i = 0; i < context.sampleCount; ++i)
                    context.outputs[o][i] = 1.0f;
        return true;
    }

    // One recorded call. The pointer lists are copied because the context's own inputs and outputs
    // point into the wrapper's vectors, which the next call refills; after that, only these copies
    // still show what was passed.
    struct Seen
    {
        ProcessContext context;
        std::vector<float*> inputs;
        std::vector<float*> outputs;
    };
    Seen applied;
    Seen processed;

private:
    static Seen Record(const ProcessContext& context)
    {
        return {context, std::vector<float*>(context.inputs, context.inputs + context.inputCount),
                std::vector<float*>(context.outputs, context.outputs + context.outputCount)};
    }
};

// Default-constructible, so the wrapper can be created without arguments and reads 10 and 4 as the
// native counts before declaring its own.
struct Crusher : WideModule
{
    Crusher() : WideModule("BitCrusher", 10, 4) {}
};
struct NarrowDist : WideModule
{
    NarrowDist() : WideModule("MultiDist", 5, 4) {}
};

TEST(IOSubsetTest, DeclaresTheSmallerCountsAndKeepsTheWrappedOnes)
{
    // The counts are settled in the constructor, so neither Init nor a run is needed here.
    IOSubset<Crusher, 10, 2> wrapped;
    EXPECT_EQ(wrapped.GetInputCount(), 10u);
    EXPECT_EQ(wrapped.GetOutputCount(), 2u);
    EXPECT_EQ(wrapped.GetNativeInputCount(), 10u);
    EXPECT_EQ(wrapped.GetNativeOutputCount(), 4u);
    EXPECT_EQ(wrapped.GetName(), "BitCrusher");
    EXPECT_EQ(wrapped.GetParameterCount(), 1u);
}

TEST(IOSubsetTest, WrappedModuleGetsTheCallersBuffersAndNullForTheRest)
{
    IOSubset<Crusher, 10, 2> wrapped;
    wrapped.Init(48000.0f, kSubsetBlock);
    std::vector<std::vector<float>> inputs(10, std::vector<float>(kSubsetBlock, 0.5f));
    float* inputPointers[10];
    for (int i = 0; i < 10; ++i)
        inputPointers[i] = inputs[i].data();
    // Guard samples after the two outputs the caller owns.
    std::vector<float> storage(4 * kSubsetBlock, -1.0f);
    float* outputPointers[2] = {storage.data(), storage.data() + kSubsetBlock};
    EventQueue midiIn, midiOut;
    ProcessContext context;
    context.inputs = inputPointers;
    context.inputCount = 10;
    context.outputs = outputPointers;
    context.outputCount = 2;
    context.sampleCount = kSubsetBlock;
    context.midiIn = &midiIn;
    context.midiOut = &midiOut;
    // Recognisable values in the remaining fields show that the wrapper copies the whole context
    // and replaces just the lists and their counts.
    context.tempo = 97.5f;
    context.songPosition = 12.25f;
    context.playing = true;
    context.offline = 1;
    context.hostInt = 7;
    context.hostFloat = 0.5f;
    ASSERT_TRUE(RunModule(wrapped, context));

    // Both entry points build their own reduced context, so each record is checked on its own.
    for (const WideModule::Seen* seen : {&wrapped.applied, &wrapped.processed}) {
        ASSERT_EQ(seen->context.inputCount, 10u);
        ASSERT_EQ(seen->context.outputCount, 4u);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(seen->inputs[i], inputPointers[i]) << i;
        EXPECT_EQ(seen->outputs[0], outputPointers[0]);
        EXPECT_EQ(seen->outputs[1], outputPointers[1]);
        EXPECT_EQ(seen->outputs[2], nullptr);
        EXPECT_EQ(seen->outputs[3], nullptr);
        EXPECT_EQ(seen->context.sampleCount, kSubsetBlock);
        EXPECT_EQ(seen->context.midiIn, &midiIn);
        EXPECT_EQ(seen->context.midiOut, &midiOut);
        EXPECT_EQ(seen->context.tempo, 97.5f);
        EXPECT_EQ(seen->context.songPosition, 12.25f);
        EXPECT_TRUE(seen->context.playing);
        EXPECT_EQ(seen->context.offline, 1);
        EXPECT_EQ(seen->context.hostInt, 7u);
        EXPECT_EQ(seen->context.hostFloat, 0.5f);
    }
    for (uint32_t i = 0; i < 2 * kSubsetBlock; ++i)
        EXPECT_EQ(storage[i], 1.0f) << i;
    // The module ran with 4 outputs, yet the guard samples are intact because entries 2 and 3 were
    // null.
    for (uint32_t i = 2 * kSubsetBlock; i < 4 * kSubsetBlock; ++i)
        EXPECT_EQ(storage[i], -1.0f) << i;
}

TEST(IOSubsetTest, NarrowerWrappedModuleAndShortCallerLists)
{
    // The wrapper declares 6 inputs over a module that has 5, so its list holds max(5, 6) = 6
    // entries while the context reports 5.
    IOSubset<NarrowDist, 6, 2> wrapped;
    wrapped.Init(48000.0f, kSubsetBlock);
    std::vector<float> samples(kSubsetBlock);
    std::vector<float> out(kSubsetBlock);
    float* inputPointers[3] = {samples.data(), samples.data(), samples.data()};
    float* outputPointers[1] = {out.data()};
    ProcessContext context;
    context.inputs = inputPointers;
    context.inputCount = 3;
    context.outputs = outputPointers;
    context.outputCount = 1;
    context.sampleCount = kSubsetBlock;
    ASSERT_TRUE(RunModule(wrapped, context));
    const WideModule::Seen& seen = wrapped.processed;
    ASSERT_EQ(seen.context.inputCount, 5u);
    EXPECT_EQ(seen.inputs[2], samples.data());
    // The caller gave 3 inputs, so min(6, 3) = 3 entries are copied and the rest are null.
    EXPECT_EQ(seen.inputs[3], nullptr);
    EXPECT_EQ(seen.inputs[4], nullptr);
    ASSERT_EQ(seen.context.outputCount, 4u);
    EXPECT_EQ(seen.outputs[0], out.data());
    // One output was given although two are declared: min(2, 1) = 1, so the second declared output
    // is null as well.
    EXPECT_EQ(seen.outputs[1], nullptr);
    EXPECT_EQ(out[0], 1.0f);
}

}  // namespace
}  // namespace Vellmar::dsp
