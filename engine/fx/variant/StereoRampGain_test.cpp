/*
 * Checks the stereo gain and the dry/wet mix with steady gains, with a ramp, and with absent or
 * in-place buffers. The ramp tests share a smoother that rises by 1/16 per sample, so one block of
 * eight samples ends at 0.5 and a second at 1. The smoother's final value thus shows how many
 * times a ramp was rendered.
 */
#include "engine/fx/variant/StereoRampGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr uint32_t kCount = 8;

// A ramp from 0 towards 1 by 1/16 per sample.
SmootherSRL RisingRamp()
{
    SmootherSRL smoother(1.0f, 1.0f);
    smoother.SetSampleRate(16.0f);
    smoother.UpdateCoefficients();
    // SetValue comes first because it moves the target as well, which the steady cases below rely
    // on; the target set next starts the ramp.
    smoother.SetValue(0.0f);
    smoother.SetTarget(1.0f);
    return smoother;
}

TEST(StereoRampGainTest, SteadyGainsLeaveZeroOrScaleBothBlocks)
{
    struct Case
    {
        float gain;
        float left;
        float right;
    };
    const float left[kCount] = {0.1f, -0.2f, 1e-40f, 3.0f, -0.0f, 0.7f, -1.5f, 2.25f};
    for (const Case& row : {Case{1.0f, 1.0f, 1.0f}, Case{0.0f, 0.0f, 0.0f}, Case{0.5f, 0.5f, 0.5f}}) {
        SCOPED_TRACE(row.gain);
        std::vector<float> a(left, left + kCount);
        std::vector<float> b(left, left + kCount);
        SmootherSRL smoother;
        smoother.SetValue(row.gain);
        // The steady path needs no buffer. On the ramp path a null one would leave the blocks
        // unchanged, and the 0 and 0.5 rows would fail.
        RampGainRequest request = MakeRampGainRequest(smoother, nullptr);
        ASSERT_TRUE(request.steady);
        ApplyStereoRampGain(kCount, a.data(), b.data(), request);
        for (uint32_t i = 0; i < kCount; ++i) {
            if (row.gain == 1.0f) {
                // Bit for bit, denormals and signed zeros included.
                EXPECT_EQ(std::memcmp(&a[i], &left[i], sizeof(float)), 0) << i;
                EXPECT_EQ(std::memcmp(&b[i], &left[i], sizeof(float)), 0) << i;
            } else {
                // Here 0 and -0 compare equal, so the zeros written for gain 0 match -0.2 * 0 =
                // -0.
                EXPECT_EQ(a[i], left[i] * row.left) << i;
                EXPECT_EQ(b[i], left[i] * row.right) << i;
            }
        }
    }
}

TEST(StereoRampGainTest, RampIsFilledOnceAndSharedByBothBlocks)
{
    SmootherSRL smoother = RisingRamp();
    std::vector<float> ramp(kCount, -1.0f);
    std::vector<float> a(kCount, 2.0f);
    std::vector<float> b(kCount, -4.0f);
    RampGainRequest request = MakeRampGainRequest(smoother, ramp.data());
    ASSERT_FALSE(request.steady);
    ApplyStereoRampGain(kCount, a.data(), b.data(), request);
    EXPECT_FALSE(request.rampNeeded);
    for (uint32_t i = 0; i < kCount; ++i) {
        // The first sample already includes one step: a[0] = 2/16 = 0.125 and a[7] = 2 * 0.5 = 1.
        // Sixteenths are exact in binary, so equality can be tested.
        const float g = static_cast<float>(i + 1) / 16.0f;
        EXPECT_EQ(a[i], 2.0f * g) << i;
        EXPECT_EQ(b[i], -4.0f * g) << i;
    }
    EXPECT_EQ(smoother.GetCurrent(), 0.5f);
}

TEST(StereoRampGainTest, AbsentBlocksAreSkippedWhileTheRampAdvances)
{
    SmootherSRL smoother = RisingRamp();
    std::vector<float> ramp(kCount);
    std::vector<float> b(kCount, 1.0f);
    RampGainRequest request = MakeRampGainRequest(smoother, ramp.data());
    ApplyStereoRampGain(kCount, nullptr, b.data(), request);
    EXPECT_EQ(b[kCount - 1], 0.5f);
    // A new request, because the first is marked as filled and would leave the smoother where it
    // is. This one starts at 0.5 and gains 8/16 although both blocks are null.
    RampGainRequest second = MakeRampGainRequest(smoother, ramp.data());
    ApplyStereoRampGain(kCount, nullptr, nullptr, second);
    EXPECT_EQ(smoother.GetCurrent(), 1.0f);
}

TEST(StereoRampGainTest, MixDryWetWeighsDryAgainstWet)
{
    const std::vector<float> dry(kCount, 1.0f);
    const std::vector<float> wet(kCount, 3.0f);
    struct Case
    {
        float gain;
        float expected;
    };
    for (const Case& row : {Case{0.0f, 1.0f}, Case{1.0f, 3.0f}, Case{0.25f, 1.5f}}) {
        SCOPED_TRACE(row.gain);
        SmootherSRL smoother;
        smoother.SetValue(row.gain);
        RampGainRequest request = MakeRampGainRequest(smoother, nullptr);
        // The 9 differs from each expected value, so a destination left unwritten fails.
        std::vector<float> destination(kCount, 9.0f);
        MixDryWet(kCount, destination.data(), dry.data(), wet.data(), request);
        for (float sample : destination)
            EXPECT_EQ(sample, row.expected);
        // In place on the wet buffer, and with an absent dry input.
        std::vector<float> inPlace = wet;
        RampGainRequest again = MakeRampGainRequest(smoother, nullptr);
        MixDryWet(kCount, inPlace.data(), nullptr, inPlace.data(), again);
        // Without dry only g * wet remains: 0, 3 and 0.75 for the three rows.
        EXPECT_EQ(inPlace[0], row.gain * 3.0f);
    }

    SmootherSRL smoother = RisingRamp();
    std::vector<float> ramp(kCount);
    std::vector<float> left = wet;
    std::vector<float> right = wet;
    RampGainRequest request = MakeRampGainRequest(smoother, ramp.data());
    MixDryWet(kCount, left.data(), dry.data(), left.data(), request);
    MixDryWet(kCount, right.data(), dry.data(), right.data(), request);
    for (uint32_t i = 0; i < kCount; ++i) {
        const float g = static_cast<float>(i + 1) / 16.0f;
        EXPECT_FLOAT_EQ(left[i], (1.0f - g) * 1.0f + g * 3.0f) << i;
        // Exact, because both channels start from equal data and read the same gains.
        EXPECT_EQ(right[i], left[i]) << i;
    }
    EXPECT_EQ(smoother.GetCurrent(), 0.5f);
}

}  // namespace
}  // namespace Vellmar::dsp
