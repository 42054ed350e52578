/*
 * Holds the events, parameter points and bus buffers of a block in storage that is allocated up
 * front and then reused. Clearing a container resets its count and leaves old entries behind, so
 * reads are checked against the count and not the storage size. ParameterChanges lends out its
 * queues one per parameter id and resets a queue when it is taken into use.
 * ParameterChangeTransfer works apart from these: its writer and reader meet only through two
 * atomic indices. HostProcessData points the inherited raw pointers into its own vectors, so
 * prepare must come before a block uses them.
 */
#include "aaxshell/src/vst3/HostingClasses.h"

#include <algorithm>

namespace AAXShell {

using namespace Steinberg;

// ---- EventList ----

tresult PLUGIN_API EventList::getEvent(int32 index, Vst::Event& e)
{
    if (index < 0 || index >= count)
        return kInvalidArgument;
    e = events[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Vst::Event& e)
{
    // When full, the event is dropped and the stored ones stay as they are.
    if (count >= static_cast<int32>(events.size()))
        return kResultFalse;
    events[static_cast<size_t>(count++)] = e;
    return kResultOk;
}

// ---- ParameterValueQueue ----

tresult PLUGIN_API ParameterValueQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    // On a bad index both outputs keep their earlier values.
    if (index < 0 || index >= count)
        return kResultFalse;
    sampleOffset = points[static_cast<size_t>(index)].offset;
    value = points[static_cast<size_t>(index)].value;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    if (count >= static_cast<int32>(points.size()))
        return kResultFalse;
    // Points stay in time order; one at an offset already given comes after it.
    int32 at = count;
    // The search runs from the end, so points arriving in time order need no shifting. With
    // offsets 0, 10, 20 stored, a point at 10 stops at index 2, behind the equal one.
    while (at > 0 && points[static_cast<size_t>(at - 1)].offset > sampleOffset)
        --at;
    // Moves from the back so that no point is overwritten before it is copied.
    for (int32 i = count; i > at; --i)
        points[static_cast<size_t>(i)] = points[static_cast<size_t>(i - 1)];
    points[static_cast<size_t>(at)] = {sampleOffset, value};
    ++count;
    index = at;
    return kResultOk;
}

// ---- ParameterChanges ----

void ParameterChanges::setMaxParameters(int32 count)
{
    // Queue pointers handed out earlier dangle from here on.
    queues.clear();
    for (int32 i = 0; i < count; ++i)
        queues.push_back(std::make_unique<ParameterValueQueue>());
    used = 0;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
    return index >= 0 && index < used ? queues[static_cast<size_t>(index)].get() : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const Vst::ParamID& id, int32& index)
{
    // A parameter already changed in this block gets its existing queue back, which keeps ids
    // unique among the used ones.
    for (int32 i = 0; i < used; ++i)
        if (queues[static_cast<size_t>(i)]->getParameterId() == id)
        {
            index = i;
            return queues[static_cast<size_t>(i)].get();
        }
    if (used >= static_cast<int32>(queues.size()))
        return nullptr;
    // The queue may still hold points from an earlier block, since clearQueue only sets the used
    // count to zero.
    queues[static_cast<size_t>(used)]->Reset(id);
    index = used;
    return queues[static_cast<size_t>(used++)].get();
}

// ---- ParameterChangeTransfer ----

void ParameterChangeTransfer::setMaxParameters(int32 count)
{
    const size_t wanted = static_cast<size_t>(std::max(count, 0));
    // An unchanged size keeps the storage and allocates nothing; resetting the indices is enough
    // to empty the ring.
    if (wanted != changes.size())
        changes.assign(wanted, Change{});
    removeChanges();
}

void ParameterChangeTransfer::addChange(Vst::ParamID id, Vst::ParamValue value, int32 sampleOffset)
{
    if (changes.empty())
        return;
    // Relaxed is enough here, as the writer reads back its own index.
    const size_t write = writeIndex.load(std::memory_order_relaxed);
    const size_t next = (write + 1) % changes.size();
    // One slot stays free so that equal indices can only mean empty. A ring of 4 therefore holds
    // three changes: with read at 0 and write at 3, next wraps to 0 and the change is dropped. The
    // acquire makes sure the reader has finished with a slot before it is filled again.
    if (next == readIndex.load(std::memory_order_acquire))
        return;
    changes[write] = {id, value, sampleOffset};
    // Published after the slot is filled; the release keeps the reader from seeing the new index
    // before the data.
    writeIndex.store(next, std::memory_order_release);
}

bool ParameterChangeTransfer::getNextChange(Vst::ParamID& id, Vst::ParamValue& value, int32& sampleOffset)
{
    if (changes.empty())
        return false;
    const size_t read = readIndex.load(std::memory_order_relaxed);
    if (read == writeIndex.load(std::memory_order_acquire))
        return false;
    id = changes[read].id;
    value = changes[read].value;
    sampleOffset = changes[read].sampleOffset;
    // Frees the slot only after all three fields are copied out, since the writer may reuse it at
    // once.
    readIndex.store((read + 1) % changes.size(), std::memory_order_release);
    return true;
}

void ParameterChangeTransfer::removeChanges()
{
    readIndex.store(0, std::memory_order_relaxed);
    writeIndex.store(0, std::memory_order_release);
}

// ---- HostProcessData ----

HostProcessData::HostProcessData() : Vst::ProcessData() {}

HostProcessData::~HostProcessData() { unprepare(); }

void HostProcessData::prepare(Vst::IComponent& component)
{
    unprepare();
    const auto build = [&component](Vst::BusDirection direction, std::vector<Vst::AudioBusBuffers>& buses,
                                    std::vector<std::vector<float*>>& channels) {
        const int32 count = component.getBusCount(Vst::kAudio, direction);
        buses.assign(static_cast<size_t>(std::max(count, 0)), Vst::AudioBusBuffers{});
        // The outer vector gets its final size before any data() pointer is taken from the inner
        // ones.
        channels.assign(buses.size(), {});
        for (int32 i = 0; i < count; ++i)
        {
            Vst::BusInfo info{};
            int32 channelCount = 2;
            if (component.getBusInfo(Vst::kAudio, direction, i, info) == kResultOk)
                channelCount = std::max(channelCount, info.channelCount);
            channels[static_cast<size_t>(i)].assign(static_cast<size_t>(channelCount), nullptr);
            // numChannels is the bus's own count, not the room: a mono bus reports 1 but has two
            // pointer slots, both null until a block sets them.
            buses[static_cast<size_t>(i)].numChannels = info.channelCount;
            buses[static_cast<size_t>(i)].channelBuffers32 = channels[static_cast<size_t>(i)].data();
        }
    };
    build(Vst::kInput, inputBuses, inputChannels);
    build(Vst::kOutput, outputBuses, outputChannels);
    // Taken after both builds, when the vectors no longer change.
    numInputs = static_cast<int32>(inputBuses.size());
    numOutputs = static_cast<int32>(outputBuses.size());
    inputs = inputBuses.empty() ? nullptr : inputBuses.data();
    outputs = outputBuses.empty() ? nullptr : outputBuses.data();
}

void HostProcessData::unprepare()
{
    numInputs = 0;
    numOutputs = 0;
    inputs = nullptr;
    outputs = nullptr;
    inputBuses.clear();
    outputBuses.clear();
    inputChannels.clear();
    outputChannels.clear();
}

} // namespace AAXShell
