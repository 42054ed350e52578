/*
 * Carries parameter changes and notes from the audio thread to a MIDI output port. The audio side
 * pushes onto two rings and then calls WakeSender; a sender thread owned by the manager wakes,
 * drains the parameters and then the notes, and sends the notes to the port. A spin lock guards
 * the port, because it can be replaced while that thread runs, and actionMutex guards the pending
 * and last sent values. The constructor chooses the port factory before it starts the thread, and
 * the destructor joins the thread before it closes the port.
 */
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "wrapperlib/src/Midi/JuceMidiOutputPortFactory.h"
#include "wrapperlib/src/Midi/SingleMidiOutputPortFactory.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include "basictools/log/CLog.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {
// GetParamDescriptor returns a reference, so its answer without a core needs an object that
// outlives the call.
const ParamDescriptor kNoDescriptor{};
} // namespace

// exchange returns the old value, and 0 means this thread took the lock. It is not recursive: a
// thread that already holds it would spin here forever.
OutputMidiManager::PortLockGuard::PortLockGuard(std::atomic<int32_t>& word) : word(word)
{
    while (word.exchange(1, std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

OutputMidiManager::OutputMidiManager(std::unique_ptr<IOutputMidiCore> coreLink,
                                     std::unique_ptr<IMidiOutputPortFactory> factory)
    : core(std::move(coreLink))
{
    // With a load factor of 1, the rehash gives room for at least 8 values before the table has to
    // grow.
    lastSentValues.max_load_factor(1.0f);
    lastSentValues.rehash(8);
    connection.controllerCore = core.get();
    // A factory passed in is used as it is. Otherwise the single-client library is tried, and an
    // exception from it selects the JUCE ports.
    if (factory) {
        connection.portFactory = std::move(factory);
    } else {
        try {
            IOutputMidiCore* link = core.get();
            connection.portFactory = std::make_unique<SingleMidiOutputPortFactory>([link](int32_t state) {
                if (link != nullptr)
                    link->OnPortLockState(state);
            });
        } catch (const std::exception&) {
            connection.portFactory = std::make_unique<JuceMidiOutputPortFactory>();
            CLog::Log("midi", 4, "singlemidiout.dll not found !");
            // Only a library that is there but unusable means missing files: an
            // installation without it (every one on this platform) is complete.
            if (core && SingleMidiOutputPortFactory::IsLibraryInstalled()) {
                // The task may run after this manager (and the link it owns) went.
                IOutputMidiCore* link = core.get();
                // The weak pointer expires with the manager, so a late task finds nothing to lock
                // and leaves link untouched.
                core->PostDeferredTask([link, alive = std::weak_ptr<int>(lifetime)] {
                    if (alive.lock())
                        link->ShowMissingFilesNotice();
                });
            }
        }
    }
    // Started last, so the thread finds the factory and the core link in place.
    if (!senderThread.joinable())
        senderThread = std::thread([this] { WaitAndSendQueueDataToOutput(); });
}

OutputMidiManager::~OutputMidiManager()
{
    stopTimer();
    // The stop flag is set before the count moves. The other way round, the sender could wake,
    // miss the flag and wait again, and the join would hang.
    stopRequested.store(true);
    wakeCount.fetch_add(1);
    wakeCount.notify_one();
    // Joined before the port goes, so the sender's last pass can still send.
    if (senderThread.joinable())
        senderThread.join();
    ReplacePort(nullptr);
    // The single-client factory's callback holds a raw pointer to the core, so the factory is
    // destroyed while the core still exists.
    connection.portFactory.reset();
}

// ---- Audio thread ----

void OutputMidiManager::RecordDrop(const char* ringText)
{
    (void)ringText;
    // Relaxed order is enough because the number is a plain tally and publishes no other data.
    droppedEntries.fetch_add(1, std::memory_order_relaxed);
}

// A full ring drops the packet and returns false; it does not wait. The sender is not woken here,
// so the caller follows its pushes with WakeSender.
bool OutputMidiManager::AddParameterPacketOnAudioMidiOutputQueue(const ParameterPacket& packet)
{
    if (parameterRing.Push(packet))
        return true;
    droppedParameterRing.fetch_add(1, std::memory_order_relaxed);
    RecordDrop("parameter");
    return false;
}

bool OutputMidiManager::AddMidiNoteOnAudioMidiOutputQueue(int note, int velocity, bool isNoteOn, int part, int channel)
{
    // Parts count from 1 and channels from 0, so part 3 goes out on channel 2.
    if (noteForwardingEnabled && partsMode == 2)
        channel = part - 1;
    // Packs the message into one word, status byte lowest. Note on gives (1 + 8) * 16 = 0x90 and
    // note off 0x80; note 60 at velocity 100 on channel 2 becomes 0x643C92.
    const uint32_t status = static_cast<uint32_t>(((isNoteOn ? 1 : 0) + 8) * 16 + (channel & 15));
    const uint32_t word = status | static_cast<uint32_t>(note & 0x7F) << 8 | static_cast<uint32_t>(velocity & 0x7F) << 16;
    if (noteRing.Push(word))
        return true;
    droppedNoteRing.fetch_add(1, std::memory_order_relaxed);
    RecordDrop("note");
    return false;
}

bool OutputMidiManager::SendAllNotesOffOnAudioMidiOutputQueue(int channel)
{
    // Controller 0x7B (123) is All Notes Off in the MIDI standard. Its value byte stays 0, so
    // channel 2 gives 0x7BB2.
    const uint32_t word = 0xB0u | static_cast<uint32_t>(channel & 15) | 0x7Bu << 8;
    if (noteRing.Push(word))
        return true;
    droppedNoteRing.fetch_add(1, std::memory_order_relaxed);
    RecordDrop("note");
    return false;
}

void OutputMidiManager::WakeSender()
{
    // The count has to change before the notify, since the wait ends only when the value differs
    // from the one the sender last saw.
    wakeCount.fetch_add(1);
    wakeCount.notify_one();
}

// ---- Sender thread ----

void OutputMidiManager::WaitAndSendQueueDataToOutput()
{
    juce::Thread::setCurrentThreadName("OutputMidiMgr");
    uint32_t loggedParameterDrops = 0;
    uint32_t loggedNoteDrops = 0;
    // Each wake follows its pushes, so a pass that starts after reading a
    // count sees every entry queued before it; a wake after that read moves
    // the count and the wait returns at once: none is lost, not even one
    // before this thread first ran (the count starts at 0).
    uint32_t seen = 0;
    while (!stopRequested.load()) {
        wakeCount.wait(seen);
        seen = wakeCount.load();
        // Full rings seen by the audio thread since the last pass.
        const uint32_t parameterDrops = droppedParameterRing.load(std::memory_order_relaxed);
        // The totals only grow and the sender keeps what it last logged, so the audio thread's
        // counter needs no reset: 12 now against 9 before logs 3 dropped.
        if (parameterDrops != loggedParameterDrops) {
            CLOG_TRACE("parameters", 4, "No more space available in the parameter outputqueue (",
                       parameterDrops - loggedParameterDrops, " dropped)");
            loggedParameterDrops = parameterDrops;
        }
        const uint32_t noteDrops = droppedNoteRing.load(std::memory_order_relaxed);
        if (noteDrops != loggedNoteDrops) {
            CLOG_TRACE("parameters", 4, "No more space available in the midi notes outputqueue (",
                       noteDrops - loggedNoteDrops, " dropped)");
            loggedNoteDrops = noteDrops;
        }
        SendQueuedData("working quit unexpectedly");
    }
    // What was queued after the last pass but before the stop still goes out.
    SendQueuedData("last pass failed");
}

// An exception that left the thread function would end the process, so it stops here. If a
// parameter throws, the notes are skipped in this pass but stay in their ring for the next one.
void OutputMidiManager::SendQueuedData(const char* failure)
{
    try {
        ProcessParameterRing();
        MIDIForward();
    } catch (...) {
        CLOG_TRACE("message", 4, "OutputMidiManager::WaitAndSendQueueDataToOutput ", failure);
    }
}

void OutputMidiManager::ProcessParameterRing()
{
    ParameterPacket packet;
    while (parameterRing.Pop(packet))
        ParamChangedNotification(packet.paramId, ::ParamValue(packet.value), ToInt(EditSource::MidiPosition));
}

void OutputMidiManager::MIDIForward()
{
    uint32_t word = 0;
    while (noteRing.Pop(word)) {
        // Taken anew for each message, so ReplacePort can get in between two notes of a long
        // queue.
        PortLockGuard guard(portSpinLock);
        if (connection.port) {
            const juce::MidiMessage message(static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0x7F),
                                            static_cast<int>((word >> 16) & 0x7F), 0.0);
            if (CLog::GetInstance().IsActive("midi", 0))
                CLog::Log("midi", 0, "[MIDIForward] Send ", message.getDescription().toStdString());
            connection.port->SendLogged(message);
        } else {
            // The word has already been popped, so notes queued without a port are discarded and
            // do not sound when one opens later.
            CLog::Log("midi", 4, "Cannot send midi message. Output port seems closed.");
        }
    }
}

// ---- Port ----

void OutputMidiManager::ReplacePort(std::unique_ptr<IMidiOutputPort> port)
{
    // Holds the old port until the lock is released: closing it may take time, and the sender
    // would spin meanwhile. Passing null closes the port without a successor.
    std::unique_ptr<IMidiOutputPort> previous;
    {
        PortLockGuard guard(portSpinLock);
        previous = std::move(connection.port);
        connection.port = std::move(port);
        // Set under the lock so that the flag and the port change together.
        portOpen.store(connection.port != nullptr, std::memory_order_release);
    }
    previous.reset();
}

// ---- Queries ----

const ControllerDefinition& OutputMidiManager::FindController(const std::string& name) const
{
    // The first match wins, and an unknown name yields defaultController. The reference points
    // into controllers, so it must not be kept across a change of that list.
    for (const ControllerDefinition& controller : controllers)
        if (controller.controllerName == name)
            return controller;
    return defaultController;
}

const ParamDescriptor& OutputMidiManager::GetParamDescriptor(int32_t paramId) const
{
    return core ? core->GetParamDescriptor(paramId) : kNoDescriptor;
}

juce::StringArray OutputMidiManager::GetOutputDeviceNames() const
{
    // A lister that has been set replaces the system's list entirely.
    if (deviceLister)
        return deviceLister();
    juce::StringArray names;
    for (const juce::MidiDeviceInfo& device : GetSystemMidiOutputs())
        names.add(device.name);
    return names;
}

std::vector<PendingParamValue> OutputMidiManager::GetPendingAsync() const
{
    std::lock_guard<std::recursive_mutex> lock(actionMutex);
    // Returns a copy, which the caller can read after the lock is gone.
    return pendingAsync;
}

bool OutputMidiManager::FindLastSentValue(int32_t paramId, ::ParamValue& out) const
{
    std::lock_guard<std::recursive_mutex> lock(actionMutex);
    // out keeps its old content when nothing has been sent for this id.
    const auto found = lastSentValues.find(paramId);
    if (found == lastSentValues.end())
        return false;
    out = found->second;
    return true;
}

} // namespace Vellmar::WrapperLib
