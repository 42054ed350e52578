/*
 * Holds the constant dispersion tables and turns the oscillator one into objects that can be
 * queried per clone. MakeOscillatorDispersion copies each row into its own TableDisperser and
 * pairs it with a consecutive target parameter; GetValue then reads that copy by clone index. The
 * filter table stays a plain array indexed by lane and column.
 */
#include "engine/framework/TableDisperser.h"

#include <utility>

namespace Vellmar::dsp {

TableDisperser::TableDisperser(std::vector<float> values_) : values(std::move(values_)) {}

TableDisperser::~TableDisperser() = default;

void TableDisperser::Seed(int) {}

// Row order decides the target: row k goes to parameter 22 + k, so inserting or swapping rows
// redirects the values. Row 1, column 3 gives -0.35 to parameter 23 of clone 3.
const float kOscillatorDispersion[kOscillatorDispersionCount][kDispersionVoices] = {
    {0.0f, 0.04f, -0.03f, 0.06f, 0.02f, -0.06f, -0.02f, -0.04f},        // ConfDispPitch
    {0.33f, 0.1f, -0.33f, -0.35f, 0.25f, -0.39f, 0.1f, 0.27f},          // ConfDispSubOscVol
    {-0.25f, 0.23f, -0.18f, 0.19f, -0.05f, -0.04f, 0.13f, -0.17f},      // ConfDispSawVol
    {0.34f, -0.25f, -0.21f, -0.13f, -0.12f, 0.18f, -0.14f, 0.26f},      // ConfDispSawAmount
    {-0.01f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},                 // ConfDispSawRate
    {-0.12f, 0.22f, -0.17f, 0.12f, -0.06f, 0.23f, 0.14f, -0.2f},        // ConfDispSquareVol
    {0.060001f, -0.09f, -0.05f, -0.11f, -0.08f, -0.03f, -0.04f, 0.03f}, // ConfDispSquarePW
    {-0.06f, -0.07f, 0.23f, 0.24f, -0.13f, 0.04f, 0.19f, -0.06f},       // ConfDispTriangleVol
    {-0.04f, -0.06f, -0.07f, -0.03f, -0.02f, 0.02f, -0.04f, -0.05f},    // ConfDispTriangleAmount
    {-0.11f, -0.06f, -0.29f, 0.17f, 0.06f, -0.19f, -0.08f, 0.14f},      // ConfDispNoiseVol
    {0.09f, 0.13f, -0.03f, 0.04f, 0.19f, 0.12f, 0.19f, 0.1f},           // ConfDispMetalizerGainStaging
    {0.420001f, 0.11f, -0.45f, -0.25f, 0.28f, 0.14f, -0.43f, 0.46f},    // ConfDispRawSawHP
};

// Row 1, column 2 holds 0.08 for parameter 20 + 1 = 21, which serves voices 1 and 5.
const float kFilterLaneDispersion[kFilterLanes][4] = {
    {-0.2f, 0.02f, 0.05f, -0.11f},
    {-0.27f, 0.04f, 0.08f, -0.03f},
    {-0.25f, 0.06f, 0.15f, -0.09f},
    {-0.25f, 0.03f, 0.05f, -0.22f},
};

std::array<DispersionEntry, kOscillatorDispersionCount> MakeOscillatorDispersion()
{
    std::array<DispersionEntry, kOscillatorDispersionCount> entries;
    for (uint32_t k = 0; k < kOscillatorDispersionCount; ++k)
    {
        entries[k].targetParameter = kOscillatorDispersionFirstTarget + k;
        // The two pointers bound one row of eight floats, and the vector owns a copy of them.
        entries[k].disperser = std::make_unique<TableDisperser>(
            std::vector<float>(kOscillatorDispersion[k], kOscillatorDispersion[k] + kDispersionVoices));
    }
    return entries;
}

}  // namespace Vellmar::dsp
