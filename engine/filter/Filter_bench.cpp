#include "engine/filter/KestrolynVCFVec.h"
#include "engine/framework/Module.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using namespace Vellmar;
using Filter = Processor::KestrolynVCFVec<1>;

// One filter object (four lanes) run block after block at a rate with `lanes` voices playing
// a resonant, modulated saw-like signal. items_per_second counts samples of one voice;
// voice_samples_per_second multiplies by the playing voices; realtime_x is how many times
// faster than real time one object runs at that rate.
void FilterBlocks(benchmark::State& state)
{
    const auto rate = static_cast<float>(state.range(0));
    const auto block = static_cast<uint32_t>(state.range(1));
    const auto lanes = static_cast<uint32_t>(state.range(2));
    const auto mode = static_cast<float>(state.range(3));

    Filter filter("");
    filter.Init(rate, block);
    filter.SetParameterPlain(Filter::kCutoff, 1500.0f);
    filter.SetParameterPlain(Filter::kResonance, 1.2f);
    filter.SetParameterPlain(Filter::kMode, mode);
    filter.SetParameterPlain(Filter::kAmtEnvCutoff, 0.3f);

    std::vector<std::vector<float>> audio(4, std::vector<float>(block)), envelope(4, std::vector<float>(block, 1.0f));
    std::vector<std::vector<float>> outputs(4, std::vector<float>(block));
    std::array<float*, Filter::kInputCount> inputs{};
    std::array<float*, 4> out{};
    for (uint32_t l = 0; l < 4; ++l)
    {
        if (l < lanes)
        {
            inputs[l] = audio[l].data();
            inputs[4 + l] = envelope[l].data();  // cutoff envelope
            inputs[8 + l] = envelope[l].data();  // amplifier envelope
        }
        out[l] = outputs[l].data();
    }
    dsp::ProcessContext context;
    context.inputs = inputs.data();
    context.inputCount = Filter::kInputCount;
    context.outputs = out.data();
    context.outputCount = 4;
    context.sampleCount = block;

    std::array<float, 4> phase{};
    for (auto _ : state)
    {
        for (uint32_t l = 0; l < lanes; ++l)
            for (uint32_t i = 0; i < block; ++i)
            {
                phase[l] += 110.0f * static_cast<float>(l + 1) / rate;
                phase[l] -= phase[l] >= 1.0f ? 1.0f : 0.0f;
                audio[l][i] = (2.0f * phase[l] - 1.0f) * 0.5f;
            }
        dsp::RunModule(filter, context);
        benchmark::DoNotOptimize(outputs[0].data());
    }
    const auto samples = static_cast<double>(state.iterations()) * block;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["voice_samples_per_second"] = benchmark::Counter(samples * lanes, benchmark::Counter::kIsRate);
    state.counters["realtime_x"] = benchmark::Counter(samples / rate, benchmark::Counter::kIsRate);
}

// {rate, block, lanes, mode}: host rates with their control blocks, then the rates the core
// runs the filter at (four times 44.1 and 48 kHz, blocks four times as long).
BENCHMARK(FilterBlocks)
    ->ArgNames({"rate", "block", "lanes", "mode"})
    ->Args({44100, 44, 1, 0})
    ->Args({44100, 44, 4, 0})
    ->Args({48000, 48, 1, 0})
    ->Args({48000, 48, 4, 0})
    ->Args({176400, 176, 1, 0})
    ->Args({176400, 176, 4, 0})
    ->Args({192000, 192, 1, 0})
    ->Args({192000, 192, 4, 0})
    ->Args({176400, 176, 4, 3})
    ->Args({192000, 192, 4, 3});

// Two filter objects with four playing voices each, as the synth runs voices 0 to 3 and 4
// to 7: one after the other (paired 0) or through RunPair (paired 1). realtime_x is for the
// eight voices together.
void FilterPairBlocks(benchmark::State& state)
{
    const auto rate = static_cast<float>(state.range(0));
    const auto block = static_cast<uint32_t>(state.range(1));
    const auto mode = static_cast<float>(state.range(2));
    const bool paired = state.range(3) != 0;

    struct Object
    {
        Filter filter{""};
        std::vector<std::vector<float>> audio, envelope, outputs;
        std::array<float*, Filter::kInputCount> inputs{};
        std::array<float*, 4> out{};
        dsp::ProcessContext context;
    };
    std::array<Object, 2> objects;
    for (Object& o : objects)
    {
        o.filter.Init(rate, block);
        o.filter.SetParameterPlain(Filter::kCutoff, 1500.0f);
        o.filter.SetParameterPlain(Filter::kResonance, 1.2f);
        o.filter.SetParameterPlain(Filter::kMode, mode);
        o.filter.SetParameterPlain(Filter::kAmtEnvCutoff, 0.3f);
        o.audio.assign(4, std::vector<float>(block));
        o.envelope.assign(4, std::vector<float>(block, 1.0f));
        o.outputs.assign(4, std::vector<float>(block));
        for (uint32_t l = 0; l < 4; ++l)
        {
            o.inputs[l] = o.audio[l].data();
            o.inputs[4 + l] = o.envelope[l].data();
            o.inputs[8 + l] = o.envelope[l].data();
            o.out[l] = o.outputs[l].data();
        }
        o.context.inputs = o.inputs.data();
        o.context.inputCount = Filter::kInputCount;
        o.context.outputs = o.out.data();
        o.context.outputCount = 4;
        o.context.sampleCount = block;
    }

    std::array<float, 8> phase{};
    for (auto _ : state)
    {
        for (uint32_t v = 0; v < 8; ++v)
            for (uint32_t i = 0; i < block; ++i)
            {
                phase[v] += 55.0f * static_cast<float>(v + 1) / rate;
                phase[v] -= phase[v] >= 1.0f ? 1.0f : 0.0f;
                objects[v / 4].audio[v % 4][i] = (2.0f * phase[v] - 1.0f) * 0.5f;
            }
        if (paired)
            Filter::RunPair(objects[0].filter, objects[0].context, objects[1].filter, objects[1].context);
        else
            for (Object& o : objects)
                dsp::RunModule(o.filter, o.context);
        benchmark::DoNotOptimize(objects[0].outputs[0].data());
        benchmark::DoNotOptimize(objects[1].outputs[0].data());
    }
    const auto samples = static_cast<double>(state.iterations()) * block;
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["realtime_x"] = benchmark::Counter(samples / rate, benchmark::Counter::kIsRate);
}

// {rate, block, mode, paired}: the rate the core runs the filter at for a 48 kHz host.
BENCHMARK(FilterPairBlocks)
    ->ArgNames({"rate", "block", "mode", "paired"})
    ->Args({192000, 192, 0, 0})
    ->Args({192000, 192, 0, 1})
    ->Args({192000, 192, 3, 0})
    ->Args({192000, 192, 3, 1});

// The start of a voice on `lanes` lanes of one object: each lane reset (back to the reset
// values and the core capacitors' operating point), then put at the circuit's rest for its
// bias currents, as the first block after a voice start does. One iteration is one start of
// all `lanes` lanes together.
void FilterLaneSettle(benchmark::State& state)
{
    const auto cutoffHz = static_cast<float>(state.range(0));
    const auto lanes = static_cast<int>(state.range(1));
    const int mode = static_cast<int>(state.range(2));
    constexpr float kRate = 192000.0f;

    Filter filter("");
    filter.Init(kRate, 192);
    filter.SetParameterPlain(Filter::kCutoff, cutoffHz);
    filter.SetParameterPlain(Filter::kMode, static_cast<float>(mode));
    std::vector<float> audio(192, 0.0f);
    std::array<float*, Filter::kInputCount> inputs{};
    for (uint32_t l = 0; l < 4; ++l)
        inputs[l] = audio.data();
    dsp::ProcessContext context;
    context.inputs = inputs.data();
    context.inputCount = Filter::kInputCount;
    context.sampleCount = 192;
    filter.ApplyParameterChanges(context);
    filter.Process(context);  // bias currents of the cutoff

    dsp::FilterCircuit& circuit = filter.GetCircuit();
    const std::array<float, 3> caps = Filter::CoreCapacitorOperatingPoint(filter.GetCutoffControl(0)[0]);
    const dsp::Lanes current1 = dsp::Broadcast(filter.GetBiasCurrent1(0)[0]);
    const dsp::Lanes current2 = dsp::Broadcast(filter.GetBiasCurrent2(0)[0]);
    const int mask = (1 << lanes) - 1;
    for (auto _ : state)
    {
        for (int l = 0; l < lanes; ++l)
        {
            circuit.ResetLane(l, false);
            circuit.SetCoreCapacitors(l, caps[0], caps[1], caps[2]);
        }
        circuit.SettleLanes(mask, mode, current1, current2);
        benchmark::DoNotOptimize(circuit.GetState());
    }
    state.SetItemsProcessed(state.iterations() * lanes);  // lane starts
}
BENCHMARK(FilterLaneSettle)
    ->ArgNames({"cutoff_hz", "lanes", "mode"})
    ->Args({20, 1, 0})
    ->Args({1000, 1, 0})
    ->Args({20000, 1, 0})
    ->Args({1000, 4, 0})
    ->Args({1000, 1, 3})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
