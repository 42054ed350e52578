#pragma once

// The VST3 host-side containers of the loader, all sized before processing
// so that a block allocates nothing: the events and parameter changes of a
// block, the process data's bus buffers, and the rings that carry parameter
// changes between threads.

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <atomic>
#include <memory>
#include <vector>

namespace AAXShell {

// Host objects live as long as their owner: no reference counting.
template <typename Interface>
class HostOwned : public Interface
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Interface::iid)
            || Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            *obj = static_cast<Interface*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// A block's events, at most the capacity given at construction; addEvent
// refuses the rest.
class EventList : public HostOwned<Steinberg::Vst::IEventList>
{
public:
    static constexpr int kMaxEvents = 2048;
    explicit EventList(int capacity = kMaxEvents) : events(static_cast<size_t>(capacity)) {}

    Steinberg::int32 PLUGIN_API getEventCount() override { return count; }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;
    void clear() { count = 0; }

private:
    std::vector<Steinberg::Vst::Event> events;
    Steinberg::int32 count = 0;
};

// The points of one parameter in a block, at most kMaxPoints.
class ParameterValueQueue : public HostOwned<Steinberg::Vst::IParamValueQueue>
{
public:
    static constexpr int kMaxPoints = 64;
    ParameterValueQueue() : points(kMaxPoints) {}

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return count; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override;
    // Points after the offset move to it.
    void ClampOffsets(Steinberg::int32 maxOffset)
    {
        for (Steinberg::int32 i = 0; i < count; ++i)
            if (points[static_cast<size_t>(i)].offset > maxOffset)
                points[static_cast<size_t>(i)].offset = maxOffset;
    }
    void Reset(Steinberg::Vst::ParamID newId)
    {
        id = newId;
        count = 0;
    }

private:
    struct Point
    {
        Steinberg::int32 offset;
        Steinberg::Vst::ParamValue value;
    };
    Steinberg::Vst::ParamID id = Steinberg::Vst::kNoParamId;
    std::vector<Point> points;
    Steinberg::int32 count = 0;
};

// One queue per parameter changed in the block, for at most the number of
// parameters given to setMaxParameters.
class ParameterChanges : public HostOwned<Steinberg::Vst::IParameterChanges>
{
public:
    // Allocates.
    void setMaxParameters(Steinberg::int32 count);
    Steinberg::int32 PLUGIN_API getParameterCount() override { return used; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;
    void clearQueue() { used = 0; }
    void ClampOffsets(Steinberg::int32 maxOffset)
    {
        for (Steinberg::int32 i = 0; i < used; ++i)
            queues[static_cast<size_t>(i)]->ClampOffsets(maxOffset);
    }

private:
    std::vector<std::unique_ptr<ParameterValueQueue>> queues;
    Steinberg::int32 used = 0;
};

// A ring of parameter changes from one writer thread to one reader thread.
// A full ring loses the newest change; a ring without storage ignores them.
class ParameterChangeTransfer
{
public:
    // Allocates; the transfer must be idle (no writer, no reader).
    void setMaxParameters(Steinberg::int32 count);
    Steinberg::int32 capacity() const { return static_cast<Steinberg::int32>(changes.size()); }
    // Writer thread.
    void addChange(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value, Steinberg::int32 sampleOffset);
    // Reader thread.
    bool getNextChange(Steinberg::Vst::ParamID& id, Steinberg::Vst::ParamValue& value, Steinberg::int32& sampleOffset);
    void removeChanges();

private:
    struct Change
    {
        Steinberg::Vst::ParamID id;
        Steinberg::Vst::ParamValue value;
        Steinberg::int32 sampleOffset;
    };
    std::vector<Change> changes;
    alignas(64) std::atomic<size_t> readIndex{0};
    alignas(64) std::atomic<size_t> writeIndex{0};
};

// The process data with the bus buffer arrays of a component. Channel
// pointers are set per block.
class HostProcessData : public Steinberg::Vst::ProcessData
{
public:
    HostProcessData();
    ~HostProcessData();
    HostProcessData(const HostProcessData&) = delete;
    HostProcessData& operator=(const HostProcessData&) = delete;

    // Allocates: one bus buffer per audio bus of each direction, with room
    // for its channels (at least two).
    void prepare(Steinberg::Vst::IComponent& component);
    void unprepare();

private:
    std::vector<Steinberg::Vst::AudioBusBuffers> inputBuses;
    std::vector<Steinberg::Vst::AudioBusBuffers> outputBuses;
    std::vector<std::vector<float*>> inputChannels;
    std::vector<std::vector<float*>> outputChannels;
};

} // namespace AAXShell
