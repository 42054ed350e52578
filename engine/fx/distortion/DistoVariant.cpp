/*
 * Turns one distortion type into a model and, for the multi-distortion, a curve, and keeps the
 * models' matching parameters in step. The constructor sets up the links first, then the models'
 * ranges and start values. ApplyParameterChanges translates a changed type into parameter writes
 * before the base class acts on them; Process lets the base class render and then lowers the
 * pedal's output if AutoGain is on. OnMemberProcessed fills the second output for a model that
 * works on one channel.
 */
#include "engine/fx/distortion/DistoVariant.h"

#include <array>
#include <utility>
#include <vector>

namespace Vellmar::Processor {

namespace {

using dsp::kLinearKind;


// The order fixes the indices: these four follow the five switches at 35 to 39, so they land on 40
// to 43 and must match the Parameter enum.
std::vector<dsp::ModuleParam> MakeDistortionParameters()
{
    std::vector<dsp::ModuleParam> parameters;
    parameters.emplace_back("InternalDistoType", static_cast<float>(DistoVariant::kDistortionTypeCount), 0.0f, 1.0f);
    parameters.emplace_back("Drive");
    parameters.emplace_back("AutoGain");
    parameters.emplace_back("OutputGain", kLinearKind, -24.0f, 3.0f, 1.0f);
    return parameters;
}

// Model of each distortion type; the multi-distortion types take the curves 0..12 in order.
constexpr std::array<DistoVariant::Model, DistoVariant::kDistortionTypeCount> kModelOfType{
    DistoVariant::kPedalModel,     DistoVariant::kMultiDistModel, DistoVariant::kMultiDistModel,
    DistoVariant::kWaveshaperModel, DistoVariant::kMultiDistModel, DistoVariant::kMultiDistModel,
    DistoVariant::kMultiDistModel, DistoVariant::kMultiDistModel, DistoVariant::kMultiDistModel,
    DistoVariant::kWavefolderModel, DistoVariant::kMultiDistModel, DistoVariant::kMultiDistModel,
    DistoVariant::kMultiDistModel, DistoVariant::kMultiDistModel, DistoVariant::kMultiDistModel,
    DistoVariant::kMultiDistModel};

}  // namespace

DistoVariant::DistoVariant(std::string name, bool linkOutputGain) : Variant(std::move(name), 8, MakeDistortionParameters())
{
    constexpr uint32_t kDriveOwn = kDrive - kModuleTypeIndex;
    constexpr uint32_t kOutputGainOwn = kOutputGain - kModuleTypeIndex;
    // The control is named by its position counted from ModuleType (41 - 35 = 6), its targets by
    // variant-wide index.
    SetLinkedParameters(kDriveOwn, {kWavefolderFirst + dsp::Wavefolder::kDrive, kWaveshaperFirst + dsp::Waveshaper::kDrive,
                                    kPedalFirst + dsp::OverdrivePedal::kDrive, kMultiDistFirst + dsp::MultiDist::kDrive});
    // The pedal is not in this list; Process lowers its output instead.
    SetLinkedParameters(kAutoGainOwn, {kWaveshaperFirst + dsp::Waveshaper::kAutoComp,
                                       kWavefolderFirst + dsp::Wavefolder::kAutoComp,
                                       kMultiDistFirst + dsp::MultiDist::kAutoComp});
    if (linkOutputGain)
        SetLinkedParameters(kOutputGainOwn,
                            {kWaveshaperFirst + dsp::Waveshaper::kOutGain, kWavefolderFirst + dsp::Wavefolder::kOutputGain,
                             kPedalFirst + dsp::OverdrivePedal::kLevel, kMultiDistFirst + dsp::MultiDist::kOutputGain});

    auto& pedal = GetMember<kPedalModel>();
    pedal.SetParameterPlain(dsp::OverdrivePedal::kInGainCompensated, -10.0f);
    pedal.SetParameterNormalized(dsp::OverdrivePedal::kDryWet, 1.0f);

    auto& shaper = GetMember<kWaveshaperModel>();
    // Links pass on the normalized value, so equal ranges give equal results: Drive at 0.5 means
    // 24 in the waveshaper, the wavefolder and the multi-distortion alike.
    shaper.SetParameterMapping(dsp::Waveshaper::kDrive, kLinearKind, 0.0f, 48.0f, 1.0f, 0.5f, false);
    shaper.SetParameterMapping(dsp::Waveshaper::kOutGain, kLinearKind, -24.0f, 3.0f, 1.0f, 0.5f, false);
    shaper.SetParameterNormalized(dsp::Waveshaper::kStereo, 1.0f);
    shaper.SetParameterNormalized(dsp::Waveshaper::kWet, 1.0f);

    auto& folder = GetMember<kWavefolderModel>();
    folder.SetParameterMapping(dsp::Wavefolder::kDrive, kLinearKind, 0.0f, 48.0f, 1.0f, 0.5f, false);
    folder.SetParameterMapping(dsp::Wavefolder::kOutputGain, kLinearKind, -24.0f, 3.0f, 1.0f, 0.5f, false);
    folder.SetParameterNormalized(dsp::Wavefolder::kStereo, 1.0f);
    folder.SetParameterNormalized(dsp::Wavefolder::kWet, 1.0f);

    auto& multi = GetMember<kMultiDistModel>();
    multi.SetParameterNormalized(dsp::MultiDist::kStereo, 1.0f);
    multi.SetParameterMapping(dsp::MultiDist::kDrive, kLinearKind, 0.0f, 48.0f, 1.0f, 0.5f, false);
    // Thirteen entries, one for each multi-distortion type in kModelOfType;
    // MultiDistPositionOfType yields the position in this list.
    multi.SetTypeList({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
}

DistoVariant::~DistoVariant() = default;

// A type of 16 or more never reaches the table and counts as multi-distortion.
DistoVariant::Model DistoVariant::ModelOfType(uint32_t type)
{
    return type < kDistortionTypeCount ? kModelOfType[type] : kMultiDistModel;
}

// Counts the multi-distortion types below the given one. Type 4 has 1 and 2 before it, as 3 is the
// waveshaper, so it gets position 2.
uint32_t DistoVariant::MultiDistPositionOfType(uint32_t type)
{
    uint32_t position = 0;
    for (uint32_t t = 0; t < type && t < kDistortionTypeCount; ++t)
        if (kModelOfType[t] == kMultiDistModel)
            ++position;
    return position;
}

bool DistoVariant::ApplyParameterChanges(const dsp::ProcessContext& context)
{
    if (IsOwnParameterChanged(kInternalDistoTypeOwn)) {
        const float plain = GetOwnParameter(kInternalDistoTypeOwn).GetPlain();
        // Converting a negative float to unsigned is undefined, so anything not above 0, NaN
        // included, becomes type 0.
        const uint32_t type = plain > 0.0f ? static_cast<uint32_t>(plain) : 0u;
        const Model model = ModelOfType(type);
        // This write and the curve below must come before the base call at the end, so that both
        // apply within the same block.
        SetParameterPlain(kModuleTypeIndex, static_cast<float>(model));
        if (model == kMultiDistModel)
            GetMember<kMultiDistModel>().SetParameterPlain(dsp::MultiDist::kDistType,
                                                           static_cast<float>(MultiDistPositionOfType(type)));
    }
    return Variant::ApplyParameterChanges(context);
}

void DistoVariant::OnMemberProcessed(const dsp::ProcessContext& context, uint32_t type)
{
    int32_t channels = 2;
    switch (type) {
        case kWaveshaperModel:
            channels = GetMember<kWaveshaperModel>().GetChannelCount();
            break;
        case kPedalModel:
            channels = GetMember<kPedalModel>().GetChannelCount();
            break;
        case kWavefolderModel:
            channels = GetMember<kWavefolderModel>().GetChannelCount();
            break;
        case kMultiDistModel:
            channels = GetMember<kMultiDistModel>().GetChannelCount();
            break;
        default:
            break;
    }
    if (channels < 2)
        dsp::CopyOrSilence(dsp::OutputOrNull(context, 1), dsp::OutputOrNull(context, 0), context.sampleCount);
}

bool DistoVariant::Process(const dsp::ProcessContext& context)
{
    const bool result = Variant::Process(context);
    // The scaling works in place and relies on both outputs holding this block's samples; a second
    // output left over from the previous block would shrink by 12 dB again and again. Exactly 0.5
    // still counts as off.
    if (CurrentType() == kPedalModel && GetOwnParameter(kAutoGainOwn).GetNormalized() > 0.5f)
        for (uint32_t channel = 0; channel < 2; ++channel)
            if (float* output = dsp::OutputOrNull(context, channel); output != nullptr)
                for (uint32_t i = 0; i < context.sampleCount; ++i)
                    output[i] *= kPedalAutoGain;
    return result;
}

}  // namespace Vellmar::Processor
