/*
 * Checks ApplyStereoGain and ScaleStereo on short blocks of known samples: steady gains, one block
 * passed as both sides, gliding gains and refused requests. The expected values come from an
 * untouched second StereoBlock and, for glides, from a copy of the smoother that renders the same
 * ramp. An extra sample behind each block must keep its value, which exposes writes beyond count.
 */
#include "engine/dsp/StereoGain.h"

#include "engine/dsp/Smoother.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::dsp {
namespace {

// Two four-lane steps, so a count of 8 leaves no rest, while 7 leaves three samples to the
// single-sample loop.
constexpr std::uint32_t kBlock = 8;

// Each new instance holds the same samples, so a second one serves as the original to compare
// with.
struct StereoBlock
{
    // One sample past the block on each side shows writes beyond count.
    std::vector<float> left = std::vector<float>(kBlock + 1, 0.0f);
    std::vector<float> right = std::vector<float>(kBlock + 1, 0.0f);

    StereoBlock()
    {
        // The bound includes the extra sample. Left runs from 1 to 9 and right from -2 to -10; no
        // sample is 0, so a wrongly cleared one stands out.
        for (std::uint32_t i = 0; i <= kBlock; ++i) {
            left[i] = 1.0f + static_cast<float>(i);
            right[i] = -2.0f - static_cast<float>(i);
        }
    }
};

TEST(ApplyStereoGain, SteadyGainScalesExactlyCountSamples)
{
    struct Case
    {
        float gain;
        std::uint32_t count;
    };
    for (const Case c : {Case{1.0f, kBlock}, Case{0.0f, kBlock}, Case{0.5f, kBlock}, Case{0.0f, 6}, Case{-2.0f, 7}}) {
        SCOPED_TRACE(testing::Message() << "gain " << c.gain << ", count " << c.count);
        StereoBlock block;
        const StereoBlock original;
        // A steady request works without smoother and ramp, and the set rampNeeded must not
        // matter.
        StereoGainRequest<SmootherLPF> request{nullptr, nullptr, true, c.gain, true};
        EXPECT_TRUE(ApplyStereoGain(c.count, block.left.data(), block.right.data(), request));
        for (std::uint32_t i = 0; i <= kBlock; ++i) {
            // Samples from count on are expected unchanged. For gain 0 the product of a negative
            // sample is -0, which compares equal to the 0 written by the fill.
            const float gain = i < c.count ? c.gain : 1.0f;
            EXPECT_EQ(block.left[i], original.left[i] * gain) << i;
            EXPECT_EQ(block.right[i], original.right[i] * gain) << i;
        }
    }
}

// One block given as both sides is scaled twice per sample, in sample order.
TEST(ApplyStereoGain, OneBlockAsBothSidesIsScaledTwice)
{
    // The shared block rules out the four-lane path: loading both sides before storing would scale
    // only once. The first sample must go from 1 to 0.5625, not to 0.75.
    for (const std::uint32_t count : {kBlock, 7u}) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        StereoBlock block;
        const StereoBlock original;
        ScaleStereo(count, block.left.data(), block.left.data(), 0.75f);
        for (std::uint32_t i = 0; i <= kBlock; ++i)
            EXPECT_EQ(block.left[i], i < count ? original.left[i] * 0.75f * 0.75f : original.left[i]) << i;
    }
}

template <typename SmootherType>
void ExpectGlideMultipliesByTheRamp(SmootherType& smoother)
{
    // The copy has to be taken before the call under test, so both smoothers render from the same
    // state.
    SmootherType reference = smoother;
    std::vector<float> expected(kBlock);
    reference.ProcessBlock(expected.data(), kBlock);

    StereoBlock block;
    const StereoBlock original;
    alignas(16) float ramp[kBlock] = {};
    // The value of 0 belongs to steady requests; if it were used here by mistake, the blocks would
    // come out silent.
    StereoGainRequest<SmootherType> request{&smoother, ramp, false, 0.0f, true};
    EXPECT_TRUE(ApplyStereoGain(kBlock, block.left.data(), block.right.data(), request));
    EXPECT_FALSE(request.rampNeeded);
    EXPECT_EQ(smoother.GetCurrent(), reference.GetCurrent());
    for (std::uint32_t i = 0; i < kBlock; ++i) {
        EXPECT_EQ(ramp[i], expected[i]) << i;
        EXPECT_EQ(block.left[i], original.left[i] * expected[i]) << i;
        EXPECT_EQ(block.right[i], original.right[i] * expected[i]) << i;
    }
    EXPECT_EQ(block.left[kBlock], original.left[kBlock]);

    // A filled ramp is reused without advancing the smoother again.
    StereoBlock second;
    // rampNeeded is now false, so this call multiplies by the stored ramp. A second render would
    // move the smoother on and fail the next check.
    EXPECT_TRUE(ApplyStereoGain(kBlock, second.left.data(), second.right.data(), request));
    EXPECT_EQ(smoother.GetCurrent(), reference.GetCurrent());
    EXPECT_EQ(second.left[kBlock - 1], original.left[kBlock - 1] * expected[kBlock - 1]);
}

TEST(ApplyStereoGain, GlidingGainFillsTheRampOnceAndMultiplies)
{
    {
        SCOPED_TRACE("one-pole");
        SmootherLPF smoother(0.001);
        smoother.SetSampleRate(48000.0);
        smoother.UpdateCoefficients();
        // A time of 0.001 is 48 samples, so the 8-sample block ends in mid-glide and any extra
        // render would change the current value.
        smoother.SetValue(1.0);
        smoother.SetTarget(0.0);
        ExpectGlideMultipliesByTheRamp(smoother);
    }
    {
        SCOPED_TRACE("slew limiter");
        SmootherSRL smoother(0.001f, 1.0f);
        smoother.SetSampleRate(48000.0f);
        smoother.UpdateCoefficients();
        smoother.SetValue(0.0f);
        smoother.SetTarget(1.0f);
        ExpectGlideMultipliesByTheRamp(smoother);
    }
}

TEST(ApplyStereoGain, RefusesMissingBuffersWithoutTouchingTheBlocks)
{
    // Needs no rate or coefficients, since a refused request does not run it.
    SmootherLPF smoother(0.01);
    alignas(16) float ramp[kBlock] = {};
    struct Case
    {
        const char* name;
        StereoGainRequest<SmootherLPF> request;
        bool withBlocks;
    };
    const std::vector<Case> cases{
        {"no ramp buffer", {&smoother, nullptr, false, 0.5f, true}, true},
        {"no smoother for the ramp", {nullptr, ramp, false, 0.5f, true}, true},
        {"no audio block", {nullptr, nullptr, true, 0.5f, false}, false},
    };
    // Taken by value because ApplyStereoGain needs a request it can modify and the list is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        StereoBlock block;
        const StereoBlock original;
        // Only the left block is null in the last case; one missing side is enough for a refusal,
        // and the right one must stay as it was.
        EXPECT_FALSE(ApplyStereoGain(kBlock, c.withBlocks ? block.left.data() : nullptr, block.right.data(), c.request));
        EXPECT_EQ(block.left, original.left);
        EXPECT_EQ(block.right, original.right);
    }
}

}  // namespace
}  // namespace Vellmar::dsp
