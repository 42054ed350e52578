#include "duvezezorizido/src/widgets/samples/MultiSampleMemory.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

void MultiSampleMemory::AddListener(Listener* listener, uint64_t slot)
{
    if (listener == nullptr || (slot != kAllSlots && slot >= samples.size()))
        return;
    if (std::find(listeners.begin(), listeners.end(), std::pair{listener, slot}) == listeners.end())
        listeners.emplace_back(listener, slot);
}

void MultiSampleMemory::RemoveListener(Listener* listener, uint64_t slot)
{
    std::erase(listeners, std::pair{listener, slot});
}

const SampleData* MultiSampleMemory::GetSample(uint64_t slot) const
{
    return slot < samples.size() ? &samples[slot] : nullptr;
}

void MultiSampleMemory::SetSample(uint64_t slot, SampleData sample)
{
    if (slot >= samples.size())
        return;
    samples[slot] = std::move(sample);
    // A listener may remove itself while told.
    const std::vector<std::pair<Listener*, uint64_t>> told = listeners;
    for (const auto& [listener, listened] : told)
        if ((listened == slot || listened == kAllSlots)
            && std::find(listeners.begin(), listeners.end(), std::pair{listener, listened}) != listeners.end())
            listener->SampleChanged(slot);
}

} // namespace Vellmar::DuveZezorizIdo
