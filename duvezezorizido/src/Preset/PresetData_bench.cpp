/*
 * Measures how long a whole preset takes to turn into archive text and back. FullInstrumentPreset
 * builds one large preset in memory, which both benchmarks share as input; the write side also
 * reports the size of the text, and the read side parses text made the same way, so the two
 * timings concern the same data.
 */
#include "duvezezorizido/src/Preset/PresetData.h"

#include <benchmark/benchmark.h>

#include <sstream>

using Vellmar::DuveZezorizIdo::PresetData;

namespace {

// A preset as the instrument saves it whole: every engine parameter (about
// 2600), the texts of the macros and a few data entries.
PresetData FullInstrumentPreset()
{
    PresetData preset;
    // Names cycle through FX1 to FX4 and values through 0 to 1 in 97 steps: i = 96 gives 1.0, i =
    // 97 gives "FX2_Parameter_Name_97" with 0.
    for (int i = 0; i < 2607; ++i)
        preset.values["FX" + std::to_string(i % 4 + 1) + "_Parameter_Name_" + std::to_string(i)] =
            static_cast<float>(i % 97) / 96.0f;
    for (int i = 1; i <= 4; ++i)
        preset.strings["__Macro" + std::to_string(i) + "_Name"] = "Brightness";
    preset.strings["MidiConfig"] = std::string(4096, 'x');
    preset.id.name = "Full Preset";
    preset.id.bankName = "Factory";
    preset.id.instrumentId = 91;
    preset.id.characteristics = {{"Timbre", {"Warm", "Dark"}}};
    return preset;
}

void BM_WritePreset(benchmark::State& state)
{
    const PresetData preset = FullInstrumentPreset();
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        std::string text = preset.ToArchiveText();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WritePreset)->Unit(benchmark::kMillisecond);

void BM_ReadPreset(benchmark::State& state)
{
    // Made before the timed loop, so writing is not counted; constructing the preset and the
    // stream inside it is.
    const std::string text = FullInstrumentPreset().ToArchiveText();
    for (auto _ : state)
    {
        PresetData preset;
        std::istringstream stream(text);
        preset.ReadFromStream(stream);
        benchmark::DoNotOptimize(preset);
    }
}
BENCHMARK(BM_ReadPreset)->Unit(benchmark::kMillisecond);

} // namespace
