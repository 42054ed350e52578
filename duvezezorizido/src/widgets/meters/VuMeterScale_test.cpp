/*
 * Pins the level scale at its corner points, checks that it rises without jumps between them, and
 * checks the default peak image names case by case. The functions under test are called directly,
 * without a meter.
 */
#include "duvezezorizido/src/widgets/meters/VuMeterScale.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {

TEST(PpmScale, PositionsOfTheScalePoints)
{
    // A tolerance of 0 demands the exact result. Above full scale the first segment simply goes
    // on: 0.5 * log10(2) + 1 is 1.1505.
    const struct
    {
        float amplitude;
        float position;
        float tolerance;
    } rows[] = {
        {1.0f, 1.0f, 0.0f},        {0.1f, 0.5f, 1e-6f},     {0.031622775f, 0.3f, 1e-5f},
        {0.01f, 0.15f, 1e-5f},     {0.001f, 0.05f, 1e-5f},  {0.0003f, 0.0f, 0.0f},
        {2.0f, 1.1505f, 1e-4f},    {0.0f, 0.0f, 0.0f},      {-1.0f, 0.0f, 0.0f},
        {0.0031622776f, 0.075f, 1e-5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.amplitude);
        EXPECT_NEAR(PpmScale(row.amplitude), row.position, row.tolerance);
    }
}

TEST(PpmScale, RisesWithoutStepsAcrossItsSegments)
{
    float previous = 0.0f;
    // Starts just above -70 dB, where the scale is still 0 and could not exceed the previous
    // value.
    for (float db = -69.5f; db <= 6.0f; db += 0.5f) {
        const float position = PpmScale(std::pow(10.0f, db * 0.05f));
        EXPECT_GT(position, previous) << db;
        // The steepest segment rises 0.5 per 20 dB, thus 0.0125 per half decibel; a larger step
        // would mean that two segments do not meet.
        EXPECT_LT(position - previous, 0.02f) << db;
        previous = position;
    }
}

TEST(VuMeterImages, TheDefaultPeakImageFollowsTheForeground)
{
    const struct
    {
        const char* fg;
        int frames;
        bool numberedOnly;
        const char* peak;
    } rows[] = {
        {"meter.astr", 10, false, "meter.astr[10]"}, // a vumeter's strip: its last frame
        {"meter.png", 10, false, "meter10.png"},
        {"meter.astr", 10, true, "meter10.astr"}, // an image meter: always the numbered file
        {"meter.png", 1, false, "meter.png"},
        {"meter.png", 0, true, "meter.png"},
        {"dir.v2/meter", 3, false, "dir.v2/meter3"},
        {"", 1, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fg);
        EXPECT_EQ(DefaultPeakImageName(row.fg, row.frames, row.numberedOnly), row.peak);
    }
}

} // namespace Vellmar::DuveZezorizIdo
