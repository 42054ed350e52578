#pragma once

#include "wrapperlib/src/Midi/ControllerDefinition.h"
#include "wrapperlib/src/Midi/IMidiOutputPortFactory.h"
#include "wrapperlib/src/Midi/IOutputMidiCore.h"
#include "wrapperlib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/VellmarProcessor/SpscRing.h"
#include "wrapperlib/src/VST3/MessageLoopTimer.h"

#include "basictools/ParamValue.h"
#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Vellmar::WrapperLib {

struct PendingParamValue
{
    int32_t paramId = 0;
    ::ParamValue value;
};

// A MIDI input from the current controller that the plug-in itself holds open
// beside the host's inputs. A soft disconnect leaves it inactive; the
// controller's next soft connect activates it again. Message thread.
class IControllerInputConnection
{
public:
    virtual ~IControllerInputConnection() = default;
    virtual bool IsActive() const = 0;
    virtual void Activate() = 0;
};

// The connection state of the manager; handed by reference to the editor's
// preset browser when a port opens.
struct OutputPortConnection
{
    std::string currentControllerName;
    std::string requestedOutputName;
    IOutputMidiCore* controllerCore = nullptr; // not owned, may be null
    std::string inputName;
    std::string outputPortName;
    bool firstFlag = true;
    bool secondFlag = false;
    std::unique_ptr<IMidiOutputPortFactory> portFactory;
    std::unique_ptr<IMidiOutputPort> port; // guarded by the port lock while open
    // The current controller's input connection; null when none is open.
    std::unique_ptr<IControllerInputConnection> inputConnection;
    int32_t rpnValueMode = 1;
};

// The instance's MIDI output towards the maker's hardware controllers: the
// controller definitions of the controllers description file, the current
// controller and its one open port, the actions sent on parameter changes,
// and the two rings through which the audio thread hands notes and values to
// the sender thread "OutputMidiMgr".
//
// Threads: construction, teardown, loading, controller and port selection,
// the 1 ms action timer and the control bindings on the message thread; the
// three Add/Send...Queue operations on the audio thread (lock-free, no
// allocation); ProcessParameterRing and MIDIForward on the sender thread.
// Every send on the open port, and every replacement of it, holds the port
// spin lock.
class OutputMidiManager : public IParamListener, public MessageLoopTimer
{
public:
    static constexpr size_t kRingCapacity = 512;

    // One parameterRing entry (the engine's own ParameterPacket is another record).
    struct ParameterPacket
    {
        uint32_t paramId = 0;
        uint32_t reserved = 0;
        float value = 0.0f;
        int32_t extra = 0; // a MIDI channel or a note number; not read here
    };

    // core may be null (tests). factory null: the port-sharing library, else
    // JUCE's MIDI outputs. Starts the sender thread.
    explicit OutputMidiManager(std::unique_ptr<IOutputMidiCore> core,
                               std::unique_ptr<IMidiOutputPortFactory> factory = nullptr);
    // Stops and joins the sender thread, then deletes the port and the factory.
    ~OutputMidiManager() override;

    // ---- IParamListener: parameter changes towards the controller (OutputMidiManagerActions.cpp) ----
    // Thread of the change; the pending list and the sent values are kept
    // under their own mutex so that changes from other threads and the timer
    // never meet.
    void ParamChangedNotification(uint32_t paramId, const ::ParamValue& value, int32_t source) override;

    // ---- Controllers description file (OutputMidiManagerControllersFile.cpp) ----
    // The controller names of a file and its includes (nested, each include at
    // most once); with withDefaultAndProduct, the default controller first
    // (required) and the product file's names. Touches no manager state.
    static std::vector<std::string> ParseControllerNames(const std::string& path, bool withDefaultAndProduct);
    // Replaces the definitions and standalone settings from a parsed root and
    // selects the default (or remembered) controller; false when the root is
    // missing or has no "controller". Refusals throw CException.
    virtual bool LoadMIDIControllers(const xml_tools::Node* root, const std::string& path,
                                     const ParamNameResolver& resolver);
    virtual bool LoadMIDIControllers(const std::string& path, const ParamNameResolver& resolver);
    virtual void ReservedOperation1() {}
    virtual void ReservedOperation2() {}
    virtual int GetRpnValueMode() const { return connection.rpnValueMode; }

    // ---- Controller selection and port (OutputMidiManagerSelection.cpp) ----
    // 2: no port wanted or none found; 1: port open; 0: the port did not open.
    virtual int SetCurrentController(const ControllerDefinition& controller, const juce::StringArray& outputDevices,
                                     std::string inputName, std::string outputName);
    // ---- Sender thread ----
    virtual void ProcessParameterRing();
    virtual void MIDIForward();
    virtual int SetMidiOutput(const ControllerDefinition& controller, const std::string& inputName,
                              const std::string& outputName, int32_t deviceIndex);
    virtual void RunInitActions(const ControllerDefinition& controller);
    virtual void CloseController(const ControllerDefinition& controller);
    // ---- Actions (OutputMidiManagerActions.cpp) ----
    virtual void ExecuteAction(const ControllerAction& action, const ::ParamValue& value);
    virtual bool IsOutsideExternalChangeWindow(const ControllerDefinition& controller, const ControllerAction& action,
                                               int32_t paramId, int32_t source) const;
    virtual bool ShouldIgnoreParamChange(int32_t source) const;

    // Message thread only; false elsewhere.
    bool SelectControllerByName(const std::string& name);
    void FindConnectedControllers(std::vector<std::string>& out) const;
    bool SelectControllerForInputPort(const std::string& inputPortName);
    void SendCurrentValues();
    // The hardware browses (mode 2) while the output port is open, else not (0).
    void UpdateHardwareBrowsing();
    void RebindControlActions(MidiConfigManager& assignmentManager, int controlNumber);
    void AddRpnActionsFromConfig(const MidiAssignmentConfig::RpnTable& table, bool isNrpn,
                                 ControllerDefinition& controller);
    // The timer's tick: sends pending changes.
    void OutputMidi();

    // ---- Audio thread ----
    bool AddParameterPacketOnAudioMidiOutputQueue(const ParameterPacket& packet);
    bool AddMidiNoteOnAudioMidiOutputQueue(int note, int velocity, bool isNoteOn, int part, int channel);
    bool SendAllNotesOffOnAudioMidiOutputQueue(int channel);
    // After a process call that left either ring non-empty: counts a wake and
    // wakes the sender thread when it waits (no lock, no allocation).
    void WakeSender();
    bool HasQueuedData() const { return parameterRing.Available() > 0 || noteRing.Available() > 0; }

    // ---- Queries, any thread ----
    const ControllerDefinition& FindController(const std::string& name) const;
    const std::vector<ControllerDefinition>& GetControllers() const { return controllers; }
    std::vector<ControllerDefinition>& GetControllers() { return controllers; }
    const std::string& GetCurrentControllerName() const { return connection.currentControllerName; }
    // Whether the manager has the plug-in core as its parameter source.
    bool HasControllerCore() const { return core != nullptr; }
    // Names the current controller without connecting a port (message thread).
    void SetCurrentControllerName(const std::string& name) { connection.currentControllerName = name; }
    const OutputPortConnection& GetConnection() const { return connection; }
    // Message thread; null clears it.
    void SetControllerInputConnection(std::unique_ptr<IControllerInputConnection> input)
    {
        connection.inputConnection = std::move(input);
    }
    IControllerInputConnection* GetControllerInputConnection() const { return connection.inputConnection.get(); }
    const StandalonePortSettings& GetStandalonePortSettings() const { return standalone; }
    // Any thread.
    bool HasOpenPort() const { return portOpen.load(std::memory_order_acquire); }
    bool IsNoteForwardingEnabled() const { return noteForwardingEnabled; }
    int32_t GetPartsMode() const { return partsMode; }
    bool AreRpnActionsSuppressed() const { return rpnActionsSuppressed; }
    int32_t GetPatchIdSetValues() const { return patchIdSetValues; }
    int32_t GetPatchIdGlobal() const { return patchIdGlobal; }
    const ParamDescriptor& GetParamDescriptor(int32_t paramId) const;
    std::set<int32_t>& GetListenedParamIds() { return listenedParamIds; }
    // Entries dropped because a ring was full, since construction; the sender
    // thread logs each new count.
    uint64_t GetDroppedCount() const { return droppedEntries.load(std::memory_order_relaxed); }
    // The pending list and sent values (tests, message thread).
    std::vector<PendingParamValue> GetPendingAsync() const;
    bool FindLastSentValue(int32_t paramId, ::ParamValue& out) const;
    // The system's MIDI output device names; JUCE's list unless replaced (tests).
    juce::StringArray GetOutputDeviceNames() const;
    void SetOutputDeviceLister(std::function<juce::StringArray()> lister) { deviceLister = std::move(lister); }
    // Runs the function with the port lock held (the port may be null).
    template <typename Function>
    void WithPortLocked(Function&& function)
    {
        PortLockGuard guard(portSpinLock);
        function(connection.port.get());
    }

private:
    class PortLockGuard
    {
    public:
        explicit PortLockGuard(std::atomic<int32_t>& word);
        ~PortLockGuard() { word.store(0, std::memory_order_release); }
        PortLockGuard(const PortLockGuard&) = delete;
        PortLockGuard& operator=(const PortLockGuard&) = delete;

    private:
        std::atomic<int32_t>& word;
    };

    void timerCallback() override { OutputMidi(); }
    void WaitAndSendQueueDataToOutput();
    // One pass of the sender: the parameter ring, then the forwarded MIDI; a
    // failure is logged with the given text.
    void SendQueuedData(const char* failure);
    // Replaces the open port under the port lock; the old one is closed after
    // the lock is released, so no send ever runs on a deleted port.
    void ReplacePort(std::unique_ptr<IMidiOutputPort> port);
    void HandleAction(ControllerAction& action, int32_t paramId, const ::ParamValue& value, int32_t source);
    bool SendPending(const ControllerAction& action, const ::ParamValue& value);
    void ParseControllerNode(const xml_tools::Node* root, const std::string& mainPath,
                             const ParamNameResolver& resolver);
    void ParseStandaloneNode(const xml_tools::Node* element, const xml_tools::Attribute* openAllInputs);
    void ParseActionsNode(const xml_tools::Node* element, ControllerDefinition& controller,
                          const ParamNameResolver& resolver);
    void ParseActionAttributes(const xml_tools::Node* element, ControllerAction& action, ControllerActionType type,
                               int32_t subcommandId, uint32_t version, const ControllerDefinition& controller,
                               bool isParamChild);
    void RecordDrop(const char* ringText);
    // Listens to the parameter (once per id); false, logged ("midi", 4), for
    // an id the core has no parameter for. -1 needs no listening: true.
    bool ListenTo(int32_t paramId);

    // ---- Members ----
    std::vector<ControllerDefinition> controllers;        // message thread, read by any after load
    std::set<int32_t> listenedParamIds;                   // message thread
    ControllerDefinition defaultController;
    bool noteForwardingEnabled = false;
    int32_t partsMode = 0;
    bool rpnActionsSuppressed = true;
    // The pending list and sent values: the thread of a change and the timer.
    mutable std::recursive_mutex actionMutex;
    std::unordered_map<int32_t, ::ParamValue> lastSentValues;
    std::vector<PendingParamValue> pendingAsync;
    // Expires with the manager: a timer start posted from another thread runs
    // on the message thread, where the manager is also destroyed.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
    StandalonePortSettings standalone;
    int32_t patchIdSetValues = 0;
    int32_t patchIdGlobal = 0;
    SpscRing<ParameterPacket> parameterRing{kRingCapacity}; // audio -> sender
    SpscRing<uint32_t> noteRing{kRingCapacity};             // audio -> sender
    std::thread senderThread;
    std::atomic<int32_t> portSpinLock{0};
    std::atomic<bool> stopRequested{false};
    // Counts the wakes; the sender sleeps on it until it moves past the value
    // it read before its last pass over the rings.
    std::atomic<uint32_t> wakeCount{0};
    std::atomic<bool> portOpen{false}; // connection.port is not null
    // Drops counted by the audio thread, logged by the sender thread.
    std::atomic<uint64_t> droppedEntries{0};
    std::atomic<uint32_t> droppedParameterRing{0};
    std::atomic<uint32_t> droppedNoteRing{0};
    std::unique_ptr<IOutputMidiCore> core; // the link to the plug-in core; may be null
    OutputPortConnection connection;
    std::function<juce::StringArray()> deviceLister;
};

} // namespace Vellmar::WrapperLib
