#include "engine/fx/multiband/FastDecibels.h"

#include "engine/lfo/LFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vellmar::dsp {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Both bit-pattern powers of two (the band compressor's dB conversion and the LFO's fade)
// at the ends of what a float holds: every result finite and ordered, so a huge level
// reads as the largest gain, never as silence, and NaN as the smallest.
TEST(FastPowersOfTwo, ExtremeExponentsGiveFiniteOrderedResults)
{
    const float ordered[] = {-kInfinity, -1e30f, -200.0f, -126.0f, 0.0f, 1.0f, 100.0f, 126.5f, 127.0f, 1e30f, kInfinity};
    float previousRational = 0.0f;
    float previousFast = 0.0f;
    for (const float p : ordered)
    {
        SCOPED_TRACE(p);
        const float rational = RationalPow2(p);
        const float fast = LFO::FastPowerOfTwo(p);
        EXPECT_TRUE(std::isfinite(rational));
        EXPECT_TRUE(std::isfinite(fast));
        EXPECT_GE(rational, previousRational);
        EXPECT_GE(fast, previousFast);
        previousRational = rational;
        previousFast = fast;
    }
    EXPECT_GT(RationalPow2(1e30f), 1e38f);
    EXPECT_GT(LFO::FastPowerOfTwo(1e30f), 1e38f);
    for (const float fromNaN : {RationalPow2(kNaN), LFO::FastPowerOfTwo(kNaN)})
    {
        EXPECT_GT(fromNaN, 0.0f);
        EXPECT_LT(fromNaN, 2e-38f);  // about 2^-126
    }
    EXPECT_GT(FastDbToGain(1e30f), FastDbToGain(700.0f));
    EXPECT_NEAR(FastDbToGain(0.0f), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace Vellmar::dsp
