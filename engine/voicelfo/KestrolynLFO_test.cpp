/*
 * Renders the voice LFO block by block and checks its levels, cycle lengths, random draws, block
 * splitting and parameter layout. MakeLfo builds an LFO with a fixed seed, Render runs it and
 * returns both outputs with the places where the random state moved, and NextHeld works out the
 * expected draws independently. The triangle and ramp tests use a sample rate at which smoothing
 * vanishes, while most others run at 48 kHz, where one 2 ms step is 96 samples. An LFO carries its
 * state from block to block, so tests that compare two signals build a separate LFO for each.
 */
#include "engine/voicelfo/KestrolynLFO.h"

#include "engine/framework/ModuleCloner.h"
#include "engine/tables/TempoSyncTables.h"
#include "engine/dsp/ClockSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr float kRate = 48000.0f;
// At this rate the smoothing coefficient 1045.17 / rate is 1: the output is the raw staircase.
constexpr float kUnsmoothedRate = 1045.17f;
// 1 ms at 48 kHz. It is also the size of the buffers in Render, so no entry of blockLengths may
// exceed it.
constexpr uint32_t kBlock = 48;
constexpr uint32_t kSeed = 0x2468ace1u;

// Held value of the draw after `state`: xorshift 13, 17, 5, then x 2^-32 x 2 - 1.
float NextHeld(uint32_t& state)
{
    // The caller's state is advanced in place, so repeated calls walk the sequence. A state of 0
    // would stay 0 under these shifts, so the seed must be nonzero.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The scaling is done in double because a float cannot hold all 32 bits of the state; only the
    // final result is rounded. State 0x80000000 gives 0.5 x 2 - 1 = 0.
    return static_cast<float>(static_cast<double>(state) / 4294967296.0 * 2.0 - 1.0);
}

struct Recording
{
    std::vector<float> out0, out1;
    std::vector<size_t> draws;  // samples at which the random state moved (one-sample blocks)
};

// Every LFO from here starts from kSeed, so two built with the same arguments must produce the
// same random sequence. Tests that need sync or another rate override the parameters afterwards,
// when Init has already run.
std::unique_ptr<KestrolynLFO> MakeLfo(float sampleRate, int32_t waveform, float rateHz)
{
    auto lfo = std::make_unique<KestrolynLFO>();
    lfo->SetRandomSeed(kSeed);
    lfo->SetParameterPlain(IGenerator::kMode, 1.0f);
    lfo->SetParameterPlain(KestrolynLFO::kWaveform, static_cast<float>(waveform));
    lfo->SetParameterPlain(IGenerator::kRateUnSynced, rateHz);
    lfo->Init(sampleRate, kBlock);
    return lfo;
}

// Runs `samples` samples in blocks cycling through `blockLengths`.
Recording Render(KestrolynLFO& lfo, size_t samples, std::vector<uint32_t> blockLengths = {kBlock},
              float tempo = 120.0f, const float* modulation = nullptr)
{
    Recording recording;
    std::vector<float> buffer0(kBlock), buffer1(kBlock);
    float* outputs[2] = {buffer0.data(), buffer1.data()};
    // The modulation input has a header in front of its samples. The pointer handed to the module
    // skips that header, so the connection marker lies at index -1 as seen from the pointer.
    // Without modulation the marker stays 0, which the rate offset test treats as not connected.
    std::vector<float> input(kModulationHeaderFloats + kBlock, 0.0f);
    if (modulation != nullptr) {
        input[kModulationHeaderFloats - 1] = modulation[0];
        std::fill(input.begin() + kModulationHeaderFloats, input.end(), modulation[1]);
    }
    float* inputs[1] = {input.data() + kModulationHeaderFloats};
    size_t done = 0;
    for (size_t b = 0; done < samples; ++b) {
        // The last block is cut so that exactly `samples` samples are rendered: 100 samples in
        // blocks of 48 run as 48, 48 and 4. At least one block length must be above 0, or the loop
        // would not advance.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(blockLengths[b % blockLengths.size()], samples - done));
        ProcessContext context;
        context.inputs = inputs;
        context.inputCount = 1;
        context.outputs = outputs;
        context.outputCount = 2;
        context.sampleCount = n;
        context.tempo = tempo;
        // Draws are found by comparing the state around the whole block. With longer blocks the
        // recorded position is the start of the block, and two draws inside one block would count
        // once.
        const uint32_t stateBefore = lfo.GetRandomState();
        EXPECT_TRUE(RunModule(lfo, context));
        if (lfo.GetRandomState() != stateBefore)
            recording.draws.push_back(done);
        // Only the first n samples belong to this block; the rest of the buffer may still hold
        // samples of an earlier, longer one.
        recording.out0.insert(recording.out0.end(), buffer0.begin(), buffer0.begin() + n);
        recording.out1.insert(recording.out1.end(), buffer1.begin(), buffer1.begin() + n);
        done += n;
    }
    return recording;
}

TEST(KestrolynLfoTest, TriangleIsHeldInTwoMillisecondSteps)
{
    struct Case
    {
        float rateHz;
        int stepsPerCycle;
    };
    // The step count is the cycle length divided by 2 ms: 10 Hz is 100 ms, hence 50 steps.
    for (const Case& c : {Case{1.0f, 500}, Case{10.0f, 50}, Case{100.0f, 5}}) {
        SCOPED_TRACE(c.rateHz);
        auto lfo = MakeLfo(kUnsmoothedRate, KestrolynLFO::kTriangle, c.rateHz);
        const size_t cycle = static_cast<size_t>(kUnsmoothedRate / c.rateHz);
        const Recording r = Render(*lfo, cycle);
        // The rising half: levels -1 + 4k / steps, k = 0, 1, 2, ..., each held for 2 ms
        // (2.09 samples at this rate; the last level may be cut at half a cycle).
        std::vector<long> levels;
        std::vector<int> held;
        for (size_t i = 0; static_cast<double>(i) * c.rateHz / kUnsmoothedRate < 0.5; ++i) {
            // Inverts the level formula to recover the step number. At 10 Hz a level of -0.76
            // gives 0.24 / 4 x 50 = 3. A value that is not near a whole number would mean the
            // output left the staircase.
            const double k = (r.out0[i] + 1.0) / 4.0 * c.stepsPerCycle;
            ASSERT_NEAR(k, std::round(k), 1e-3) << "sample " << i;
            if (levels.empty() || levels.back() != std::lround(k)) {
                levels.push_back(std::lround(k));
                held.push_back(0);
            }
            ++held.back();
        }
        for (size_t j = 0; j < levels.size(); ++j) {
            // Each level must equal its own position, so no step is skipped and none comes out of
            // order.
            EXPECT_EQ(levels[j], static_cast<long>(j));
            if (j + 1 < levels.size()) {
                // A step of 2.09 samples covers two whole samples and now and then a third. The
                // last level is left out because the end of the rising half may cut it short.
                EXPECT_TRUE(held[j] == 2 || held[j] == 3) << "level " << j << " held " << held[j];
            }
        }
        EXPECT_GE(static_cast<int>(levels.size()), c.stepsPerCycle / 2);
        EXPECT_EQ(r.out1, r.out0);
    }
}

TEST(KestrolynLfoTest, RampAndSquareLevels)
{
    // Square: +1.231 for half a cycle from one step (2 ms = 96 samples) after the cycle start, else -1.221.
    auto square = MakeLfo(kRate, KestrolynLFO::kSquare, 1.0f);
    // One full cycle at 1 Hz. The square must sit on its exact level right after the skipped edge
    // samples even at 48 kHz, so no smoothing tail is tolerated here.
    const Recording s = Render(*square, 48000);
    for (size_t i = 0; i < s.out0.size(); ++i) {
        const bool high = i >= 96 && i < 96 + 24000;
        if (i == 96 || i == 96 + 24000 || i == 95 || i == 95 + 24000)
            continue;  // the phase may sit on either side of the edge
        ASSERT_FLOAT_EQ(s.out0[i], high ? 1.231f : -1.221f) << "sample " << i;
    }

    // Ramp: falls from 1.226 to -1.226 within each half of the square.
    auto ramp = MakeLfo(kUnsmoothedRate, KestrolynLFO::kRamp, 1.0f);
    const Recording r = Render(*ramp, 1045);
    // Half a cycle has 250 steps of 2 ms, so one step of the fall is 2.452 / 250, about 0.0098.
    // The tolerance therefore lets each extreme miss by one step.
    EXPECT_NEAR(*std::max_element(r.out0.begin(), r.out0.end()), 1.226f, 0.01f);
    EXPECT_NEAR(*std::min_element(r.out0.begin(), r.out0.end()), -1.226f, 0.01f);
    size_t rises = 0;
    for (size_t i = 1; i < r.out0.size(); ++i)
        if (r.out0[i] > r.out0[i - 1] + 1e-6f)
            ++rises;
    EXPECT_EQ(rises, 2u);  // only the jumps back up where the square turns
}

TEST(KestrolynLfoTest, RandomDrawsOncePerCycleOneStepAfterTheStart)
{
    struct Case
    {
        const char* name;
        bool synced;
        float rate;      // Hz, or the index into the per-voice synced lengths
        float syncType;  // 0 straight, 1 triplet
        float tempo;
        size_t cycleSamples;
    };
    // Cycle lengths follow from the tempo: at 120 bpm a beat, or a quarter of a four-beat bar,
    // lasts 0.5 s = 24000 samples, and its triplet takes two thirds of that, 16000. A sixteenth
    // bar at 150 bpm is a quarter of 0.4 s, 4800 samples.
    for (const Case& c : {Case{"free 10 Hz", false, 10.0f, 0.0f, 120.0f, 4800},
                          Case{"free 100 Hz (five steps)", false, 100.0f, 0.0f, 120.0f, 480},
                          Case{"quarter bar at 120 bpm", true, 16.0f, 0.0f, 120.0f, 24000},
                          Case{"sixteenth bar at 150 bpm", true, 22.0f, 0.0f, 150.0f, 4800},
                          Case{"quarter bar triplet at 120 bpm", true, 16.0f, 1.0f, 120.0f, 16000}}) {
        SCOPED_TRACE(c.name);
        auto lfo = MakeLfo(kRate, KestrolynLFO::kRandomFast, c.rate);
        // For synced cases MakeLfo has also stored the table index as a free rate in Hz. Index 16
        // taken as 16 Hz would give 3000-sample cycles, so the expected 24000 hold only if the
        // synced rate takes over.
        if (c.synced) {
            ASSERT_TRUE(lfo->SetRateTables(LfoSyncedLengths));
            lfo->SetParameterNormalized(IGenerator::kMidiSync, 1.0f);
            lfo->SetParameterPlain(IGenerator::kRateSynced, c.rate);
            lfo->SetParameterPlain(IGenerator::kRateSyncedType, c.syncType);
        }
        // One-sample blocks make each recorded draw position exact.
        const Recording r = Render(*lfo, 3 * c.cycleSamples, {1}, c.tempo);
        ASSERT_EQ(r.draws.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            // The first draw comes one 2 ms step, 96 samples, into the cycle, and later ones
            // follow at whole cycles: 96, 4896 and 9696 for 10 Hz.
            const double expected = 96.0 + static_cast<double>(k * c.cycleSamples);
            EXPECT_NEAR(static_cast<double>(r.draws[k]), expected, 1.0) << "draw " << k;
        }
    }
}

TEST(KestrolynLfoTest, RandomShapesFollowTheHeldValue)
{
    struct Case
    {
        int32_t waveform;
        float rateHz;
        float scale0;
        float scale1;
    };
    for (const Case& c : {Case{KestrolynLFO::kRandomFast, 2.0f, 2.214f, 1.0f},
                          Case{KestrolynLFO::kRandomSlow, 0.5f, 0.679f, 0.679f}}) {
        SCOPED_TRACE(c.waveform);
        auto lfo = MakeLfo(kRate, c.waveform, c.rateHz);
        const size_t cycle = static_cast<size_t>(kRate / c.rateHz);
        // Runs 48 samples into the second cycle, which is short of its draw at sample 96. The
        // state must therefore have moved exactly once by the end.
        const Recording r = Render(*lfo, cycle + 48);
        uint32_t state = kSeed;
        const float held = NextHeld(state);
        // The last sample of the cycle is compared because by then the smoothed output has had
        // nearly the whole cycle to settle on the held value.
        EXPECT_NEAR(r.out0[cycle - 1], held * c.scale0, 1e-4f);
        EXPECT_NEAR(r.out1[cycle - 1], held * c.scale1, 1e-4f);
        EXPECT_EQ(lfo->GetRandomState(), state);
    }
}

TEST(KestrolynLfoTest, SeedsSetTheSequence)
{
    auto run = [](KestrolynLFO& lfo) { return Render(lfo, 48000).out1; };
    auto a = MakeLfo(kRate, KestrolynLFO::kRandomFast, 20.0f);
    auto b = MakeLfo(kRate, KestrolynLFO::kRandomFast, 20.0f);
    EXPECT_EQ(run(*a), run(*b));

    // Built back to back, two LFOs keep their clock seeds apart.
    KestrolynLFO first, second;
    EXPECT_NE(first.GetRandomState(), second.GetRandomState());
    // Same setup as MakeLfo but without SetRandomSeed, so the two signals can differ only through
    // the seeds the LFOs were given on their own.
    for (KestrolynLFO* lfo : {&first, &second}) {
        lfo->SetParameterPlain(IGenerator::kMode, 1.0f);
        lfo->SetParameterPlain(KestrolynLFO::kWaveform, KestrolynLFO::kRandomFast);
        lfo->SetParameterPlain(IGenerator::kRateUnSynced, 20.0f);
        lfo->Init(kRate, kBlock);
    }
    EXPECT_NE(run(first), run(second));

    std::set<uint32_t> seeds;
    for (int i = 0; i < 1000; ++i)
        seeds.insert(NextClockSeed());
    EXPECT_EQ(seeds.size(), 1000u);
    // A zero seed would lock the xorshift at 0 and hold the same value forever.
    EXPECT_EQ(seeds.count(0u), 0u);

    // The synth's bank builds its eight voices in one go.
    ModuleCloner<KestrolynLFO, 8, 1, 0> bank("LFO");
    std::set<uint32_t> voiceSeeds;
    for (uint32_t j = 0; j < 8; ++j)
        voiceSeeds.insert(bank.GetClone(j).GetRandomState());
    // The set drops duplicates, so a size of eight means that no two voices share a seed.
    EXPECT_EQ(voiceSeeds.size(), 8u);
}

TEST(KestrolynLfoTest, ShortBlocksRenderTheSameSignal)
{
    for (const int32_t waveform : {KestrolynLFO::kSine, KestrolynLFO::kTriangle, KestrolynLFO::kRandomFast}) {
        SCOPED_TRACE(waveform);
        auto whole = MakeLfo(kRate, waveform, 7.0f);
        auto split = MakeLfo(kRate, waveform, 7.0f);
        const Recording a = Render(*whole, 48000);
        // The lengths pair up to 48 (13 + 35, 1 + 47), so the split run meets the whole run at
        // every 48-sample boundary but divides the samples between them differently.
        const Recording b = Render(*split, 48000, {13, 35, 1, 47});
        ASSERT_EQ(a.out0.size(), b.out0.size());
        float worst = 0.0f;
        for (size_t i = 0; i < a.out0.size(); ++i)
            worst = std::max(worst, std::fabs(a.out0[i] - b.out0[i]));
        EXPECT_LT(worst, 1e-4f);
        // Equal states show that both runs made the same number of draws, which the sample
        // tolerance alone would not prove.
        EXPECT_EQ(whole->GetRandomState(), split->GetRandomState());
    }
}

// Blocks of four-sample groups and blocks with odd tails give the same samples, bit for
// bit, for every waveform (the wide and the one-sample paths agree).
TEST(KestrolynLfoTest, WideAndSingleSamplePathsAgree)
{
    // Relies on the waveform values being consecutive from kSine to kRandomSlow.
    for (int32_t waveform = KestrolynLFO::kSine; waveform <= KestrolynLFO::kRandomSlow; ++waveform) {
        SCOPED_TRACE(waveform);
        auto whole = MakeLfo(kRate, waveform, 23.0f);
        auto split = MakeLfo(kRate, waveform, 23.0f);
        const Recording a = Render(*whole, 9600);
        // The lengths leave remainders of 1, 2 and 3 after groups of four (45, 46 and 47 are 11
        // groups plus a tail), so each tail size is exercised.
        const Recording b = Render(*split, 9600, {3, 45, 1, 47, 2, 46});
        ASSERT_EQ(a.out0.size(), b.out0.size());
        for (size_t i = 0; i < a.out0.size(); ++i) {
            ASSERT_EQ(a.out0[i], b.out0[i]) << "sample " << i;
            ASSERT_EQ(a.out1[i], b.out1[i]) << "sample " << i;
        }
    }
}

TEST(KestrolynLfoTest, InputZeroOffsetsTheRateOncePerBlock)
{
    // Normalized 0.5 is 2.98 Hz, 0.6 is 6.04 Hz; cycles are counted by their draws over 2 s.
    struct Case
    {
        const char* name;
        float normalized;
        float marker;
        float offset;
        size_t draws;
    };
    // The first draw comes at 2 ms, leaving 1.998 s for more: at 6.04 Hz that is 12 further
    // cycles, 13 draws in all, and at 2.98 Hz 5 further, 6 in all. The last case supplies the
    // offset without the marker, so it must have no effect.
    for (const Case& c : {Case{"0.6 unmodulated", 0.6f, 0.0f, 0.0f, 13}, Case{"0.5 + 0.1", 0.5f, kConnectedMarker, 0.1f, 13},
                          Case{"0.5, input not connected", 0.5f, 0.0f, 0.1f, 6}}) {
        SCOPED_TRACE(c.name);
        auto lfo = MakeLfo(kRate, KestrolynLFO::kRandomFast, 1.0f);
        lfo->SetParameterNormalized(IGenerator::kRateUnSynced, c.normalized);
        const float modulation[2] = {c.marker, c.offset};
        // Blocks of 48 samples are enough for counting, since a cycle here lasts thousands of
        // samples and no block can contain two draws.
        const Recording r = Render(*lfo, 96000, {kBlock}, 120.0f, modulation);
        EXPECT_EQ(r.draws.size(), c.draws);
    }
}

TEST(KestrolynLfoTest, SyncedAtZeroTempoStaysFinite)
{
    auto lfo = MakeLfo(kRate, KestrolynLFO::kSine, 1.0f);
    lfo->SetParameterNormalized(IGenerator::kMidiSync, 1.0f);
    // The index refers to the tables the LFO has without a SetRateTables call; in the per-voice
    // table used above, a quarter bar is index 16.
    lfo->SetParameterPlain(IGenerator::kRateSynced, 5.0f);  // a quarter bar
    const Recording stopped = Render(*lfo, 480, {kBlock}, 0.0f);
    // The same LFO goes on after the stop, so a phase spoiled by the zero tempo would show up here
    // as well.
    const Recording running = Render(*lfo, 48000, {kBlock}, 120.0f);
    for (const Recording* r : {&stopped, &running})
        EXPECT_TRUE(std::all_of(r->out0.begin(), r->out0.end(), [](float v) { return std::isfinite(v); }));
    // A constant 0 would pass the finite check, so this also demands that the wave moves once the
    // tempo returns. One second at 120 bpm covers two cycles.
    EXPECT_GT(*std::max_element(running.out0.begin(), running.out0.end()), 0.5f);
}

TEST(KestrolynLfoTest, ParameterLayout)
{
    KestrolynLFO lfo;
    EXPECT_EQ(lfo.GetInputCount(), 1u);
    EXPECT_EQ(lfo.GetOutputCount(), 2u);
    ASSERT_EQ(lfo.GetParameterCount(), 15u);
    EXPECT_EQ(lfo.GetParameter(14).GetName(), "Waveform");
    EXPECT_EQ(lfo.GetParameter(14).GetSteps(), 6.0f);
    const ModuleParam& rate = lfo.GetParameter(IGenerator::kRateUnSynced);
    EXPECT_FLOAT_EQ(rate.NormalizedToPlain(0.0f), 0.05f);
    EXPECT_FLOAT_EQ(rate.NormalizedToPlain(1.0f), 100.0f);
    // A linear mapping would give about 50 Hz at the middle.
    EXPECT_LT(rate.NormalizedToPlain(0.5f), 5.0f);  // exponential: most of the travel is slow
}

}  // namespace
}  // namespace Vellmar::dsp
