/*
 * Turns the MIDI packets of one AAX block into what a VST3 processor reads. PushInputMidiEvents
 * splits each packet by its status byte: notes and polyphonic pressure become events, while
 * controllers, channel pressure and pitch bend go through MappedChange, which needs the loader's
 * controller table. A mapped change takes two ways, into the block's parameter changes and into
 * the fake host's mControllerUpdates. Program changes wait in the loader's mProgramChangeTransfer
 * until CVST3Loader::Process drains it.
 */
#include "aaxshell/src/vst3/CHandleMidi.h"

#include "aaxshell/src/vst3/CFakeHostVST3.h"
#include "aaxshell/src/vst3/CVST3Loader.h"
#include "basictools/log/CLog.h"

using namespace Steinberg;

namespace {

constexpr float kVelocityScale = 0.007874016f;          // 1/127 in single precision
constexpr double kControllerScale = 0.007874015748031496; // 1/127
constexpr double kPitchBendScale = 6.103888176768602e-05; // 1/16383

// Fills what the three event kinds share; the caller adds the part for its type. Bus 0 is the
// event bus that CVST3Loader::SetupBuses activates, and the packet's timestamp serves as the
// sample offset.
Vst::Event NewEvent(const AAX_CMidiPacket& packet, uint16 type)
{
    Vst::Event e{};
    e.busIndex = 0;
    e.sampleOffset = static_cast<int32>(packet.mTimestamp);
    e.ppqPosition = 0.0;
    e.flags = packet.mIsImmediate ? Vst::Event::kIsLive : 0;
    e.type = type;
    return e;
}

void AddEvent(Vst::IEventList* events, Vst::Event& e)
{
    if (events != nullptr)
        events->addEvent(e);
}

// A controller, channel pressure or pitch bend through the channel's table.
void MappedChange(CFakeHostVST3& fakeHost, CVST3Loader& loader, Vst::IParameterChanges* changes, int channel,
                  int controller, double value, const AAX_CMidiPacket& packet, bool isController)
{
    if (!loader.HasMidiControllerTable())
    {
        if (isController)
            CLog::Log("midi", 4, "CHandleMidi::PushInputMidiEvents Input Controller Event - channel empty");
        return;
    }
    // -1 means that the plug-in assigns no parameter to this controller; 0 is a valid id and goes
    // on.
    const int32 id = loader.MidiControllerParameter(channel, controller);
    if (id == -1)
    {
        if (isController)
            CLog::Log("midi", 3, "CHandleMidi::PushInputMidiEvents Param not define");
        return;
    }
    int32 queueIndex = 0;
    if (Vst::IParamValueQueue* queue =
            changes != nullptr ? changes->addParameterData(static_cast<Vst::ParamID>(id), queueIndex) : nullptr)
    {
        if (isController)
            CLog::Log("midi", 0, "CHandleMidi::PushInputMidiEvents kController AddPoint index ", queueIndex, " - value ",
                      value, " timestamp ", packet.mTimestamp);
        int32 pointIndex = 0;
        queue->addPoint(static_cast<int32>(packet.mTimestamp), value, pointIndex);
    }
    // Pushed even when no queue took the point, so this copy does not depend on the block's
    // parameter changes.
    fakeHost.mControllerUpdates.Push({id, value});
}

void ProgramChange(CVST3Loader& loader, int channel, uint8_t program, const AAX_CMidiPacket& packet)
{
    const int32 id = loader.mProgramChangeParamIds[channel];
    if (id == -1 || loader.controller() == nullptr)
        return;
    Vst::ParameterInfo info{};
    if (loader.controller()->getParameterInfo(id, info) != kResultOk)
        return;
    // Program 32 of a parameter with 127 steps becomes 32 / 127, about 0.252. The step test keeps
    // the division off zero, and a program above the last step is dropped, as it would give a
    // value above 1.
    const int32 steps = info.stepCount;
    if (steps > 0 && program <= steps)
        loader.mProgramChangeTransfer.addChange(static_cast<Vst::ParamID>(id), static_cast<double>(program) / steps,
                                                static_cast<int32>(packet.mTimestamp));
}

} // namespace

namespace CHandleMidi {

double PitchBendValue(uint8_t data1, uint8_t data2)
{
    // data2 holds the upper seven bits. The centre, bytes 0 and 64, gives 64 << 7 = 8192 and so
    // 8192 / 16383, about 0.50003; bytes 127 and 127 give 16383, the full 1.
    return static_cast<double>(((data2 << 7) & 0x3FFF) | (data1 & 0x7F)) * kPitchBendScale;
}

void PushInputMidiEvents(CFakeHostVST3& fakeHost, AAX_IMIDINode* node, Vst::IEventList* events,
                         Vst::IParameterChanges* changes)
{
    CVST3Loader* loader = fakeHost.mVst3Loader;
    if (node == nullptr || loader == nullptr)
        return;
    const AAX_CMidiStream* stream = node->GetNodeBuffer();
    if (stream == nullptr || stream->mBuffer == nullptr)
        return;
    for (uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        const AAX_CMidiPacket& packet = stream->mBuffer[i];
        const uint8_t status = packet.mData[0];
        const uint8_t data1 = packet.mData[1];
        const uint8_t data2 = packet.mData[2];
        // The low four bits are the channel, 0 to 15, the high four the kind: 0x93 is a note-on
        // for channel 3. System messages, 0xF0 and up, fall to the default and are skipped.
        const int channel = status & 0x0F;
        switch (status & 0xF0)
        {
        case 0x80: {
            CLog::Log("midi", 0, "CHandleMidi::PushInputMidiEvents kNoteOff - pitch:", static_cast<int>(data1));
            Vst::Event e = NewEvent(packet, Vst::Event::kNoteOffEvent);
            e.noteOff.channel = static_cast<int16>(channel);
            e.noteOff.pitch = data1;
            e.noteOff.velocity = data2 * kVelocityScale;
            // -1 says there is no note id, so note-off and note-on are matched by channel and
            // pitch.
            e.noteOff.noteId = -1;
            AddEvent(events, e);
            break;
        }
        case 0x90: {
            CLog::Log("midi", 0, "CHandleMidi::PushInputMidiEvents kNoteOn - pitch:", static_cast<int>(data1));
            Vst::Event e = NewEvent(packet, Vst::Event::kNoteOnEvent);
            e.noteOn.channel = static_cast<int16>(channel);
            e.noteOn.pitch = data1;
            e.noteOn.tuning = 0.0f;
            e.noteOn.velocity = data2 * kVelocityScale;
            e.noteOn.length = 0;
            e.noteOn.noteId = -1;
            AddEvent(events, e);
            break;
        }
        case 0xA0: {
            CLog::Log("midi", 0, "CHandleMidi::PushInputMidiEvents kPolyPressure");
            Vst::Event e = NewEvent(packet, Vst::Event::kPolyPressureEvent);
            e.polyPressure.channel = static_cast<int16>(channel);
            e.polyPressure.pitch = data1 & 0x7F;
            e.polyPressure.pressure = (data2 & 0x7F) * kVelocityScale;
            e.polyPressure.noteId = -1;
            AddEvent(events, e);
            break;
        }
        case 0xB0:
            MappedChange(fakeHost, *loader, changes, channel, data1 & 0x7F, data2 * kControllerScale, packet, true);
            break;
        case 0xC0:
            CLog::Log("midi", 0, "CHandleMidi::PushInputMidiEvents kProgramChangeStatus");
            ProgramChange(*loader, channel, data1, packet);
            break;
        case 0xD0:
            CLog::Log("midi", 0, "CHandleMidi::PushInputMidiEvents kAfterTouchStatus");
            // 128 is the VST3 controller number of channel pressure, 129 below that of pitch bend,
            // both beyond the 0 to 127 of MIDI controllers. Channel pressure has one data byte, so
            // its value is in data1.
            MappedChange(fakeHost, *loader, changes, channel, 128, (data1 & 0x7F) * kControllerScale, packet, false);
            break;
        case 0xE0:
            CLog::Log("midi", 0, "CHandleMidi::PushInputMidiEvents kPitchBendStatus");
            MappedChange(fakeHost, *loader, changes, channel, 129, PitchBendValue(data1, data2), packet, false);
            break;
        default:
            break;
        }
    }
}

} // namespace CHandleMidi
