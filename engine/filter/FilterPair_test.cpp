/*
 * Runs two filter objects as a pair and an identically set up couple one after the other, and
 * requires the same bits from both. Feed gives both couples the same signals block by block, so
 * the states carry over from one block to the next and an early difference can still show up in
 * later outputs. The cases vary the mode, the playing lanes, the loudness and a non-finite input.
 */
#include "engine/filter/FilterPair.h"

#include "engine/filter/FilterHarness_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Vellmar::dsp {
namespace {

using filtertest::Filter;
using filtertest::FilterHarness;

struct PairCase
{
    const char* name;
    int mode;
    uint8_t firstLanes;   // playing lanes, bit per lane
    uint8_t secondLanes;
    float secondAmplitude;  // loud input keeps the second object's solve stepping longer
    bool breakSecond;       // one non-finite input sample in the second object
};

// The two objects get clearly different settings, so mixing up the halves would change the
// results.
void Configure(Filter& filter, int mode, bool second)
{
    filter.SetParameterPlain(Filter::kMode, static_cast<float>(mode));
    filter.SetParameterPlain(Filter::kCutoff, second ? 700.0f : 2500.0f);
    filter.SetParameterPlain(Filter::kResonance, second ? 1.9f : 0.6f);
    filter.SetParameterPlain(Filter::kBruteFactor, second ? 1.5f : 0.0f);
    filter.SetParameterPlain(Filter::kAmtEnvCutoff, 0.4f);
}

void Feed(FilterHarness& h, uint8_t lanes, uint32_t block, float amplitude)
{
    for (uint32_t l = 0; l < 4; ++l)
    {
        if ((lanes & (1u << l)) == 0)
        {
            // A detached lane has no audio for this block and is attached again as soon as its bit
            // is set.
            h.Detach(Filter::kAudio, l);
            continue;
        }
        h.Attach(Filter::kAudio, l);
        h.Attach(Filter::kCutoffEnvelope, l);
        float* audio = h.Buffer(Filter::kAudio, l);
        float* envelope = h.Buffer(Filter::kCutoffEnvelope, l);
        for (uint32_t i = 0; i < h.blockSize; ++i)
        {
            // Time counts in full blocks, even after a shorter one, so the signal may jump there;
            // it does so alike for both couples.
            const double t = static_cast<double>(block * h.blockSize + i);
            // Each lane has its own base frequency, so swapped lanes are noticed. The peak is at
            // most 1.5 times the amplitude, 6 for the loud case.
            audio[i] = amplitude * static_cast<float>(std::sin(0.003 * (l + 1) * t) + 0.5 * std::sin(0.041 * t));
            envelope[i] = static_cast<float>(0.5 + 0.5 * std::sin(0.0007 * t + l));
        }
    }
}

void ExpectSameBits(const std::vector<float>& expected, const std::vector<float>& actual, uint32_t n)
{
    ASSERT_GE(expected.size(), n);
    // Comparing bytes is stricter than comparing floats: 0 and -0 count as different.
    EXPECT_EQ(std::memcmp(expected.data(), actual.data(), n * sizeof(float)), 0);
}

// Two objects run by RunPair give bit for bit the outputs and states of the same two run one
// after the other, whichever half's solve stops first.
TEST(FilterPairKernel, PairGivesTheOutputsAndStatesOfOneObjectAfterTheOther)
{
    // Lane masks read from bit 0: 0x5 plays lanes 0 and 2. The broken case uses 0xB because its
    // infinity goes into lane 3, which must be playing.
    const PairCase cases[] = {
        {"mode 0, all lanes", 0, 0xF, 0xF, 0.3f, false},
        {"mode 1, loud second", 1, 0x5, 0xF, 4.0f, false},
        {"mode 2, one lane in the second", 2, 0xF, 0x2, 0.01f, false},
        {"mode 3, loud second", 3, 0xF, 0xF, 4.0f, false},
        {"mode 1, second broken", 1, 0xF, 0xB, 0.5f, true},
        {"mode 0, second silent", 0, 0xF, 0x0, 0.3f, false},
    };
    constexpr uint32_t kRate = 192000;
    constexpr uint32_t kBlock = 192;
    // The counts 190 and 7 are not multiples of four, so the leftover samples behind the groups of
    // four are tested too.
    const uint32_t sampleCounts[] = {kBlock, kBlock, 190, kBlock, 7, kBlock, kBlock, kBlock};
    for (const PairCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FilterHarness alone[2] = {FilterHarness(kRate, kBlock), FilterHarness(kRate, kBlock)};
        FilterHarness paired[2] = {FilterHarness(kRate, kBlock), FilterHarness(kRate, kBlock)};
        for (int k = 0; k < 2; ++k)
        {
            Configure(alone[k].filter, c.mode, k == 1);
            Configure(paired[k].filter, c.mode, k == 1);
        }
        for (uint32_t block = 0; block < std::size(sampleCounts); ++block)
        {
            SCOPED_TRACE(block);
            const uint32_t n = sampleCounts[block];
            // From block 5 on lane 0 of the first object rests.
            const uint8_t firstLanes = block >= 5 ? (c.firstLanes & 0xE) : c.firstLanes;
            for (FilterHarness* h : {&alone[0], &paired[0]})
                Feed(*h, firstLanes, block, 0.3f);
            for (FilterHarness* h : {&alone[1], &paired[1]})
            {
                Feed(*h, c.secondLanes, block, c.secondAmplitude);
                // Both couples get the infinity, so the recovery itself must also match bit for
                // bit.
                if (c.breakSecond && block == 1)
                    h->Buffer(Filter::kAudio, 3)[20] = std::numeric_limits<float>::infinity();
            }
            alone[0].Run(n);
            alone[1].Run(n);
            Filter::RunPair(paired[0].filter, paired[0].Context(n), paired[1].filter, paired[1].Context(n));
            for (int k = 0; k < 2; ++k)
                for (uint32_t l = 0; l < 4; ++l)
                {
                    SCOPED_TRACE(4 * k + l);
                    ExpectSameBits(alone[k].Output(l), paired[k].Output(l), n);
                }
            if (c.breakSecond && block == 1)
            {
                // Checked for the pair alone; the comparison above already ties the other couple
                // to the same value.
                EXPECT_EQ(paired[1].Output(3)[20], 0.0f);  // the broken lane restarted
            }
        }
        for (int k = 0; k < 2; ++k)
        {
            // The circuit states are compared once, after the last block, when they contain the
            // effect of all earlier ones.
            const FilterCircuitState& expected = alone[k].filter.GetCircuit().GetState();
            const FilterCircuitState& actual = paired[k].filter.GetCircuit().GetState();
            EXPECT_EQ(std::memcmp(&expected, &actual, sizeof expected), 0) << k;
        }
    }
}

}  // namespace
}  // namespace Vellmar::dsp
