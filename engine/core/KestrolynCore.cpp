/*
 * Gives each voice an oscillator and one lane of a shared filter clone, and switches the voice's
 * connections on and off together. Audio runs from the oscillator through an internal connection
 * to the filter lane and on to the voice's output, while the container's inputs feed either child
 * directly. The constructor adds the connections in a fixed order and keeps their indexes, which
 * the activation, latency and delay code looks up later.
 */
#include "engine/core/KestrolynCore.h"

#include "engine/framework/TableDisperser.h"

#include <tuple>
#include <utility>

namespace Vellmar::Processor {

namespace {

using dsp::ConnectionMode;
using Vco = KestrolynVCO;
using Vcf = KestrolynVCFVec<1>;

constexpr uint32_t kOscillatorChild = 0;
constexpr uint32_t kFilterChild = 1;
constexpr uint32_t kFilterLanes = Vcf::kLanes;

// One row of a voice's input wiring: container input first + v (or first alone when shared
// by all voices) to an oscillator input or a filter group of the voice.
struct InputWire
{
    uint32_t first;
    bool perVoice;
    uint32_t child;
    uint32_t channel;  // oscillator input or filter group
    ConnectionMode mode;
    // 1 on the rows for Mod channels, 0 on the held signals and the key note.
    int forwardsMark;
};

constexpr ConnectionMode kHold = ConnectionMode::Hold;
constexpr ConnectionMode kValue = ConnectionMode::Value;

// In list order; the order is what Prepare's positions refer to.
constexpr std::array<InputWire, KestrolynCore::kInputConnectionsPerVoice> kVoiceInputs = {{
    {0, true, kOscillatorChild, Vco::kLfoIn, kHold, 0},
    {8, false, kOscillatorChild, Vco::kVibratoIn, kHold, 0},
    {9, true, kOscillatorChild, Vco::kVibratoAmountMod, kValue, 1},
    {17, true, kOscillatorChild, Vco::kEnvelopeIn, kHold, 0},
    {33, true, kFilterChild, Vcf::kCutoffEnvelope, kHold, 0},
    {41, true, kFilterChild, Vcf::kAmpEnvelope, kHold, 0},
    {49, true, kFilterChild, Vcf::kCutoffLfo, kHold, 0},
    {57, true, kFilterChild, Vcf::kAmpLfo, kHold, 0},
    {65, true, kFilterChild, Vcf::kKeyNote, kValue, 0},
    {73, true, kFilterChild, Vcf::kCutoffMod, kValue, 1},
    {81, true, kOscillatorChild, Vco::kUltrasawAmountMod, kValue, 1},
    {89, true, kOscillatorChild, Vco::kUltrasawRateMod, kValue, 1},
    {97, true, kOscillatorChild, Vco::kPulseWidthMod, kValue, 1},
    {105, true, kOscillatorChild, Vco::kAmtEnvPWMod, kValue, 1},
    {113, true, kOscillatorChild, Vco::kMetalizerMod, kValue, 1},
    {121, true, kOscillatorChild, Vco::kAmtEnvMetMod, kValue, 1},
    {129, true, kOscillatorChild, Vco::kVolumeSubOscMod, kValue, 1},
    {137, true, kOscillatorChild, Vco::kVolumeSawMod, kValue, 1},
    {145, true, kOscillatorChild, Vco::kVolumeSquareMod, kValue, 1},
    {153, true, kOscillatorChild, Vco::kVolumeTriangleMod, kValue, 1},
    {161, true, kOscillatorChild, Vco::kVolumeNoiseMod, kValue, 1},
    {169, true, kFilterChild, Vcf::kResonanceMod, kValue, 1},
    {177, true, kFilterChild, Vcf::kBruteFactorMod, kValue, 1},
    {185, true, kFilterChild, Vcf::kAmtEnvCutoffMod, kValue, 1},
    {193, true, kOscillatorChild, Vco::kAmtLfoPWMetMod, kValue, 1},
    {201, true, kOscillatorChild, Vco::kAmtLfoPitchMod, kValue, 1},
    {209, true, kFilterChild, Vcf::kAmtLfoCutoffMod, kValue, 1},
    {217, true, kFilterChild, Vcf::kAmtLfoAmpMod, kValue, 1},
}};

// Cloner input of filter group g for voice v: clone v / 4, lane v mod 4.
constexpr uint32_t FilterInput(uint32_t voice, uint32_t group)
{
    // Inputs are grouped by signal with one slot per lane. Voice 6 is lane 2 of clone 1, so its
    // input in group 3 is Vcf::kInputCount + 4 * 3 + 2.
    return Vcf::kInputCount * (voice / kFilterLanes) + kFilterLanes * group + voice % kFilterLanes;
}

constexpr uint32_t OscillatorInput(uint32_t voice, uint32_t input) { return Vco::kInputCount * voice + input; }

}  // namespace

KestrolynCore::KestrolynCore(std::string name)
    : Base(std::move(name), kInputCount, kOutputCount, std::vector<dsp::ModuleParam>{},
           std::forward_as_tuple(std::string("KestrolynVCO"), dsp::MakeOscillatorDispersion()),
           std::forward_as_tuple(std::string("KestrolynVCF")))
{
    SetOversamplingFactor(kOscillatorChild, 2, true);
    SetOversamplingFactor(kFilterChild, 4, true);

    FilterCloner& filters = GetChild<1>();
    // A parameter's lanes have consecutive indexes. The values are set on the cloner by lane, not
    // by voice, so voices 1 and 5 both use the row of lane 1.
    for (uint32_t lane = 0; lane < dsp::kFilterLanes; ++lane)
        for (uint32_t c = 0; c < 4; ++c)
            filters.SetParameterPlain(dsp::kFilterLaneFirstParameter[c] + lane, dsp::kFilterLaneDispersion[lane][c]);

    // Filled voice by voice in row order, so position p of voice v lands at v *
    // kInputConnectionsPerVoice + p.
    voiceInputConnections.reserve(kVoiceCount * kInputConnectionsPerVoice);
    for (uint32_t v = 0; v < kVoiceCount; ++v)
    {
        for (const InputWire& wire : kVoiceInputs)
        {
            // A shared input still gets its own connection for each voice, so one voice can be
            // switched off without cutting the others.
            const uint32_t source = wire.perVoice ? wire.first + v : wire.first;
            const uint32_t destination =
                wire.child == kOscillatorChild ? OscillatorInput(v, wire.channel) : FilterInput(v, wire.channel);
            voiceInputConnections.push_back(
                AddInputConnection(source, wire.child, destination, wire.mode, wire.forwardsMark));
        }
        voiceInternalConnection[v] = AddInternalConnection(v, FilterInput(v, Vcf::kAudio), ConnectionMode::Filter);
        voiceOutputConnection[v] = AddOutputConnection(v, v, ConnectionMode::Filter);
    }
    // Has to wait until the wiring is complete, because SetVoiceActive looks up every connection
    // of the voice.
    for (uint32_t v = 0; v < kVoiceCount; ++v)
        SetVoiceActive(v, false);
}

KestrolynCore::~KestrolynCore() = default;

void KestrolynCore::SetVoiceActive(uint32_t voice, bool active)
{
    if (voice >= kVoiceCount)
        return;
    for (uint32_t p = 0; p < kInputConnectionsPerVoice; ++p)
    {
        const uint32_t index = GetVoiceInputConnection(voice, p);
        InputConnection& c = GetInputConnection(index);
        // State is cleared before the connection is enabled, so a restarted voice does not begin
        // with remains of its last use.
        if (active)
            c.ResetState();
        SetInputConnectionEnabled(index, active);
        // Keeps the child from pointing at samples that a disabled connection no longer updates.
        if (!active)
            GetChildInputs(c.destChild)[c.destInput] = nullptr;
    }
    InternalConnection& internal = GetInternalConnection(voiceInternalConnection[voice]);
    if (active)
        internal.ResetState();
    SetInternalConnectionEnabled(voiceInternalConnection[voice], active);
    // The samples start after a header; a buffer no longer than that header has none to point at,
    // so the input stays null even for an active voice.
    GetChildInputs(internal.destChild)[internal.destInput] =
        active && internal.buffer.size() > dsp::upsampler::kBufferHeaderFloats ? internal.GetPayload() : nullptr;
    OutputConnection& output = GetOutputConnection(voiceOutputConnection[voice]);
    if (active)
        output.ResetState();
    SetOutputConnectionEnabled(voiceOutputConnection[voice], active);
}

bool KestrolynCore::IsVoiceActive(uint32_t voice)
{
    // There is no separate flag: the internal connection stands for the voice, since
    // SetVoiceActive switches all its connections together.
    return voice < kVoiceCount && GetInternalConnection(voiceInternalConnection[voice]).IsEnabled();
}

// Resets the voice inside the children only; connection states are cleared when SetVoiceActive
// turns the voice on.
void KestrolynCore::ResetVoice(uint32_t voice)
{
    if (voice >= kVoiceCount)
        return;
    KestrolynVCO& oscillator = GetOscillator(voice);
    oscillator.ResetState(false);
    oscillator.SetResetPending(true);
    ResetFilterLane(voice);
}

void KestrolynCore::ResetFilterLane(uint32_t voice)
{
    if (voice >= kVoiceCount)
        return;
    // Resets one lane because four voices share a clone: voice 5 is lane 1 of clone 1, and voices
    // 4, 6 and 7 must play on undisturbed.
    GetChild<1>().GetClone(voice / kFilterLanes).ResetLane(voice % kFilterLanes);
}

float KestrolynCore::GetLatency()
{
    // Voice 0 can stand for all voices, as they are wired alike.
    OutputConnection& first = GetOutputConnection(voiceOutputConnection[0]);
    const bool converts = GetEffectiveFactor(first.sourceChild) > 1 && first.mode == ConnectionMode::Filter;
    const float output = converts ? static_cast<float>(first.resampler.GetLatency()) * 0.5f : 0.0f;
    // The internal latency is counted at the filter's oversampled rate: 12 samples at a factor of
    // 4 add 3 to the result.
    return output + GetInternalConnectionLatency(voiceInternalConnection[0]) /
                        static_cast<float>(GetEffectiveFactor(kFilterChild));
}

void KestrolynCore::Prepare(float, uint32_t)
{
    for (uint32_t v = 0; v < kVoiceCount; ++v)
    {
        // Oscillator audio reaches the filter late by this amount, so the inputs at the delayed
        // positions are held back equally to stay in step with it. The cast drops any fraction of
        // a sample.
        const auto latency = static_cast<int32_t>(GetInternalConnectionLatency(voiceInternalConnection[v]));
        for (uint32_t p = kFirstDelayedPosition; p < kFirstDelayedPosition + kDelayedPositionCount; ++p)
            SetConnectionDelay(GetVoiceInputConnection(v, p), latency);
    }
}

}  // namespace Vellmar::Processor
