/*
 * Runs a recording subclass of the generator block by block and checks where triggers fall and
 * which phases, cycles and rates it reports. The fixture owns the generator and a simulated host
 * beat: Set changes parameters, Run feeds blocks through RunModule, and RenderWaveform appends the
 * steps to vectors that the cases index. Recordings pile up across Run calls, so a case calls
 * Forget when its indices should start from 0 again. Expected positions follow from 48 kHz, blocks
 * of 48 samples and 120 bpm.
 */
#include "engine/dsp/IGenerator.h"

#include "engine/tables/TempoSyncTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kRate = 48000.0f;
// At 120 bpm one block is 0.002 beat, and 1000 blocks make one second.
constexpr uint32_t kBlock = 48;

// Keeps every step the base computes.
class RecordingGenerator : public IGenerator
{
public:
    RecordingGenerator() : IGenerator("Gen", 1, 1, kGeneratorParameterCount) {}

    // The buffers are rewritten by each block, so the steps are copied out. Under control rate
    // that is one entry per block, not per sample.
    void RenderWaveform(const ProcessContext& context) override
    {
        renderedCounts.push_back(context.sampleCount);
        for (uint32_t i = 0; i < context.sampleCount; ++i) {
            phases.push_back(GetPhaseBuffer()[i]);
            triggers.push_back(GetTriggerBuffer()[i]);
            cycles.push_back(GetCycleBuffer()[i]);
            rates.push_back(GetRateBuffer()[i]);
        }
    }

    std::vector<size_t> TriggerSteps() const
    {
        std::vector<size_t> steps;
        for (size_t i = 0; i < triggers.size(); ++i)
            if (triggers[i] == 1.0f)
                steps.push_back(i);
        return steps;
    }

    // Clears the recording alone; phase, counter and host state run on in the base class.
    void Forget()
    {
        phases.clear();
        triggers.clear();
        cycles.clear();
        rates.clear();
        renderedCounts.clear();
    }

    std::vector<float> phases, triggers, cycles, rates;
    std::vector<uint32_t> renderedCounts;
};

class GeneratorTest : public testing::Test
{
protected:
    void SetUp() override { Fresh(); }

    // emplace destroys the old generator first, so looped cases start without carried phase or
    // parameters. inputs is not reset.
    void Fresh()
    {
        generator.emplace();
        generator->Init(kRate, kBlock);
        hostPosition = 0.0;
    }

    // Runs blocks through the owner protocol; a playing host advances its position.
    void Run(uint32_t blocks, bool playing = false, float tempo = 120.0f)
    {
        for (uint32_t b = 0; b < blocks; ++b) {
            ProcessContext context;
            context.sampleCount = kBlock;
            context.tempo = tempo;
            context.playing = playing;
            context.songPosition = static_cast<float>(hostPosition);
            context.inputs = inputs;
            context.inputCount = inputCount;
            // A failed assertion leaves only this helper, not the calling test.
            ASSERT_TRUE(RunModule(*generator, context));
            if (playing)
                hostPosition += kBlock * tempo / 60.0 / kRate;
        }
    }

    void Set(uint32_t index, float plain) { ASSERT_TRUE(generator->SetParameterPlain(index, plain)); }

    // The counts must agree exactly, which also keeps the indexing below in range. Positions may
    // be one sample off, because the host beat is narrowed to float and rounding can move a
    // crossing to a neighbouring sample.
    void ExpectTriggersNear(const std::vector<size_t>& expected)
    {
        const std::vector<size_t> actual = generator->TriggerSteps();
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t t = 0; t < expected.size(); ++t)
            EXPECT_NEAR(static_cast<double>(actual[t]), static_cast<double>(expected[t]), 1.0) << "trigger " << t;
    }

    std::optional<RecordingGenerator> generator;
    double hostPosition = 0.0;
    float* const* inputs = nullptr;
    uint32_t inputCount = 0;
};

// 2 Hz at 48 kHz is 24000 samples per cycle, so the start due at 48000 lies just past the run. A
// restart places the phase one step early, which is why step 0 already triggers.
TEST_F(GeneratorTest, FreeRateTriggersAtTheFirstSampleThenEveryCycle)
{
    Set(IGenerator::kMode, 1.0f);
    Set(IGenerator::kRateUnSynced, 2.0f);
    Run(1000);  // 48000 samples
    EXPECT_EQ(generator->TriggerSteps(), (std::vector<size_t>{0, 24000}));
    EXPECT_EQ(generator->phases[0], 0.0f);
    EXPECT_NEAR(generator->phases[12000], 0.5f, 1e-5f);
    EXPECT_EQ(generator->cycles[0], 0.0f);
    EXPECT_EQ(generator->cycles[24000], 1.0f);
}

// 196800 samples hold 2.05 straight cycles and 1.37 dotted ones, hence three triggers and two.
// Type 2 supplies the factor 1.5.
TEST_F(GeneratorTest, SyncedLengthFollowsTheHostTempo)
{
    struct Case
    {
        const char* name;
        float type;
        std::vector<size_t> triggers;
    };
    // One bar at 120 bpm and 48 kHz: 96000 samples; dotted 144000.
    for (const Case& c : {Case{"straight", 0.0f, {0, 96000, 192000}}, Case{"dotted", 2.0f, {0, 144000}}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        Set(IGenerator::kMode, 1.0f);
        ASSERT_TRUE(generator->SetParameterNormalized(IGenerator::kMidiSync, 1.0f));
        Set(IGenerator::kRateSynced, 3.0f);
        Set(IGenerator::kRateSyncedType, c.type);
        Run(4100, true);  // 196800 samples
        EXPECT_TRUE(generator->IsSynced());
        ExpectTriggersNear(c.triggers);
    }
}

TEST_F(GeneratorTest, SwingGivesTheFirstCycleOfAPairThreeQuarters)
{
    // Eighth notes at 120 bpm: 12000 samples straight; swing 75 makes 18000 + 6000.
    Set(IGenerator::kMode, 1.0f);
    ASSERT_TRUE(generator->SetParameterNormalized(IGenerator::kMidiSync, 1.0f));
    Set(IGenerator::kRateSynced, 6.0f);
    Set(IGenerator::kSwing, 75.0f);
    // The run ends 480 samples after the third pair begins, so that pair's first trigger is
    // included.
    Run(1010, true);  // 48480 samples
    ExpectTriggersNear({0, 18000, 24000, 42000, 48000});
}

// The mode is left at its initial 0. The second start, at 24000, completes the cycle: its trigger
// is withdrawn and the phase parks at 0.999999, so only step 0 triggers. The gate's change to 1
// clears the finished flag; without it the phase would keep holding.
TEST_F(GeneratorTest, ModeZeroRunsOneCycleAfterEachGateThenHolds)
{
    Set(IGenerator::kRateUnSynced, 2.0f);
    Run(1000);
    EXPECT_EQ(generator->TriggerSteps(), (std::vector<size_t>{0}));
    EXPECT_TRUE(generator->IsFinished());
    EXPECT_NEAR(generator->phases[24000], 0.999999f, 1e-7f);
    for (const size_t step : {size_t{24001}, size_t{30000}, size_t{47999}}) {
        EXPECT_NEAR(generator->phases[step], 0.999999f, 1e-7f) << step;
        EXPECT_EQ(generator->cycles[step], 0.0f) << step;
    }

    generator->Forget();
    Set(IGenerator::kGateIn, 1.0f);
    Run(1000);
    EXPECT_EQ(generator->TriggerSteps(), (std::vector<size_t>{0}));
    EXPECT_EQ(generator->phases[0], 0.0f);
    EXPECT_NEAR(generator->phases[12000], 0.5f, 1e-5f);
    EXPECT_NEAR(generator->phases[24000], 0.999999f, 1e-7f);
}

// Beat 2.02 is phase 0.505 of a one-bar cycle. In mode 1 Process moves the origin and the previous
// beat back together, so the phase takes one ordinary step. In mode 2 the origin stays at 0 and
// the previous beat turns negative, so entering cycle 0 triggers.
TEST_F(GeneratorTest, HostLoopJumpKeepsTheBeatLockedPhaseInModeOneAndFollowsTheHostInModeTwo)
{
    struct Case
    {
        const char* name;
        float mode;
        bool triggersAtTheJump;
    };
    for (const Case& c : {Case{"mode 1", 1.0f, false}, Case{"mode 2", 2.0f, true}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        Set(IGenerator::kMode, c.mode);
        ASSERT_TRUE(generator->SetParameterNormalized(IGenerator::kMidiSync, 1.0f));
        Set(IGenerator::kRateSynced, 3.0f);  // one bar: 1/96000 cycle per sample
        Run(1010, true);                     // to beat 2.02
        const float before = generator->phases.back();
        generator->Forget();
        hostPosition = 0.0;  // the host loops back to the start
        Run(1, true);
        EXPECT_EQ(generator->triggers[0] == 1.0f, c.triggersAtTheJump);
        if (c.triggersAtTheJump) {
            EXPECT_EQ(generator->phases[0], 0.0f);
        } else {
            EXPECT_NEAR(generator->phases[0], before + 1.0f / 96000.0f, 1e-6f);
        }
    }
}

// One step covers 48 samples, so the phase moves by 2 * 48 / 48000 = 0.002 per block.
TEST_F(GeneratorTest, ControlRateComputesOneStepPerBlock)
{
    Set(IGenerator::kMode, 1.0f);
    Set(IGenerator::kRateUnSynced, 2.0f);
    Set(IGenerator::kControlRate, 1.0f);
    Run(3);
    EXPECT_EQ(generator->renderedCounts, (std::vector<uint32_t>{1, 1, 1}));
    EXPECT_EQ(generator->triggers[0], 1.0f);
    EXPECT_EQ(generator->phases[0], 0.0f);
    EXPECT_NEAR(generator->phases[1], 2.0f * kBlock / kRate, 1e-7f);
    EXPECT_NEAR(generator->phases[2], 4.0f * kBlock / kRate, 1e-7f);
}

// 523.2512 Hz is twice middle C and the amount is 100 percent, so the factor is 2: 2 Hz becomes 4
// Hz, or 12000 samples a cycle. The start at 24000 is just past the run.
TEST_F(GeneratorTest, KeyboardTrackingAnOctaveAboveMiddleCDoublesTheRate)
{
    ASSERT_TRUE(generator->SetParameterNormalized(IGenerator::kKbTracking, 1.0f));
    Set(IGenerator::kKbTrackingAmount, 100.0f);
    Set(IGenerator::kKbTrackingFreq, 523.2512f);
    Set(IGenerator::kMode, 1.0f);
    Set(IGenerator::kRateUnSynced, 2.0f);
    Run(500);  // 24000 samples at 4 Hz
    ExpectTriggersNear({0, 12000});

    // Synced, whole octaves: exactly twice the cycles per beat, one bar in two beats.
    generator->Forget();
    // Turning sync on restarts the phase, so the triggers begin at 0 again although the generator
    // is the same.
    ASSERT_TRUE(generator->SetParameterNormalized(IGenerator::kMidiSync, 1.0f));
    Set(IGenerator::kRateSynced, 3.0f);
    Run(2010, true);  // 96480 samples
    ExpectTriggersNear({0, 48000, 96000});
}

// The start phase and the running phase move by the same quarter cycle, so the distance to the
// next start is unchanged and the move from 90 to 180 degrees causes no trigger.
TEST_F(GeneratorTest, PhaseInitSetsTheStartAndShiftsARunningPhase)
{
    Set(IGenerator::kMode, 1.0f);
    Set(IGenerator::kRateUnSynced, 2.0f);
    Set(IGenerator::kPhaseInit, 90.0f);
    Run(1);
    EXPECT_EQ(generator->triggers[0], 1.0f);
    EXPECT_FLOAT_EQ(generator->phases[0], 0.25f);

    const float before = generator->phases.back();
    generator->Forget();
    Set(IGenerator::kPhaseInit, 180.0f);
    Run(1);
    EXPECT_NEAR(generator->phases[0], before + 0.25f + 2.0f / kRate, 1e-5f);
    EXPECT_EQ(generator->triggers[0], 0.0f);
}

TEST_F(GeneratorTest, RateModulationFromAConnectedInput)
{
    // Free rate over 0..100 Hz, normalized 0.02 (2 Hz), modulated by +0.02 (4 Hz).
    ASSERT_TRUE(generator->SetParameterMapping(IGenerator::kRateUnSynced, 1, 0.0f, 100.0f, 0.0f, 0.0f, false));
    ASSERT_TRUE(generator->SetParameterNormalized(IGenerator::kRateUnSynced, 0.02f));
    Set(IGenerator::kMode, 1.0f);
    std::vector<float> modulation(4 + kBlock, 0.02f);
    // The marker sits in the float just ahead of the channel's first sample, which is why the
    // vector has four floats in front.
    modulation[3] = kConnectedMarker;
    modulation[4 + 1] = 0.04f;  // second sample: 6 Hz
    float* channel = modulation.data() + 4;
    inputs = &channel;
    inputCount = 1;

    struct Case
    {
        const char* name;
        int32_t mode;
        float marker;
        float first;
        float second;
    };
    // Mode 1 takes the per-sample path, as does any value but 0 and 2. With no connection or no
    // modulation the base 2 Hz fills the buffer.
    for (const Case& c : {Case{"per block", IGenerator::kModulationPerBlock, kConnectedMarker, 4.0f, 4.0f},
                          Case{"per sample", 1, kConnectedMarker, 4.0f, 6.0f},
                          Case{"not connected", 1, 0.0f, 2.0f, 2.0f},
                          Case{"off", IGenerator::kNoModulation, kConnectedMarker, 2.0f, 2.0f}}) {
        SCOPED_TRACE(c.name);
        generator->Forget();
        generator->SetRateModulation(c.mode, 0);
        modulation[3] = c.marker;
        Run(1);
        EXPECT_FLOAT_EQ(generator->rates[0], c.first);
        EXPECT_FLOAT_EQ(generator->rates[1], c.second);
    }
}

TEST_F(GeneratorTest, RateTablesAndSyncTypes)
{
    // A reference into the generator, so it shows the new table after SetRateTables below. Nine
    // default lengths give 27 entries, from 8 * 1.5 = 12 down to the triplet of 1/32.
    const std::vector<float>& all = generator->GetAllRatesTable();
    ASSERT_EQ(all.size(), 27u);
    EXPECT_EQ(all.front(), 12.0f);
    EXPECT_EQ(all.back(), 0.03125f * 2.0f * 0.33333334f);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i - 1], all[i]);

    ASSERT_TRUE(generator->SetRateTables(LfoSyncedLengths));
    EXPECT_EQ(generator->GetRateTable().size(), 30u);
    EXPECT_EQ(generator->GetAllRatesTable().size(), 90u);
    EXPECT_EQ(generator->GetParameter(IGenerator::kRateSynced).GetSteps(), 30.0f);
    EXPECT_EQ(generator->GetParameter(IGenerator::kAllRateSynced).GetSteps(), 90.0f);
    EXPECT_FALSE(generator->SetRateTables({}));
    EXPECT_EQ(generator->GetRateTable().size(), 30u);

    generator->EnableFiveSyncTypes();
    EXPECT_EQ(generator->GetParameter(IGenerator::kRateSyncedType).GetSteps(), 5.0f);
    // Type 0 runs last, after the synced types, so it has to switch sync off again. Its rate is
    // not compared.
    struct Case
    {
        float type;
        bool synced;
        float rate;
    };
    // Rate table index 1 (8 bars), all-rates index 0 (12 x 1.5 bars).
    for (const Case& c : {Case{1.0f, true, 18.0f}, Case{2.0f, true, 8.0f}, Case{3.0f, true, 8.0f * 0.6666667f},
                          Case{4.0f, true, 8.0f * 1.5f}, Case{0.0f, false, 0.0f}}) {
        SCOPED_TRACE(c.type);
        Set(IGenerator::kRateSynced, 1.0f);
        Set(IGenerator::kAllRateSynced, 0.0f);
        Set(IGenerator::kRateSyncedType, c.type);
        Run(1);
        EXPECT_EQ(generator->IsSynced(), c.synced);
        if (c.synced) {
            EXPECT_FLOAT_EQ(generator->GetRate(), c.rate);
        }
    }
}

// Calls Process directly, first without Init, then with 52 samples against a prepared 48. The
// empty renderedCounts shows that a refusal returns before RenderWaveform; the last call shows
// that later valid blocks still run.
TEST(Generator, RefusesBlocksBeforePrepareAndBeyondThePreparedSize)
{
    RecordingGenerator generator;
    ProcessContext context;
    context.sampleCount = kBlock;
    EXPECT_FALSE(generator.Process(context));

    generator.Init(kRate, kBlock);
    context.sampleCount = kBlock + 4;
    EXPECT_FALSE(generator.Process(context));
    EXPECT_TRUE(generator.renderedCounts.empty());
    context.sampleCount = kBlock;
    EXPECT_TRUE(generator.Process(context));
}

}  // namespace
}  // namespace Vellmar::dsp

namespace Vellmar::dsp {
namespace {

// A NaN let into the carried beat or phase would stay there for later blocks, so the steps after
// the position recovers are checked too. -1e300 is finite as a double but not once narrowed to
// float.
TEST_F(GeneratorTest, ANonFiniteHostPositionCountsAsTheLastOne)
{
    for (const float mode : {1.0f, 2.0f})
    {
        SCOPED_TRACE(mode);
        Fresh();
        Set(IGenerator::kMode, mode);
        ASSERT_TRUE(generator->SetParameterNormalized(IGenerator::kMidiSync, 1.0f));
        Set(IGenerator::kRateSynced, 3.0f);
        Run(100, true);
        for (const double spoiled : {static_cast<double>(NAN), static_cast<double>(INFINITY), -1e300})
        {
            hostPosition = spoiled;
            Run(1, true);
        }
        hostPosition = 0.3;
        Run(20, true);
        for (const float phase : generator->phases)
            ASSERT_TRUE(std::isfinite(phase));
        for (const float rate : generator->rates)
            ASSERT_TRUE(std::isfinite(rate));
    }
}

}  // namespace
}  // namespace Vellmar::dsp
