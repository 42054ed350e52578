/*
 * Checks the glide against closed-form values. Prepared builds a smoother in the required order,
 * time, rate and step count before UpdateCoefficients, and the tests then jump with SetValue,
 * start with SetTarget and count Next calls. A small subclass covers the base class alone.
 */
#include "engine/fx/tape/TapeEchoSmoother.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::dsp {
namespace {

TapeEchoSmootherLPFDouble Prepared(double seconds, double rate)
{
    TapeEchoSmootherLPFDouble glide(seconds);
    glide.SetSampleRate(rate);
    glide.SetStepsPerCall(1);
    glide.UpdateCoefficients();
    return glide;
}

TEST(TapeEchoSmoother, CoefficientAndTimeFloor)
{
    const TapeEchoSmootherLPFDouble glide = Prepared(2.0, 48000.0);
    EXPECT_DOUBLE_EQ(glide.GetCoefficient(), 1.0 - std::exp(-5.0 / (2.0 * 48000.0)));
    EXPECT_DOUBLE_EQ(glide.GetSnapThreshold(), 1e-6);
    EXPECT_DOUBLE_EQ(TapeEchoSmootherLPFDouble(0.0).GetTime(), 1e-12);
    EXPECT_DOUBLE_EQ(TapeEchoSmootherLPFDouble(-3.0).GetTime(), 1e-12);
}

TEST(TapeEchoSmoother, GlideCoversAllButEToTheMinusFiveInItsTime)
{
    TapeEchoSmootherLPFDouble glide = Prepared(1.0, 1000.0);
    glide.SetValue(0.0);
    glide.SetTarget(100.0);
    EXPECT_DOUBLE_EQ(glide.GetCurrent(), 0.0);  // SetTarget does not move
    for (int i = 0; i < 1000; ++i)
        glide.Next();
    // The rest after 1000 steps is 100 e^-5, about 0.674, still above the snap threshold of about
    // 0.499, so no snap disturbs the comparison.
    EXPECT_NEAR(glide.GetCurrent(), 100.0 * (1.0 - std::exp(-5.0)), 1e-6);
}

TEST(TapeEchoSmoother, SnapsOnceTheRestIsBelowTheFirstStep)
{
    TapeEchoSmootherLPFDouble glide = Prepared(0.01, 1000.0);  // c = 1 - e^-0.5
    glide.SetValue(10.0);
    glide.SetTarget(20.0);
    const double c = glide.GetCoefficient();
    EXPECT_DOUBLE_EQ(glide.GetSnapThreshold(), 10.0 * c);
    // The distance shrinks by 1 - c per step; once below 10 c, the next step lands.
    double distance = 10.0;
    int steps = 0;
    // With c about 0.3935 the threshold is 3.935 and the distance runs 10, 6.065, 3.679: two
    // steps, and the third call to Next lands.
    while (distance >= 10.0 * c) {
        distance *= 1.0 - c;
        ++steps;
    }
    for (int i = 0; i < steps; ++i)
        glide.Next();
    EXPECT_NE(glide.GetCurrent(), 20.0);
    EXPECT_DOUBLE_EQ(glide.Next(), 20.0);

    // The same target again changes nothing; a tiny move keeps the 1e-6 floor.
    glide.SetTarget(20.0);
    EXPECT_DOUBLE_EQ(glide.GetSnapThreshold(), 10.0 * c);
    // The distance of 1e-9 is below the old threshold, so the first step is the whole distance,
    // which the floor then raises to 1e-6.
    glide.SetTarget(20.0 + 1e-9);
    EXPECT_DOUBLE_EQ(glide.GetSnapThreshold(), 1e-6);
    EXPECT_DOUBLE_EQ(glide.Next(), 20.0 + 1e-9);
}

TEST(TapeEchoSmoother, BaseTargetOnlyStores)
{
    struct Plain : TapeEchoSmootherDouble
    {
        Plain() : TapeEchoSmootherDouble(1.0) {}
        double Next() override { return current; }
        void UpdateCoefficients() override {}
    } plain;
    plain.SetTarget(5.0);
    EXPECT_DOUBLE_EQ(plain.GetTarget(), 5.0);
    EXPECT_DOUBLE_EQ(plain.GetSnapThreshold(), 1e-6);
    EXPECT_DOUBLE_EQ(plain.GetCurrent(), 0.0);
}

}  // namespace
}  // namespace Vellmar::dsp
