#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/Smoother.h"
#include "engine/fx/bitcrusher/BitCrusher.h"
#include "engine/fx/chorus/Chorus.h"
#include "engine/fx/compressor/Compressor.h"
#include "engine/fx/delay/Delay.h"
#include "engine/fx/distortion/DistoContainer.h"
#include "engine/fx/ensemble/EnsembleChorus.h"
#include "engine/fx/eq/ParamEq.h"
#include "engine/fx/flanger/Flanger.h"
#include "engine/fx/jetflanger/JetFlangerLite.h"
#include "engine/fx/multiband/MultibandCompressor.h"
#include "engine/fx/multimodefilter/MultiModeFilterPresetLumoraFX.h"
#include "engine/fx/octaver/OctaverDelay.h"
#include "engine/fx/phaser/Phaser.h"
#include "engine/fx/reverb/Reverb.h"
#include "engine/fx/stereopan/StereoPan.h"
#include "engine/fx/superunison/SuperUnison.h"
#include "engine/fx/tape/TapeEchoLite.h"
#include "engine/fx/variant/BypassedModule.h"
#include "engine/fx/variant/IOSubset.h"
#include "engine/fx/variant/ModuleVariant.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vellmar::Processor {

using FXVariantBase =
    dsp::ModuleVariant<2, 2, dsp::BypassedModule, dsp::Reverb, dsp::Delay, dsp::TapeEchoLite, dsp::OctaverDelay,
                       dsp::Chorus, dsp::EnsembleChorus, dsp::Flanger, dsp::Phaser, dsp::Compressor,
                       dsp::MultibandCompressor, dsp::IOSubset<dsp::BitCrusher, 10, 2>,
                       dsp::MultiModeFilterPresetLumoraFX, dsp::ParamEq<5>, dsp::StereoPan,
                       DistoContainer<DistoDefaultFilterModes>, dsp::JetFlangerLite, dsp::SuperUnison>;

// One slot of the effect bus: eighteen effect types behind "ModuleType", with the variant's
// bypass (set to pass the dry signal with a 0.05 s crossfade) and type-change fade. On top
// of the variant the slot forwards one mix control, "Dry_Wet", to every type's wet
// parameter; offers sync selectors ("..._RateType": 0 free, 1-3 synced with rate type 0-2)
// for the tempo-synced types; and runs the four time-based types (reverb, delay, tape echo,
// octaver delay) as a send when "RoutingMode" is 1: fully wet, the input scaled by
// "SendLevel".
//
// Parameters: 0-514 the types' (in type order, see the first indices below), 515-519 the
// variant's switches, 520-531 the slot's own; the order is what hosts and presets see.
// Inputs (108): 0, 1 audio; 2-106 the types' modulation inputs (type by type after the
// audio pair); 107 modulates "SendLevel". The slot hands its types a list of 107 inputs.
// Outputs: 0, 1 audio. Owner thread only (the bus's); allocates in the constructor and
// Prepare only.
class FXVariant : public FXVariantBase
{
public:
    enum Type : uint32_t
    {
        kBypassType = 0,
        kReverbType = 1,
        kDelayType = 2,
        kTapeEchoType = 3,
        kOctaverDelayType = 4,
        kChorusType = 5,
        kEnsembleChorusType = 6,
        kFlangerType = 7,
        kPhaserType = 8,
        kCompressorType = 9,
        kMultibandCompressorType = 10,
        kBitCrusherType = 11,
        kMultiModeFilterType = 12,
        kParamEqType = 13,
        kStereoPanType = 14,
        kDistortionType = 15,
        kJetFlangerType = 16,
        kSuperUnisonType = 17,
        kEffectTypeCount = 18,
    };
    // Slot index of each type's first parameter.
    static constexpr std::array<uint32_t, kEffectTypeCount + 1> kFirstParameter{
        0, 1, 19, 32, 46, 93, 109, 146, 164, 196, 219, 310, 326, 344, 372, 408, 472, 506, 515};

    enum Parameter : uint32_t
    {
        kModuleType = 515,
        kBypass = 516,
        kCopyOnBypass = 517,
        kCrossfadeOnBypass = 518,
        kFadeOnModuleChange = 519,
        kDryWet = 520,              // raw: mix of the active effect
        kStereoPanRateType = 521,   // stepped 0..3 sync selectors, to 527
        kOctaverDelayRateType = 522,
        kEnsembleChorusRateType = 523,
        kDelayRateType = 524,
        kPhaserRateType = 525,
        kJetFlangerRateType = 526,
        kFlangerRateType = 527,
        kTranceGateRateType = 528,  // stored only
        kRoutingMode = 529,         // stepped 0..1: 1 send routing for the send types
        kSendLevel = 530,           // dB -70..0, exponential
        kDryWetInternal = 531,      // raw: the mix forwarded to the seventeen wet parameters
        kParameterCount = 532,
    };
    static constexpr uint32_t kInputCount = 108;
    static constexpr uint32_t kMemberInputCount = 107;
    static constexpr uint32_t kSendLevelInput = 107;
    static constexpr double kSendGainSeconds = 0.02;

    // "FX1" to "FX4" in the bus.
    explicit FXVariant(std::string name);
    ~FXVariant() override;

    static bool IsSendType(uint64_t type) { return type >= kReverbType && type <= kOctaverDelayType; }

    // The current type is a send type, "RoutingMode" is 1 and the slot is not fully
    // bypassed.
    bool IsInSendMode();
    // "Bypass" on, and either "CrossfadeOnBypass" off or the bypass gain settled at 0.
    bool IsFullyBypassed();
    // 1 unless working as a send and not fully bypassed; then 10^(dB / 20) of "SendLevel",
    // offset by the first sample of input 107 when the context lists it connected.
    float SendGain(const dsp::ProcessContext& context);
    bool GetSendMode() const { return sendMode; }
    const dsp::SmootherInterpLPF& GetSendGainSmoother() const { return sendGain; }

    // A sync selector (521-527) first sets its type's sync switch and rate type by plain
    // value; then every own index takes the container's own-parameter rule. Indices from
    // 532 on are refused.
    bool SetParameterNormalized(uint32_t index, float value) override;

    // Send scratch buffers and smoother, then the variant's. Allocates.
    void Prepare(float sampleRate, uint32_t blockSize) override;
    // Send mode and send gain from "ModuleType", "RoutingMode", "Dry_Wet" and
    // "SendLevel"; then the variant's rules. Always true.
    bool ApplyParameterChanges(const dsp::ProcessContext& context) override;
    // The variant's block on a 107-input list; in send mode (and while the send gain
    // settles afterwards) inputs 0 and 1 are scaled by the send gain first.
    bool Process(const dsp::ProcessContext& context) override;

protected:
    // The bit crusher and the multiband compressor at one channel write output 0 only;
    // output 1 then gets the same block, so the bus never carries a silent or stale right
    // channel.
    void OnMemberProcessed(const dsp::ProcessContext& context, uint32_t type) override;

private:
    static constexpr uint32_t Own(uint32_t index) { return index - kModuleType; }
    float SendLevelDb(const dsp::ProcessContext& context);
    bool RoutingIsSend() const;
    void RetuneMembers();
    // Inputs 2 to 106 of the caller into the scratch list (absent ones null).
    void CopyMemberInputs(const dsp::ProcessContext& context, uint32_t from);

    dsp::AlignedFloatArray scratchStorage;
    float* sendGains = nullptr;
    float* scaledLeft = nullptr;
    float* scaledRight = nullptr;
    bool sendMode = false;
    dsp::SmootherInterpLPF sendGain{kSendGainSeconds};
    bool lastFullyBypassed = false;
    std::array<float*, kMemberInputCount> scratchInputs{};
};

}  // namespace Vellmar::Processor
