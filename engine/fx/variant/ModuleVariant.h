#pragma once

#include "engine/dsp/AlignedArray.h"
#include "engine/dsp/BlockBuffers.h"
#include "engine/dsp/FiniteGuard.h"
#include "engine/dsp/Smoother.h"
#include "engine/framework/ModuleContainer.h"
#include "engine/fx/ChannelAccess.h"
#include "engine/fx/variant/StereoRampGain.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::dsp {

// A container holding one module of each alternative type that renders only the active
// one, chosen by its stepped parameter "ModuleType". Around it: a bypass that silences the
// outputs or passes the dry inputs 0 and 1, optionally crossfaded over 0.05 s, and an
// optional 0.025 s fade-out / fade-in on a type change. Inactive members keep their
// parameter values and pending changes and cost nothing per block.
//
// SharedInputs: the first inputs, offered to every member. Outputs: the outputs written
// (the bypass and fade paths work on outputs 0 and 1). Types: the alternatives, whose
// position is their type index. Inputs: the shared ones, then for each type in order its
// inputs beyond SharedInputs; a member sees min(its count, SharedInputs) shared inputs
// followed by its own. Parameters: the members' (type 0 first), then the five below, then
// a subclass's own. Owner thread only; allocates in constructors and Prepare only.
template <uint32_t SharedInputs, uint32_t Outputs, typename... Types>
class ModuleVariant : public ModuleContainer<Types...>
{
    using Container = ModuleContainer<Types...>;

public:
    static_assert(sizeof...(Types) > 0, "a variant needs at least one type");
    static_assert(Outputs >= 2, "the bypass and fade paths write outputs 0 and 1");

    static constexpr uint32_t kTypeCount = static_cast<uint32_t>(sizeof...(Types));
    static constexpr uint32_t kSharedInputs = SharedInputs;
    static constexpr uint32_t kOutputs = Outputs;
    static constexpr float kBypassFadeSeconds = 0.05f;
    static constexpr float kTypeFadeSeconds = 0.025f;

    // Own parameter positions; the index is GetChildParameterTotal() + position.
    enum OwnParameter : uint32_t
    {
        kModuleType = 0,          // stepped 0 .. kTypeCount - 1: the wanted member
        kBypass = 1,              // stepped 0/1
        kCopyOnBypass = 2,        // stepped 0/1: a bypass passes inputs 0 and 1, else silence
        kCrossfadeOnBypass = 3,   // stepped 0/1: entering and leaving the bypass crossfade
        kFadeOnModuleChange = 4,  // stepped 0/1: a type change fades out, then in
        kVariantParameterCount = 5,
    };

    // Members default-constructed. declaredInputCount: the input count the variant
    // declares, raised to the count it needs. extraOwnParameters follow the five.
    explicit ModuleVariant(std::string name, uint32_t declaredInputCount = 0,
                           std::vector<ModuleParam> extraOwnParameters = {})
        : Container(std::move(name), 0, Outputs, MakeOwnParameters(std::move(extraOwnParameters)))
    {
        FinishConstruction(declaredInputCount);
    }
    // Each member built in place from one tuple of constructor arguments.
    template <typename... ArgumentTuples>
        requires(sizeof...(ArgumentTuples) == sizeof...(Types))
    ModuleVariant(std::piecewise_construct_t, std::string name, uint32_t declaredInputCount,
                  std::vector<ModuleParam> extraOwnParameters, ArgumentTuples&&... memberArguments)
        : Container(std::piecewise_construct, std::move(name), 0, Outputs,
                    MakeOwnParameters(std::move(extraOwnParameters)), std::forward<ArgumentTuples>(memberArguments)...)
    {
        FinishConstruction(declaredInputCount);
    }

    ~ModuleVariant() override = default;

    template <size_t K>
    auto& GetMember()
    {
        return this->template GetChild<K>();
    }

    // Index of own parameter k.
    uint32_t GetOwnParameterIndex(uint32_t k) const { return this->GetChildParameterTotal() + k; }
    // Inputs a context must list for Process to run.
    uint32_t GetRequiredInputCount() const { return requiredInputCount; }
    // The type index "ModuleType" asks for, truncated and kept within the types.
    uint64_t GetWantedType() const
    {
        const float plain = this->GetOwnParameter(kModuleType).PeekPlain();
        if (!(plain > 0.0f))
            return 0;
        if (plain >= static_cast<float>(kTypeCount - 1))
            return kTypeCount - 1;
        return static_cast<uint64_t>(plain);
    }

    // The member to process now: follows "ModuleType" at once unless "FadeOnModuleChange"
    // is on, in which case the old type stays until its fade-out ends.
    uint64_t CurrentType()
    {
        const uint64_t wanted = GetWantedType();
        if (wanted != currentType && !IsOn(kFadeOnModuleChange))
            currentType = wanted;
        return currentType;
    }
    uint64_t GetActiveType() { return CurrentType(); }

    // Reset(full) of that member only.
    void ResetActiveAlternative(uint64_t type, bool full)
    {
        VisitMember(type, [full](Module& member, uint32_t) { member.Reset(full); });
    }

    // 1: the active member is fully heard; 0: bypassed.
    const SmootherSRL& GetBypassGain() const { return bypassGain; }
    // Multiplies the active member's output while a type change fades.
    const SmootherSRL& GetChangeFadeGain() const { return changeFadeGain; }

    // Resets the active member only, then the variant's own state; full also marks every
    // own parameter changed.
    void Reset(bool full) override
    {
        ResetActiveAlternative(CurrentType(), full);
        this->ResetState(full);
        this->SetResetPending(true);
        if (full)
            Container::SetAllParametersChanged(true);
    }

    // Smoothers for the sample rate (bypass gain 0, change fade gain 1), current type =
    // "ModuleType", gain buffers for blockSize samples. Allocates.
    void Prepare(float sampleRate, uint32_t blockSize) override
    {
        PrepareGain(bypassGain, sampleRate);
        bypassGain.SetValue(0.0f);
        PrepareGain(changeFadeGain, sampleRate);
        changeFadeGain.SetValue(1.0f);
        currentType = GetWantedType();
        AllocateBlockBuffers(blockSize, gainStorage, bypassRamp, changeFadeRamp);
    }

    // Bypass gain 1 when crossfading and not bypassed, else 0; change fade gain 1; a
    // pending faded type change completes.
    void ResetState(bool) override
    {
        bypassGain.SetValue(IsOn(kCrossfadeOnBypass) && !IsOn(kBypass) ? 1.0f : 0.0f);
        changeFadeGain.SetValue(1.0f);
        currentType = GetWantedType();
    }

    // Reads the own changed flags (never clears them): starts or ends fades, soft-resets the
    // member that becomes active. The active member applies its own changes in Process.
    bool ApplyParameterChanges(const ProcessContext&) override
    {
        const bool fade = IsOn(kFadeOnModuleChange);
        const bool bypassed = IsOn(kBypass);
        const bool crossfade = IsOn(kCrossfadeOnBypass);
        if (this->IsOwnParameterChanged(kFadeOnModuleChange) && !fade) {
            changeFadeGain.SetValue(1.0f);
            currentType = GetWantedType();
        }
        const bool typeChanged = this->IsOwnParameterChanged(kModuleType);
        if (typeChanged || (this->IsOwnParameterChanged(kBypass) && !bypassed)) {
            const uint64_t wanted = GetWantedType();
            const uint64_t previous = currentType;
            if (typeChanged && previous != wanted) {
                if (fade) {
                    changeFadeGain.SetTarget(0.0f);
                } else {
                    currentType = wanted;
                    changeFadeGain.SetTarget(1.0f);
                }
            }
            // Right after Reset or Init an unchanged type is not reset again.
            if (!this->IsResetPending() || previous != wanted)
                ResetActiveAlternative(wanted, false);
        }
        // Turning the crossfade on starts it from the gain of the present bypass state.
        if (this->IsOwnParameterChanged(kCrossfadeOnBypass) && crossfade && !this->IsOwnParameterChanged(kBypass))
            bypassGain.SetValue(bypassed ? 0.0f : 1.0f);
        if (crossfade && this->IsOwnParameterChanged(kBypass))
            bypassGain.SetTarget(bypassed ? 0.0f : 1.0f);
        else if (this->IsOwnParameterChanged(kCrossfadeOnBypass) && !crossfade)
            bypassGain.SetValue(0.0f);
        return true;
    }

    // Renders the active member, the bypass and the fades into outputs 0 and 1. False, with
    // nothing written, for a context listing fewer inputs than GetRequiredInputCount; false
    // also when the member refuses its block (the gains are still applied).
    bool Process(const ProcessContext& context) override
    {
        if (context.inputCount < requiredInputCount)
            return false;
        const bool bypassed = IsOn(kBypass);
        const bool copy = IsOn(kCopyOnBypass);
        const bool crossfade = IsOn(kCrossfadeOnBypass);
        const bool ramping = bypassGain.IsGliding();
        const uint32_t count = context.sampleCount;
        float* left = OutputOrNull(context, 0);
        float* right = OutputOrNull(context, 1);

        if (crossfade && ramping)
            ProcessActive(context);
        if (copy) {
            if (bypassed || ramping) {
                RampGainRequest gain = MakeRampGainRequest(bypassGain, bypassRamp);
                MixDryWet(count, left, InputOrNull(context, 0), left, gain);
                MixDryWet(count, right, InputOrNull(context, 1), right, gain);
                return true;
            }
        } else if (bypassed) {
            ApplyBypassGain(count, left, right);
            return true;
        }
        if (!ramping)
            return ProcessActive(context);
        ApplyBypassGain(count, left, right);
        return true;
    }

    // Members reset because their block turned non-finite, since construction.
    uint32_t GetNonFiniteResetCount() const { return nonFiniteResets; }

protected:
    bool IsOn(uint32_t k) const { return this->GetOwnParameter(k).PeekPlain() > 0.5f; }

    // Right after the active member rendered its block into the context's outputs,
    // before the finiteness check and the fades. Nothing here.
    virtual void OnMemberProcessed(const ProcessContext& /*context*/, uint32_t /*type*/) {}

    // Runs the current member by the calling protocol on the variant's outputs, with its
    // own input list; then applies and advances the change fade.
    bool ProcessActive(const ProcessContext& context)
    {
        bool result = false;
        VisitMember(CurrentType(), [&](Module& member, uint32_t type) {
            const uint32_t count = memberInputCounts[type];
            const uint32_t shared = std::min(count, SharedInputs);
            for (uint32_t i = 0; i < shared; ++i)
                memberInputs[i] = InputOrNull(context, i);
            for (uint32_t i = shared; i < count; ++i)
                memberInputs[i] = InputOrNull(context, privateInputStarts[type] + (i - shared));
            ProcessContext memberContext = context;
            memberContext.inputs = memberInputs.data();
            memberContext.inputCount = count;
            result = RunModule(member, memberContext);
            OnMemberProcessed(context, type);
            // A member whose block turned non-finite starts again from rest;
            // the block it spoiled is silenced.
            float* left = OutputOrNull(context, 0);
            float* right = OutputOrNull(context, 1);
            if (!IsBlockFinite(left, context.sampleCount) || !IsBlockFinite(right, context.sampleCount)) {
                member.Reset(true);
                CopyOrSilence(left, nullptr, context.sampleCount);
                CopyOrSilence(right, nullptr, context.sampleCount);
                ++nonFiniteResets;
            }
        });
        if (IsOn(kFadeOnModuleChange) && changeFadeGain.IsGliding()) {
            RampGainRequest gain = MakeRampGainRequest(changeFadeGain, changeFadeRamp);
            ApplyStereoRampGain(context.sampleCount, OutputOrNull(context, 0), OutputOrNull(context, 1), gain);
        }
        if (changeFadeGain.GetCurrent() == changeFadeGain.GetTarget() && changeFadeGain.GetTarget() == 0.0f) {
            currentType = GetWantedType();
            changeFadeGain.SetTarget(1.0f);
        }
        return result;
    }

private:
    static std::vector<ModuleParam> MakeOwnParameters(std::vector<ModuleParam> extra)
    {
        std::vector<ModuleParam> parameters;
        parameters.reserve(kVariantParameterCount + extra.size());
        parameters.emplace_back("ModuleType", static_cast<float>(kTypeCount), 0.0f, 1.0f);
        for (const char* name : {"Bypass", "CopyOnBypass", "CrossfadeOnBypass", "FadeOnModuleChange"})
            parameters.emplace_back(name, 2.0f, 0.0f, 1.0f);
        for (ModuleParam& parameter : extra)
            parameters.push_back(std::move(parameter));
        return parameters;
    }

    static void PrepareGain(SmootherSRL& gain, float sampleRate)
    {
        gain.SetSampleRate(sampleRate);
        gain.SetStepsPerCall(1);
        gain.UpdateCoefficients();
    }

    void FinishConstruction(uint32_t declaredInputCount)
    {
        uint32_t next = SharedInputs;
        uint32_t widest = 0;
        uint32_t type = 0;
        this->ForEachChild([&](Module& member) {
            const uint32_t count = member.GetInputCount();
            memberInputCounts[type] = count;
            privateInputStarts[type] = next;
            next += count > SharedInputs ? count - SharedInputs : 0;
            widest = std::max(widest, count);
            ++type;
        });
        requiredInputCount = next;
        memberInputs.assign(widest, nullptr);
        this->SetChannelCounts(std::max(declaredInputCount, requiredInputCount), Outputs);
    }

    // Calls f(member, type) on the member of that type.
    template <typename F>
    void VisitMember(uint64_t type, F&& f)
    {
        [&]<size_t... K>(std::index_sequence<K...>) {
            ((type == K ? (f(this->template GetChild<K>(), static_cast<uint32_t>(K)), true) : false) || ...);
        }(std::make_index_sequence<kTypeCount>{});
    }

    void ApplyBypassGain(uint32_t count, float* left, float* right)
    {
        RampGainRequest gain = MakeRampGainRequest(bypassGain, bypassRamp);
        ApplyStereoRampGain(count, left, right, gain);
    }

    SmootherSRL bypassGain{kBypassFadeSeconds, 1.0f};
    SmootherSRL changeFadeGain{kTypeFadeSeconds, 1.0f};
    AlignedFloatArray gainStorage;       // both ramp buffers, one block each
    float* bypassRamp = nullptr;
    float* changeFadeRamp = nullptr;
    uint64_t currentType = 0;            // the member that is processed
    uint32_t requiredInputCount = SharedInputs;
    std::array<uint32_t, kTypeCount> memberInputCounts{};
    std::array<uint32_t, kTypeCount> privateInputStarts{};
    std::vector<float*> memberInputs;    // the active member's input list, rebuilt per block
    uint32_t nonFiniteResets = 0;
};

}  // namespace Vellmar::dsp

namespace Vellmar::engine {
using dsp::ModuleVariant;
}
