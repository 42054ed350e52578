#pragma once

#include "basictools/math/mapping/RangedPotardMapping.h"
#include "engine/framework/Module.h"
#include "engine/framework/ParameterNameBuffer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <utility>

namespace Vellmar::engine {

// Value of the header float in front of a destination buffer while some source
// acts on the destination; 0 otherwise.
inline constexpr float kModulationActiveMarker = dsp::kConnectedMarker;

// One modulation buffer as its accessors hand it out: `length` values from
// `data`. For destination buffers `data` points just past the header, so
// data[-1] is the activity marker.
struct ModulationBuffer
{
    uint32_t length = 0;
    float* data = nullptr;
};

// Amounts of a SourceCount x DestinationCount modulation matrix as a module:
// one amount and one activation switch per slot, and the bookkeeping of which
// destinations must be recomputed. Slot i = SourceCount x d + s. Parameters:
// the amounts (slots in order), then the activation switches. The computation
// of destination values belongs to the derived class. Audio thread only;
// nothing here allocates after construction.
template <uint32_t SourceCount, uint32_t DestinationCount, typename Policy>
class ModulationsBase : public dsp::Module
{
    static_assert(SourceCount >= 1 && SourceCount <= 32);
    static_assert(DestinationCount >= 1 && DestinationCount <= 64);

public:
    using DestinationMask = uint64_t;
    using SourceMask = uint32_t;

    static constexpr uint32_t kSourceCount = SourceCount;
    static constexpr uint32_t kDestinationCount = DestinationCount;
    static constexpr uint32_t kSlotCount = SourceCount * DestinationCount;
    static constexpr uint32_t kParameterCount = 2 * kSlotCount;
    static constexpr DestinationMask kAllDestinations =
        DestinationCount == 64 ? ~DestinationMask{0} : (DestinationMask{1} << DestinationCount) - 1;

    static constexpr uint32_t SlotIndex(uint32_t destination, uint32_t source) { return SourceCount * destination + source; }

    // Every slot gets a copy of amountMapping (normalized 0..1 to the amount)
    // and starts activated with amount 0. The module has no audio channels.
    ModulationsBase(std::string name, const MappingTools::RangedPotardMapping& amountMapping)
        : dsp::Module(std::move(name), 0, 0)
    {
        amountMappings.fill(amountMapping);
        activated.fill(kAllDestinations);
    }
    ~ModulationsBase() override = default;

    // Slot index: the amount through the slot's mapping; amounts + slot: the
    // switch, on above 0.5. An index beyond the parameters changes nothing and
    // still answers true (logged once), as a container's set does.
    bool SetParameterNormalized(uint32_t index, float value) override
    {
        if (index < kSlotCount) {
            SetAmount(index, amountMappings[index].NormalizedToValue(value));
            return true;
        }
        if (index < kParameterCount) {
            SetActivated(index - kSlotCount, value > 0.5f);
            return true;
        }
        LogIndexOutOfBounds("ModulationsBase::SetParameterNormalized", index);
        return true;
    }
    float GetParameterNormalized(uint32_t index) override
    {
        if (index < kSlotCount)
            return amountMappings[index].ValueToNormalized(amounts[index]);
        if (index < kParameterCount)
            return IsActivated(index - kSlotCount) ? 1.0f : 0.0f;
        return 0.0f;
    }
    // "<module>_Dst<d + 1>_Src<s + 1>_Amount" or "..._Activated"; without the
    // module prefix when the name is empty.
    void GetParameterName(uint32_t index, dsp::ParameterNameBuffer& buffer) override
    {
        if (index >= kParameterCount) {
            LogIndexOutOfBounds("ModulationsBase::GetParameterName", index);
            return;
        }
        const uint32_t slot = index % kSlotCount;
        if (!GetName().empty()) {
            buffer.Append(GetName());
            buffer.AppendSeparator();
        }
        AppendDestinationName(slot / SourceCount, buffer);
        buffer.AppendSeparator();
        AppendSourceName(slot % SourceCount, buffer);
        buffer.Append(index < kSlotCount ? "_Amount" : "_Activated");
    }
    uint32_t GetParameterCount() const override { return kParameterCount; }

    void ResetState(bool) override {}
    bool ApplyParameterChanges(const dsp::ProcessContext&) override { return true; }
    void SetAllParametersChanged(bool) override {}

    // Once per block, after the sources were written: refreshes the markers of
    // changed destinations and recomputes every destination whose amount or
    // source changed (all of them when the block length changed).
    bool Process(const dsp::ProcessContext& context) override
    {
        if (changedDestinations != 0)
            UpdateActiveMarkers(changedDestinations);
        DestinationMask mask = changedDestinations;
        for (uint32_t s = 0; s < SourceCount; ++s)
            if ((changedSources >> s) & 1u)
                mask |= nonZero[s];
        OnSourcesChanged(changedSources);
        changedSources = 0;
        changedDestinations = 0;
        if (context.sampleCount != lastBlockLength)
            mask = kAllDestinations;
        ComputeDestinations(mask, context.sampleCount);
        lastBlockLength = context.sampleCount;
        return true;
    }

    // Stores the amount of a slot; a differing value marks its destination.
    void SetAmount(uint32_t slot, float value)
    {
        assert(slot < kSlotCount);
        if (slot >= kSlotCount || value == amounts[slot])
            return;
        amounts[slot] = value;
        RefreshSlot(slot);
    }
    // Switches a slot on or off; off makes its effective amount 0 but keeps
    // the amount.
    void SetActivated(uint32_t slot, bool on)
    {
        assert(slot < kSlotCount);
        if (slot >= kSlotCount || IsActivated(slot) == on)
            return;
        const uint32_t d = slot / SourceCount;
        const uint32_t s = slot % SourceCount;
        if (on)
            activated[s] |= DestinationMask{1} << d;
        else
            activated[s] &= ~(DestinationMask{1} << d);
        RefreshSlot(slot);
    }
    // Graph building: the slot's amount maps normalized 0..1 linearly to 0..1;
    // the stored amount is clamped into that range.
    void MakeAmountUnipolar(uint32_t slot)
    {
        assert(slot < kSlotCount);
        if (slot >= kSlotCount)
            return;
        amountMappings[slot] = MappingTools::RangedPotardMapping(0.0f, 1.0f, 1, 0.0f);
        SetAmount(slot, std::clamp(amounts[slot], 0.0f, 1.0f));
    }

    // Writers of source values call this after writing source s.
    void MarkSourceChanged(uint32_t source)
    {
        if (source < SourceCount)
            changedSources |= SourceMask{1} << source;
    }

    float GetAmount(uint32_t slot) const { return amounts[slot]; }
    float GetEffectiveAmount(uint32_t slot) const { return effectiveAmounts[slot]; }
    bool IsActivated(uint32_t slot) const
    {
        return ((activated[slot % SourceCount] >> (slot / SourceCount)) & 1u) != 0;
    }
    // Destinations on which source s has a non-zero effective amount.
    DestinationMask GetNonZeroMask(uint32_t source) const { return nonZero[source]; }
    // Destinations on which any source has a non-zero effective amount.
    DestinationMask GetAnyNonZeroMask() const
    {
        DestinationMask mask = 0;
        for (DestinationMask m : nonZero)
            mask |= m;
        return mask;
    }
    DestinationMask GetChangedDestinations() const { return changedDestinations; }
    SourceMask GetChangedSources() const { return changedSources; }

    // Whether destination d carries modulation for the global consumers.
    virtual bool IsGlobalDestinationActive(uint32_t destination) = 0;
    // Hook called by Process with the sources changed since the last block.
    virtual void OnSourcesChanged(SourceMask) {}
    // "Src<s + 1>".
    virtual void AppendSourceName(uint32_t source, dsp::ParameterNameBuffer& buffer)
    {
        buffer.Append("Src");
        dsp::AppendParameterNumber(source + 1, buffer);
    }
    // "Dst<d + 1>".
    virtual void AppendDestinationName(uint32_t destination, dsp::ParameterNameBuffer& buffer)
    {
        buffer.Append("Dst");
        dsp::AppendParameterNumber(destination + 1, buffer);
    }
    virtual void ComputeDestinations(DestinationMask mask, uint32_t length) = 0;
    virtual void UpdateActiveMarkers(DestinationMask mask) = 0;

protected:
    float EffectiveAmount(uint32_t destination, uint32_t source) const
    {
        return effectiveAmounts[SlotIndex(destination, source)];
    }

private:
    void RefreshSlot(uint32_t slot)
    {
        const uint32_t d = slot / SourceCount;
        const uint32_t s = slot % SourceCount;
        effectiveAmounts[slot] = IsActivated(slot) ? amounts[slot] : 0.0f;
        UpdateNonZero(s, d);
        changedDestinations |= DestinationMask{1} << d;
    }
    void UpdateNonZero(uint32_t source, uint32_t destination)
    {
        const DestinationMask bit = DestinationMask{1} << destination;
        if (effectiveAmounts[SlotIndex(destination, source)] != 0.0f)
            nonZero[source] |= bit;
        else
            nonZero[source] &= ~bit;
    }

    std::array<MappingTools::RangedPotardMapping, kSlotCount> amountMappings;
    std::array<float, kSlotCount> amounts{};           // plain amounts
    std::array<float, kSlotCount> effectiveAmounts{};  // amount when activated, else 0
    std::array<DestinationMask, SourceCount> activated{};
    std::array<DestinationMask, SourceCount> nonZero{};
    DestinationMask changedDestinations = 0;
    SourceMask changedSources = 0;
    uint32_t lastBlockLength = 0;  // samples
};

}  // namespace Vellmar::engine
