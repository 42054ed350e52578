#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vellmar::dsp {

// Fixed per-voice values of one dispersed parameter: value j goes to clone j.
// Values never change after construction.
class TableDisperser
{
public:
    TableDisperser() = default;
    explicit TableDisperser(std::vector<float> values);
    virtual ~TableDisperser();

    // Called with the dispersion parameter's plain value whenever it changes;
    // the fixed table ignores it.
    virtual void Seed(int seed);

    // Value for clone j, 0 beyond the table.
    float GetValue(uint32_t clone) const { return clone < values.size() ? values[clone] : 0.0f; }

    std::vector<float> values;
};

// One dispersed parameter of a cloner: the parameter index of the cloned type
// it drives, and the disperser that supplies the per-clone values.
struct DispersionEntry
{
    uint32_t targetParameter = 0;
    std::unique_ptr<TableDisperser> disperser;
};

// Oscillator dispersion: entry k drives oscillator parameter
// kOscillatorDispersionFirstTarget + k ("ConfDispPitch" to "ConfDispRawSawHP"),
// one value per voice.
inline constexpr uint32_t kOscillatorDispersionFirstTarget = 22;
inline constexpr uint32_t kOscillatorDispersionCount = 12;
inline constexpr uint32_t kDispersionVoices = 8;
extern const float kOscillatorDispersion[kOscillatorDispersionCount][kDispersionVoices];

// Twelve entries for the oscillator cloner, built from the table above.
// Allocates.
std::array<DispersionEntry, kOscillatorDispersionCount> MakeOscillatorDispersion();

// Filter lane values; lane l serves voices l and l + 4. Column c is the filter
// parameter kFilterLaneFirstParameter[c] + lane ("ConfDispCutoff",
// "ConfDispResonance", "ConfDispBruteFactor", "ConfDispGain" + lane).
inline constexpr uint32_t kFilterLanes = 4;
inline constexpr uint32_t kFilterLaneFirstParameter[4] = {12, 16, 20, 24};
extern const float kFilterLaneDispersion[kFilterLanes][4];

}  // namespace Vellmar::dsp

namespace Vellmar::engine {
using dsp::TableDisperser;
}
