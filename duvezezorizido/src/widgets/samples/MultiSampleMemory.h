#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One slot's sample: up to two channels of float samples.
struct SampleData
{
    uint32_t channelCount = 0;
    float sampleRate = 44100.0f;
    int64_t length = 0;
    std::vector<float> channels[2];
};

// Numbered slots of samples that displays read and listen to. Message thread.
class MultiSampleMemory
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // After the slot's sample was replaced.
        virtual void SampleChanged(uint64_t slot) = 0;
    };

    static constexpr uint64_t kAllSlots = ~uint64_t{0};

    MultiSampleMemory(int32_t index, size_t slotCount) : index(index), samples(slotCount) {}

    int32_t GetIndex() const { return index; }
    size_t GetSlotCount() const { return samples.size(); }
    // kAllSlots listens to every slot; an index beyond the slots is ignored.
    void AddListener(Listener* listener, uint64_t slot);
    void RemoveListener(Listener* listener, uint64_t slot);
    // Null for an index beyond the slots.
    const SampleData* GetSample(uint64_t slot) const;
    // Replaces the slot's sample and tells the slot's listeners and those of
    // every slot; nothing for an index beyond the slots.
    void SetSample(uint64_t slot, SampleData sample);

private:
    int32_t index;
    std::vector<SampleData> samples;
    std::vector<std::pair<Listener*, uint64_t>> listeners;
};

} // namespace Vellmar::DuveZezorizIdo
