/*
 * Runs a block through four effect slots and undoes the input gain on the way out. Process sets
 * the floating-point mode, hands the block to ProcessBuses and then silences non-finite output.
 * ProcessBuses scales the input into the gained pair, rewires the slots' input lists and either
 * lets the base class walk the chain, which calls back into ProcessSlot, or runs the two buses
 * itself through RunSlot. The temporary and sendReturn pairs are shared scratch whose role depends
 * on the routing. ApplyParameterChanges must have set inputGain before the first enabled block,
 * because it starts at 0.
 */
#include "engine/fx/bus/FX9Container.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/dsp/DenormalGuard.h"
#include "engine/dsp/FiniteGuard.h"
#include "engine/dsp/StereoGain.h"
#include "engine/fx/ChannelAccess.h"

#include <cmath>
#include <span>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

#include <emmintrin.h>

namespace Vellmar::Processor {

namespace {

using dsp::kExponentialKind;
using dsp::kLinearKind;


// The order here must match the Parameter enum, since Own() turns an enum value into a position in
// this list by subtracting kRouting.
std::vector<dsp::ModuleParam> MakeBusParameters()
{
    std::vector<dsp::ModuleParam> parameters;
    parameters.emplace_back("FX_Routing", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("FX_Enable", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("__FX_InGainCompensated", kLinearKind, -40.0f, 40.0f, 1.0f);
    parameters.emplace_back("FX_Bus1_Volume", kExponentialKind, -80.0f, 24.0f, -3.0f);
    parameters.emplace_back("FX_Bus2_Volume", kExponentialKind, -80.0f, 24.0f, -3.0f);
    // Starts at 2 to skip the two stepped switches; the three dB parameters begin at 0 dB, a gain
    // of 1.
    for (size_t k = 2; k < parameters.size(); ++k)
        parameters[k].SetPlain(0.0f);
    return parameters;
}

// Where an effect type takes the slot's modulation channels A and B, and which of its
// other modulation inputs stay unconnected. Entries are slot input indices.
struct ModulationEntries
{
    // -1 means the type has no such input, and WireModulation then skips the assignment.
    int32_t a = -1;
    int32_t b = -1;
    uint32_t clearedCount = 0;
    std::array<uint8_t, 7> cleared{};
};

// The row position is the effect type, so rows must stay in type order. For the chorus row, entry
// 37 gets channel A, entry 39 gets channel B and entry 38 is set to null. The count before the
// inner list must equal the number of entries in it: zero padding read as an entry would null
// input 0, the left audio.
constexpr std::array<ModulationEntries, FXVariant::kEffectTypeCount> kModulationTable{{
    {},                                         // bypass
    {3, 6, 6, {4, 5, 7, 8, 9, 11}},             // reverb
    {12, 13, 6, {14, 15, 16, 17, 18, 19}},      // delay
    {20, 21, 4, {22, 23, 24, 25}},              // tape echo
    {28, 29, 7, {30, 31, 32, 33, 34, 35, 36}},  // octaver delay
    {37, 39, 1, {38}},                          // chorus
    {40, 41, 0, {}},                            // ensemble chorus
    {42, 43, 1, {44}},                          // flanger
    {45, 46, 2, {47, 48}},                      // phaser
    {49, 52, 2, {50, 51}},                      // compressor
    {55, 57, 6, {56, 58, 59, 60, 61, 62}},      // multiband compressor
    {63, 64, 1, {65}},                          // bit crusher
    {71, 72, 1, {73}},                          // filter
    {74, 75, 4, {76, 77, 78, 79}},              // equaliser
    {91, 90, 0, {}},                            // stereo pan
    {93, 94, 4, {95, 96, 97, 98}},              // distortion
    {99, 100, 0, {}},                           // jet flanger
    {101, 104, 4, {102, 103, 105, 106}},        // super unison
}};

// destination[i] = source[i] x gain, four at a time.
void ScaleInto(float* destination, const float* source, float gain, uint32_t count)
{
    const __m128 g = _mm_set1_ps(gain);
    uint32_t i = 0;
    // With count 10 this covers samples 0 to 7 and the scalar loop below does 8 and 9. The
    // unaligned load and store put no alignment demand on the pointers.
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(destination + i, _mm_mul_ps(_mm_loadu_ps(source + i), g));
    for (; i < count; ++i)
        destination[i] = source[i] * gain;
}

void AddInto(float* destination, const float* source, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        destination[i] += source[i];
}

}  // namespace

template <int Major, int Minor>
FX9Container<Major, Minor>::FX9Container(std::string name)
    : Bus(std::move(name), kInputCount, 2, MakeBusParameters(), std::forward_as_tuple("FX1"), std::forward_as_tuple("FX2"),
          std::forward_as_tuple("FX3"), std::forward_as_tuple("FX4"))
{
    // The children belong to the base container; these pointers only let a slot be picked by a
    // run-time index.
    slots = {&GetChild<0>(), &GetChild<1>(), &GetChild<2>(), &GetChild<3>()};
}

template <int Major, int Minor>
FX9Container<Major, Minor>::~FX9Container() = default;

// The factor 0.5 makes two buses at 0 dB add up to unity, and the division takes the input gain
// back out. At 0 dB volume and +12 dB input gain, inputGain is about 3.98 and the result about
// 0.126; their product is 0.5 again. inputGain must not be 0 here.
template <int Major, int Minor>
float FX9Container<Major, Minor>::BusTarget(uint32_t parameter)
{
    return std::pow(10.0f, GetOwnParameter(Own(parameter)).GetPlain() * 0.05f) * 0.5f / inputGain;
}

template <int Major, int Minor>
void FX9Container<Major, Minor>::Prepare(float sampleRate, uint32_t blockSize)
{
    dsp::CarveBusBuffers(blockSize, busStorage, std::span<float*, 2>(temporary), std::span<float*, 2>(sendReturn),
                         gained[0], gained[1], bus1Ramp, bus2Ramp);
    for (dsp::SmootherLPF* volume : {&bus1Volume, &bus2Volume}) {
        volume->SetStepsPerCall(1);
        volume->SetSampleRate(sampleRate);
        volume->UpdateCoefficients();
    }
    // The base version must be called explicitly: it allocates the work pairs that carry audio
    // between slots in the serial chain.
    Bus::Prepare(sampleRate, blockSize);
}

template <int Major, int Minor>
void FX9Container<Major, Minor>::ResetState(bool)
{
    // Reads the parameter rather than inputGain, which may still be 0 at this point. The results
    // match what BusTarget gives once inputGain is up to date.
    const float inverse = std::pow(10.0f, -GetOwnParameter(Own(kInGainCompensated)).GetPlain() * 0.05f);
    bus1Volume.SetValue(std::pow(10.0f, GetOwnParameter(Own(kBus1Volume)).GetPlain() * 0.05f) * 0.5f * inverse);
    bus2Volume.SetValue(std::pow(10.0f, GetOwnParameter(Own(kBus2Volume)).GetPlain() * 0.05f) * 0.5f * inverse);
}

template <int Major, int Minor>
bool FX9Container<Major, Minor>::ApplyParameterChanges(const dsp::ProcessContext&)
{
    if (IsOwnParameterChanged(Own(kRouting)))
        routing = static_cast<int32_t>(GetOwnParameter(Own(kRouting)).GetPlain());
    // Resets on the change to off, not on every block spent off, so tails from before the switch
    // are gone when the bus is enabled again.
    if (IsOwnParameterChanged(Own(kEnable)) && !IsEnabled())
        Reset(false);
    // Handled ahead of the volumes because BusTarget divides by inputGain. Both targets move with
    // it, even if neither volume parameter changed, or the parallel buses would change level with
    // the input gain.
    if (IsOwnParameterChanged(Own(kInGainCompensated))) {
        inputGain = std::pow(10.0f, GetOwnParameter(Own(kInGainCompensated)).GetPlain() * 0.05f);
        inverseInputGain = 1.0f / inputGain;
        bus1Volume.SetTarget(BusTarget(kBus1Volume));
        bus2Volume.SetTarget(BusTarget(kBus2Volume));
    }
    if (IsOwnParameterChanged(Own(kBus1Volume)))
        bus1Volume.SetTarget(BusTarget(kBus1Volume));
    if (IsOwnParameterChanged(Own(kBus2Volume)))
        bus2Volume.SetTarget(BusTarget(kBus2Volume));
    return true;
}

// Slot 2, for example, takes channel A from context input 4 and channel B from input 8. The
// entries touched are the audio pair, the send level and those of the active type; entries of
// other types keep their earlier values. A type beyond the table gets audio and send level only.
template <int Major, int Minor>
void FX9Container<Major, Minor>::WireModulation(const dsp::ProcessContext& context, uint32_t k)
{
    std::array<float*, FXVariant::kInputCount>& list = slotInputs[k];
    float* a = dsp::InputOrNull(context, 2 + k);
    float* b = dsp::InputOrNull(context, 6 + k);
    list[0] = gained[0];
    list[1] = gained[1];
    list[FXVariant::kSendLevelInput] = a;
    const uint64_t type = slots[k]->GetActiveType();
    if (type >= FXVariant::kEffectTypeCount)
        return;
    const ModulationEntries& entries = kModulationTable[type];
    if (entries.a >= 0)
        list[static_cast<size_t>(entries.a)] = a;
    if (entries.b >= 0)
        list[static_cast<size_t>(entries.b)] = b;
    for (uint32_t e = 0; e < entries.clearedCount; ++e)
        list[entries.cleared[e]] = nullptr;
}

template <int Major, int Minor>
bool FX9Container<Major, Minor>::RunSlot(const dsp::ProcessContext& context, uint32_t k, const Pair& output)
{
    float* outputs[2] = {output[0], output[1]};
    // Works on a copy so that the other slots still see the bus's own inputs and outputs; the
    // sample count and the rest carry over.
    dsp::ProcessContext slotContext = context;
    slotContext.inputs = slotInputs[k].data();
    slotContext.inputCount = FXVariant::kInputCount;
    slotContext.outputs = outputs;
    slotContext.outputCount = 2;
    return dsp::RunModule(*slots[k], slotContext);
}

template <int Major, int Minor>
void FX9Container<Major, Minor>::ProcessSlot(const dsp::ProcessContext& context, uint32_t k, const Pair& input,
                                             const Pair& output)
{
    std::array<float*, FXVariant::kInputCount>& list = slotInputs[k];
    // The base class passes the raw context inputs to the first slot. That slot keeps the gained
    // pair set by WireModulation instead; otherwise the signal would miss the input gain yet still
    // be scaled down by its inverse at the end.
    if (!firstSlot) {
        list[0] = input[0];
        list[1] = input[1];
    }
    firstSlot = false;
    const uint32_t count = context.sampleCount;
    // A send's wet signal goes through temporary into the running sum, while its input is copied
    // on as the next slot's input. Later slots therefore never process the wet part.
    if (slots[k]->IsInSendMode()) {
        RunSlot(context, k, temporary);
        dsp::CopyOrSilence(output[0], list[0], count);
        dsp::CopyOrSilence(output[1], list[1], count);
        AddInto(sendReturn[0], temporary[0], count);
        AddInto(sendReturn[1], temporary[1], count);
        sendInChain = true;
        return;
    }
    RunSlot(context, k, output);
}

template <int Major, int Minor>
bool FX9Container<Major, Minor>::Process(const dsp::ProcessContext& context)
{
    const dsp::ScopedFlushDenormals flushDenormals;
    if (!ProcessBuses(context))
        return false;
    // Nothing non-finite leaves the bus, whatever reached it or arose in it.
    const uint32_t count = context.sampleCount;
    // Uses & rather than && so that the right channel is cleaned even when the left already
    // failed. A block with bad samples in both channels counts once.
    const bool finite = dsp::SilenceNonFinite(context.outputs[0], count) & dsp::SilenceNonFinite(context.outputs[1], count);
    if (!finite)
        ++nonFiniteBlocks;
    return true;
}

template <int Major, int Minor>
bool FX9Container<Major, Minor>::ProcessBuses(const dsp::ProcessContext& context)
{
    float* left = dsp::OutputOrNull(context, 0);
    float* right = dsp::OutputOrNull(context, 1);
    if (left == nullptr || right == nullptr)
        return false;
    const uint32_t count = context.sampleCount;
    const float* inputs[2] = {dsp::InputOrNull(context, 0), dsp::InputOrNull(context, 1)};
    if (!IsEnabled()) {
        dsp::CopyOrSilence(left, inputs[0], count);
        dsp::CopyOrSilence(right, inputs[1], count);
        return true;
    }

    for (uint32_t channel = 0; channel < 2; ++channel) {
        // A missing input becomes silence in the gained pair, so the slots still get valid audio
        // pointers and can play out their tails.
        if (inputs[channel] == nullptr) {
            dsp::CopyOrSilence(gained[channel], nullptr, count);
            continue;
        }
        ScaleInto(gained[channel], inputs[channel], inputGain, count);
    }
    // Repeated for each enabled block: the context's pointers and the active types may have
    // changed, and the previous block overwrote audio entries 0 and 1 of later slots.
    for (uint32_t k = 0; k < 4; ++k)
        WireModulation(context, k);

    if (routing == 0) {
        firstSlot = true;
        sendInChain = false;
        // ProcessSlot adds to this pair, so it must start at zero, or the previous block's wet
        // signal would be heard again.
        dsp::CopyOrSilence(sendReturn[0], nullptr, count);
        dsp::CopyOrSilence(sendReturn[1], nullptr, count);
        Bus::Process(context);
        if (sendInChain) {
            AddInto(left, sendReturn[0], count);
            AddInto(right, sendReturn[1], count);
        }
        // Comes after the sends are added because their wet signal was also made from gained
        // input.
        dsp::ScaleStereo(count, left, right, inverseInputGain);
        return true;
    }

    // Two buses: FX1 then FX2 at bus 1's volume, FX3 then FX4 at bus 2's.
    const Pair outputs{left, right};
    // Slots 0 and 2 both read the gained pair, so the buses start from the same signal. There is
    // no final inverse gain in this branch: the bus volumes already contain it.
    RunSlot(context, 0, temporary);
    slotInputs[1][0] = temporary[0];
    slotInputs[1][1] = temporary[1];
    RunSlot(context, 1, outputs);
    dsp::StereoGainRequest<dsp::SmootherLPF> bus1{&bus1Volume, bus1Ramp, !bus1Volume.IsGliding(),
                                                  static_cast<float>(bus1Volume.GetCurrent()), true};
    // Bus 1 is scaled in place before bus 2 is mixed in, so bus 2's samples do not pass through
    // bus 1's volume.
    dsp::ApplyStereoGain(count, left, right, bus1);

    RunSlot(context, 2, sendReturn);
    slotInputs[3][0] = sendReturn[0];
    slotInputs[3][1] = sendReturn[1];
    // temporary can be reused here because FX2 has already consumed what FX1 left in it.
    RunSlot(context, 3, temporary);
    if (bus2Volume.IsGliding()) {
        bus2Volume.ProcessBlock(bus2Ramp, count);
        for (uint32_t i = 0; i < count; ++i) {
            left[i] += bus2Ramp[i] * temporary[0][i];
            right[i] += bus2Ramp[i] * temporary[1][i];
        }
    } else if (const auto volume = static_cast<float>(bus2Volume.GetCurrent()); volume != 0.0f) {
        for (uint32_t i = 0; i < count; ++i) {
            left[i] += volume * temporary[0][i];
            right[i] += volume * temporary[1][i];
        }
    }
    return true;
}

// The member bodies live in this source file and the header declares this instantiation extern, so
// other template arguments would need their own line here to link.
template class FX9Container<1, 0>;

}  // namespace Vellmar::Processor
