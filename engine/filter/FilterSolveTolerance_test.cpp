// The sample loops against the circuit's reference arithmetic (FilterCircuit::UseReferenceSolve,
// baseline instructions only): every mode over a sweep of cutoff, resonance and input level,
// for the four-lane loop in the variant the processor takes and for the eight-lane pair loop
// (where the processor has it; a baseline-kernel build runs the four-lane baseline loop for
// both). The circuit carries rounding-level differences on into its slow states, where they
// grow by some 20 dB over these 30 ms: a loop that rounds differently, even slightly, shows
// here.
#include "engine/filter/FilterHarness_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::dsp {
namespace {

using filtertest::Filter;
using filtertest::FilterHarness;

constexpr float kRate = 192000.0f;
constexpr uint32_t kBlock = 192;
constexpr int kBlocks = 30;  // 30 ms
constexpr double kToleranceDb = -100.0;

struct Sweep
{
    float cutoffHz;
    float resonance;
    float level;
};

void Configure(Filter& filter, int mode, const Sweep& s, bool reference)
{
    filter.SetParameterPlain(Filter::kMode, static_cast<float>(mode));
    filter.SetParameterPlain(Filter::kCutoff, s.cutoffHz);
    filter.SetParameterPlain(Filter::kResonance, s.resonance);
    filter.SetParameterPlain(Filter::kAmtEnvCutoff, 0.3f);
    filter.GetCircuit().UseReferenceSolve(reference);
}

// A saw-like tone per lane with a slow cutoff envelope; `object` shifts the pitches.
void Feed(FilterHarness& h, int object, int block, float level)
{
    for (uint32_t l = 0; l < 4; ++l)
    {
        h.Attach(Filter::kCutoffEnvelope, l);
        float* audio = h.Buffer(Filter::kAudio, l);
        float* envelope = h.Buffer(Filter::kCutoffEnvelope, l);
        const double hz = 55.0 * (1 + l + 4 * object);
        for (uint32_t i = 0; i < kBlock; ++i)
        {
            const double t = static_cast<double>(block * kBlock + i) / kRate;
            const double phase = hz * t - std::floor(hz * t);
            audio[i] = level * static_cast<float>(2.0 * phase - 1.0);
            envelope[i] = static_cast<float>(0.5 + 0.5 * std::sin(2.0 * 3.14159265 * 3.0 * t + l));
        }
    }
}

// Energy of the difference over the energy of the reference, in dB, of every output.
struct ErrorMeter
{
    double error = 0.0;
    double signal = 0.0;
    void Add(const std::vector<float>& reference, const std::vector<float>& actual)
    {
        for (size_t i = 0; i < reference.size(); ++i)
        {
            const double d = static_cast<double>(actual[i]) - reference[i];
            error += d * d;
            signal += static_cast<double>(reference[i]) * reference[i];
        }
    }
    double Db() const { return error == 0.0 ? -400.0 : 10.0 * std::log10(error / signal); }
};

const Sweep kSweep[] = {
    {60.0f, 0.0f, 0.05f},    {60.0f, 1.9f, 1.0f},    {400.0f, 0.6f, 0.3f},  {400.0f, 1.9265f, 0.05f},
    {1500.0f, 1.2f, 1.0f},   {1500.0f, 0.0f, 3.0f},  {6000.0f, 1.9f, 0.3f}, {6000.0f, 0.3f, 0.05f},
    {18000.0f, 1.2f, 3.0f},  {18000.0f, 1.9265f, 0.3f},
};

std::string Name(int mode, const Sweep& s)
{
    return "mode " + std::to_string(mode) + ", " + std::to_string(s.cutoffHz) + " Hz, resonance " +
           std::to_string(s.resonance) + ", level " + std::to_string(s.level);
}

TEST(FilterSolveTolerance, FourLaneLoopStaysWithin100DbOfTheReference)
{
    for (int mode = 0; mode < 4; ++mode)
        for (const Sweep& s : kSweep)
        {
            SCOPED_TRACE(Name(mode, s));
            FilterHarness fast(kRate, kBlock), reference(kRate, kBlock);
            Configure(fast.filter, mode, s, false);
            Configure(reference.filter, mode, s, true);
            ErrorMeter meter;
            for (int block = 0; block < kBlocks; ++block)
            {
                Feed(fast, 0, block, s.level);
                Feed(reference, 0, block, s.level);
                fast.Run();
                reference.Run();
                for (uint32_t l = 0; l < 4; ++l)
                    meter.Add(reference.Output(l), fast.Output(l));
            }
            ASSERT_GT(meter.signal, 0.0);
            EXPECT_LT(meter.Db(), kToleranceDb);
        }
}

// The measure tells a change at that level: a change of one part in 10^4 in one block of
// the input (-80 dB) is well above -100 dB at the end.
TEST(FilterSolveTolerance, ASmallChangeOfTheInputShows)
{
    const Sweep s = kSweep[2];
    FilterHarness changed(kRate, kBlock), reference(kRate, kBlock);
    Configure(changed.filter, 0, s, true);
    Configure(reference.filter, 0, s, true);
    ErrorMeter meter;
    for (int block = 0; block < kBlocks; ++block)
    {
        Feed(changed, 0, block, s.level);
        Feed(reference, 0, block, s.level);
        if (block == 2)
            for (uint32_t i = 0; i < kBlock; ++i)
                changed.Buffer(Filter::kAudio, 0)[i] *= 1.0001f;
        changed.Run();
        reference.Run();
        for (uint32_t l = 0; l < 4; ++l)
            meter.Add(reference.Output(l), changed.Output(l));
    }
    EXPECT_GT(meter.Db(), -80.0);
}

TEST(FilterSolveTolerance, PairLoopStaysWithin100DbOfTheReference)
{
    for (int mode = 0; mode < 4; ++mode)
        for (const Sweep& s : kSweep)
        {
            SCOPED_TRACE(Name(mode, s));
            FilterHarness fast[2] = {FilterHarness(kRate, kBlock), FilterHarness(kRate, kBlock)};
            FilterHarness reference[2] = {FilterHarness(kRate, kBlock), FilterHarness(kRate, kBlock)};
            for (int k = 0; k < 2; ++k)
            {
                Configure(fast[k].filter, mode, s, false);
                Configure(reference[k].filter, mode, s, true);
            }
            ErrorMeter meter;
            for (int block = 0; block < kBlocks; ++block)
            {
                for (int k = 0; k < 2; ++k)
                {
                    Feed(fast[k], k, block, s.level);
                    Feed(reference[k], k, block, s.level);
                }
                Filter::RunPair(fast[0].filter, fast[0].Context(kBlock), fast[1].filter, fast[1].Context(kBlock));
                Filter::RunPair(reference[0].filter, reference[0].Context(kBlock), reference[1].filter,
                                reference[1].Context(kBlock));
                for (int k = 0; k < 2; ++k)
                    for (uint32_t l = 0; l < 4; ++l)
                        meter.Add(reference[k].Output(l), fast[k].Output(l));
            }
            ASSERT_GT(meter.signal, 0.0);
            EXPECT_LT(meter.Db(), kToleranceDb);
        }
}

// Two objects of reset lanes with silent input start silent in the pair loop too: the rest
// they are put at is that of the loop's arithmetic.
TEST(FilterSolveTolerance, PairOfResetLanesStartsSilent)
{
    constexpr float kMinus90Dbfs = 3.1622776e-5f;
    for (int mode = 0; mode < 4; ++mode)
        for (float cutoffHz : {20.0f, 300.0f, 1000.0f, 20000.0f})
        {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << ", " << cutoffHz << " Hz");
            FilterHarness h[2] = {FilterHarness(kRate, kBlock), FilterHarness(kRate, kBlock)};
            for (FilterHarness& one : h)
            {
                one.filter.SetParameterPlain(Filter::kMode, static_cast<float>(mode));
                one.filter.SetParameterPlain(Filter::kCutoff, cutoffHz);
                one.filter.SetParameterPlain(Filter::kResonance, 1.2f);
            }
            float peak = 0.0f;
            for (int block = 0; block < 40; ++block)
            {
                Filter::RunPair(h[0].filter, h[0].Context(kBlock), h[1].filter, h[1].Context(kBlock));
                for (const FilterHarness& one : h)
                    for (uint32_t l = 0; l < 4; ++l)
                        for (float x : one.Output(l))
                            peak = std::max(peak, std::fabs(x));
            }
            EXPECT_LT(peak, kMinus90Dbfs);
        }
}

}  // namespace
}  // namespace Vellmar::dsp
