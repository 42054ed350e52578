/*
 * Runs an eight-voice synthesizer block by block: notes pass through the arpeggiator into the
 * voice handling, then LFOs, modulation, glide and envelopes prepare control signals, the core
 * renders oscillators and filters, and the voices are mixed and sent through the effect bus. The
 * modules are joined by one table of channel pointers, and each module gets a slice of it as its
 * inputs and outputs. PrepareVoices fills that table and has to run before blocks are processed.
 * The voice hooks set gates, velocities and resets on the per-voice clones, which the modules pick
 * up when they next run. A killed voice keeps sounding through a short fade counted in fadeLeft,
 * and it is not idle until that count reaches zero.
 */
#include "product/engine/KestrolynProcessor.h"

#include "engine/tables/TempoSyncTables.h"
#include "engine/dsp/FiniteGuard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Vellmar::Processor {

namespace {

using ADSR = dsp::KestrolynADSR;
using Limiter = engine::CpuUsageLimiter;

constexpr uint32_t kVoices = KestrolynProcessor::kVoiceCount;
using dsp::kExponentialKind;
// Brings a MIDI velocity of 0 to 127 onto 0 to 1; velocity 100 gives about 0.787.
constexpr float kVelocityScale = 0.00787402f;  // 1 / 127
constexpr float kInverse440 = 0.0022727272f;   // 1 / 440

// Fixed per-voice time deviations of the envelopes ("ConfDispAttack",
// "ConfDispDecay", "ConfDispRelease"), voices 0 to 7.
constexpr float kAmpAttackDispersion[kVoices] = {-0.37f, -0.32f, -0.36f, -0.14f, 0.09f, 0.20f, 0.16f, 0.05f};
constexpr float kAmpDecayDispersion[kVoices] = {0.08f, 0.27f, 0.47f, 0.26f, -0.10f, -0.39f, -0.23f, -0.06f};
constexpr float kAmpReleaseDispersion[kVoices] = {0.05f, 0.19f, -0.35f, -0.29f, 0.20f, 0.16f, -0.24f, 0.07f};
constexpr float kFilterAttackDispersion[kVoices] = {0.07f, 0.31f, 0.40f, 0.16f, -0.18f, -0.39f, -0.32f, -0.06f};
constexpr float kFilterDecayDispersion[kVoices] = {-0.24f, -0.44f, -0.15f, -0.09f, 0.17f, 0.35f, 0.13f, 0.08f};
constexpr float kFilterReleaseDispersion[kVoices] = {-0.25f, -0.12f, -0.05f, 0.22f, 0.14f, -0.16f, 0.03f, -0.20f};

// Voices of "PlayMode" 0 to 3 with unison off.
constexpr uint32_t kPlayModeVoices[4] = {1, 1, 4, 8};

// Entry k aims at the parameter kConfDispAttack + k, so the three tables must come in the order in
// which ADSR numbers attack, decay and release. Each disperser gets its own copy of the eight
// values, indexed by voice.
std::array<dsp::DispersionEntry, 3> MakeEnvelopeDispersion(const float (&attack)[kVoices], const float (&decay)[kVoices],
                                                           const float (&release)[kVoices])
{
    std::array<dsp::DispersionEntry, 3> entries;
    const float* tables[3] = {attack, decay, release};
    for (uint32_t k = 0; k < 3; ++k)
    {
        entries[k].targetParameter = ADSR::kConfDispAttack + k;
        entries[k].disperser = std::make_unique<dsp::TableDisperser>(std::vector<float>(tables[k], tables[k] + kVoices));
    }
    return entries;
}

// Equal temperament, note 69 = 440 Hz.
std::array<float, 128> MakeNoteFrequencies()
{
    // Worked out in double and narrowed at the end. Twelve notes are one octave: note 57 gives 440
    // * 2^(-12/12) = 220 Hz.
    std::array<float, 128> table{};
    for (uint32_t n = 0; n < table.size(); ++n)
        table[n] = static_cast<float>(440.0 * std::exp2((static_cast<double>(n) - 69.0) / 12.0));
    return table;
}

// Filled once during static initialization, so the audio path only reads it. The index has to be a
// whole note from 0 to 127; pitches between notes are handled where the table is read.
const std::array<float, 128> kNoteFrequencies = MakeNoteFrequencies();

float ClampUnit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// A GCC and Clang vector type of 16 bytes, that is four floats, whose arithmetic operators work on
// the four lanes at once.
typedef float FloatLanes __attribute__((vector_size(16)));

// Copying with memcpy lets the source have any alignment. Four floats must be readable from it.
FloatLanes LoadLanes(const float* source)
{
    FloatLanes lanes;
    std::memcpy(&lanes, source, sizeof lanes);
    return lanes;
}

void StoreLanes(float* destination, FloatLanes lanes) { std::memcpy(destination, &lanes, sizeof lanes); }

// Four samples at a time, lane k by gain[k]; a tail by gain[0].
void MultiplyBlock(float* samples, uint32_t count, const std::array<float, 4>& gain)
{
    // Entries of the channel table can be null, and then there is nothing to scale.
    if (samples == nullptr)
        return;
    // With a count of 10, samples 0 to 7 are scaled lane by lane in two passes, and samples 8 and
    // 9 both take gain[0].
    const FloatLanes lanes = LoadLanes(gain.data());
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
        StoreLanes(samples + i, LoadLanes(samples + i) * lanes);
    for (; i < count; ++i)
        samples[i] *= lanes[0];
}

void AddBlock(float* destination, const float* source, uint32_t count)
{
    // A missing source counts as silence and leaves the destination as it was.
    if (destination == nullptr || source == nullptr)
        return;
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
        StoreLanes(destination + i, LoadLanes(destination + i) + LoadLanes(source + i));
    for (; i < count; ++i)
        destination[i] += source[i];
}

}  // namespace

// The tuples carry the constructor arguments of the child modules and are matched by position. The
// two envelope sets are of the same type, so swapping their tuples would still compile but would
// exchange their names and time deviations.
KestrolynProcessor::KestrolynProcessor()
    : KestrolynSynthBase(MakeOwnParameters(GetProcessorOwnRows()),
                         std::make_tuple(std::string("FilterEnvs"),
                                         MakeEnvelopeDispersion(kFilterAttackDispersion, kFilterDecayDispersion,
                                                                kFilterReleaseDispersion)),
                         std::make_tuple(std::string("AmpEnvs"),
                                         MakeEnvelopeDispersion(kAmpAttackDispersion, kAmpDecayDispersion,
                                                                kAmpReleaseDispersion)),
                         std::make_tuple(), std::make_tuple(std::string("Arp")), std::make_tuple(std::string("Glider")),
                         std::make_tuple(std::string("KestrolynVibrato")), std::make_tuple(std::string()),
                         std::make_tuple(), std::make_tuple())
{
    const uint32_t filterEnvelopes = GetChildParameterOffset(kFilterEnvelopes);
    const uint32_t ampEnvelopes = GetChildParameterOffset(kAmpEnvelopes);
    const uint32_t oscillators = GetChildParameterOffset(kCore);
    // The filters' parameters lie directly behind the oscillators' within the core, so their
    // offset is the oscillators' offset plus the oscillators' parameter count.
    const uint32_t filters = oscillators + GetOscillators().GetParameterCount();
    const uint32_t arpeggiator = GetChildParameterOffset(kArpeggiator);
    const uint32_t glide = GetChildParameterOffset(kGlide);

    // One own parameter drives a parameter of the same purpose in several modules. The targets are
    // flat indices, made of the child's offset plus the parameter's number within that child.
    SetParameterLinks(OwnFlatIndex(kVintageAmount),
                      {filterEnvelopes + ADSR::kDispVintageAmount, ampEnvelopes + ADSR::kDispVintageAmount,
                       oscillators + KestrolynVCO::kDispVintageAmount,
                       filters + KestrolynVCFVec<1>::kDispVintageAmount});
    SetParameterLinks(OwnFlatIndex(kDispGainStagingAmount),
                      {oscillators + KestrolynVCO::kDispGainStagingAmount,
                       filters + KestrolynVCFVec<1>::kDispGainStagingAmount});
    SetParameterLinks(OwnFlatIndex(kDispEnvelopesAmount),
                      {filterEnvelopes + ADSR::kDispEnvAmount, ampEnvelopes + ADSR::kDispEnvAmount});
    // The sustain pedal acts through the arpeggiator's hold parameter. ReleaseAll lifts the pedal
    // by writing the same own parameter.
    SetParameterLinks(OwnFlatIndex(kVst3CtrlSustainOnOff), {arpeggiator + SynthArpeggiator::kHold});

    // Both envelope sets are built from the same class; this flag is one of the settings in which
    // they differ.
    GetFilterEnvelopes().SetParameterPlain(ADSR::kHasResidualCharge, 1.0f);
    GetAmpEnvelopes().SetParameterPlain(ADSR::kHasResidualCharge, 0.0f);

    SynthArpeggiator& arp = GetArpeggiator();
    arp.SetParameterMapping(SynthArpeggiator::kRateUnSynced, kExponentialKind, 0.1f, 50.0f, 3.0f, 0.5f, false);
    arp.SetParameterPlain(SynthArpeggiator::kGate, 0.5f);
    arp.EnableFiveSyncTypes();
    arp.SetRateTables(dsp::ArpSyncedLengths);
    arp.SetParameterSteps(SynthArpeggiator::kSpread, 4.0f, 1.0f, 1.0f);
    arp.SetPatternModes({0, 1, 4, 6});

    SynthGlider& glider = GetGlider();
    glider.SetParameterPlain(SynthGlider::kOn, 1.0f);
    glider.SetParameterPlain(SynthGlider::kSpeed, 1.0f);
    glider.SetParameterMapping(SynthGlider::kTime, kExponentialKind, 0.0f, 2.0f, 5.0f, 0.5f, false);

    // ProcessVoices asks the glider for IsContinuousTuning before it retunes voices that are
    // already sounding.
    SetParameterLinks(OwnFlatIndex(kMtsRetuningMode), {glide + SynthGlider::kContinuousTuning});

    for (uint32_t j = 0; j < kVoices; ++j)
        GetLfos().GetClone(j).SetRateTables(dsp::LfoSyncedLengths);

    // The core's child 0 is the oscillator set and child 1 the filter set. These callbacks run
    // them in place of their usual processing, so that work can be limited to voices in use. They
    // capture this, which ties the core to this object's address.
    GetCore().SetChildProcess(0, [this](const dsp::ProcessContext& context) { ActiveOscillatorsCallback(context); });
    GetCore().SetChildProcess(1, [this](const dsp::ProcessContext& context) { ActiveFiltersCallback(context); });
}

KestrolynProcessor::~KestrolynProcessor() = default;

// Channel table ----------------------------------------------------------------

void KestrolynProcessor::PrepareVoices(float sampleRate, uint32_t blockSize)
{
    // The factor turns nanoseconds into a share of the block's duration. For 512 samples at 48000
    // Hz it is 9.375e-8, so a measurement of 1066667 ns, a tenth of the 10.67 ms block, becomes
    // about 0.1. A block size of zero gives 0 instead of a division by zero.
    GetCpuLimiter().SetScale(blockSize != 0 ? 1e-9f / static_cast<float>(blockSize) * sampleRate : 0.0f);
    // At least one sample, because MixFadingVoice divides by this length. A length of zero would
    // also leave fadeLeft at zero in OnKillVoice, so the killed voice's envelopes would not be
    // reset.
    fadeLength = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(kKillFadeSeconds * sampleRate)));
    PrepareSmoothers(sampleRate, blockSize);

    const uint32_t stride = dsp::BlockStride(blockSize);
    float* next = dsp::ResizeBlockStorage(pool, static_cast<size_t>(kPoolBuffers) * stride);
    // The old pointers lead into the previous storage, so the whole table is emptied before it is
    // filled again. Entries not set below stay null, and the code that reads a channel checks for
    // that.
    channels.fill(nullptr);
    // Hands out consecutive buffers of the pool, one stride apart. If there is no storage, next
    // stays null and so do the entries. With eight voices the calls below take 53 buffers, which
    // kPoolBuffers has to cover.
    auto carve = [&](uint32_t first, uint32_t count) {
        for (uint32_t e = first; e < first + count; ++e)
        {
            channels[e] = next;
            if (next != nullptr)
                next += stride;
        }
    };
    carve(Channel::kVoiceOutput, kVoices);
    carve(Channel::kAmpEnvelope, kVoices);
    carve(Channel::kFilterEnvelope, kVoices);
    carve(Channel::kVibrato, 1);
    carve(Channel::kLfoFirst, kVoices);
    carve(Channel::kLfoSecond, kVoices);
    carve(Channel::kSharedLfoFirst, 1);
    carve(Channel::kSharedLfoSecond, 1);
    // Two buffers in a row, so kMixRight has to be the entry directly behind kMixLeft.
    carve(Channel::kMixLeft, 2);
    carve(Channel::kPitch, kVoices);

    // The destination buffers belong to the modulation module. The table only borrows their
    // addresses, so this method has to run again whenever those buffers move.
    SynthModulations& modulations = GetModulations();
    auto voiceDestination = [&](uint32_t v, uint32_t d) { return modulations.GetVoiceDestinationBuffer(v, d).data; };
    auto globalDestination = [&](uint32_t d) { return modulations.GetGlobalDestinationBuffer(d).data; };

    // From here on no new memory is handed out: the entries are further names for buffers that
    // other modules fill. The core expects its inputs in groups of eight, one per voice, so a
    // signal such as the filter envelope can appear in two groups.
    for (uint32_t v = 0; v < kVoices; ++v)
    {
        channels[40 + v] = channels[Channel::kLfoFirst + v];
        channels[48] = channels[Channel::kVibrato];
        channels[49 + v] = voiceDestination(v, 39);
        channels[57 + v] = channels[Channel::kFilterEnvelope + v];
        channels[73 + v] = channels[Channel::kFilterEnvelope + v];
        channels[81 + v] = channels[Channel::kAmpEnvelope + v];
        channels[89 + v] = channels[Channel::kLfoFirst + v];
        channels[97 + v] = channels[Channel::kLfoSecond + v];
        channels[105 + v] = channels[Channel::kPitch + v];
        channels[113 + v] = voiceDestination(v, 11);
        // Eight entries per destination: destination 3 of voice 2 lands at 121 + 24 + 2 = 147.
        for (uint32_t d = 0; d <= 10; ++d)
            channels[121 + 8 * d + v] = voiceDestination(v, d);
        channels[209 + v] = voiceDestination(v, 12);
        channels[217 + v] = voiceDestination(v, 13);
        channels[225 + v] = voiceDestination(v, 14);
        // The same layout, counted from destination 23: destination 24 of voice 5 lands at 233 + 8
        // + 5 = 246.
        for (uint32_t d = 23; d <= 26; ++d)
            channels[233 + 8 * (d - 23) + v] = voiceDestination(v, d);
        // The core writes straight into the voice buffers that ProcessVoices mixes afterwards.
        channels[Channel::kCoreOutputs + v] = channels[Channel::kVoiceOutput + v];
    }
    for (uint32_t v = 0; v < kVoices; ++v)
    {
        // Each voice owns five inputs in a row, and this loop fills slots 1 to 4 from destinations
        // 15 to 18. Voice 2 with i = 1 goes to offset 10 + 1 + 1 = 12. RunEnvelopesOnActiveVoices
        // steps through the inputs with the same five.
        for (uint32_t i = 0; i < 4; ++i)
            channels[Channel::kFilterEnvelopeInputs + 5 * v + 1 + i] = voiceDestination(v, 15 + i);
        channels[Channel::kFilterEnvelopeOutputs + v] = channels[Channel::kFilterEnvelope + v];
    }
    for (uint32_t v = 0; v < kVoices; ++v)
    {
        for (uint32_t i = 0; i < 4; ++i)
            channels[Channel::kAmpEnvelopeInputs + 5 * v + 1 + i] = voiceDestination(v, 19 + i);
        channels[Channel::kAmpEnvelopeOutputs + v] = channels[Channel::kAmpEnvelope + v];
    }
    for (uint32_t v = 0; v < kVoices; ++v)
    {
        // An LFO has one input and two outputs, and the outputs are stored in pairs: voice 3 uses
        // offsets 6 and 7.
        channels[Channel::kLfoInputs + v] = voiceDestination(v, 27);
        channels[Channel::kLfoOutputs + 2 * v] = channels[Channel::kLfoFirst + v];
        channels[Channel::kLfoOutputs + 2 * v + 1] = channels[Channel::kLfoSecond + v];
    }
    // The shared LFO comes after the eight voices as a ninth unit, which is why ProcessVoices
    // passes kVoices + 1 inputs and twice as many outputs.
    channels[Channel::kLfoInputs + kVoices] = globalDestination(27);
    channels[Channel::kLfoOutputs + 2 * kVoices] = channels[Channel::kSharedLfoFirst];
    channels[Channel::kLfoOutputs + 2 * kVoices + 1] = channels[Channel::kSharedLfoSecond];

    channels[Channel::kArpeggiatorInputs] = globalDestination(28);
    channels[Channel::kVibratoOutput] = channels[Channel::kVibrato];
    channels[Channel::kGlideInput] = globalDestination(30);
    channels[Channel::kEffectBusInputs] = channels[Channel::kMixLeft];
    channels[Channel::kEffectBusInputs + 1] = channels[Channel::kMixRight];
    // The bus takes the stereo mix first and then these eight modulations, the odd-numbered
    // destinations before the even ones. Together they are the ten inputs that ProcessVoices
    // passes on.
    constexpr uint32_t kBusModulation[8] = {31, 33, 35, 37, 32, 34, 36, 38};
    for (uint32_t i = 0; i < 8; ++i)
        channels[Channel::kEffectBusInputs + 2 + i] = globalDestination(kBusModulation[i]);
}

// Reset and release ------------------------------------------------------------

void KestrolynProcessor::ResetVoices(bool)
{
    ClearHeldKeys();
    KestrolynVoiceManager::Reset();
    GetOscillators().SetParameterNormalized(KestrolynVCO::kGenerateOutput, 0.0f);
    FilterCloner& filters = GetFilters();
    for (uint32_t k = 0; k < FilterCloner::kCloneCount; ++k)
        filters.GetClone(k).Reset(true);
    filters.ResetState(true);
    // Both flags make the next parameter pass start afresh, with each parameter treated as
    // changed, so the reset filters do not run on values derived earlier.
    filters.SetResetPending(true);
    filters.SetAllParametersChanged(true);
    ResetMpeState();
    // A leftover count would keep a reset voice marked as fading, and IsVoiceIdle would go on
    // reporting it as busy.
    fadeLeft.fill(0);
    // No voice sounds any more: every activity light goes out.
    for (uint32_t v = 0; v < kVoices; ++v)
        SetLight(v, 0.0f);
}

void KestrolynProcessor::ReleaseAll(bool hard)
{
    // A hard release cuts the sounding voices at once, without the fade of OnKillVoice. It returns
    // before the pedal is touched.
    if (hard)
    {
        for (const uint8_t v : GetActiveVoices())
        {
            released[v] = false;
            for (EnvelopeCloner* cloner : {&GetAmpEnvelopes(), &GetFilterEnvelopes()})
            {
                ADSR& envelope = cloner->GetClone(v);
                envelope.ResetState(false);
                envelope.SetResetPending(true);
                envelope.SetParameterNormalized(ADSR::kGateIn, 0.0f);
            }
            SetLight(v, 0.0f);
        }
        fadeLeft.fill(0);
        return;
    }
    // The soft release changes no gate here. It drops the limiter's measurements and lifts the
    // sustain pedal.
    if (GetCpuLimiter().IsEnabled())
        GetCpuLimiter().ClearMeasurements();
    SetParameterNormalized(OwnFlatIndex(kVst3CtrlSustainOnOff), 0.0f);
    // The change was made inside the engine, so it is also reported as an output event, except
    // while a preset is loading.
    if (!IsPresetLoading())
        PushOutputParameterEvent(OwnFlatIndex(kVst3CtrlSustainOnOff), 0.0f);
}

// Accepts any data without using it.
bool KestrolynProcessor::SetParameterData(uint32_t, const void*, uint64_t) { return true; }

int32_t KestrolynProcessor::GetLatency()
{
    KestrolynCoreModule& core = GetCore();
    // This latency is counted at the oversampled rate, so it is divided by the filters' factor
    // further down.
    const float internal = core.GetInternalConnectionCount() > 0 ? core.GetInternalConnectionLatency(0) : 0.0f;
    float output = 0.0f;
    if (core.GetOutputConnectionCount() > 0)
    {
        auto& connection = core.GetOutputConnection(0);
        // The output resampler adds delay only when the source really runs oversampled and the
        // connection filters.
        if (core.GetEffectiveFactor(connection.sourceChild) > 1 && connection.mode == dsp::ConnectionMode::Filter)
            output = static_cast<float>(connection.resampler.GetLatency()) * 0.5f;
    }
    // At least 1, so that the division below is defined.
    const float factor = static_cast<float>(std::max<uint32_t>(core.GetEffectiveFactor(1), 1));
    // The internal part is cut to whole samples before the output part is added, and the cast cuts
    // the sum again. An internal latency of 30 at factor 4 gives 7; with an output latency of 12.5
    // the result is 19.
    return static_cast<int32_t>(std::trunc(internal / factor) + output);
}

// Block ------------------------------------------------------------------------

dsp::ProcessContext KestrolynProcessor::ChildContext(const dsp::ProcessContext& context, uint32_t firstInput,
                                                     uint32_t inputCount, uint32_t firstOutput, uint32_t outputCount,
                                                     dsp::EventQueue* events) const
{
    // Starts as a copy, so the sample count and other block data carry over, and then swaps in a
    // slice of the channel table. A count of zero gives a null pointer. The child reads its events
    // from the given queue, which lets the arpeggiator see the incoming MIDI and the other modules
    // its result.
    dsp::ProcessContext child = context;
    child.inputs = inputCount != 0 ? channels.data() + firstInput : nullptr;
    child.inputCount = inputCount;
    child.outputs = outputCount != 0 ? channels.data() + firstOutput : nullptr;
    child.outputCount = outputCount;
    child.midiIn = events;
    child.midiOut = context.midiOut;
    return child;
}

// Stands in for the cloner's own processing so that only the envelopes of active voices cost time.
// It therefore also has to apply the parameter changes and clear the flags itself.
bool KestrolynProcessor::RunEnvelopesOnActiveVoices(EnvelopeCloner& cloner, const dsp::ProcessContext& context)
{
    // On failure the flags below stay set, so a requested reset is still pending in the next
    // block.
    if (!cloner.ApplyParameterChanges(context) || context.inputCount > cloner.GetInputCount() ||
        context.outputCount > cloner.GetOutputCount())
        return false;
    bool result = false;
    constexpr uint32_t kInputsPerVoice = 5;
    // Clones run only when the channels have exactly the expected shape, 40 inputs and 8 outputs.
    // Otherwise the result stays false.
    if (context.inputCount == kVoices * kInputsPerVoice && context.outputCount == kVoices)
    {
        result = true;
        for (const uint8_t v : GetActiveVoices())
        {
            dsp::ProcessContext voice = context;
            voice.inputs = context.inputs + v * kInputsPerVoice;
            voice.inputCount = kInputsPerVoice;
            voice.outputs = context.outputs + v;
            voice.outputCount = 1;
            // RunModule stands on the left of the && so that the remaining voices still run after
            // one has failed.
            result = dsp::RunModule(cloner.GetClone(v), voice) && result;
        }
    }
    cloner.SetResetPending(false);
    cloner.SetAllParametersChanged(false);
    return result;
}

// Called by the core in place of its child 0. It collects the voices that need an oscillator and
// hands them over as one batch.
void KestrolynProcessor::ActiveOscillatorsCallback(const dsp::ProcessContext& context)
{
    OscillatorCloner& oscillators = GetOscillators();
    if (!oscillators.ApplyParameterChanges(context) || context.inputCount > oscillators.GetInputCount() ||
        context.outputCount > oscillators.GetOutputCount())
        return;
    constexpr uint32_t kInputsPerVoice = KestrolynVCO::kInputCount;
    if (context.inputCount == kVoices * kInputsPerVoice && context.outputCount == kVoices &&
        !(GetAllocatedVoices().empty() && GetActiveVoices().empty()))
    {
        // The voice list and the contexts are members, not locals. Both are filled in step, so
        // entry i of one belongs to entry i of the other.
        std::array<KestrolynVCO*, 2 * kVoices>& voices = oscillatorVoices;
        uint32_t count = 0;
        auto add = [&](uint32_t v) {
            // Further voices are dropped when the list is full, which keeps the writes within the
            // arrays.
            if (count == voices.size())
                return;
            dsp::ProcessContext& voice = oscillatorContexts[count];
            voice = context;
            voice.inputs = context.inputs + v * kInputsPerVoice;
            voice.inputCount = kInputsPerVoice;
            voice.outputs = context.outputs + v;
            voice.outputCount = 1;
            voices[count++] = &oscillators.GetClone(v);
        };
        // Allocated voices come first. The second loop adds active voices only from the polyphony
        // upwards, so that a voice is not rendered twice. After a drop from 8 to 4 voices, a
        // fading voice 6 enters through that second loop.
        for (const uint8_t v : GetAllocatedVoices())
            add(v);
        // Voices above a lowered polyphony still sound while they fade out.
        for (const uint8_t v : GetActiveVoices())
            if (v >= GetPolyphony())
                add(v);
        KestrolynVCO::RunVoices(voices.data(), oscillatorContexts.data(), count);
    }
    oscillators.SetResetPending(false);
    oscillators.SetAllParametersChanged(false);
}

// Called by the core in place of its child 1. One filter clone works on four voices side by side:
// voices 0 to 3 in clone 0, voices 4 to 7 in clone 1.
void KestrolynProcessor::ActiveFiltersCallback(const dsp::ProcessContext& context)
{
    // A clone is needed as soon as one of its four voices is active. Voices 1 and 6 need both
    // clones, voice 5 alone only clone 1, and without a voice no filter runs.
    const std::span<const uint8_t> active = GetActiveVoices();
    activeFilterCloneCount = 0;
    if (std::any_of(active.begin(), active.end(), [](uint8_t v) { return v < 4; }))
        activeFilterClones[activeFilterCloneCount++] = 0;
    if (std::any_of(active.begin(), active.end(), [](uint8_t v) { return v >= 4 && v < 8; }))
        activeFilterClones[activeFilterCloneCount++] = 1;

    FilterCloner& filters = GetFilters();
    if (!filters.ApplyParameterChanges(context) || context.inputCount > filters.GetInputCount() ||
        context.outputCount > filters.GetOutputCount())
        return;
    constexpr uint32_t kInputsPerClone = KestrolynVCFVec<1>::kInputCount;
    constexpr uint32_t kOutputsPerClone = KestrolynVCFVec<1>::kOutputCount;
    if (context.inputCount == FilterCloner::kCloneCount * kInputsPerClone &&
        context.outputCount == FilterCloner::kCloneCount * kOutputsPerClone)
    {
        // Cuts clone k's share out of the core's channels; both the inputs and the outputs lie
        // clone after clone.
        auto cloneContext = [&](uint32_t k) {
            dsp::ProcessContext clone = context;
            clone.inputs = context.inputs + k * kInputsPerClone;
            clone.inputCount = kInputsPerClone;
            clone.outputs = context.outputs + k * kOutputsPerClone;
            clone.outputCount = kOutputsPerClone;
            return clone;
        };
        // Both clones playing: one pass over eight lanes where the processor allows it.
        if (activeFilterCloneCount == 2)
            KestrolynVCFVec<1>::RunPair(filters.GetClone(0), cloneContext(0), filters.GetClone(1), cloneContext(1));
        else
            for (uint32_t i = 0; i < activeFilterCloneCount; ++i)
                dsp::RunModule(filters.GetClone(activeFilterClones[i]), cloneContext(activeFilterClones[i]));
    }
    filters.SetResetPending(false);
    filters.SetAllParametersChanged(false);
}

bool KestrolynProcessor::ProcessVoices(const dsp::ProcessContext& context)
{
    // While the panic parameter is set, none of the steps below run, so no notes are handled and
    // the envelopes stand still.
    if (OwnPlain(kPanic) > 0.0f)
        return true;
    const uint32_t n = context.sampleCount;

    Limiter& limiter = GetCpuLimiter();
    const bool limiting = limiter.IsEnabled();
    if (limiting)
    {
        // This timer covers the whole method up to the last measurement; the one for VoicesProcess
        // starts later and ends after the mix.
        limiter.StartTimer(Limiter::FullProcess);
        limiter.BeginBlock();
    }

    // Notes come out of the arpeggiator (passed through while it is off).
    arpeggiatorOutput.Clear();
    // The arpeggiator alone reads the incoming MIDI. Its output is redirected to a queue of its
    // own, which feeds the voices and the modules that follow. The queue is emptied first, or the
    // last block's notes would be played again.
    dsp::ProcessContext arpeggiator = ChildContext(context, Channel::kArpeggiatorInputs, 8, 0, 0, context.midiIn);
    arpeggiator.midiOut = &arpeggiatorOutput;
    dsp::RunModule(GetArpeggiator(), arpeggiator);

    BeginBlock();
    HandleNoteEvents(arpeggiatorOutput);
    Update();

    // Key pressure is taken from the incoming MIDI, not from the arpeggiator's queue. The high
    // four bits 0xA0 mark polyphonic pressure and the low four hold the channel, so 0xA3 also
    // matches.
    if (!IsMpeEnabled() && context.midiIn != nullptr)
    {
        const dsp::EventQueue& events = *context.midiIn;
        // The second limit stops the loop at the end of the event array even if the count is
        // larger.
        for (uint32_t i = 0; i < events.count && i < dsp::EventQueue::kCapacity; ++i)
        {
            const dsp::EngineEvent& event = events.events[i];
            if ((event.type == 1 || event.type == 2) && (event.status & 0xF0) == 0xA0)
                HandlePolyPressure(event.status, event.data1, event.data2);
        }
    }
    UpdateBlock(GetActiveVoices());

    dsp::EventQueue* notes = &arpeggiatorOutput;
    // The LFO inputs are modulation destinations, and the modulation module runs after the LFOs.
    // The LFOs therefore work with the values that module last left there.
    dsp::RunModule(GetLfos(), ChildContext(context, Channel::kLfoInputs, kVoices + 1, Channel::kLfoOutputs,
                                           2 * (kVoices + 1), notes));
    dsp::RunModule(GetModulations(), ChildContext(context, 0, 0, 0, 0, notes));

    SynthGlider& glider = GetGlider();
    // Retuning comes before the glider's own run, so that sounding notes follow the tuning source
    // within this block.
    if (const engine::MtsEspClient* client = GetMtsClient(); client != nullptr && glider.IsContinuousTuning())
        for (const uint8_t v : GetActiveVoices())
            glider.RetuneVoice(v, *client);

    dsp::RunModule(glider, ChildContext(context, Channel::kGlideInput, 1, 0, 0, notes));
    dsp::RunModule(GetVibrato(), ChildContext(context, 0, 0, Channel::kVibratoOutput, 1, notes));

    if (limiting)
        limiter.StartTimer(Limiter::VoicesProcess);

    OscillatorCloner& oscillators = GetOscillators();
    for (const uint8_t v : GetActiveVoices())
    {
        // The core's LFO entries are pointed anew in each block, because the rate type can switch
        // between eight LFOs and a shared one. This has to happen before the core runs.
        channels[40 + v] = channels[89 + v] =
            perVoiceLfo ? channels[Channel::kLfoFirst + v] : channels[Channel::kSharedLfoFirst];
        channels[97 + v] = perVoiceLfo ? channels[Channel::kLfoSecond + v] : channels[Channel::kSharedLfoSecond];

        const float pitch = glider.GetPitch(v);
        const float offset = GetPitchOffset(v);
        // Only the first sample of the channel is written, so the pitch is one value for the whole
        // block.
        if (float* pitchChannel = channels[Channel::kPitch + v])
            pitchChannel[0] = pitch + offset - 24.0f;
        // The whole note picks the table entry and the rest becomes a factor. Pitch 60.3 with an
        // offset of 0.5 takes note 60, 261.63 Hz, times 2^(0.8 / 12), which is about 274 Hz before
        // tuning and unison.
        const float whole = std::floor(pitch);
        const uint32_t note = static_cast<uint32_t>(dsp::ToIndex(whole, 0, 127));
        // The detune is in semitones: 0.12 raises the frequency by a factor of about 1.007.
        const float unison = unisonOn ? std::exp2(unisonDetune[v] / 12.0f) : 1.0f;
        const float frequency =
            kNoteFrequencies[note] * tuningRatio * std::exp2((pitch - whole + offset) / 12.0f) * unison;
        oscillators.GetClone(v).SetParameterPlain(KestrolynVCO::kFreq, frequency);
    }

    // Both envelope sets must run before the core, whose input entries point straight at their
    // output buffers.
    RunEnvelopesOnActiveVoices(GetFilterEnvelopes(), ChildContext(context, Channel::kFilterEnvelopeInputs, 5 * kVoices,
                                                                  Channel::kFilterEnvelopeOutputs, kVoices, notes));
    RunEnvelopesOnActiveVoices(GetAmpEnvelopes(), ChildContext(context, Channel::kAmpEnvelopeInputs, 5 * kVoices,
                                                               Channel::kAmpEnvelopeOutputs, kVoices, notes));

    // With one LFO per voice, the value shown is that of voice 0.
    const float* lfoShown = channels[perVoiceLfo ? Channel::kLfoSecond : Channel::kSharedLfoSecond];
    WriteEngineValue(kFeedbackLfo, lfoShown != nullptr ? ClampUnit(lfoShown[0]) : 0.0f);
    if (!GetActiveVoices().empty())
    {
        const int32_t selected = GetModulations().GetSelectedVoice();
        // A selection outside 0 to 7, such as a negative one, falls back to voice 0.
        const uint32_t d = selected >= 0 && selected < static_cast<int32_t>(kVoices) ? static_cast<uint32_t>(selected) : 0;
        const float* filterEnvelope = channels[Channel::kFilterEnvelope + d];
        const float* ampEnvelope = channels[Channel::kAmpEnvelope + d];
        WriteEngineValue(kFeedbackFilterEnvelope, filterEnvelope != nullptr ? ClampUnit(filterEnvelope[0]) : 0.0f);
        WriteEngineValue(kFeedbackAmpEnvelope, ampEnvelope != nullptr ? ClampUnit(ampEnvelope[0]) : 0.0f);
    }
    else
    {
        // Without a voice the display values drop to zero instead of holding the last envelope
        // level.
        WriteEngineValue(kFeedbackFilterEnvelope, 0.0f);
        WriteEngineValue(kFeedbackAmpEnvelope, 0.0f);
    }

    dsp::RunModule(GetCore(), ChildContext(context, Channel::kCoreInputs, Channel::kCoreInputCount,
                                           Channel::kCoreOutputs, Channel::kCoreOutputCount, notes));

    float* left = channels[Channel::kMixLeft];
    float* right = channels[Channel::kMixRight];
    const bool voicesMixed = !GetActiveVoices().empty();
    if (left != nullptr && right != nullptr)
    {
        // The voices are added on top of each other, so the mix has to start from silence.
        std::fill_n(left, n, 0.0f);
        std::fill_n(right, n, 0.0f);
        for (const uint8_t v : GetActiveVoices())
        {
            // A killed voice goes through the ramp. MixFadingVoice counts the fade down, so it may
            // run only once per voice and block.
            if (fadeLeft[v] > 0)
                MixFadingVoice(left, v, n);
            else
                AddBlock(left, channels[Channel::kVoiceOutput + v], n);
        }
    }
    limiter.AddMeasurement(Limiter::VoicesProcess);
    // Without a voice both sides stay +0, which the positive pre-bus gain keeps.
    if (left != nullptr && right != nullptr && voicesMixed)
    {
        // The voices are mixed in mono into the left side. The copy is made before the gain, so
        // that each side is scaled once.
        std::copy_n(left, n, right);
        MultiplyBlock(left, n, preBusGain);
        MultiplyBlock(right, n, preBusGain);
    }

    dsp::ProcessContext bus = ChildContext(context, Channel::kEffectBusInputs, 10, 0, 0, notes);
    // The bus writes directly to the caller's outputs and not to an entry of the channel table.
    bus.outputs = context.outputs;
    bus.outputCount = context.outputCount;
    dsp::RunModule(GetEffectBus(), bus);

    if (context.outputs != nullptr)
        for (uint32_t c = 0; c < 2 && c < context.outputCount; ++c)
            MultiplyBlock(context.outputs[c], n, postBusGain);

    limiter.AddMeasurement(Limiter::FullProcess);
    // Comes after the mix, so a voice whose fade ran out in this block already has its envelopes
    // reset.
    RunEndOfBlockCheck();
    return true;
}

// Parameter step ---------------------------------------------------------------

void KestrolynProcessor::ApplyPlayAndUnison()
{
    // Unison overrides the play mode: the synthesizer becomes monophonic and each note uses the
    // whole group. A UnisonVoiceNb of 5 gives a polyphony of 5 and a unison size of 5.
    unisonOn = OwnPlain(kUnisonOn) > 0.5f;
    unisonLegato = OwnPlain(kUnisonLegato) > 0.5f;
    playMode = static_cast<int32_t>(OwnPlain(kPlayMode));
    if (unisonOn)
    {
        const uint32_t count = static_cast<uint8_t>(static_cast<int32_t>(OwnPlain(kUnisonVoiceNb)));
        SetPolyphony(count);
        SetMonoMode(true);
        SetUnisonSize(count);
        return;
    }
    // Play modes 0 and 1 both lead to one voice and mono; 2 and 3 give four and eight voices. The
    // clamp keeps the index within the table.
    const uint32_t count = kPlayModeVoices[std::clamp(playMode, 0, 3)];
    SetPolyphony(count);
    SetMonoMode(count == 1);
    // Legato counts only with unison on. Left set, it would stop OnStartVoice from resetting the
    // oscillator and the filter lane.
    unisonLegato = false;
    SetUnisonSize(1);
}

void KestrolynProcessor::ApplyLfoRateType()
{
    // Types 0 and 1 use the shared LFO and keep this mode; they differ in MIDI sync. Type 2
    // switches to one LFO per voice. An unknown type returns without changing anything.
    float mode = 2.0f;
    float midiSync = 0.0f;
    switch (static_cast<int32_t>(OwnPlain(kLfoRateType)))
    {
        case 0:
            perVoiceLfo = false;
            break;
        case 1:
            midiSync = 1.0f;
            perVoiceLfo = false;
            break;
        case 2:
            mode = 1.0f;
            midiSync = 1.0f;
            perVoiceLfo = true;
            break;
        default:
            return;
    }
    LfoCloner& lfos = GetLfos();
    lfos.SetParameterPlain(dsp::IGenerator::kMode, mode);
    lfos.SetParameterPlain(dsp::IGenerator::kMidiSync, midiSync);
    lfos.SetClonesActive(perVoiceLfo);
}

// Passes changed own parameters on to the modules and voices. The order matters: the wheel's
// destination is settled first, because the cutoff, vibrato and LFO amounts below are computed
// from it.
bool KestrolynProcessor::ApplySynthParameterChanges(const dsp::ProcessContext&)
{
    if (OwnChanged(kAssignMode))
    {
        const float assign = OwnPlain(kAssignMode);
        ApplyAssignMode(assign);
        GetArpeggiator().SetParameterNormalized(SynthArpeggiator::kAllowDuplicatedNotes, assign);
    }
    if (OwnChanged(kMonoPriority))
        ApplyMonoPriority(OwnPlain(kMonoPriority));
    if (OwnChanged(kModulationDest))
    {
        // Exactly one of the three flags ends up set, so the wheel acts on a single target at a
        // time.
        switch (static_cast<int32_t>(OwnPlain(kModulationDest)))
        {
            case 0:
                wheelToLfoAmounts = true;
                wheelToVibrato = wheelToCutoff = false;
                break;
            case 1:
                wheelToVibrato = true;
                wheelToLfoAmounts = wheelToCutoff = false;
                break;
            case 2:
                wheelToCutoff = true;
                wheelToLfoAmounts = wheelToVibrato = false;
                break;
            default:
                break;
        }
    }
    if (OwnChanged(kPolyMaxAllowedCpu))
        ApplyCpuLimit(OwnPlain(kPolyMaxAllowedCpu));

    // A new destination recomputes all three targets, so the target that was left loses its share
    // of the wheel. Going from 2 to 1 writes the cutoff again with a wheel part of 0.
    const bool destinationOrWheel = OwnChanged(kModulationDest) || OwnChanged(kVst3CtrlModWheel);
    if (destinationOrWheel || OwnChanged(kCutoff) || OwnChanged(kModAmount))
    {
        // The wheel is added on top of the knob. A wheel of 0.5 with an amount of 0.8 adds 0.4, so
        // a cutoff position of 0.7 would reach 1.1 and is held at 1.
        const float wheel = wheelToCutoff ? OwnNormalized(kVst3CtrlModWheel) * OwnPlain(kModAmount) : 0.0f;
        GetFilters().SetParameterNormalized(KestrolynVCFVec<1>::kCutoff, ClampUnit(OwnNormalized(kCutoff) + wheel));
    }
    if (destinationOrWheel || OwnChanged(kVibratoAmount) || OwnChanged(kModAmount))
    {
        const float wheel = wheelToVibrato ? OwnNormalized(kVst3CtrlModWheel) * OwnPlain(kModAmount) : 0.0f;
        GetOscillators().SetParameterPlain(KestrolynVCO::kVibratoAmount, ClampUnit(OwnNormalized(kVibratoAmount) + wheel));
    }
    if (destinationOrWheel || OwnChanged(kAmtLfoPwMet) || OwnChanged(kAmtLfoPitch) || OwnChanged(kAmtLfoCutoff) ||
        OwnChanged(kAmtLfoAmp))
    {
        // Here the wheel multiplies instead of adding, and ModAmount plays no part. With the wheel
        // as source, an amount of -0.5 at half wheel becomes -0.25, and at wheel zero the LFO has
        // no effect; otherwise the amounts pass unchanged.
        const float scale = wheelToLfoAmounts ? OwnNormalized(kVst3CtrlModWheel) : 1.0f;
        auto scaled = [&](uint32_t k) { return std::clamp(OwnPlain(k) * scale, -1.0f, 1.0f); };
        GetOscillators().SetParameterPlain(KestrolynVCO::kAmtLfoPWMet, scaled(kAmtLfoPwMet));
        GetOscillators().SetParameterPlain(KestrolynVCO::kAmtLfoPitch, scaled(kAmtLfoPitch));
        GetFilters().SetParameterPlain(KestrolynVCFVec<1>::kAmtLfoCutoff, scaled(kAmtLfoCutoff));
        GetFilters().SetParameterPlain(KestrolynVCFVec<1>::kAmtLfoAmp, scaled(kAmtLfoAmp));
    }

    // Runs on each call, not only after a change. The result is used only while unison is on.
    ComputeUnisonDetune(static_cast<uint8_t>(static_cast<int32_t>(OwnPlain(kUnisonVoiceNb))), OwnPlain(kDetune),
                        unisonDetune);
    if (OwnChanged(kUnisonOn) || OwnChanged(kUnisonVoiceNb) || OwnChanged(kUnisonLegato) || OwnChanged(kDetune) ||
        OwnChanged(kPlayMode))
        ApplyPlayAndUnison();

    if (OwnChanged(kVst3PitchBend) || OwnChanged(kBendRange))
        OnPitchBendChanged(OwnPlain(kVst3PitchBend), OwnPlain(kBendRange));
    // A fine tune of 442 gives a ratio of about 1.0045, which ProcessVoices multiplies into each
    // voice's frequency.
    if (OwnChanged(kFineTune))
        tuningRatio = OwnPlain(kFineTune) * kInverse440;
    // Handled before the brightness and the per-channel values, which depend on whether MPE is on.
    if (OwnChanged(kMpeEnabled))
        OnMpeEnabledChanged(OwnNormalized(kMpeEnabled));
    if (OwnChanged(kVst3AfterTouch))
        OnAftertouchChanged(OwnPlain(kVst3AfterTouch));
    if (OwnChanged(kMpeGlobalBrightness) && IsMpeEnabled())
        OnGlobalBrightnessChanged(OwnPlain(kMpeGlobalBrightness));
    // Per-channel controllers reach the voices only with MPE on. OnStartVoice reads the current
    // parameter values itself, so a new note does not depend on a change being seen here.
    if (OwnNormalized(kMpeEnabled) > 0.5f)
    {
        for (uint32_t c = 0; c < kMpeChannelCount; ++c)
        {
            const uint8_t channel = static_cast<uint8_t>(c);
            if (OwnChanged(kMpePitchBendFirst + c))
                OnChannelPitchBendChanged(channel, OwnPlain(kMpePitchBendFirst + c), OwnPlain(kMpePitchRange));
            if (OwnChanged(kMpeAftertouchFirst + c))
                OnChannelAftertouchChanged(channel, OwnPlain(kMpeAftertouchFirst + c));
            if (OwnChanged(kMpeBrightnessFirst + c))
                OnChannelBrightnessChanged(channel, OwnPlain(kMpeBrightnessFirst + c));
        }
    }
    if (OwnChanged(kLfoRateType))
        ApplyLfoRateType();
    return true;
}

// Voice hooks ------------------------------------------------------------------

void KestrolynProcessor::ResetFilterLane(uint32_t voice)
{
    // Voice 6 is lane 2 of clone 1. Only that lane is reset, because the other three belong to
    // voices that may still sound.
    if (voice < kVoices)
        GetFilters().GetClone(voice / 4).ResetLane(voice % 4);
}

// Prepares a voice for a note: reconnects it, decides what restarts and what carries on, opens the
// gates and passes on the controller values. Legato here means that the voice continues from its
// earlier note, so the oscillator and filter state are kept.
void KestrolynProcessor::OnStartVoice(uint32_t v, engine::NoteInfo note, bool legato)
{
    Limiter& limiter = GetCpuLimiter();
    if (limiter.IsEnabled())
    {
        limiter.StartTimer(Limiter::StartVoice);
        limiter.CountVoiceStart();
    }
    if (v >= kVoices)
    {
        limiter.AddMeasurement(Limiter::StartVoice);
        return;
    }
    // OnVoiceFinished disconnects a voice that has ended. The flag avoids switching the
    // connections again while a voice is reused without having finished.
    if (!connectionsOn[v])
    {
        GetCore().SetVoiceConnectionsEnabled(v, true);
        connectionsOn[v] = true;
    }
    // A voice taken over while it fades out ends its kill first, as a kill at once would.
    if (fadeLeft[v] > 0)
    {
        fadeLeft[v] = 0;
        ResetVoiceEnvelopes(v);
    }

    ADSR& amp = GetAmpEnvelopes().GetClone(v);
    ADSR& filter = GetFilterEnvelopes().GetClone(v);
    KestrolynVCO& oscillator = GetOscillators().GetClone(v);
    const float velocity = static_cast<float>(note.velocity) * kVelocityScale;

    bool jump = true;
    if (!legato)
    {
        amp.SetParameterPlain(ADSR::kNoteVelocity, velocity);
        filter.SetParameterPlain(ADSR::kNoteVelocity, velocity);
        // With unison legato the oscillator phase and the filter memory run on even for a note
        // that is not legato.
        if (!unisonLegato)
        {
            oscillator.ResetState(false);
            oscillator.SetResetPending(true);
            ResetFilterLane(v);
        }
    }
    else
    {
        // Only an amplitude envelope at rest takes the new velocity at once.
        jump = amp.GetParameterNormalized(ADSR::kGateIn) < 0.5f && amp.GetParameterNormalized(ADSR::kOutState) == 0.0f;
    }
    // The envelope's reset-pending flag makes its next parameter step set the
    // velocity gain at once instead of gliding to it.
    if (jump)
    {
        amp.SetResetPending(true);
        if (!legato)
            filter.SetResetPending(true);
    }

    const bool retrigger = IsRetriggerMode();
    // A legato note gets here without its velocity set, and takes it only if the voice was already
    // released or retriggering is on. Otherwise the earlier note's velocity stays. The mark has to
    // be read before it is cleared below.
    if (released[v] || retrigger)
    {
        amp.SetParameterPlain(ADSR::kNoteVelocity, velocity);
        filter.SetParameterPlain(ADSR::kNoteVelocity, velocity);
    }
    released[v] = false;

    SetLight(v, 1.0f);
    oscillator.SetParameterNormalized(KestrolynVCO::kGenerateOutput, 1.0f);
    GetGlider().StartNote(v, static_cast<float>(note.note), GetMtsClient(), note.channel);

    // The gate goes low before it goes high again, so an envelope still held by the earlier note
    // sees a new start.
    if (retrigger)
    {
        amp.SetParameterNormalized(ADSR::kGateIn, 0.0f);
        filter.SetParameterNormalized(ADSR::kGateIn, 0.0f);
    }
    dsp::KestrolynLFO& lfo = VoiceLfo(v);
    // Only an LFO of its own is restarted by each note. In the shared modes the gate is just set
    // high.
    if (static_cast<int32_t>(OwnPlain(kLfoRateType)) == 2)
        lfo.SetParameterNormalized(dsp::IGenerator::kGateIn, 0.0f);
    amp.SetParameterNormalized(ADSR::kGateIn, 1.0f);
    filter.SetParameterNormalized(ADSR::kGateIn, 1.0f);
    lfo.SetParameterNormalized(dsp::IGenerator::kGateIn, 1.0f);

    const uint8_t channel = note.channel;
    engine::MpeStartValues start;
    start.globalBend = OwnPlain(kVst3PitchBend) * OwnPlain(kBendRange);
    start.globalPressure = OwnPlain(kVst3AfterTouch);
    start.globalBrightness = OwnPlain(kMpeGlobalBrightness);
    // A channel beyond the MPE range leaves the channel fields as they were initialized. Otherwise
    // the bend is range times position: 48 at 0.5 gives 24.
    if (channel < kMpeChannelCount)
    {
        start.channelBend = OwnPlain(kMpePitchRange) * OwnPlain(kMpePitchBendFirst + channel);
        start.channelPressure = OwnPlain(kMpeAftertouchFirst + channel);
        start.channelBrightness = OwnPlain(kMpeBrightnessFirst + channel);
    }
    RegisterVoice(channel, v, legato, start);

    SynthModulations& modulations = GetModulations();
    const uint32_t length = modulations.GetBufferLength();
    modulations.SetVoiceActive(v, true);
    // The voice started last becomes the selected one, whose envelopes ProcessVoices shows. The
    // global destinations are worked out again at once, so they do not keep the values of the
    // voice selected before.
    if (modulations.GetSelectedVoice() != static_cast<int32_t>(v))
    {
        modulations.SetSelectedVoice(static_cast<int32_t>(v));
        SynthModulations::SourcePointers sources{};
        for (uint32_t s = 0; s < SynthModulations::kSourceCount; ++s)
            sources[s] = modulations.GetSourceForGlobal(s);
        modulations.ComputeGlobalDestinations(sources, SynthModulations::kGlobalDestinations, length);
        modulations.UpdateDisplayValues(SynthModulations::kAllDestinations);
    }
    limiter.AddMeasurement(Limiter::StartVoice);
}

// An idle voice has both envelopes closed and at exactly zero; a silent amplitude alone is not
// enough while the filter envelope still moves. A fading voice is still busy, and an index out of
// range counts as idle.
bool KestrolynProcessor::IsVoiceIdle(uint32_t v)
{
    if (v >= kVoices)
        return true;
    if (fadeLeft[v] > 0)
        return false;
    auto atRest = [](ADSR& envelope) {
        return envelope.GetParameterNormalized(ADSR::kGateIn) < 0.5f &&
               envelope.GetParameterNormalized(ADSR::kOutState) == 0.0f;
    };
    return atRest(GetAmpEnvelopes().GetClone(v)) && atRest(GetFilterEnvelopes().GetClone(v));
}

void KestrolynProcessor::OnReleaseVoice(uint32_t v)
{
    if (v >= kVoices)
        return;
    GetAmpEnvelopes().GetClone(v).SetParameterNormalized(ADSR::kGateIn, 0.0f);
    GetFilterEnvelopes().GetClone(v).SetParameterNormalized(ADSR::kGateIn, 0.0f);
    // With one LFO per voice, each follows its own note. The shared case lowers the gate only when
    // no key is held, so that releasing one note of a chord does not affect the others.
    if (perVoiceLfo)
        GetLfos().GetClone(v).SetParameterNormalized(dsp::IGenerator::kGateIn, 0.0f);
    else if (!IsAnyKeyDown())
        GetLfos().GetClone(0).SetParameterNormalized(dsp::IGenerator::kGateIn, 0.0f);
    // Tells OnStartVoice that a following legato note should bring its own velocity.
    released[v] = true;
}

// Brings both envelopes to rest at once and closes their gates, which is what IsVoiceIdle looks
// for. It ends a kill, either directly or after the fade.
void KestrolynProcessor::ResetVoiceEnvelopes(uint32_t v)
{
    for (EnvelopeCloner* cloner : {&GetAmpEnvelopes(), &GetFilterEnvelopes()})
    {
        ADSR& envelope = cloner->GetClone(v);
        envelope.ResetState(false);
        envelope.SetResetPending(true);
    }
    GetAmpEnvelopes().GetClone(v).SetParameterNormalized(ADSR::kGateIn, 0.0f);
    GetFilterEnvelopes().GetClone(v).SetParameterNormalized(ADSR::kGateIn, 0.0f);
}

// Expects a voice with fadeLeft above zero. The count is lowered before it is used, so the ramp
// ends at exactly zero: a fade length of 4 gives the gains 0.75, 0.5, 0.25 and 0. A fade longer
// than the block carries on from fadeLeft in the next one.
void KestrolynProcessor::MixFadingVoice(float* mix, uint32_t v, uint32_t n)
{
    const float* voice = channels[Channel::kVoiceOutput + v];
    const float step = 1.0f / static_cast<float>(fadeLength);
    uint32_t left = fadeLeft[v];
    for (uint32_t i = 0; i < n && left > 0 && voice != nullptr; ++i)
        mix[i] += voice[i] * (static_cast<float>(--left) * step);
    // Without a buffer there is nothing to mix, but the count still runs down by the block length,
    // so the voice does come to an end.
    fadeLeft[v] = voice != nullptr ? left : left - std::min(left, n);
    if (fadeLeft[v] == 0)
        ResetVoiceEnvelopes(v);
}

// A sounding voice fades out from the next block on (the mix ramps it down and then resets
// its envelopes); one that is not rendered yet is reset at once.
void KestrolynProcessor::OnKillVoice(uint32_t v)
{
    if (v >= kVoices)
        return;
    released[v] = false;
    SetLight(v, 0.0f);
    const std::span<const uint8_t> rendered = GetActiveVoices();
    // A second kill during a fade enters neither branch, so the ramp continues instead of starting
    // over.
    if (fadeLeft[v] == 0 && std::find(rendered.begin(), rendered.end(), v) != rendered.end())
        fadeLeft[v] = fadeLength;
    else if (fadeLeft[v] == 0)
        ResetVoiceEnvelopes(v);
}

void KestrolynProcessor::OnVoiceFinished(uint32_t v)
{
    if (v >= kVoices)
        return;
    // Takes the voice out of service: output off, connections cut, and oscillator and filter lane
    // reset, so the next note on it does not inherit old signal state.
    fadeLeft[v] = 0;
    KestrolynVCO& oscillator = GetOscillators().GetClone(v);
    oscillator.SetParameterNormalized(KestrolynVCO::kGenerateOutput, 0.0f);
    GetCore().SetVoiceConnectionsEnabled(v, false);
    connectionsOn[v] = false;
    oscillator.ResetState(false);
    oscillator.SetResetPending(true);
    ResetFilterLane(v);
    SetLight(v, 0.0f);
    UnregisterVoice(v);
    GetModulations().SetVoiceActive(v, false);
}

// Aftertouch and MPE hooks -------------------------------------------------------

void KestrolynProcessor::SetPressureMode(bool global)
{
    // Selects whether the pressure source has one value for all voices or one for each. The mark
    // that follows tells the modulation module that the source needs to be read again.
    GetModulations().SetSourceGlobal(SynthModulations::kPressureSource, global);
    GetModulations().MarkSourceChanged(SynthModulations::kPressureSource);
}

void KestrolynProcessor::FindVoices(uint8_t note, uint8_t channel, ScratchList& out)
{
    // Matches are appended without emptying the list first. Under unison one note can match
    // several voices.
    for (const uint8_t v : GetActiveVoices())
    {
        const engine::VoiceInfoT<engine::NoteInfo>& record = GetVoiceInfo(v);
        if (record.active && record.note.note == note && record.note.channel == channel)
            out.Append(v);
    }
}

void KestrolynProcessor::SetVoicePressure(uint32_t voice, float value)
{
    SynthModulations& modulations = GetModulations();
    constexpr uint32_t source = SynthModulations::kPressureSource;
    // An invalid voice skips only this write; the global value below is still refreshed.
    if (voice < kVoices)
        modulations.GetVoiceSourceBuffer(voice, source).data[0] = value;
    // Read after the write above, so that if this voice is the winner, its new pressure reaches
    // the global buffer too.
    const uint32_t winner = GetPressureWinnerVoice();
    if (winner < kVoices)
        modulations.GetGlobalSourceBuffer(source).data[0] = modulations.GetVoiceSourceBuffer(winner, source).data[0];
    modulations.MarkSourceChanged(source);
}

void KestrolynProcessor::SetGlobalPressure(float value)
{
    SynthModulations& modulations = GetModulations();
    modulations.GetGlobalSourceBuffer(SynthModulations::kPressureSource).data[0] = value;
    modulations.MarkSourceChanged(SynthModulations::kPressureSource);
}

void KestrolynProcessor::SetVoiceBrightness(uint32_t voice, float value)
{
    if (voice >= kVoices)
        return;
    SynthModulations& modulations = GetModulations();
    // Brightness is stored for the voice alone; unlike pressure, no winner's value is copied to
    // the global buffer.
    modulations.GetVoiceSourceBuffer(voice, SynthModulations::kBrightnessSource).data[0] = value;
    modulations.MarkSourceChanged(SynthModulations::kBrightnessSource);
}

}  // namespace Vellmar::Processor
