/*
 * Checks the scalar wrap against a table of exact results, then uses the scalar form as the
 * reference for the block form. The table is shared, so a case added to it also runs through the
 * SSE lanes with several offsets. Comparisons are exact unless a decimal literal is the expected
 * value, because both forms should round alike.
 */
#include "engine/dsp/PhaseFraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Vellmar::dsp {
namespace {

struct FractionCase
{
    float x;
    float fraction;
};

// The cases sit around the edges: signed zeros, negative whole numbers, the last halves below 2^23
// (8388607.5), 2^23 itself and 3e9, which does not fit a 32-bit int and so exercises the lane
// mask.
const std::vector<FractionCase>& FractionCases()
{
    static const std::vector<FractionCase> cases{
        {1.25f, 0.25f},          {-1.25f, 0.75f},          {-0.25f, 0.75f},  {-3.0f, 0.0f},
        {0.0f, 0.0f},            {-0.0f, 0.0f},            {16777216.0f, 0.0f}, {-16777216.0f, 0.0f},
        {8388608.0f, 0.0f},      {8388607.5f, 0.5f},       {-8388607.5f, 0.5f}, {3e9f, 0.0f},
        {0.75f, 0.75f},          {1e-30f, 1e-30f},         {5.0f, 0.0f},
    };
    return cases;
}

TEST(PhaseFraction, IsXMinusFloorX)
{
    for (const FractionCase& c : FractionCases()) {
        SCOPED_TRACE(c.x);
        const float result = PhaseFraction(c.x);
        EXPECT_EQ(result, c.fraction);
        // EXPECT_EQ takes -0 and +0 as equal, so the sign needs its own check.
        EXPECT_FALSE(std::signbit(result));
    }
}

TEST(PhaseFraction, StaysBelowOneAndIsZeroForNonFiniteInput)
{
    // -1e-10 + 1 rounds to 1 in single precision.
    for (const float x : {-1e-10f, -1e-30f, -16777215.0f, -std::numeric_limits<float>::denorm_min()}) {
        SCOPED_TRACE(x);
        const float result = PhaseFraction(x);
        EXPECT_GE(result, 0.0f);
        EXPECT_LT(result, 1.0f);
    }
    EXPECT_EQ(PhaseFraction(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(PhaseFraction(-std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(PhaseFraction(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(ScalePhaseBlock, ScalesPhasesAndIncrementsLaneWise)
{
    // Factor 2: a phase of 0.75 becomes 0.5 and an increment of 0.01 becomes 0.02.
    constexpr std::uint32_t groups = 6;  // one unrolled run of four and two single groups
    std::vector<float> phase(groups * 4), increment(groups * 4);
    for (std::size_t i = 0; i < phase.size(); ++i) {
        phase[i] = i % 2 == 0 ? 0.75f : 0.125f * static_cast<float>(i % 8);
        increment[i] = 0.01f;
    }
    // Four extra floats per output act as a guard; a wrapped phase is never negative, so -1 there
    // means the element was not written.
    std::vector<float> phaseOut(phase.size() + 4, -1.0f), incrementOut(phase.size() + 4, -1.0f);
    const __m128 factor = _mm_set1_ps(2.0f);
    const __m128 offset = _mm_setzero_ps();
    ScalePhaseBlock(groups, factor, offset, phase.data(), increment.data(), phaseOut.data(), incrementOut.data());
    for (std::size_t i = 0; i < phase.size(); ++i) {
        SCOPED_TRACE(i);
        // Doubling is exact in binary floating point, so the scalar call receives the same
        // argument as the lane. For i = 7, 0.875 x 2 = 1.75 wraps to 0.75.
        EXPECT_EQ(phaseOut[i], PhaseFraction(phase[i] * 2.0f));
        EXPECT_EQ(incrementOut[i], 0.01f * 2.0f);
    }
    EXPECT_EQ(phaseOut[0], 0.5f);
    EXPECT_FLOAT_EQ(incrementOut[0], 0.02f);
    EXPECT_EQ(phaseOut[phase.size()], -1.0f) << "wrote past the groups";
}

TEST(ScalePhaseBlock, FractionFollowsPhaseFractionForOffsetsAndLargeValues)
{
    std::vector<float> phase;
    for (const FractionCase& c : FractionCases())
        phase.push_back(c.x);
    // This tiny negative value reaches the clamp below 1 in the lane form when the offset is 0.
    phase.push_back(-1e-10f);
    // ScalePhaseBlock works in whole groups, so the input is padded to a multiple of four.
    while (phase.size() % 4 != 0)
        phase.push_back(0.3f);
    std::vector<float> increment(phase.size(), 1.0f), phaseOut(phase.size()), incrementOut(phase.size());
    for (const float offset : {0.0f, 0.5f, -0.25f}) {
        SCOPED_TRACE(offset);
        // A factor of 1 leaves each phase unchanged, so adding the offset is the only rounding
        // before the wrap, as in the scalar expectation.
        ScalePhaseBlock(static_cast<std::uint32_t>(phase.size() / 4), _mm_set1_ps(1.0f), _mm_set1_ps(offset),
                        phase.data(), increment.data(), phaseOut.data(), incrementOut.data());
        for (std::size_t i = 0; i < phase.size(); ++i) {
            SCOPED_TRACE(phase[i]);
            EXPECT_EQ(phaseOut[i], PhaseFraction(phase[i] + offset));
        }
    }
}

}  // namespace
}  // namespace Vellmar::dsp
