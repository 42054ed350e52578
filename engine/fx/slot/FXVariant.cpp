/*
 * Adds a shared mix control, tempo-sync selectors and send routing to a variant that runs one
 * effect type at a time. The constructor retunes the ranges and defaults of the types' parameters.
 * ApplyParameterChanges then turns parameter changes into the sendMode flag, a target for the
 * sendGain smoother and the forwarded mix, and Process reads the flag and the smoother to decide
 * whether the audio inputs are scaled before the base class runs the type. Prepare has to come
 * before any block that scales, because the scratch pointers are null until then.
 */
#include "engine/fx/slot/FXVariant.h"

#include "engine/dsp/BlockBuffers.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/fx/slot/NestedParameters.h"
#include "engine/tables/TempoSyncTables.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Vellmar::Processor {

namespace {

constexpr int32_t kLinear = 1;
constexpr int32_t kExponential = 4;
constexpr int32_t kBipolarExponential = 5;
constexpr int32_t kReverse = 13;

// The slot's synced LFO lengths, in bars.
constexpr std::array<float, 8> kSlotSyncedLengths{4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f};

// Mix parameters that follow "Dry_Wet_Internal", in forwarding order.
constexpr std::array<uint32_t, 17> kMixParameters{16,  21,  80,  36,  93,  135, 146, 189, 197,
                                                  303, 310, 338, 345, 402, 464, 497, 511};

// Per sync selector (521-527): the sync switch and the rate-type parameter it sets.
struct SyncSelector
{
    uint32_t sync;
    uint32_t rateType;
};
// Looked up by index - 521, so the entries must stay in the order of the RateType parameters.
// Index 526, for example, reads entry 5 and sets 501 and 477.
constexpr std::array<SyncSelector, 7> kSyncSelectors{{
    {373, 377},  // stereo pan's LFO
    {89, 90},    // octaver delay
    {137, 114},  // ensemble chorus, its LFO's rate type
    {27, 28},    // delay
    {165, 169},  // phaser's LFO
    {501, 477},  // jet flanger "AutoSync", its LFO's rate type
    {155, 156},  // flanger's chorus
}};

// Compressor "OutGainReduction": cleared when the slot becomes bypassed.
constexpr uint32_t kCompressorGainReduction = 209;

// Position in this list fixes the parameter index: the first entry becomes 520 and the twelfth
// 531. Inserting or reordering entries would break the Parameter enum.
std::vector<dsp::ModuleParam> MakeSlotParameters()
{
    std::vector<dsp::ModuleParam> parameters;
    parameters.emplace_back("Dry_Wet");
    for (const char* name : {"StereoPan_LFOSimple_RateType", "OctaverDelay_RateType", "EnsembleChorus_RateType",
                             "Delay_RateType", "Phaser_RateType", "JetFlangerLite_RateType", "Flanger_RateType",
                             "TranceGate_RateType"})
        parameters.emplace_back(name, 4.0f, 0.0f, 1.0f);
    parameters.emplace_back("RoutingMode", 2.0f, 0.0f, 1.0f);
    parameters.emplace_back("SendLevel", kExponential, -70.0f, 0.0f, -1.5f);
    parameters.emplace_back("Dry_Wet_Internal");
    return parameters;
}

}  // namespace

FXVariant::FXVariant(std::string name) : FXVariantBase(std::move(name), kInputCount, MakeSlotParameters())
{
    sendGain.SetStepsPerCall(1);
    sendGain.SetSegments(1);
    // The switches are written through the base class directly, as the selector handling in the
    // override does not concern them.
    FXVariantBase::SetParameterNormalized(kCopyOnBypass, 1.0f);
    FXVariantBase::SetParameterNormalized(kCrossfadeOnBypass, 1.0f);
    // From here on, the seventeen wet parameters follow this one value, so the rest of the class
    // sets only kDryWetInternal.
    SetLinkedParameters(Own(kDryWetInternal), std::vector<uint32_t>(kMixParameters.begin(), kMixParameters.end()));
    RetuneMembers();
}

FXVariant::~FXVariant() = default;

// Gives the types' parameters the slot's own ranges, steps and defaults, using slot indices. Where
// a parameter gets both a range and a plain value, as 105 does, the range comes first so that the
// value is set under the new mapping.
void FXVariant::RetuneMembers()
{
    auto map = [this](uint32_t index, int32_t kind, float lower, float upper, float curve = 1.0f) {
        dsp::SetParameterMappingDeep(*this, index, dsp::MappingSetting{kind, lower, upper, curve, 0.5f, false});
    };
    auto plain = [this](uint32_t index, float value) { SetParameterPlain(index, value); };
    auto normalized = [this](uint32_t index, float value) { SetParameterNormalized(index, value); };

    // Reverb.
    map(1, kExponential, 0.0f, 0.2f, 3.0f);
    map(14, kExponential, 100.0f, 20000.0f, 6.0f);
    map(15, kExponential, 30.0f, 10000.0f, 6.0f);
    map(11, kLinear, 0.1f, 1.5f);
    map(4, kLinear, 0.0f, 0.925f);
    map(16, kBipolarExponential, 0.0f, 1.0f, -3.0f);
    plain(8, 0.45f);
    // Phaser.
    map(190, kExponential, 30.0f, 15000.0f, 6.0f);
    map(192, kLinear, 0.0f, 0.99f);
    map(193, kExponential, 0.0f, 1.0f, 2.6f);
    map(194, kLinear, 0.0f, 180.0f);
    map(166, kExponential, 0.05f, 10.0f, 6.0f);
    GetMember<kPhaserType>().GetLfo().SetRateTables(kSlotSyncedLengths);
    // Delay.
    map(19, kExponential, 2.0f, 2000.0f, 3.0f);
    map(22, kExponential, 20.0f, 10000.0f, 6.0f);
    map(23, kExponential, 250.0f, 20000.0f, 6.0f);
    map(24, kLinear, 0.0f, 0.2f);
    plain(31, 15.0f);
    // Octaver delay: its own time and both pitch-shift delays' times.
    map(81, kExponential, 2.0f, 2000.0f, 3.0f);
    map(47, kExponential, 2.0f, 2000.0f, 3.0f);
    map(63, kExponential, 2.0f, 2000.0f, 3.0f);
    // Chorus.
    map(94, kLinear, 0.6f, 20.0f);
    map(95, kLinear, 0.0f, 10.0f);
    map(96, kExponential, 0.1f, 5.0f, 1.0f);
    map(97, kLinear, 0.0f, 0.9f);
    map(105, kLinear, 20.0f, 20000.0f);
    normalized(107, 1.0f);
    normalized(108, 0.0f);
    plain(105, 10000.0f);
    // Ensemble chorus.
    normalized(142, 1.0f);
    plain(134, 3.0f);
    GetMember<kEnsembleChorusType>().GetLFO().SetRateTables(kSlotSyncedLengths);
    // The step count comes from the table given to the LFO above, so the selectable positions 0 to
    // 7 match its eight entries.
    SetParameterSteps(138, static_cast<float>(kSlotSyncedLengths.size()), 0.0f, 1.0f);
    // Flanger and its chorus.
    map(162, kLinear, 0.001f, 10.0f);
    map(163, kLinear, 0.0f, 10.0f);
    map(150, kExponential, 0.0f, 0.99f, -1.0f);
    map(149, kExponential, 0.005f, 10.0f, 3.0f);
    map(158, kExponential, 1000.0f, 20000.0f, 4.0f);
    map(159, kExponential, 30.0f, 800.0f, 4.0f);
    normalized(160, 1.0f);
    normalized(161, 1.0f);
    // Bit crusher.
    map(311, kReverse, 1.5f, 16.0f);
    map(312, kExponential, 1.0f, 80.0f, 3.0f);
    // Compressor.
    map(203, kLinear, -60.0f, 20.0f);
    map(204, kExponential, 1.0f, 100.0f, 9.0f);
    map(201, kExponential, 0.01f, 1000.0f, 10.0f);
    map(202, kExponential, 1.0f, 2000.0f, 3.0f);
    map(200, kBipolarExponential, -36.0f, 36.0f, 2.0f);
    // Filter.
    map(340, kExponential, 20.0f, 20000.0f, 6.0f);
    map(343, kExponential, 20.0f, 2000.0f, 6.0f);
    map(341, kExponential, 0.5f, 15.0f, 5.0f);
    SetParameterSteps(342, 3.0f, 12.0f, 12.0f);
    // Equaliser: low shelf, three bells, high shelf.
    const float modes[5] = {3.0f, 4.0f, 4.0f, 4.0f, 5.0f};
    // The equaliser's parameters lie in groups of five, one per band: modes from 352, then groups
    // from 357, 362 and 367. Band 2 therefore uses 354, 359, 364 and 369. The shelves, bands 0 and
    // 4, are mapped singly and the three bells in the loop below.
    for (uint32_t band = 0; band < 5; ++band)
        plain(352 + band, modes[band]);
    map(362, kExponential, 50.0f, 500.0f, 6.0f);
    map(357, kLinear, -15.0f, 15.0f);
    map(367, kLinear, 0.1f, 2.0f);
    map(366, kExponential, 1000.0f, 10000.0f, 6.0f);
    map(361, kLinear, -15.0f, 15.0f);
    map(371, kLinear, 0.1f, 2.0f);
    normalized(344, 1.0f);
    for (uint32_t band = 1; band <= 3; ++band) {
        map(362 + band, kExponential, 40.0f, 20000.0f, 6.0f);
        map(357 + band, kLinear, -15.0f, 15.0f);
        map(367 + band, kExponential, 0.1f, 15.0f, 5.0f);
        normalized(347 + band, 1.0f);
    }
    normalized(347, 1.0f);
    normalized(351, 1.0f);
    // Stereo pan, multiband compressor, jet flanger.
    map(374, kExponential, 0.1f, 20.0f, 6.0f);
    plain(298, 1.0f);
    GetMember<kJetFlangerType>().GetLfo().SetRateTables(dsp::DefaultSyncedLengths);
    SetParameterSteps(500, static_cast<float>(dsp::DefaultSyncedLengths.size()), 0.0f, 1.0f);
    // Input gain compensation of four types; the distortion's multi-distortion options.
    plain(471, -18.0f);
    plain(325, -6.0f);
    plain(309, -13.5f);
    plain(45, -24.3f);
    normalized(442, 0.0f);
    normalized(441, 1.0f);
}

bool FXVariant::RoutingIsSend() const
{
    const float routing = GetOwnParameter(Own(kRoutingMode)).PeekPlain();
    return routing >= 1.0f && routing < 2.0f;
}

// With the crossfade on, the bypass counts as full only once the fade has ended. Both target and
// current gain are tested, since a zero target alone would also match a fade still running.
bool FXVariant::IsFullyBypassed()
{
    if (!(GetOwnParameter(Own(kBypass)).GetNormalized() > 0.5f))
        return false;
    if (!(GetOwnParameter(Own(kCrossfadeOnBypass)).GetNormalized() > 0.5f))
        return true;
    const dsp::SmootherSRL& gain = GetBypassGain();
    return gain.GetTarget() == 0.0f && gain.GetCurrent() == 0.0f;
}

// Evaluates the parameters as they are now, so it can differ from the sendMode field until
// ApplyParameterChanges next runs.
bool FXVariant::IsInSendMode() { return IsSendType(CurrentType()) && RoutingIsSend() && !IsFullyBypassed(); }

// Only the first modulation sample is read, so the level is constant within one call. The list
// length is checked before input 107 is touched, because callers may pass a shorter list.
float FXVariant::SendLevelDb(const dsp::ProcessContext& context)
{
    dsp::ModuleParam& level = GetOwnParameter(Own(kSendLevel));
    const float* modulation =
        context.inputCount > kSendLevelInput && context.inputs != nullptr ? context.inputs[kSendLevelInput] : nullptr;
    return dsp::IsConnected(modulation) ? level.GetPlainWithOffset(modulation[0]) : level.GetPlain();
}

// Depends on the sendMode field, so callers must update that first. A level of -20 dB gives
// 10^(-20 * 0.05) = 0.1.
float FXVariant::SendGain(const dsp::ProcessContext& context)
{
    if (!sendMode || IsFullyBypassed())
        return 1.0f;
    return std::pow(10.0f, SendLevelDb(context) * 0.05f);
}

bool FXVariant::SetParameterNormalized(uint32_t index, float value)
{
    // Truncation picks the position: 0.5 gives 1.5, so n = 1, which means sync on with rate type
    // 0, while 1.0 gives n = 3 and rate type 2. Position 0 turns sync off and also returns the
    // rate type to 0. Index 528 lies outside this range and is merely stored.
    if (index >= kStereoPanRateType && index <= kFlangerRateType) {
        // Values outside 0..1 are held to the four selector positions.
        const int32_t n = std::clamp(static_cast<int32_t>(value * 3.0f), 0, 3);
        const SyncSelector& selector = kSyncSelectors[index - kStereoPanRateType];
        SetParameterPlain(selector.sync, n != 0 ? 1.0f : 0.0f);
        SetParameterPlain(selector.rateType, n != 0 ? static_cast<float>(n - 1) : 0.0f);
    }
    return FXVariantBase::SetParameterNormalized(index, value);
}

void FXVariant::Prepare(float sampleRate, uint32_t blockSize)
{
    // The three buffers are sized for blockSize samples, so Process must not be given longer
    // blocks.
    dsp::AllocateBlockBuffers(blockSize, scratchStorage, sendGains, scaledLeft, scaledRight);
    sendGain.SetStepsPerCall(1);
    sendGain.SetSampleRate(sampleRate);
    sendGain.UpdateCoefficients();
    sendGain.SetSegments(static_cast<int32_t>(blockSize));
    FXVariantBase::Prepare(sampleRate, blockSize);
}

bool FXVariant::ApplyParameterChanges(const dsp::ProcessContext& context)
{
    const uint64_t type = CurrentType();
    const bool wantsSend = IsSendType(type) && RoutingIsSend();
    // With a reset pending, mode and gain are taken over at once instead of ramping. As sendMode
    // then already equals wantsSend, the reset for entering send mode below is not triggered
    // again.
    if (IsResetPending()) {
        sendMode = wantsSend;
        sendGain.SetValue(SendGain(context));
    }
    const bool bypassed = IsFullyBypassed();
    const bool bypassChanged = bypassed != lastFullyBypassed;
    // SendGain switches between 1 and the send level when full bypass begins or ends. The smoother
    // jumps to the new value here rather than gliding to it.
    if (bypassChanged) {
        sendGain.SetValue(SendGain(context));
        lastFullyBypassed = bypassed;
    }
    if (IsOwnParameterChanged(Own(kModuleType)) || IsOwnParameterChanged(Own(kRoutingMode)) ||
        IsOwnParameterChanged(Own(kDryWet)) || IsOwnParameterChanged(Own(kSendLevel))) {
        // On entering send mode, the active type and the slot are reset so that the send starts
        // from fresh state. The gain is computed directly because sendMode is still false here and
        // SendGain would return 1.
        if (wantsSend && !sendMode) {
            ResetActiveAlternative(type, false);
            ResetState(false);
            SetResetPending(true);
            sendGain.SetValue(std::pow(10.0f, SendLevelDb(context) * 0.05f));
        }
        // The field is updated before SendGain reads it. When send mode ends, the target becomes 1
        // and the gain ramps back instead of jumping.
        sendMode = wantsSend;
        sendGain.SetTarget(SendGain(context));
        const float wet = sendMode ? 1.0f : GetOwnParameter(Own(kDryWet)).GetPlain();
        // Set ahead of the base call below, so that call already sees the new mix. A send is fully
        // wet whatever Dry_Wet says.
        SetParameterPlain(kDryWetInternal, wet);
    }
    FXVariantBase::ApplyParameterChanges(context);
    // Done after the base call and only on the transition into full bypass, not on every bypassed
    // block.
    if (bypassChanged && bypassed)
        SetParameterPlain(kCompressorGainReduction, 0.0f);
    return true;
}

void FXVariant::CopyMemberInputs(const dsp::ProcessContext& context, uint32_t from)
{
    for (uint32_t i = from; i < kMemberInputCount; ++i)
        scratchInputs[i] = dsp::InputOrNull(context, i);
}

void FXVariant::OnMemberProcessed(const dsp::ProcessContext& context, uint32_t type)
{
    // Two channels are assumed for every other type, so their right output is left untouched.
    uint32_t channels = 2;
    if (type == kBitCrusherType)
        channels = static_cast<uint32_t>(GetMember<kBitCrusherType>().GetChannelCount());
    else if (type == kMultibandCompressorType)
        channels = GetMember<kMultibandCompressorType>().GetChannelCount();
    if (channels < 2)
        dsp::MirrorLeftOutput(context);
}

bool FXVariant::Process(const dsp::ProcessContext& context)
{
    dsp::ProcessContext member = context;
    // Limits the list to what the types read, which keeps the slot's own input 107 away from them.
    member.inputCount = kMemberInputCount;
    // Scaling is skipped only when the gain has also settled. After send mode ends, blocks keep
    // taking the path below until the ramp is complete.
    if (!sendMode && sendGain.GetCurrent() == sendGain.GetTarget()) {
        // A shorter list than the members read is completed with absent inputs.
        if (context.inputCount < kMemberInputCount || context.inputs == nullptr) {
            CopyMemberInputs(context, 0);
            member.inputs = scratchInputs.data();
        }
        return FXVariantBase::Process(member);
    }

    const uint32_t count = context.sampleCount;
    // The target is refreshed for each block, so modulation of the send level is followed block by
    // block and smoothed per sample.
    sendGain.SetTarget(SendGain(context));
    sendGain.ProcessBlock(sendGains, count);
    const float* left = dsp::InputOrNull(context, 0);
    const float* right = dsp::InputOrNull(context, 1);
    for (uint32_t i = 0; i < count; ++i) {
        scaledLeft[i] = left != nullptr ? left[i] * sendGains[i] : 0.0f;
        scaledRight[i] = right != nullptr ? right[i] * sendGains[i] : 0.0f;
    }
    scratchInputs[0] = scaledLeft;
    scratchInputs[1] = scaledRight;
    // Starts at 2 to keep the scaled audio pointers just stored in entries 0 and 1.
    CopyMemberInputs(context, 2);
    member.inputs = scratchInputs.data();
    return FXVariantBase::Process(member);
}

}  // namespace Vellmar::Processor
