#pragma once

#include "engine/modulation/ModulationsBase.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::engine {

// Modulation matrix computed per voice: every voice has its own source values
// and destination buffers; destinations the Policy lists as global are
// computed once, from the global sources or from the selected voice.
//
// Policy provides
//   static constexpr uint64_t kGlobalDestinations;  // destinations computed once
//   static constexpr uint32_t kGlobalOnlySources;   // sources always read from the
//                                                   // global buffer for them
// InitialMonoSources: sources that start in mono mode (every voice reads the
// global buffer of the source).
//
// Buffers hold one value per block (length 1 after Prepare) and are
// allocated by the first Prepare only (the constructor of the concrete
// matrix calls it); afterwards they never move, so pointers taken from the
// accessors stay valid for the life of the object. Audio thread only; no
// operation allocates after that first Prepare.
template <uint32_t SourceCount, uint32_t DestinationCount, uint32_t VoiceCount, uint32_t InitialMonoSources,
          typename Policy>
class PolyModulations : public ModulationsBase<SourceCount, DestinationCount, Policy>
{
    static_assert(VoiceCount >= 1 && VoiceCount <= 32);

    using Base = ModulationsBase<SourceCount, DestinationCount, Policy>;

public:
    using typename Base::DestinationMask;
    using typename Base::SourceMask;
    using Base::kAllDestinations;
    using SourcePointers = std::array<const float*, SourceCount>;

    static constexpr uint32_t kVoiceCount = VoiceCount;
    static constexpr DestinationMask kGlobalDestinations = Policy::kGlobalDestinations & kAllDestinations;
    static constexpr DestinationMask kVoiceDestinations = kAllDestinations & ~kGlobalDestinations;

    PolyModulations(std::string name, const MappingTools::RangedPotardMapping& amountMapping)
        : Base(std::move(name), amountMapping)
    {
        display.fill(0.0f);
    }
    ~PolyModulations() override = default;

    // Clear, ResetState and parameter application do nothing: amounts,
    // activation, the selected voice and source values survive them.
    void Clear() override {}

    // Allocates the buffers the first time (length 1) and brings markers,
    // values and display values up to date. The sample rate is not used.
    void Prepare(float, uint32_t) override
    {
        if (bufferLength == 1)
            return;
        const uint32_t old = bufferLength;
        bufferLength = 1;
        AllocateBuffers(old, bufferLength);
        for (uint32_t v = 0; v < VoiceCount; ++v)
            for (uint32_t s = 0; s < SourceCount; ++s)
                voiceSourcePointers[v][s] = VoiceSourcePointer(v, s);
        RefreshGlobalSourcePointers();
        UpdateActiveMarkers(kAllDestinations);
        for (uint32_t v = 0; v < VoiceCount; ++v)
            if (IsVoiceOn(v))
                ComputeVoiceDestinations(v, kVoiceDestinations, bufferLength);
        ComputeGlobalDestinations(globalSourcePointers, kGlobalDestinations, bufferLength);
        UpdateDisplayValues(kAllDestinations);
    }

    // The marker of d's global buffer equals the active marker.
    bool IsGlobalDestinationActive(uint32_t destination) override
    {
        return destination < DestinationCount && GlobalDestination(destination)[-1] == kModulationActiveMarker;
    }

    void UpdateActiveMarkers(DestinationMask mask) override
    {
        if (bufferLength == 0)
            return;
        const DestinationMask live = this->GetAnyNonZeroMask();
        for (uint32_t d = 0; d < DestinationCount; ++d) {
            if (((mask >> d) & 1u) == 0)
                continue;
            const float marker = ((live >> d) & 1u) != 0 ? kModulationActiveMarker : 0.0f;
            for (uint32_t v = 0; v < VoiceCount; ++v)
                VoiceDestination(v, d)[-1] = marker;
            GlobalDestination(d)[-1] = marker;
        }
    }

    // Per-voice destinations of every voice that is on (ascending), then the
    // global destinations, then the display values.
    void ComputeDestinations(DestinationMask mask, uint32_t) override
    {
        if (mask == 0 || bufferLength == 0)
            return;
        for (uint32_t v = 0; v < VoiceCount; ++v)
            if (IsVoiceOn(v))
                ComputeVoiceDestinations(v, mask & kVoiceDestinations, bufferLength);
        ComputeGlobalDestinations(globalSourcePointers, mask & kGlobalDestinations, bufferLength);
        UpdateDisplayValues(mask);
    }

    // Source buffers are written by the expression handling, which then calls
    // MarkSourceChanged. Destination buffers are read by the voice modules;
    // data[-1] is the activity marker. Out-of-range arguments (a caller's
    // fault, asserted) give a spare buffer.
    virtual ModulationBuffer GetVoiceSourceBuffer(uint32_t voice, uint32_t source)
    {
        assert(voice < VoiceCount && source < SourceCount);
        if (voice >= VoiceCount || source >= SourceCount || bufferLength == 0)
            return SpareBuffer();
        return {bufferLength, voiceSources.data() + (voice * SourceCount + source) * bufferLength};
    }
    virtual ModulationBuffer GetGlobalSourceBuffer(uint32_t source)
    {
        assert(source < SourceCount);
        if (source >= SourceCount || bufferLength == 0)
            return SpareBuffer();
        return {bufferLength, globalSources.data() + source * bufferLength};
    }
    virtual ModulationBuffer GetVoiceDestinationBuffer(uint32_t voice, uint32_t destination)
    {
        assert(voice < VoiceCount && destination < DestinationCount);
        if (voice >= VoiceCount || destination >= DestinationCount || bufferLength == 0)
            return SpareBuffer();
        return {bufferLength, VoiceDestination(voice, destination)};
    }
    virtual ModulationBuffer GetGlobalDestinationBuffer(uint32_t destination)
    {
        assert(destination < DestinationCount);
        if (destination >= DestinationCount || bufferLength == 0)
            return SpareBuffer();
        return {bufferLength, GlobalDestination(destination)};
    }

    // Sizes every buffer for `length` values per block (new values 0) and
    // releases spare capacity. Allocates: preparation only.
    virtual void AllocateBuffers(uint32_t, uint32_t length)
    {
        const size_t n = length;
        ResizeExactly(globalSources, SourceCount * n);
        ResizeExactly(globalDestinations, DestinationCount * (n + 1));
        ResizeExactly(voiceSources, VoiceCount * SourceCount * n);
        ResizeExactly(voiceDestinations, VoiceCount * DestinationCount * (n + 1));
        ResizeExactly(spare, n + 1);
    }

    // First value of d's buffer of the voice = sum over s of E(d, s) x S_s,
    // S_s read through the voice's source pointers; destinations outside the
    // mask keep their values.
    virtual void ComputeVoiceDestinations(uint32_t voice, DestinationMask mask, uint32_t)
    {
        if (voice >= VoiceCount || bufferLength == 0)
            return;
        for (uint32_t d = 0; d < DestinationCount; ++d)
            if ((mask >> d) & 1u)
                VoiceDestination(voice, d)[0] = Combine(d, voiceSourcePointers[voice]);
    }
    // The same for the global buffers, through the given source pointers.
    virtual void ComputeGlobalDestinations(const SourcePointers& sources, DestinationMask mask, uint32_t)
    {
        if (bufferLength == 0)
            return;
        for (uint32_t d = 0; d < DestinationCount; ++d)
            if ((mask >> d) & 1u)
                GlobalDestination(d)[0] = Combine(d, sources);
    }

    // Display values of the masked destinations: with no voice selected the
    // per-voice ones are computed from the global source pointers; otherwise
    // they are the selected voice's values. Global ones are their global value.
    void UpdateDisplayValues(DestinationMask mask)
    {
        if (bufferLength == 0)
            return;
        for (uint32_t d = 0; d < DestinationCount; ++d) {
            if (((mask >> d) & 1u) == 0)
                continue;
            if ((kGlobalDestinations >> d) & 1u)
                display[d] = GlobalDestination(d)[0];
            else if (selectedVoice < 0)
                display[d] = Combine(d, globalSourcePointers);
            else
                display[d] = VoiceDestination(static_cast<uint32_t>(selectedVoice), d)[0];
        }
    }

    // Voice start or end. On (from off): the voice's destinations are computed,
    // and the display refreshed when it is the selected voice. Off (from on):
    // the voice's own source values and its per-voice destination values
    // become 0 (markers stay).
    void SetVoiceActive(uint32_t voice, bool on)
    {
        if (voice >= VoiceCount || IsVoiceOn(voice) == on)
            return;
        if (on) {
            voiceOn |= 1u << voice;
            ComputeVoiceDestinations(voice, kAllDestinations, bufferLength);
            if (static_cast<int32_t>(voice) == selectedVoice)
                UpdateDisplayValues(kAllDestinations);
            return;
        }
        voiceOn &= ~(1u << voice);
        if (bufferLength == 0)
            return;
        for (uint32_t s = 0; s < SourceCount; ++s)
            if (((monoSources >> s) & 1u) == 0)
                std::fill_n(voiceSources.data() + (voice * SourceCount + s) * bufferLength, bufferLength, 0.0f);
        for (uint32_t d = 0; d < DestinationCount; ++d)
            if ((kVoiceDestinations >> d) & 1u)
                std::fill_n(VoiceDestination(voice, d), bufferLength, 0.0f);
    }

    // The voice the display and the global destinations follow; -1 for none
    // (other values out of range count as none). Refreshes the global source
    // pointers.
    void SetSelectedVoice(int32_t voice)
    {
        selectedVoice = voice >= 0 && voice < static_cast<int32_t>(VoiceCount) ? voice : -1;
        RefreshGlobalSourcePointers();
    }

    // The whole voice-start sequence: SetVoiceActive(voice, true), the voice
    // becomes the selected one, then every global buffer and display value
    // is recomputed.
    void StartVoice(uint32_t voice)
    {
        if (voice >= VoiceCount)
            return;
        SetVoiceActive(voice, true);
        SetSelectedVoice(static_cast<int32_t>(voice));
        ComputeGlobalDestinations(globalSourcePointers, kAllDestinations, bufferLength);
        UpdateDisplayValues(kAllDestinations);
    }

    // Mono mode of a source: every voice reads the global buffer of the
    // source instead of its own. A change re-points the voices, zeroes the
    // global buffer of the source and marks the source changed.
    void SetSourceGlobal(uint32_t source, bool global)
    {
        if (source >= SourceCount || IsSourceGlobal(source) == global)
            return;
        if (global)
            monoSources |= SourceMask{1} << source;
        else
            monoSources &= ~(SourceMask{1} << source);
        for (uint32_t v = 0; v < VoiceCount; ++v)
            voiceSourcePointers[v][source] = VoiceSourcePointer(v, source);
        globalSourcePointers[source] = GetSourceForGlobal(source);
        if (bufferLength != 0)
            std::fill_n(globalSources.data() + source * bufferLength, bufferLength, 0.0f);
        this->MarkSourceChanged(source);
    }

    // Where the global destinations read source s: the global buffer for a
    // source the Policy keeps global, a mono source or when no voice is
    // selected; else the selected voice's own buffer.
    const float* GetSourceForGlobal(uint32_t source) const
    {
        if (bufferLength == 0)
            return spare.data();
        if (((Policy::kGlobalOnlySources >> source) & 1u) != 0 || IsSourceGlobal(source) || selectedVoice < 0)
            return globalSources.data() + source * bufferLength;
        return voiceSources.data() + (static_cast<uint32_t>(selectedVoice) * SourceCount + source) * bufferLength;
    }

    bool IsVoiceOn(uint32_t voice) const { return voice < VoiceCount && ((voiceOn >> voice) & 1u) != 0; }
    bool IsSourceGlobal(uint32_t source) const { return ((monoSources >> source) & 1u) != 0; }
    int32_t GetSelectedVoice() const { return selectedVoice; }
    uint32_t GetBufferLength() const { return bufferLength; }
    // Value of destination d as shown for the selected voice.
    float GetDisplayValue(uint32_t destination) const { return destination < DestinationCount ? display[destination] : 0.0f; }

private:
    float* VoiceDestination(uint32_t voice, uint32_t destination)
    {
        return voiceDestinations.data() + (voice * DestinationCount + destination) * (bufferLength + 1) + 1;
    }
    float* GlobalDestination(uint32_t destination)
    {
        return globalDestinations.data() + destination * (bufferLength + 1) + 1;
    }
    const float* VoiceSourcePointer(uint32_t voice, uint32_t source) const
    {
        if (IsSourceGlobal(source))
            return globalSources.data() + source * bufferLength;
        return voiceSources.data() + (voice * SourceCount + source) * bufferLength;
    }
    void RefreshGlobalSourcePointers()
    {
        for (uint32_t s = 0; s < SourceCount; ++s)
            globalSourcePointers[s] = GetSourceForGlobal(s);
    }
    ModulationBuffer SpareBuffer()
    {
        if (spare.empty())
            return {};
        return {bufferLength, spare.data() + 1};
    }
    float Combine(uint32_t destination, const SourcePointers& sources) const
    {
        float value = 0.0f;
        bool first = true;
        for (uint32_t s = SourceCount; s-- > 0;) {
            const float term = this->EffectiveAmount(destination, s) * sources[s][0];
            value = first ? term : value + term;
            first = false;
        }
        return value;
    }
    static void ResizeExactly(std::vector<float>& buffer, size_t count)
    {
        buffer.resize(count, 0.0f);
        buffer.shrink_to_fit();
    }

    uint32_t bufferLength = 0;  // values per block; 1 once prepared
    SourceMask monoSources = InitialMonoSources;
    uint32_t voiceOn = 0;       // bit v: voice v gets its destinations computed
    int32_t selectedVoice = -1;
    std::vector<float> globalSources;       // [source][n]
    std::vector<float> globalDestinations;  // [destination][1 + n], header first
    std::vector<float> voiceSources;        // [voice][source][n]
    std::vector<float> voiceDestinations;   // [voice][destination][1 + n], header first
    std::vector<float> spare;               // n + 1
    SourcePointers globalSourcePointers{};
    std::array<SourcePointers, VoiceCount> voiceSourcePointers{};
    std::array<float, DestinationCount> display{};
};

}  // namespace Vellmar::engine
