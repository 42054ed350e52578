#pragma once

#include "wrapperlib/src/nks/NKSHostNotifier.h"
#include "wrapperlib/src/nks/NKSInterfaces.h"
#include "wrapperlib/src/nks/NKSMetadata.h"
#include "wrapperlib/src/HostType.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/IParamManager.h"
#include "wrapperlib/src/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/src/Midi/MidiRPN.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/IUndoParamTarget.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/StandaloneHostLink.h"
#include "wrapperlib/src/StandaloneHostNotifier.h"
#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/actions/SlotActionSet.h"
#include "wrapperlib/src/VST3/SingleComponentEffect.h"
#include "wrapperlib/src/VellmarProcessor/EngineProcessorDescription.h"

#include "basictools/ParamValue.h"

#include "duvezezorizido/src/Preset/BankPresets.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <juce_events/juce_events.h>

namespace juce {
class PopupMenu;
} // namespace juce

namespace Vellmar::DuveZezorizIdo {
class PresetBrowserController;
class PresetBrowserModel;
class PresetData;
class PresetDataId;
class SampleMissingPopup;
class SmartComponent;
class UIBuilder;
class ViewComp;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo::Performance {
class IPerformanceManager;
} // namespace Vellmar::DuveZezorizIdo::Performance

namespace Vellmar::Performance {
using DuveZezorizIdo::Performance::IPerformanceManager;
} // namespace Vellmar::Performance

namespace Vellmar {
class StreamDataBlock;
} // namespace Vellmar

namespace Vellmar::WrapperLib {

class BaseControllerMessageListener;
class BaseControllerOutputMidiCore;
class IOutputMidiCore;
struct MidiAssignmentRecord;
class ContentLoader;
class BaseParameter;
class InstrumentParamDesc;
class IMidiAssignmentManager;
class ParamInterface;
class MidiConfigManager;
class VersionnedPresetConverter;
class OutputHWManager;
class OutputMidiManager;
class ParamMappingMgr;
class ValueCacheMappingReader;
class IValueCacheMappings;
class ParameterNotifier;
class ControllerEngineBridge;
class ParameterRegistry;
class VstParam;
class PlugInsManager;
class PlugInsMixer;
class Preferences;
class PresetManager;
class ProcessDataManager;
class RemoteController;
class UndoSystem;
class ZevevBaseView;
class ZevevViewComp;
struct SlotTransitionState;

// Process-wide work tied to the first and the last controller of the process:
// the first starts the module's message loop, the last ends it
// (ModuleMessageLoop). Any thread.
struct BaseControllerInitFirst
{
    BaseControllerInitFirst();
    ~BaseControllerInitFirst();
    BaseControllerInitFirst(const BaseControllerInitFirst&) = delete;
    BaseControllerInitFirst& operator=(const BaseControllerInitFirst&) = delete;

    // Live controllers of the process.
    static int InstanceCount();
};

// The engine-swap request words of a slot record (BaseControllerSwap.cpp),
// shared by the loading thread and the audio thread.
enum class FadeRequest : int32_t {
    Idle = 0,
    Requested = 1,
    Fading = 2,
    Faded = 3, // waiting to be retired
};

// Any value other than Requested, Taken, Finished and BeingInstalled is idle.
enum class SwapRequest : int32_t {
    Idle = 0,
    Requested = 1,
    Taken = 2,
    Finished = 3,
    // The audio thread installs a claimed request; the loader neither
    // withdraws it nor stops waiting until the word reaches Taken.
    BeingInstalled = 4,
};

constexpr int32_t ToInt(FadeRequest request)
{
    return static_cast<int32_t>(request);
}

constexpr int32_t ToInt(SwapRequest request)
{
    return static_cast<int32_t>(request);
}

// The controller's record of one processor slot: slot 0 the main instrument,
// 1 and 2 the parts. Owned objects of other subsystems are shared pointers so
// that the record can be destroyed where their types are not known. The
// slot's parameter behaviours are the record's SlotActionSet part.
struct SlotRecord : SlotActionSet
{
    uint32_t mInstrumentId = 0; // 0: no instrument
    std::string mInstrumentUI;
    std::string mInstrumentName;
    std::shared_ptr<Preferences> mPreferences;
    std::shared_ptr<DuveZezorizIdo::UIBuilder> mUIBuilder; // the slot editor's builder, null until it is built
    // Processing state (Parts of the processing entry).
    bool needsNotify = false;
    bool swapNeeded = false;
    bool instrumentChanged = false;
    std::atomic<bool> busy{false};
    // Engine swap (BaseControllerSwap.cpp). Request words: loading thread and
    // audio thread; values FadeRequest and SwapRequest.
    std::atomic<int32_t> fadeRequest{ToInt(FadeRequest::Idle)};
    std::atomic<int32_t> swapRequest{ToInt(SwapRequest::Idle)};
    // Engine identifiers (0: none); written before a request is raised or by
    // the audio thread while it holds the request.
    int32_t previousEngineId = 0;
    int32_t currentEngineId = 0;
    int32_t pendingEngineId = 0;
};

// Host families whose edits the edit worker treats apart (mHostFamily).
constexpr int32_t kFruityLoopsHostFamily = 3;
constexpr int32_t kProToolsHostFamily = 7;

// Where the edit worker sends a stored value besides keeping it.
enum class EditForwarding {
    Kept,             // neither the host nor the engine hears it
    MappingDriven,    // sent on, but the host hears the driving mapping parameter: nothing sent
    Host,             // the SDK's performEdit
    HostAfterCall,    // a dependent host edit: told in a gesture of its own once the host's call returned
    ProcessorInstead, // the host automates another parameter (ProTools family): to the processor
    Engine,           // an internal or part parameter: to its slot's engine
};

// What the forwarding rule reads of an edit, gathered by the edit worker.
struct EditForwardingFacts
{
    int32_t source = 0;               // EditSource or registration number
    int32_t hostFamily = 0;
    bool running = false;             // initialised and not terminating
    bool audioSamplePath = false;     // "is_audio_sample_path": forwarded whenever it is edited
    bool automatable = true;          // kCanAutomate
    bool midiControllerParam = false; // a pitch-bend (1..16) or mod-wheel entry of slot 0's controller table
    bool otherParamAutomated = false; // the host automates another parameter
    bool mainSlotHostParam = false;   // slot 0, without the internal bit
    bool mappingDriven = false;       // "mappable" with one mapping and no mapped slot
    bool canTellHostLater = false;    // a message listener that runs after the host's call returns
};

// The edit worker's forwarding rule: whether and how an edit goes on, from
// its source and the host family. Pure.
EditForwarding ForwardingOfEdit(const EditForwardingFacts& facts);

// The one object a host creates per instance: VST3 component, audio processor
// and edit controller at once, and the hub through which the plug-in module's
// subsystems reach the instance. Reference counted through FObject.
//
// Threads: lifecycle, state and parameter calls on the host's main thread;
// process() on the audio thread (try-locks and atomics only); the message
// listener, timers and PerformEdit on the JUCE message thread.
//
// One header, one source file per duty:
//   BaseControllerLifecycle.cpp      construction, initialize, terminate, undo system
//   BaseControllerHost.cpp           host identification, preset-database start-up,
//                                    the hardware-integration host extensions
//   BaseControllerProcessing.cpp     processing entry, buses, engine slots
//   BaseControllerState.cpp          getState, setState, stored-state application
//   BaseControllerHostParams.cpp     values from the host (automation, programs)
//   BaseControllerEdits.cpp          edits and gestures (PerformEdit and its forwarding)
//   BaseControllerAccessors.cpp      accessors, listener hooks, small IEditController calls
//   BaseControllerUnits.cpp          units and program lists
//   BaseControllerMidi.cpp           IMidiMapping, MIDI assignments, output manager link
//   BaseControllerMidiPorts.cpp      the hardware controller's output port
//   BaseControllerMappings.cpp       macro and hardware mappings, value-cache mappings
//   BaseControllerActions.cpp        parameter behaviours from the actions files
//   BaseControllerServices.cpp       what the behaviours ask of the controller
//   BaseControllerReservedParams.cpp slot 0's reserved and well-known parameters
//   BaseControllerPresets.cpp        default presets
//   BaseControllerPresetLoads.cpp    preset loads and the preset manager's creation
//   BaseControllerPresetHooks.cpp    what edits and the host path ask of the preset manager
//   BaseControllerPresetManagerListener.cpp  the hardware display's preset reactions
//   BaseControllerPresetBrowser.cpp  the hardware controllers' preset-browser bridge
//   BaseControllerEngineRebind.cpp   a loaded preset reaching the engines
//   BaseControllerEngineValues.cpp   engine values back to the controller
//   BaseControllerSlots.cpp          slot re-notification and exchange
//   BaseControllerSwap.cpp           engine swap and slot transitions
//   BaseControllerPartLoading.cpp    part instruments: parameter files, tables, engines
//   BaseControllerEncoders.cpp       relative encoder input
//   BaseControllerPreferences.cpp    preference-backed parameters
//   BaseControllerMessageListener.cpp  messages posted to the JUCE message thread
//   StandaloneHostMessages.cpp       the standalone application's messages and listener
class BaseController : public BaseControllerInitFirst,
                       public SingleComponentEffect,
                       public Steinberg::Vst::IMidiMapping,
                       public DuveZezorizIdo::StandaloneHostNotifier,
                       public DuveZezorizIdo::IStandaloneHostListener,
                       public IMidiAssignmentManager,
                       public IBaseController,
                       public IUndoParamTarget,
                       public nks::INKS1Plugin,
                       public nks::INKSMetadataPlugin,
                       public nks::INKSVst2HostLink
{
public:
    static constexpr uint32_t ProductInstrumentIndex = 91;
    static constexpr int kSlotCount = 3;

    // ---- Construction and destruction (BaseControllerLifecycle.cpp) ----
    // Builds the members, configures logging for the first instance and finds
    // the product files from the module's own file name. Throws on failure.
    BaseController();
    ~BaseController() override;

    // ---- FUnknown ----
    OBJ_METHODS(BaseController, SingleComponentEffect)
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    REFCOUNT_METHODS(SingleComponentEffect)

    // ---- IPluginBase (BaseControllerLifecycle.cpp) ----
    // Never throw; kResultFalse on failure. Both run on the message thread
    // (the calling thread waits), as does the destruction: they build and
    // tear down what its timers and messages use.
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // ---- IComponent (BaseControllerProcessing.cpp) ----
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;

    // ---- IComponent and IEditController state (BaseControllerState.cpp) ----
    // The state is the current preset as one text archive. setState reads it
    // on the calling thread and applies it on the message thread before it
    // returns (the calling thread waits, bounded as initialize; without the
    // module's own message thread a call from another thread is queued
    // there); getState builds it on the message thread, after the restores
    // queued there (the calling thread waits). Never throw. kResultFalse for a
    // state that does not parse or was refused (the current sound stays);
    // kResultOk for a null or empty stream.
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    // Reads a VST2 bank, an archive, or an archive behind other bytes into
    // destination, which changes only on kResultOk. kInvalidArgument for a
    // null or empty stream, kResultFalse for anything else that is not a whole
    // state. Never throws.
    Steinberg::tresult readState(Steinberg::IBStream* stream, DuveZezorizIdo::PresetData& destination);
    // Makes the preset current through the preset manager, consuming the
    // reserved browser and modified entries. False without a preset manager or
    // when the load failed. Calling thread (message thread for host states).
    bool setStateFromPresetData(DuveZezorizIdo::PresetData& preset, bool fromHostState);
    void AddReservedStateEntries(DuveZezorizIdo::PresetData& state);
    bool WriteStateToStream(Steinberg::IBStream* stream, const DuveZezorizIdo::PresetData& state);
    // Before a restore's load: the loading flags are cleared and every
    // request the loader holds is discarded, so that the restore is neither
    // skipped nor replaced by a load asked for before it.
    void ResetPresetLoaderForRestore();
    bool IsHostStateReceived() const { return mHostStateReceived; }
    // A copy of the last host state read (empty before the first). Any thread.
    DuveZezorizIdo::PresetData GetHostState() const;
    // Whether the last ApplyStoredState made the host state current.
    bool WasStoredStateApplied() const { return mLastStoredStateApplied; }

    // ---- The host's copy of the values (BaseControllerStateHostValues.cpp) ----
    // Any thread: values changed without the host's knowledge (a preset load,
    // a restore, a MIDI controller's move); the host is told with
    // restartComponent(kParamValuesChanged) on the message thread, coalesced,
    // at most once per kHostValuesInterval, never while the host's thread
    // waits for setState (then after), and once the host has given its
    // component handler. No gesture: the host re-reads, records nothing.
    void TellHostValuesChanged();
    // Message thread: the handler of the posted message and of the timer.
    void SendPendingHostValues();
    // The host's thread, at the end of getState, setState and
    // setComponentState: a host lists its parameters between
    // setComponentHandler and its next call, and a restart from the message
    // thread meanwhile would race that listing (the values it owes would be
    // lost, the host's tables written from two threads). So the first of
    // these calls sends the restart owed (the initial preset's) before it
    // returns, on the host's thread; from then on the message thread sends
    // them again. A restore (setState) always tells the host of its values
    // so, before it returns: a host reads them back on its own thread right
    // after, and a restart from the message thread would race that reading.
    void SendHostValuesOnHostSync(bool restore);
    // The host's thread, in setupProcessing and setActive: a host that set up
    // the instance has its parameters; a restart owed goes out from the
    // message thread.
    void EndHostParamListing();
    // Whether a restart of the values waits to be sent. Any thread.
    bool IsHostValuesRestartPending() const { return mHostValuesPending.load(); }
    static constexpr std::chrono::milliseconds kHostValuesInterval{50};
    // The handler is exchanged on the message thread, which calls it.
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;

    // ---- Default presets (BaseControllerPresets.cpp) ----
    // Loads the default preset of the kind ("" or a channel layout) into
    // mDefaultPreset; false (mDefaultPreset emptied) when none was loaded,
    // a featured item without its path counting as none (logged).
    bool InitDefaultPreset(const std::string& kind);
    // The mono/stereo default-preset message: the layout as a float (1.0
    // mono, 0.5 mono to stereo, 0.0 stereo in Reaper). Message thread.
    void LoadMonoStereoDefaultPreset(const ParamValue& value);
    const DuveZezorizIdo::PresetData& GetDefaultPreset() const;
    // The converter every preset passes before it is used; the base one
    // changes nothing (one for the process).
    virtual VersionnedPresetConverter& GetPresetConverter();
    // Converts the preset for a slot (0 main, 1 or 2 a part) holding the
    // instrument; true when the converter changed it.
    bool ConvertPresetForSlot(DuveZezorizIdo::PresetData& preset, uint32_t slot, uint32_t instrumentId);
    // Lays the factory bank shipped in the resources folder into the preset
    // root, where the default preset is looked up (initialize).
    void InstallShippedFactoryPresets();

    // ---- Preset transfer to hardware (Hardware/PresetHardwareTransfer.cpp; message thread) ----
    void PrepareToSendToHardware(DuveZezorizIdo::PresetData& preset, std::vector<SampleFileTransfer>& files,
                                 bool needsConversion) override;
    // The sample-export description of an instrument number from the slots'
    // samples managers or its actions file (FindSampleExportDescription);
    // true when out was filled.
    bool GetSampleExportDescription(int32_t instrumentNumber, SampleExportDescription& out);

    // ---- IAudioProcessor (BaseControllerProcessing.cpp) ----
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // ---- IEditController (BaseControllerAccessors.cpp; createView in BaseControllerGui.cpp) ----
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API setKnobMode(Steinberg::Vst::KnobMode mode) override;
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;
    // Values from the host (BaseControllerHostParams.cpp): automation, generic
    // editors and, through the MIDI CC helper parameters, MIDI controllers.
    // Host's edit-controller thread; never throws.
    // A MIDI controller (0..127, 128 channel pressure, 129 pitch bend) arrives
    // as VST3 hosts deliver it, and every other entry (VST2, AAX) delivers it
    // the same way: its parameter from getMidiControllerAssignment (bus 0),
    // that parameter's value in the block's input parameter changes for the
    // engine, and setParamNormalized with the value for the stored value,
    // learn, takeover and RPN/NRPN.
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;
    // The host's parameters: slot 0's VST parameters of the current set
    // (ParameterRegistry::HostParamAt), answered as the SDK's controller
    // answers from its container (any host thread, no allocation).
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 index, Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue normalized,
                                                        Steinberg::Vst::String128 text) override;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* text,
                                                        Steinberg::Vst::ParamValue& normalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue normalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue plain) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
    // The host's parameter of the identifier, or null.
    VstParam* GetHostParameter(Steinberg::Vst::ParamID id) const;
    // setParamNormalized's work, on the message thread.
    Steinberg::tresult ApplyHostValue(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);

    // ---- IUnitInfo (BaseControllerUnits.cpp) ----
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;
    Steinberg::tresult PLUGIN_API setUnitProgramData(Steinberg::int32 listOrUnitId, Steinberg::int32 programIndex,
                                                     Steinberg::IBStream* data) override;

    // ---- IMidiMapping (BaseControllerMidi.cpp) ----
    // Host thread; reads the settings and the descriptor tables without a lock.
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;

    // ---- IMidiAssignmentManager (BaseControllerMidi.cpp) ----
    bool IsAfterTouchController(int controller) const override { return controller == 128; }
    bool IsPitchBendController(int controller) const override { return controller == 129; }
    bool CheckAssignmentTableSize(int channels, int controllers) const override
    {
        return channels == 16 && controllers == 130;
    }
    bool IsMidiLearnActive() const override { return mMidiLearnActive.load(); }
    void SetMidiLearnActive(bool active) override;
    int32_t GetParamSelectedForLearn() const override;
    void SetParamSelectedForLearn(int32_t paramId, bool side) override;
    int32_t GetMidiLearnParamId() const override;
    // Throws std::out_of_range when the instrument has no such parameter.
    int32_t GetAssignmentChangedParamId() const override;
    std::string GetParamName(int32_t paramId) const override;
    // MidiConfigManager operations with the controller's side effects.
    void RemoveMidiConfig(const MidiConfigId& id) override;
    void SetIsRelative(bool isRelative, int controller, int channel, bool side) override;
    void SetMinMax(float min, float max, int controller, int channel, bool side) override;
    bool SetEditable(bool editable, int controller, int channel, bool side) override;
    bool SetMIDICCAssigned(int32_t paramId, int controller, int channel, bool side) override;
    // Learns or unlearns, publishes the change as a MidiAssignmentRecord and,
    // with notifyHost, asks the host to read the controller mapping again.
    bool SetMIDICCAssigned(int32_t paramId, int controller, int channel, bool side, bool notifyHost) override;
    void NotifyMidiConfigChanged() override;
    void NotifyAssignmentChanged(int32_t paramId, int controller, int channel, float min, float max,
                                 bool side) override;
    // The click of a parameter control while MIDI learn may run (message
    // thread): with switchLearn, learn is switched on (off with unassign);
    // while learn is on, the parameter is selected for learning, or with
    // unassign its user-table controllers are removed. Clicking "MIDI Assign"
    // while learning clears the selection. Internal parameters are refused.
    void SetLastSelectedParameterId(uint32_t id, bool unassign, bool switchLearn);
    void ClearLastSelectedParameterId() { SetParamSelectedForLearn(-1, false); }
    // MIDI learn from incoming controllers and RPN, and program changes.
    virtual int32_t GetParamAssignedToController(int controller, int channel, bool side) const;
    virtual bool IsLearnableController(int /*controller*/, int /*channel*/) const { return true; }
    virtual void OnMidiControllerForLearn(int controller, int channel);
    virtual bool ConvertRpnMessage(int32_t& paramId, ParamValue& value, const RpnMessage& message);
    // True when the change was a program change and selected a preset.
    bool HandleProgramChangeParam(int32_t paramId, float value, int32_t channelFilter);
    // The preset selected by program number (0..127): nothing without a
    // preset manager; the preset browser's index when the browser controller
    // exists, else the preset of that position in the current bank, loaded on
    // the message thread (posted there from any other thread).
    virtual void SelectPresetByProgramChange(int32_t program);
    // The browser controller's selection by index; throws std::runtime_error
    // in the base, which has no preset browser controller.
    virtual void SelectBrowserPresetByIndex(int32_t index);
    // Loads the program-th preset of the current preset's bank in the preset
    // database's order (message thread, synchronously); false when the
    // database is missing, the bank has no such preset or the load failed.
    bool LoadBankPresetByProgram(int32_t program);
    // Names of the current factory bank's presets ("Factory" while the current
    // preset is not a factory one) in the database's order: what a host
    // without program lists shows as programs (empty without database).
    std::vector<std::string> GetFactoryProgramNames() const;
    // The current preset's bank in the preset database's order, with the
    // current preset's place in it (message thread; empty without database).
    DuveZezorizIdo::BankPresets GetCurrentBankPresets() const;
    // The host re-reads the controller mapping (kMidiCCAssignmentChanged), except
    // in plain VST3 hosts of family 1, which withhold it.
    void RequestMidiMappingRestart();
    // Writes the record into "ParamIdMidiAssignmentChanged" of slot 0 (nothing
    // when the instrument lacks it).
    virtual void PublishAssignmentRecord(const MidiAssignmentRecord& record);

    // ---- Primary table: operations declared by the controller ----
    // Host identification (BaseControllerHost.cpp); exact, case-sensitive.
    virtual bool IsAAXHost() const;
    bool IsVST3AUWrapper() const;
    bool IsVST2Wrapper() const;
    bool IsStandaloneHost() const;
    bool IsPlainVST3Host() const;
    bool IsAbletonLiveHost() const;
    // Hooks of the primary table, base behaviours.
    virtual void OnInitializeEnd() {}
    // Preset browser (BaseControllerHost.cpp).
    // Replaces the preset manager's browser controller with one over the
    // opened database (none when the path is empty or the file does not open).
    virtual void CreatePresetBrowserController(const std::string& databasePath,
                                               const std::vector<std::string>& instrumentNames);
    // Waits for the browser's catalogue worker (BaseControllerHost.cpp).
    void StopPresetCataloguePopulation();
    // Units and program lists (BaseControllerUnits.cpp).
    virtual void ClearUnitsAndProgramLists();
    // Preset-manager listener reaction (BaseControllerAccessors.cpp).
    virtual void RefreshHardwarePresetState();
    // An effect product passes its input when it cannot render; not this instrument.
    virtual bool IsEffectProduct() const { return false; }
    // Factories of the objects initialize creates; each replaces and destroys
    // the previous one.
    virtual void CreateOutputMidiManager();
    virtual void CreateOutputHWManager();
    // The product's behaviour for an actions-XML element the library does not
    // know (BaseControllerActions.cpp): none in the base.
    virtual std::shared_ptr<IParamAction> CreateProductAction(uint32_t slot, const xml_tools::Node* element,
                                                              ActionsContext& context, const ParamNameResolver& resolver);
    // The output manager's link to this controller (BaseControllerMidi.cpp).
    static std::unique_ptr<IOutputMidiCore> MakeOutputMidiCore(BaseController& controller);
    // After the output manager made a controller current, and at terminate.
    void OnHardwareControllerChanged();
    // Initialisation: the MIDI configurations (factory, user, controllers) and
    // the hardware controllers of the controllers file (BaseControllerMidi.cpp).
    void InitMidiConfigurations();
    // The hardware controllers of the controllers file and the parameters
    // their actions listen to (part of InitMidiConfigurations).
    void InitHardwareControllers(const ParamNameResolver& resolver);
    // A new text console on the local socket "Kestrolyn One.control", owned by
    // the caller. Message thread.
    virtual std::unique_ptr<RemoteController> CreateRemoteController();
    // Empties the console's completion names of a slot whose processor was
    // replaced; any thread (the preset loader's too).
    void ForgetConsoleParamNames(uint32_t slot);
    // Records a note the engine reports playing (value above 0) or released,
    // for the console; any thread, never blocks.
    void MarkConsoleNoteSounding(int note, bool sounding);
    // Engine slots and buses (BaseControllerProcessing.cpp); false on failure.
    virtual bool InitProcessing();
    // The engine hosting objects for the given processors, their libraries
    // searched first in libraryFolder (empty: the module's folder); the rest
    // of InitProcessing after the buses.
    bool CreateEngineHosting(std::vector<EngineProcessorDescription> descriptions, const std::string& libraryFolder);

    // ---- Preset loads (BaseControllerPresetLoads.cpp) ----
    // Creates the preset manager (initialize) and makes the parameter registry
    // address the alternate table set on the preset loader's worker.
    void CreatePresetManager();
    PresetManager* GetPresetManager() const { return mPresetManager.get(); }
    // 1 while the calling thread is the preset loader's worker loading
    // asynchronously (the alternate table set), else 0.
    int32_t GetActiveSlotTable() const;
    // Builds the slot's parameter objects for the instrument in the table set
    // the calling thread addresses and records the instrument there (allocates).
    void CreateVstParametersForSlot(uint32_t slot, uint32_t instrumentId);
    // Loaded values to the slot's engine through the process data manager's
    // preset ring (loader's lock held), leaving out parameters the engine does
    // not have (EngineHasParam); false when some did not fit.
    bool PushPresetValuesToEngine(uint32_t slot, const std::vector<std::pair<uint32_t, float>>& values);
    bool IsRestoringState() const { return mRestoringState; }
    ParameterNotifier* GetParameterNotifier() const { return mParameterNotifier.get(); }
    ProcessDataManager* GetProcessDataManager() const { return mProcessDataManager.get(); }
    const SlotRecord& GetSlotRecord(uint32_t slot, bool alternate) const
    {
        return alternate ? mAltSlotRecords[slot] : mSlotRecords[slot];
    }
    SlotRecord& GetMutableSlotRecord(uint32_t slot, bool alternate)
    {
        return alternate ? mAltSlotRecords[slot] : mSlotRecords[slot];
    }

    // ---- Actions XML (BaseControllerActions.cpp) ----
    // Loads the actions file of slot 0 (mActionsXML) or of a part slot
    // ("<instrument name>_actions.xml" in the resource folders, after the
    // slot's lists are emptied) into the slot's record; services: the
    // controller's parameter side the behaviours use. A missing file loads
    // nothing; a failure is logged ("description") and thrown again.
    void LoadActionsXML(uint32_t slot, const std::string& instrumentName, IBaseController& services);
    // ---- IParamManager (BaseControllerEdits.cpp) ----
    // The source is an EditSource (ToInt) or a registration number.
    // Off the message thread the edit is validated, posted and answered true.
    bool PerformEdit(int32_t source, uint32_t id, const ::ParamValue& value) override;
    void BeginEdit(int32_t source, uint32_t id) override;
    void EndEdit(int32_t source, uint32_t id) override;
    void NotifyEditBegin(uint32_t id, void* userData) override
    {
        if (mEditObserver)
            mEditObserver->OnEditBegin(id, userData);
    }
    void NotifyEditEnd(uint32_t id, void* userData) override
    {
        if (mEditObserver)
            mEditObserver->OnEditEnd(id, userData);
    }
    void NotifyEditChange(uint32_t id, void* userData) override
    {
        if (mEditObserver)
            mEditObserver->OnEditChange(id, userData);
    }
    // The editor's edit notifications go to observer (not owned; null for none).
    void SetEditObserver(IParamEditObserver* observer) { mEditObserver = observer; }
    std::optional<std::string> GetParamData(uint32_t id) override;
    ParamInterface& RegisterParamListener(uint32_t id, IParamListener* listener) override;
    const ParamDescriptor& GetParamDescriptor(uint32_t id) override;
    int32_t TakeOriginToken() override;
    int32_t RegisterController(uint32_t id, IParamListener* listener) override;
    void UnregisterController(uint32_t id, IParamListener* listener) override;
    bool HasPresetManager() const override { return mPresetManager != nullptr; }
    // The browser controller's additional content folder as UTF-8 (empty when
    // none is set, or not valid UTF-16); absent until the browser controller exists.
    std::optional<std::string> GetPresetBrowserContentFolder() const override;
    std::string GetInstrumentName(uint32_t instrumentId, bool withEdition) const override;
    // ---- IUndoParamTarget (BaseControllerEdits.cpp; BeginEdit, PerformEdit,
    // EndEdit and GetParamDescriptor as above) ----
    ParamInterface* FindParamInterface(uint32_t id) override;
    void MarkCurrentPresetModified() override;

    // ---- Edits (BaseControllerEdits.cpp) ----
    // As PerformEdit; true without work when the parameter already holds an equal value.
    bool PerformEditIfChanged(int32_t source, uint32_t id, const ::ParamValue& value);
    // The worker behind PerformEdit, on the message thread.
    bool performEdit(int32_t source, uint32_t id, const ::ParamValue& value, BaseParameter* parameter, uint32_t slot);
    using SingleComponentEffect::performEdit;
    // The descriptor of an id: slots 0..2 from their instrument, others the fallback.
    const ParamDescriptor& GetDescriptorForParam(uint32_t id) const;
    // The id under which a gesture on id is shown to the host.
    uint32_t GetHostGestureId(const ParamDescriptor& descriptor, uint32_t id);
    virtual void SendParamToProcessor(uint32_t id, const ::ParamValue& value);
    // Kind 3 re-notifies all slots; other kinds reach the message listener's handler.
    virtual void PostControllerMessage(int32_t kind, int32_t argument, float value);
    void PostRenotifyAllSlots(int32_t notificationType);
    // The parameter object of an id in the table set the calling thread uses; null when none.
    BaseParameter* GetParamObject(uint32_t id);
    // -1.0 for an unknown or non-float parameter.
    float GetParamValue(uint32_t id);
    uint32_t GetParamIdUnderGesture() const { return static_cast<uint32_t>(mParamIdUnderGesture); }
    uint32_t GetParamIdAutomation() const { return static_cast<uint32_t>(mParamIdAutomation); }

    // Operations of neighbouring subsystems as edits call them. The base
    // answers from what the controller holds; the subsystems' own issues
    // override or extend them.
    // The instance writes its own values (start-up, a mapping refresh, the
    // editor's build): no edit is recorded, nor changes what recording keeps.
    bool IsUndoRecordingSuspended() const;
    // Recording is on: the switch, an undo system neither applying a step
    // nor disabled, no state being restored, and not suspended.
    bool IsRecordingUndo() const;
    // Whether an edit of id from origin becomes a step: recording is on, the
    // value is the sound's (kept in presets or a sample's path, not
    // excluded), and the origin is the musician's: a MIDI controller (5), a
    // mapping edit (9), an own gesture (10), an editor or behaviour gesture
    // (11 on, unless "historyignorefromUI") or an engine report (3, unless
    // "historyignorefromprocessor"). The host, the silent sets, positions,
    // the mapping manager's writes and the controller's logic (2) make none:
    // a caller of origin 2 that acts for the musician forces its step.
    virtual bool ShouldRecordUndo(int32_t origin, uint32_t id);
    // Every edit but the silent sets reaches it before its value is stored,
    // the mapping manager's writes included (never forced); it does nothing
    // while recording is switched off or suspended. Parameters
    // without a name are passed over. A host edit of a mapped source marks
    // its destination: the mapping manager's echo on it is no step. The value
    // before the edit is, for a preset parameter, the one undo remembered at
    // its last change or the last preset load, else the parameter's own; the
    // remembered value becomes the edit's whether it is recorded or not. An
    // edit of a part instrument's own parameter may name the step first or
    // be no step (NameUndoStep). forced records whatever the rule says (the
    // history drops it while it applies a step or is disabled). Message thread.
    virtual void RecordParameterEdit(int32_t source, uint32_t id, const ::ParamValue& value, bool forced);
    // The undo system's gesture set: opened by the first BeginEdit, closed by the last EndEdit.
    virtual void BeginUndoGesture(uint32_t id);
    virtual void EndUndoGesture(uint32_t id);
    virtual bool IsPresetManagerLoading() const;
    virtual void MarkPresetModified(uint32_t id, uint32_t slot, int32_t singleId);
    // The one way a key is played: the "KeyboardNote1" run's parameter (slot 0)
    // of the note gets velocity / 127 (0 releases) in one gesture of edit
    // source 2. A release (without force) of a key already up sends nothing.
    virtual void SetKeyboardNote(int32_t note, float value, bool forced);
    // The entry point SetKeyboardNote calls: presses the key with the velocity
    // (the parameter's value) or releases it, as above.
    void PlayKeyboardNote(int32_t key, bool pressed, bool force, float velocity = 100.0f / 127.0f);
    // The key colours the hardware-integration host shows, after a change of
    // paramId or for a refresh (-1) (BaseControllerKeyLights.cpp). The first
    // zone rule that the parameter concerns runs: the first playable note
    // (keys below it 17), a "NoteColor" key's own colour, the split (below
    // the "Split Point" key 1, from it 6; every key 16 with the split off or
    // without split parameters), the bass zone, the MIDI mode's zones.
    void UpdateKeyLights(int32_t paramId);
    // A keyboard-note parameter's change (the dispatcher's key step): the key's
    // state to the hardware-integration host, and for a value the engine
    // reported, the console's set of sounding notes.
    void SendKeyState(int key, bool pressed, int32_t origin);
    // A new editor's one-shot key-colour refresh, 500 ms after createView with
    // a host that takes vendor calls: the timer (replaced on each call) stops
    // itself and sends every key's colour. Message thread.
    void StartKeyColourTimer();
    bool IsKeyColourTimerRunning() const;
    virtual void TransferToSelectedParts(uint32_t id, float value);
    // The linked edits of an edit; none in this product.
    virtual std::vector<std::pair<uint32_t, float>> GetLinkedEdits(uint32_t id, float value);
    // Mapping manager: part-transfer flags (bit 0 main, 1 part 1, 2 part 2),
    // the reaction to an edit of a mapping parameter, the mapping id of a
    // parameter (-1), a named mapping target (-1) and the mapped destinations.
    virtual uint32_t GetPartTransferFlags() const;
    virtual void OnMappingParamEdited(int32_t source, uint32_t id, const ParamDescriptor& descriptor,
                                      const ::ParamValue& value);
    virtual int32_t FindMappingId(uint32_t id) const;
    virtual int32_t FindMappingTargetByName(const std::string& name, int32_t index, bool part) const;
    virtual std::vector<int32_t> GetMappingDestinationIds(uint32_t id) const;
    virtual bool IsMappingManagerRefreshing() const;
    // The MIDI assignments edits consult: the controller's own (BaseControllerMidi.cpp).
    virtual IMidiAssignmentManager* GetMidiAssignmentManager() const { return const_cast<BaseController*>(this); }
    // Preset browser: controller input, playlist and song selection by bank select.
    virtual void NotifyBrowserControllerInput();
    virtual void SelectPlaylistFromMidi(int32_t playlist);
    virtual void SelectSongFromMidi(int32_t song);
    virtual void LogPresetUsageEvent(const std::string& category, const std::string& event, int32_t revision);
    // Hardware display of a MIDI-controlled value.
    virtual void ShowControllerValueOnHardware(uint32_t id, float value, int32_t controller, bool knob, bool apply);
    // A MIDI controller moved a parameter: the parameter tooltip and the
    // hovered parameter of every built slot editor go. Posted to the message
    // thread when called off it.
    void ClearEditorHoveredParameters();
    // The controller-feedback text of the open editor: what a controller
    // keyboard shows of the parameter it moves, in the description line of
    // the main editor's message manager; an empty text takes it away again
    // (a description shown since is left). Message thread; nothing without
    // an open editor.
    void SetControllerFeedbackText(const std::string& text);

    // ---- Slot re-notification and exchange (BaseControllerSlots.cpp) ----
    // Notification types: 4 preset loaded, 2 full refresh for a new editor,
    // 1 refresh with "optimizeload" parameters only when changed.
    struct CompletionCallback
    {
        void (*function)(void*) = nullptr;
        void* userData = nullptr;
        bool present = false;
        void operator()() const
        {
            if (present && function)
                function(userData);
        }
    };
    virtual void MarkSlotAndRenotify(uint32_t slot, int32_t type, CompletionCallback callback);
    void RenotifySlots(uint32_t slot, int32_t type, CompletionCallback callback);
    void NotifySlotParams(uint32_t slot, int32_t type, CompletionCallback callback);
    // Mode 0 synchronous (current set loaded), otherwise the sets are exchanged.
    void SwapSlotTables(uint32_t slot, int32_t mode);
    void ExchangeSlotRecords(uint32_t slot);
    void CarryOverValues(uint32_t slot);
    virtual void OnSlotPresetLoaded(uint32_t slot);
    // After a preset was applied to the slot: the slot's preset locks (and, for
    // slot 0, those of the parts too) put their lockable values back. Runs on
    // the message thread; from another thread it is posted there, behind the
    // load's own edits.
    void RestorePresetLocks(uint32_t slot);
    // PresetManager::SetPresetLoading (false, slot): ends the load as the controller sees it.
    virtual void SetPresetLoadingFinished(uint32_t slot);
    // Mapping manager, process data manager and engine streams as the exchange uses them.
    virtual void ClearSlotMappings(uint32_t slot);
    virtual void SwapSlotMappings(uint32_t slot);
    virtual void DiscardSlotQueues(uint32_t slot, bool noTransition);
    virtual void BindSlotEngineStreams(uint32_t slot);
    virtual void OnPartSlotExchanged(uint32_t slot) { (void)slot; }
    virtual void ReleaseSlotBehaviours(uint32_t slot);

    // ---- Relative encoder input (BaseControllerEncoders.cpp) ----
    struct EncoderSteps
    {
        int32_t steps = 0;
        float fraction = 0.0f;
    };
    EncoderSteps GetBrowseEncoderSteps(uint32_t id, float value);
    virtual EncoderSteps ScaleEncoderSteps(int32_t rawSteps);
    void ApplyRelativeStep(uint32_t id, EncoderSteps steps);
    // 0.5 or more counts as a press.
    float FilterValidateButton(uint32_t id, float value);

    // ---- Preset-browser bridge (BaseControllerPresetBrowser.cpp) ----
    // Message thread. Each operation that needs the preset browser controller
    // and finds none throws std::runtime_error.
    // The browser toggles its current preset's liked state (not while it is
    // busy, unless it is choosing a part); the controller's display shows the
    // new state, or, where it cannot, the browser is told the preset's
    // identity changed. From a long press: timer 1 stops and the press is
    // marked handled.
    void ToggleCurrentPresetLiked(bool fromLongPress);
    // The browser's hardware line, when it has a text, announced and shown
    // on the controller's display.
    void RefreshHardwareBrowserLine();
    // The browser view's "Notification" signal, while the view exists and is
    // not on screen (hidden, or on a minimised window).
    void SignalBrowserViewIfHidden();
    // Selects the "MIDI Controller" item of the name (sizes like " 49 " and
    // letter case ignored) and tells the browser the name as given.
    void SetMidiControllerName(const std::string& name);
    // Mode 0 or 1 unlocks "MIDI Controller Lock", 2 locks it; the browser hears every mode.
    void SetMidiControllerLock(int32_t mode);
    void CycleMapControllerTab();
    bool IsLongPressHandled() const { return mLongPressHandled; }
    // The preset manager's browser controller and the parts of it the bridge uses.
    virtual bool HasPresetBrowserController() const;
    // Throws std::runtime_error without one.
    DuveZezorizIdo::PresetBrowserController& RequireBrowser() const;
    virtual void SetBrowserMidiControllerName(const std::string& name);
    virtual void SetBrowserMidiControllerLock(int32_t mode);
    // The browser toggles its current preset's liked state; true when it is now liked.
    virtual bool ToggleBrowserPresetLiked(bool fromLongPress);
    // False while the browser is busy, unless it is choosing a part.
    virtual bool CanBrowserToggleLiked() const;
    // The browser's preset at the relative position (0 its current preset).
    virtual DuveZezorizIdo::PresetDataId GetBrowserPresetIdAt(int32_t position);
    virtual void NotifyBrowserPresetIdChanged(const DuveZezorizIdo::PresetDataId& identity);
    // Mapping tabs: the mapping manager's current tab (0..2) and its switch.
    virtual int32_t GetCurrentMappingTab() const;
    virtual void SwitchMappingTab(int32_t from, int32_t to);
    // The preset manager's part state: first part entry set but unmarked, and a two-part multi preset.
    virtual bool IsFirstPartEntryUnmarked() const { return false; }
    virtual bool IsTwoPartMultiPreset() const;

    // ---- Part, octave and transpose commands (BaseControllerPartCommands.cpp) ----
    // Message thread (controller input and the message listener's timers).
    // The parts 1 and 2 of a multi preset as the controller keyboards steer
    // them: part tabs, octave and transpose buttons, the tab button and the
    // compact model's part pages. Every write is an edit of origin 2
    // (EditSource::Controller); a reserved parameter, output manager or MIDI
    // output manager that is missing makes the step that needs it do nothing.
    // Part 1 or 2: "Slot<n>_Transpose" (transpose) or "Slot<n>_TransposeOctave"
    // stepped as ApplyRelativeStep steps (at least one item), its new item
    // shown on the controller and announced "Transpose Part <n> <item>" or
    // "Octave Part <n> <item>".
    void StepPartOffset(int32_t part, int32_t steps, bool transpose);
    // "Slot<n>_MidiChannel" of part 1 or 2 by steps items (clamped), shown on
    // the controller; any other part does nothing.
    void StepPartMidiChannel(uint32_t part, int32_t steps);
    // The key-range edge the output manager edits (0 "Slot1_LowNote",
    // 1 "Slot1_HighNote", 2 "Slot2_LowNote", 3 "Slot2_HighNote") by steps
    // items, then the range shown again; nothing without an output manager.
    void StepPartRangeEdge(int32_t steps);
    // The edit path's call for an edited parameter while a part tab is held
    // and "Live" is not: each held part's "SlotTransfer<n>_<name>" of the main
    // slot flips once per hold; the new state ("On" for value 1.0, else
    // "Off") is shown and announced.
    void TogglePartTransfer(uint32_t paramId, float value);
    // A text on the controller's display, remembered for its redisplay.
    virtual void ShowHardwareText(const std::string& text);
    // The dispatcher's rows for the controller's buttons; the caller lets
    // only origin 5 through. "Oct Minus" / "Oct Plus" (transpose false) and
    // "TransposeMinus" / "TransposePlus" (true) with steps -1 or +1: a press
    // (value above 0) steps each addressed part, part 1 first.
    void OnPartOffsetButton(int32_t steps, bool transpose, float value);
    // A tab of the "ControllerTabSelect1" block (paramId is the tab's own
    // parameter): pressed or released. The caller makes the preset database
    // ready first. Throws std::runtime_error when the preset manager has no
    // browser controller.
    void OnControllerTabSelect(uint32_t paramId, float value);
    // "MapControllerTab": a press (above 0.5) starts the long-press timer; a
    // release stops it and cycles the tab, or ends the long press (clearing
    // mLongPressHandled).
    void OnMapControllerTab(float value);
    // The message listener's long-press timer of "MapControllerTab" (it
    // repeats while the button is down), once per press (mLongPressHandled):
    // on the compact controller with a two-part preset the split-point
    // setting, otherwise the next mapping tab.
    void OnTabLongPress();
    // The browser's "Live", "Part 1" and "Part 2" tab flags (tab 0..2).
    bool IsBrowserTabPressed(int32_t tab) const;
    // Speaks the text while announcements are switched on.
    virtual void Announce(std::string_view text);
    // A usage event of category "HW" (revision 1) with its JSON content.
    virtual void LogHardwareUsageEvent(const std::string& event, const std::string& jsonContent = "{}");

private:
    // Writes the item index of value + steps (clamped) of a list parameter.
    void StepParameterByItem(uint32_t id, int32_t steps);
    // Whether the Pendrel mk3's part shortcut addresses the part (0 part 1, 1 part 2).
    bool IsPartShortcutOn(int32_t offsetPart) const;
    std::array<bool, 3> mBrowserTabPressed{};
    // Transfer parameters flipped during the current part-tab hold.
    std::vector<uint32_t> mToggledTransfers;

public:

    // ---- IBaseController (BaseControllerLifecycle.cpp) ----
    // Fills the path members from the module's file name.
    void SetResourcesFolder(const std::string& moduleName);
    bool IsInitialStateApplied() const { return mInitialStateApplied; }

    // ---- Parameter accessors (BaseControllerAccessors.cpp) ----
    // Ids resolve in the table set the calling thread addresses.
    // IParamManager: the stored float changes silently (SetValue, notify mode 0).
    void SetParamValueDirect(uint32_t id, float value) override;
    // The parameter object's label; the descriptor, which the process's
    // instances share, keeps the description's.
    void SetParamLabel(uint32_t id, const std::string& label) override;
    // True while a slot record is busy, a preset loads or a host state is applied.
    bool IsAnyLoadInProgress() const;
    // IParametersModifier's readers, as the engine bridge forwards them.
    float GetParamFloat(uint32_t id, bool& restoredFromPrefs);
    void GetParamBytes(uint32_t id, size_t& size, const uint8_t*& bytes, bool& restoredFromPrefs);
    void GetParamBytesNoMark(uint32_t id, size_t& size, const uint8_t*& bytes);
    // An internal parameter's value bytes as GetParamBytes gives them; empty
    // when there is no such internal parameter. Valid until the value changes.
    std::string_view GetParamDataView(uint32_t id);
    // IBaseController: descriptor flags by parameter name.
    bool HasParam(const std::string& name, uint32_t instrumentId) override;
    bool TestParamFlag10(const std::string& name, float& defaultValue, uint32_t instrumentId) override;
    bool TestParamFlag0(const std::string& name, float& defaultValue, uint32_t instrumentId) override;
    bool TestParamFlag1(const std::string& name, float& defaultValue, uint32_t instrumentId) override;
    bool TestParamFlag8(const std::string& name, uint32_t instrumentId) override;
    // The flag of the named parameter's descriptor in the instrument's
    // description, its float default written to defaultValue; false, nothing
    // written, when the name does not resolve.
    bool TestDescriptorFlag(ParamFlag flag, const std::string& name, float& defaultValue, uint32_t instrumentId);

    // ---- IParametersModifier data ----
    bool IsInitialized() const { return mInitialized; }
    bool IsTerminating() const { return mTerminating.load(); }
    bool IsSlotGuiVisible(int slot) const;
    uint32_t GetSlotInstrumentId(int slot) const;

    // ---- StandaloneHostNotifier (StandaloneHostMessages.cpp) ----
    // Any thread; the notifier's state is only touched on the message thread.
    // Attaching (or attaching null) announces the standalone MIDI settings,
    // the kept message-16 numbers and the sample-rate range.
    void AttachListener(DuveZezorizIdo::IStandaloneHostReceiver* listener) override;
    void DetachListener() override;
    // ---- IStandaloneHostListener (StandaloneHostMessages.cpp) ----
    // Any thread; handled on the message thread before it returns. Types 0
    // and 1 take a zero-terminated port name within size, type 3 five bytes;
    // shorter or null payloads are refused and logged. Other types are ignored.
    void OnStandaloneHostMessage(int32_t type, const char* payload, uint64_t size) override;
    static constexpr int kStandaloneInputPortOpened = 0;
    static constexpr int kStandaloneInputPortClosed = 1;
    static constexpr int kStandaloneRequestConsole = 2;
    static constexpr int kStandaloneTempo = 3;
    static constexpr int kStandaloneFocusFirstStartPopup = 4;

    // ---- Lifecycle steps (BaseControllerLifecycle.cpp, BaseControllerHost.cpp) ----
    // Preset database and browser from the GUI description; the indices of the
    // listed instruments go to instrumentsOut. Throws for unknown names.
    bool InitPresetDatabase(std::vector<uint32_t>& instrumentsOut);
    void CreateUnitsAndProgramLists();
    // ---- Parameter sections and groups for hosts (BaseControllerUnits.cpp) ----
    // A slot's parameters shown to hosts, by section (default "Master") and
    // group (default "Main"), each entry with its index in the slot and its
    // name cleaned of the section's and group's words. Sections and groups in
    // order of first appearance, except "Master" first among the sections
    // and "Main" first among a section's groups.
    struct ParameterTreeEntry
    {
        int32_t index = 0;
        std::string name;
    };
    struct ParameterTreeGroup
    {
        std::string name;
        std::vector<ParameterTreeEntry> entries;
    };
    struct ParameterTreeSection
    {
        std::string name;
        std::vector<ParameterTreeGroup> groups;
    };
    using ParameterTree = std::vector<ParameterTreeSection>;
    // The descriptors by index in the slot (null: no parameter there). Left
    // out: MIDI CC helpers and parameters neither automatable nor read-only.
    static ParameterTree BuildParameterTree(const std::vector<const ParamDescriptor*>& parameters);
    // Slot 0's host parameters.
    ParameterTree BuildParameterTree() const;
    // The name without the prefix and the white space after it, when it
    // starts with the prefix and what is left neither is empty nor starts
    // with a digit; otherwise unchanged.
    static void StripNamePrefix(std::string& name, const std::string& prefix);
    // The parameters the factory MIDI configuration "Fennick 3" puts on the
    // controller's eight knobs (channel 1), in knob order, with their short
    // names (else their names); an unassigned knob has no entry.
    struct KnobAssignment
    {
        uint32_t id = 0;
        std::string name;
    };
    std::vector<KnobAssignment> GetKnobAssignments() const;
    // Position of the first of the 16 program-change parameters of slot 0
    // among the host-visible parameters; -1 when there are none.
    int32_t GetProgramChangeParamBase() const;
    // The part slot's (1 or 2) "SlotActive" to 1.0 for a non-zero id, else 0.0 (edit source 2).
    void SetSlotActive(int slotNumber, uint32_t instrumentId);
    // The identifiers of the well-known "SlotActive" run of slot 0; empty
    // without the parameter.
    std::vector<int32_t> GetSlotActiveRun() const;
    void SendControllerQuit();

    // ---- Preference-backed parameters (BaseControllerPreferences.cpp) ----
    // Message thread or under the SlotLock; they allocate and touch the file system.
    // Gives every slot record its preferences; slot 0's follow the resources folder.
    void InitSlotPreferences(const std::string& resourcesFolder);
    // The slot's stored values into its "savedinpreffile" parameters (and, for
    // slot 0 before initialisation ends, into the engine). Always true.
    bool ApplyPrefFileParams(int slot);
    // One parameter, or every "savedinpreffile" parameter of the slot, into the
    // slot's preferences, then saves them: the save's result (true for an empty part slot).
    bool SavePrefFileParams(int slot, std::optional<uint32_t> paramId = std::nullopt);
    // True and the text when the slot's preferences hold an editor text of that exact key.
    bool GetPrefString(const std::string& key, std::string& text, int slot) const;
    // The controller's MPE settings from slot 0's MPE parameters; true when one changed.
    bool UpdateMpeSettingFromParam(uint32_t id);
    // Slot 0's engine before processing runs (BaseControllerProcessing.cpp): the
    // value straight into the engine's parameter store; false when unbound.
    bool SetEngineValueBeforeProcessing(uint32_t id, const ParamValue& value);
    // Host thread, at activation: the MIDI CC helpers' values as the host reads
    // them, for the processor to tell them from controller data in the first block.
    void KeepHelperValuesForFirstBlock();

    // ---- Accessors (BaseControllerAccessors.cpp) ----
    const std::string& GetHostName() const { return mHostName; }
    int32_t GetHostFamily() const { return mHostFamily; }
    HostType GetDetectedHostType() const { return mHostType; }
    const std::string& GetParamXML() const { return mParamXML; }
    const std::string& GetActionsXML() const { return mActionsXML; }
    const std::string& GetControllersFile() const { return mControllersFile; }
    const std::string& GetGUIXML() const { return mGUIXML; }
    const std::string& GetAccessibilityStateFile() const { return mAccessibilityStateFile; }
    const std::string& GetContentVersionLabel() const { return mContentVersionLabel; }
    uint32_t GetProductInstrumentIndex() const { return mProductInstrumentIndex; }
    BaseControllerMessageListener* GetMessageListener() const { return mMessageListener.get(); }
    OutputMidiManager* GetOutputMidiManager() const { return mOutputMidiManager.get(); }
    OutputHWManager* GetOutputHWManager() const { return mOutputHWManager.get(); }
    RemoteController* GetRemoteController() const { return mRemoteController.get(); }
    PlugInsManager* GetPlugInsManager() const { return mPlugInsManager.get(); }
    Performance::IPerformanceManager* GetPerformanceManager() const { return mPerformanceManager.get(); }
    ParameterRegistry* GetParameterRegistry() const { return mParameterRegistry.get(); }

    // ---- Editor services (BaseControllerEditorServices.cpp) ----
    // Message thread. Writes of reserved parameters the instrument lacks are skipped.
    // A computer-keyboard note through SetKeyboardNote: on 100/127, off 0.0.
    void SendComputerKeyboardNote(int32_t note, bool on, bool force);
    // "Mono" to 1.0 when both are true, "MonoInput" and "MonoOutput" to each
    // (edit source 3); true when at least one parameter was written.
    bool SetMonoModes(bool monoInput, bool monoOutput);
    // A part slot's "SlotActive" (the run's entry slot - 1) to 1.0 or 0.0
    // (edit source 2), logged in "audio_engine".
    void SetSlotActive(int slotNumber, bool active);
    // "MIDI Controller" of slot 0 to 0.0 (edit source 2).
    void ClearMidiControllerParam();
    // A copy of the preset manager's current preset; empty without one.
    DuveZezorizIdo::PresetData GetCurrentPresetData() const;
    // The descriptor list of the main instrument; null when slot 0 is empty.
    const InstrumentParamDesc* GetMainInstrumentDescriptors() const;
    // The product's kind in the instrument table is 9 (an effect).
    bool IsEffect() const;
    // The accessibility-state file: "1" or "0" written and the process-wide
    // flag set; read back as (first line is exactly "1", file readable).
    void SaveAccessibilityState(bool enabled);
    std::pair<bool, bool> LoadAccessibilityState() const;
    // The parameter names of the slot's instrument (slots 0..2) as XML; an
    // empty path names "<desktop>/<instrument display name>_ParamNames.xml".
    // False for another slot, an empty slot or a file that cannot be written.
    bool DumpParamNames(const std::string& path, int slot);
    // Every internal parameter "Variations" of the main instrument takes the
    // value (0..1), applied with notification kind 2 and told to its listeners;
    // then, for a product with variations, the current preset's identity gets
    // the variation index trunc((variations - 1) x value) and is set again.
    void ApplyVariation(float value);
    // The mapping manager's macros, for the editor and the sound designer
    // (false without the manager). Any macro "Macro Edited" counts (its item
    // count) holds a destination; a macro's destination is an internal
    // parameter; the slot's macros (or the one macro) take their defaults
    // from the parts (GenerateMacros).
    bool IsAnyMacroEdited() const;
    bool QueryMacroTargets() const;
    bool ApplyMacroOperation(int slot, std::optional<int> macroIndex);
    // The slot's default macro mappings (or only the one macro's) again:
    // LoadCurrentSlot(2, false, false, false, slot, macro).
    bool LoadMacroMapping(int slot, std::optional<int> macroIndex);
    // The editor's "Automap": the current slot takes its default mappings and
    // macros, LoadCurrentSlot(2, true, true, false, 0, none).
    bool AutomapCurrentSlot();
    // The pages of the hardware-integration metadata as text, to
    // "<desktop>/<main instrument>_NKS2.txt", then as a menu at the mouse.
    virtual void DumpNksPages();
    // The dump into file and menu: "# PERFORMANCE", the performance
    // parameters, "# GROUPS" and each group's sections; items numbered from 1.
    // False when the file cannot be written (the menu is still filled).
    bool WriteNksPages(const std::string& file, juce::PopupMenu& menu) const;
    // A content loader filling the instrument's descriptor list; products
    // give their own loader kind.
    virtual std::shared_ptr<ContentLoader> CreateContentLoader(uint32_t instrumentId, bool processors,
                                                               std::vector<std::string> controllerNames);
    // The process data manager of InitProcessing, made right after the slot
    // manager; products give their own kind.
    virtual std::shared_ptr<ProcessDataManager> CreateProcessDataManager();

    // ---- Undo (BaseControllerLifecycle.cpp) ----
    // Replaces the undo system with a fresh one (construction).
    void CreateUndoSystem();
    UndoSystem& GetUndoSystem() const { return *mUndoSystem; }
    // Null before CreateUndoSystem.
    UndoSystem* GetUndoSystemPointer() const { return mUndoSystem.get(); }

    // ---- Undo recording (BaseControllerUndo.cpp; message thread) ----
    // The recording switch; off with clearHistory also clears the history.
    void SetUndoRecording(bool on, bool clearHistory);
    bool IsUndoRecording() const { return mUndoEnabled; }
    // PerformEdit whose edit is recorded whatever its origin's rule: the
    // behaviours whose controller-origin edits are the musician's.
    bool PerformRecordedEdit(int32_t origin, uint32_t id, const ::ParamValue& value) override;
    // A preset load as one step "Preset Load : <name>": the begin takes the
    // sound as it is and disables the history; the end records the sound
    // before and the preset loaded as one PresetUndoableChange. Nothing while
    // the history is applied, a state restored, before the content is ready
    // or with recording off. The begin throws std::runtime_error
    // (PresetUndoableChange::kNoBrowserError) without a preset browser
    // controller, before it changes anything.
    void BeginPresetChangeUndo(int32_t kind);
    void EndPresetChangeUndo();
    // The preset manager's loading state changed, on any thread: the two
    // above run on the message thread, in the order of the calls.
    void OnPresetLoadingChanged(bool loading);
    bool IsPresetChangeUndoOpen() const { return mPresetChangeOpen; }

private:
    // The begin with the sound and the current preset before the load taken
    // already on the loading thread (null: taken here).
    void OpenPresetChangeUndo(int32_t kind, std::shared_ptr<const DuveZezorizIdo::PresetData> before,
                              std::shared_ptr<const DuveZezorizIdo::PresetData> record);
    // True when the change is the mapping manager's echo of a host edit of a
    // mapped source, which it takes off the awaited echoes; a host edit of a
    // mapped source awaits the echo on the mapping's other parameter.
    bool TakeMappedEcho(int32_t origin, uint32_t id);
    // Names the step an edit of a part instrument's own parameter begins, or
    // tells that the edit is no step (false): a voice's conversion to
    // synthesis is one named transaction from its analyse trigger to its
    // wavetable path, the sequencer's generators name their step, and the
    // engine's report of a sequencer step is none while the history is idle
    // and no step name is fresh.
    bool NameUndoStep(int32_t origin, uint32_t id, const ::ParamValue& newValue);
    // The value undo remembers for the parameter (by name, in the reference
    // preset) becomes newValue; oldValue takes the one remembered before,
    // when there was one (true).
    bool ExchangeRememberedValue(uint32_t id, ::ParamValue& oldValue, const ::ParamValue& newValue);
    // The reference becomes a copy of the preset manager's current preset
    // when that was replaced since the reference was taken.
    void KeepUndoReference();

public:
    // Message-thread operations run by the message listener.
    void PerformEditFromMessage(int32_t source, int32_t id, const ParamValue& value);
    void PerformEditIfChangedFromMessage(int32_t source, int32_t id, const ParamValue& value);
    // An edit the preset loader's worker made during a load, which may be over
    // by now: the edit and what it sets off count as part of that load (the
    // controller reports a preset load meanwhile). With ifChanged as
    // PerformEditIfChanged, otherwise as PerformEdit.
    void PerformLoadEditFromMessage(int32_t source, int32_t id, const ParamValue& value, bool ifChanged);
    // Whether the caller is the preset loader's worker during a load: its
    // edits then wait for the message thread as part of the load.
    bool IsLoadersEdit() const;
    // The preset loader's lock (none without a loader), held by every edit
    // made on the message thread, the host's included: no load's steps run
    // while the edit reads and writes the same parameters. Reentrant.
    std::unique_lock<std::recursive_mutex> HoldPresetLoads() const;
    void ApplyStoredState();
    // A behaviour's change of a host parameter made while a host edit was
    // handled, told to the host in a gesture of its own with the current value.
    void SendDependentEditToHost(uint32_t id);
    // Whether the messages posted to the message thread are handled there: set
    // by programs that run JUCE's loop themselves; the module's own message
    // thread always handles them. Otherwise a dependent host edit is told to
    // the host at once, inside the host's call, rather than never. Any thread.
    void SetMessagesDispatched(bool dispatched) { mMessagesDispatched.store(dispatched); }
    // The handler of a restore that setState queued: applies the host state
    // when a restore is still queued (a getState may have applied it first)
    // and, when it was applied, tells the host that its values changed.
    void ApplyQueuedStoredState();
    // Message thread: the "MessagePopup" titled "Unsupported Sample Rate"
    // while the rate is unsupported; closed again once a rate is supported.
    void ShowUnsupportedSampleRatePopup();
    void CloseUnsupportedSampleRatePopup();
    // Audio thread: one non-empty block through the slot mixer, or silence.
    void ProcessBlockWithMixer(Steinberg::Vst::ProcessData& data);

    // ---- Engine values to the controller (BaseControllerEngineValues.cpp) ----
    // Host thread, processing inactive: each stream parameter of the slot's
    // instrument receives the 8-byte handle of its feedback stream (slot,
    // stream id), never an address. Throws CException for a stream id used twice.
    void BindEngineStreams(uint32_t instrumentId, uint32_t slot);
    void UnbindEngineStreams(uint32_t instrumentId, uint32_t slot);
    // terminate: slot 0, then every engine slot that holds an instrument.
    void UnbindAllEngineStreams();
    // The 8-byte value of a stream parameter bound to a block: its address (null: unbound).
    static ParamValue StreamBlockValue(const StreamDataBlock* block);
    // Message thread (the process data manager's timer): when the engines read
    // back fresh values, applies them to the parameters of the slots that
    // hold an instrument (editor-only ones while the slot's editor is shown).
    // Nothing while a preset loads; allocates.
    void DispatchEngineOutputValues();
    // One engine value of a slot's parameter (local index, bit 31 for an
    // internal one) as an edit from the engine: data always, a float (list
    // parameters scaled from the engine's itemCount steps) only when it differs.
    void ApplyEngineOutputValue(uint32_t slot, uint32_t localIndex, const ParamValue& value, uint32_t itemCount);
    // Any controller thread: the engine index this instance's binding gave
    // the parameter (full id); -1 unbound or without engine hosting.
    int32_t GetBoundEngineParamIndex(uint32_t id) const;
    // Controller threads, the slots' locks not held: binds the active engine
    // of every slot with an instrument (slot 0) or of the one part slot, sends
    // it the slot's values (state lists while a host state is restored, else
    // preset lists) with the callback around the push, and refills the slot's
    // value caches. True when every binding succeeded.
    bool PushSlotParametersToEngines(uint32_t slot, CompletionCallback callback);
    // The slot's parameter behaviours hear the current values of what they
    // watch (-1.0 for none, an unknown or a data parameter), flag 4. Off the
    // message thread a behaviour that watches parameters the load set hears
    // only those.
    void RefreshSlotValueListeners(uint32_t slot);
    // Whether the load being made sets the parameter: saved in presets, or in
    // the state being restored, and not ignored on load.
    bool IsSetByLoad(uint32_t id);
    // The ids in the order a refresh tells them: the ones a load sets first,
    // then the others, each run by id.
    std::vector<uint32_t> LoadedValuesFirst(std::vector<uint32_t> ids);
    // Hook after a slot's values were pushed to its engine; empty in this product.
    virtual void OnSlotParametersPushed(uint32_t slot) { (void)slot; }

    // ---- Engine swap and slot transitions (BaseControllerSwap.cpp) ----
    // Audio thread, around every mixer call; never block, never allocate.
    void HandleSwapRequests(SlotTransitionState& context, uint32_t kind);
    void HandleFadeRequests(SlotTransitionState& context);
    void AdvanceFades(SlotTransitionState& context, uint32_t numSamples);
    void InstallPreparedEngine(uint32_t slot, SlotTransitionState& context);
    // Loading thread: fade a slot out, waiting at most 100 ms.
    void FadeSlotAndWait(uint32_t slot);
    // Loading thread: install the prepared engines of the flagged slots
    // (tableSelector 1: the alternate records' swapNeeded flags), waiting at
    // most 500 ms for the audio thread. False when a request timed out; it is
    // then withdrawn, and the slot keeps its engine.
    bool SwapAllEngines(const std::array<int32_t, kSlotCount>& engineIds, int32_t tableSelector);
    bool SwapPartEngine(uint32_t slot, int32_t engineId, int32_t tableSelector);
    // Message or loading thread: retires the engines of faded slots.
    void FinishEngineSwap();
    void SetSlotsLocked(bool lock, uint32_t slot);
    // Runs work with the slot locked (the audio thread skips it meanwhile) and
    // unlocks it afterwards, also when work throws; work's result.
    template <typename Work>
    bool WithSlotsLocked(uint32_t slot, Work&& work)
    {
        SetSlotsLocked(true, slot);
        bool result = false;
        try
        {
            result = work();
        }
        catch (...)
        {
            SetSlotsLocked(false, slot);
            throw;
        }
        SetSlotsLocked(false, slot);
        return result;
    }
    // The block context shared with the mixer (audio thread; null before CreateEngineHosting).
    SlotTransitionState* GetBlockContext();
    // The swap of SwapAllEngines for the slots given.
    bool SwapFlaggedEngines(const std::array<int32_t, kSlotCount>& engineIds, const std::array<bool, kSlotCount>& flagged);
    // Hooks around a swap, empty in this product.
    virtual void OnBeforeEngineSwap(uint32_t slot) { (void)slot; }
    virtual void OnEngineInstalled(uint32_t slot) { (void)slot; }

    // ---- Macro and hardware mappings (BaseControllerMappings.cpp) ----
    // Message thread. Creates the mapping manager over this controller and
    // loads "mapping.pref.xml" and slot 0's mappings; false when the file
    // does not load.
    bool InitMappingManager(const std::vector<std::string>& controllerNames);
    // The first reaction to the current preset, once initialisation ends.
    void RefreshMappingsAfterInitialize();
    // Drops the manager and its listeners (terminate, destruction).
    void ReleaseMappingManager();
    // While the editor view is created (true before, false after) the manager
    // ignores tab changes and macro-name edits; at the end the selectors the
    // new editor registered show their mappings and the current tab's macro
    // names are applied again.
    void SuspendMappingTabChanges(bool suspended);
    // Around work that changes many parameters (true before, false after):
    // the flag goes to the controller and the manager, the manager's held
    // mapping updates are applied and every mapping of its current table is
    // refreshed.
    void SetMappingSuspended(bool suspended);
    bool IsMappingSuspended() const { return mMappingSuspended; }
    // terminate: the current hardware controller's closing actions, then the
    // output MIDI manager stops listening to every parameter it watches.
    void ReleaseOutputMidiListeners();
    ParamMappingMgr* GetParamMappingMgr() const { return mParamMappingMgr.get(); }
    // The main slot's parameter of that name as the selector widget names it:
    // selects it for assignment; always -1.
    int32_t SelectParamByName(const std::string& name);
    // A click on a parameter while the macro assign mode is on; true when the
    // click is taken (the assign switch itself), false to go on with MIDI learn.
    bool HandleMappingAssignClick(uint32_t id);
    // Before a whole preset (slot 0) is applied: the manager's base values are
    // emptied and slot 0's destinations drop to -1, so that nothing of the
    // previous preset is driven while the new one loads. After a failed load
    // both come back. Any thread: from another one they run on the message
    // thread, in order with the load's own notification.
    void PrepareMappingsForWholePreset();
    void RestoreMappingsAfterFailedLoad();
    // The mapping hooks of the edit, slot and browser paths declared above
    // (OnMappingParamEdited, FindMappingId, FindMappingTargetByName,
    // GetMappingDestinationIds, IsMappingManagerRefreshing, ClearSlotMappings,
    // SwapSlotMappings, GetCurrentMappingTab, SwitchMappingTab,
    // OnSlotPresetLoaded) are defined there too.
    // ---- IBaseController: services of the parameter behaviours (BaseControllerServices.cpp) ----
    // Message thread unless said otherwise. Ids resolve in the table set the
    // calling thread addresses.
    // Logs and throws std::out_of_range "ParamInterface <id> not found".
    ParamInterface& GetParamInterface(uint32_t id) override;
    bool GetParamInfo(uint32_t id, bool& hasItems, int32_t& nbItems, std::string& name) override;
    // The bytes of a known parameter holding a byte blob, valid until its value changes.
    std::optional<std::pair<const uint8_t*, size_t>> GetParamDataValue(uint32_t id);
    // A name and a default stay on this instance's parameter object; a
    // mapping and a unit change its descriptor too, which the editor reads
    // (the descriptor tables are the process's, shared by every instance).
    void SetParamName(uint32_t id, const std::string& name) override;
    void SetParamDefaultNormalized(uint32_t id, float value) override;
    void SetParamMapping(uint32_t id, const MappingTools::RangedPotardMapping& mapping) override;
    void SetParamUnit(uint32_t id, const std::string& unit) override;
    std::optional<uint32_t> GetInternalParamId(uint32_t kind, uint32_t slot) override;
    uint32_t FindParamIdByName(uint32_t slot, const std::string& name) override;
    uint32_t GetInstrumentIdOfSlot(uint32_t slot) const override;
    void SetReversedLinkMaster(uint32_t id, uint32_t masterId) override;
    // Any thread: a preset load, a host state being applied, or a slot rebuilding.
    bool IsLoadingContent() const override;
    bool IsUndoingOrRedoing() const override;
    bool IsPresetLoading() const override;
    void AddPresetListener(IPresetChangeListener* listener) override;
    void RemovePresetListener(IPresetChangeListener* listener) override;
    std::string GetInstrumentNameOfSlot(uint32_t slot) const override;

    // ---- Host extension interfaces (BaseControllerHost.cpp) ----
    // The notifier's answer.
    Steinberg::int64 PLUGIN_API OnHostVendorCall(Steinberg::uint32 index, Steinberg::int64 value, void* ptr) override;
    // The vendor-specific calls with the host (BaseControllerHost.cpp).
    NKSHostNotifier& GetNksNotifier() { return mNksNotifier; }
    // A VST2 host that takes vendor calls gets the key lights at once.
    void PLUGIN_API SetVst2Host(Vst2::AEffect* effect, Vst2::HostCallback callback) override;
    // The performance page of the metadata: the parameters the "Fennick 3"
    // factory configuration assigns to the family's eight knobs, in knob
    // order, by short name (or name).
    virtual std::vector<std::pair<uint32_t, std::string>> GetNksPerformanceParameters() const;
    Steinberg::int32 PLUGIN_API WriteNKSMetadata(Steinberg::IBStream* stream) override;
    // The metadata's pages: the performance section "Main", then one group per
    // section of the parameter tree, one section per tree group.
    nks::metadata::v1::ParameterNavigation BuildNksNavigation() const;

    // ---- The slots' behaviours around the controller (BaseControllerActions.cpp) ----
    // Processing set-up: the main slot's engine-cache settings into the engine hosting.
    void ApplyEngineCacheSettings();
    // Each slot's limiter for the slot's instrument; multi when both parts hold one.
    void UpdateSlotPolyLimiters();
    // A part slot's behaviours for its new instrument (no instrument: emptied).
    void LoadPartActions(uint32_t slot, uint32_t instrumentId);
    // The value the engine receives for a parameter its slot's limiter limits; none otherwise.
    std::optional<float> GetLimitedEngineValue(uint32_t slot, uint32_t id) const;
    // False only for a parameter sent to its slot's engine that the engine
    // instance there has no parameter for (the loader's polyphony values with
    // this product's engine): its values are not sent. Controller threads.
    bool EngineHasParam(uint32_t id) const;
    // Destroys every slot's behaviours while the services they call still exist.
    void ReleaseSlotActions();

    // ---- Hardware-controller ports and part-slot controllers (BaseControllerMidiPorts.cpp) ----
    // Message thread. Makes the named controller definition current and opens
    // its output port; when that fails for a "singleinstance_link" controller
    // outside hosts of families 7 and 11, shows ShowOutputPortFailure now, or
    // from mDeferredTasks while slot 0's editor is not built.
    virtual void SelectHardwareControllerOutput(const std::string& controllerName);
    // Message thread. Slot 0's "MessagePopup" as an information with "Cancel"
    // and "Retry"; Retry selects the controller again 200 ms later. Nothing
    // without the UI builder or the popup.
    virtual void ShowOutputPortFailure(const std::string& controllerName);
    // Thread of the part-instrument change. Rewrites the MIDI controller rows
    // of part slot 1 or 2 in the current or alternate identifier tables: the
    // part's own controller parameters, else the parameter that the part
    // instrument's MIDI preference file assigns to the main instrument's
    // controller number on channel 0. Reads files; allocates.
    void LoadPartMidiControllerParams(uint32_t mainInstrumentId, uint32_t partInstrumentId, bool alternateTables,
                                      uint32_t slot, const std::string& partFolderName);
    // The part instrument's MIDI preference files, in the order they are tried:
    // the user's file, the installed file, the copy inside the multi-instrument host.
    static std::vector<std::string> PartMidiPreferencePaths(const std::string& partFolderName);
    // Runs and empties mDeferredTasks (message thread).
    void RunDeferredTasks();
    // getMidiControllerAssignment's check: true when the host must not get
    // the helper of (controller, channel). Host thread; no lock.
    bool WithholdsMidiHelper(uint32_t instrumentId, int32_t controller, int32_t channel) const;

    // Tests: the host names and types the host-specific branches depend on.
    void SetHostNameForTest(const std::string& name) { mHostName = name; }
    void SetHostTypeForTest(HostType type);

    // ---- Preset manager hooks and initial presets (BaseControllerPresetHooks.cpp) ----
    // The data values a load gives the engine, sent as editor data edits are:
    // at once from the message or host thread, from the loader's worker
    // through the message thread (dropped when the preset manager is gone).
    void PushPresetDataToEngine(std::vector<std::pair<uint32_t, ParamValue>> data);
    // initialize without a default preset: under mPresetLoading and the slot
    // lock, every slot holding an instrument takes the instrument's initial
    // values (reset or default of each parameter) to its parameters and
    // engine, and its polyphony limiter is set for it. False when a slot
    // could not be set.
    bool ApplyInitialSlotPresets();
    // A load that puts another instrument into a slot: a fresh engine of the
    // processor that plays it goes into the slot's prepared table and the
    // loaded record (alternate when asked) is marked for the engine swap and
    // the mapping exchange. False, logged, when no processor plays the
    // instrument: the load is then refused. True without engine hosting.
    bool PrepareSlotInstrument(uint32_t slot, uint32_t instrumentId, bool alternate);
    // After a load changed slot 0's instrument: the host re-reads the titles
    // and values of the new parameter set (from the message thread).
    void NotifyHostParameterSetChanged();

    // ---- Part instruments (BaseControllerPartLoading.cpp) ----
    // Other instruments of the maker's range placed into the part slots.
    // Called by the preset loader, on its worker too; the parameter files
    // are parsed once per process under a process-wide lock.
    struct InstrumentParameterFile
    {
        bool ok = false;
        std::string path; // the found file, or the unresolved name when missing
    };
    // Finds "<instrument name with edition>.xml" in the resource folders and
    // parses it unless this process already did; a part instrument's
    // parameters are never MIDI-assignable. Logs ("param", 4) a file that
    // does not parse. The resources folder is the same before and after.
    InstrumentParameterFile LoadInstrumentParameterFile(uint32_t instrumentId);
    // Puts the instrument (0: none) into the slot: its parameter tables, its
    // mappings, its behaviours, its preferences and its engine. A part whose
    // file is missing or broken becomes empty. Slot 0 is reloaded only while
    // the engine cache is active. Never throws.
    void LoadInstrumentIntoSlot(uint32_t slot, uint32_t instrumentId);
    // Before a part changes its instrument: its preferences are saved, its
    // editor is closed and its behaviours are destroyed; the behaviour lists
    // are then exchanged with the alternate record's.
    void SwapPartTables(uint32_t slot);
    // The editor side of SwapPartTables: closes the slot's editor without
    // notification (CloseSlotGui, BaseControllerSlotGuis.cpp).
    virtual void ClosePartSlotGui(uint32_t slot);

private:
    // The steps of LoadInstrumentIntoSlot, in order, over one load's facts.
    struct PartLoad;
    void ReloadMainSlotInstrument(const PartLoad& load);
    void FindPartProcessor(PartLoad& load) const;
    void PutSlotEngine(uint32_t slot, int32_t processorId, uint32_t instrumentId, bool bind);
    void ReloadPartParameters(PartLoad& load);
    void SetPartPreferencesFolder(const PartLoad& load);
    void InitializePartMappings(const PartLoad& load);
    void ReloadSlotPreferences(uint32_t slot, bool alternate);

public:
    // ---- Reserved-parameter listener (BaseControllerReservedParams.cpp) ----
    // Message thread, during initialize. Listens to slot 0's well-known,
    // reserved VST and reserved internal parameters (each run's identifiers
    // only where the parameter exists); a repeated call starts afresh.
    void ListenToReservedParams();
    size_t ListenedReservedParamCount() const;
    bool IsListeningToReservedParam(uint32_t id) const;
    // The reaction to a listened parameter: the MPE settings, "MIDI Assign"
    // switching learn, "MIDI Controller" selecting the item's fallback MIDI
    // configuration and hardware output. Message thread.
    virtual void MidiController(uint32_t id, const ::ParamValue& value, int32_t origin);
    // The controller name an instance starts with, from the connected
    // controller definitions and the stored "MidiController" preference.
    std::string ChooseStartupMidiController(const std::vector<std::string>& connected) const;
    // With a controllers file and a "MIDI Controller" parameter: sets the
    // parameter to the chosen name's item (edit source 2); nothing when the
    // name is not an item.
    void SelectStartupMidiController();

    // ---- Controller command dispatch and browsing commands (BaseControllerReservedParams.cpp) ----
    // The single dispatcher of the listened parameters' changes: the reserved
    // tables of slot 0 matched in order, each command under its origin and
    // value conditions. value may be null (nothing then). A change notified
    // off the message thread is posted there (allocates). With a preset
    // manager but no browser controller, a command that needs it throws
    // std::runtime_error.
    void ParamChangedNotification(uint32_t paramId, const ::ParamValue* value, int32_t origin);
    // True while a toolbar popup of the browser is open, or for an origin
    // other than 0, 5 and 11.
    virtual bool IgnoreBrowsingCommand(int32_t origin) const;
    // The MPE members from the parameter's current value; true when one changed.
    bool UpdateMpeMappingState(uint32_t paramId);
    // The dispatcher's last step: the first matching row's action; false when
    // the call ends there.
    bool DispatchFirstGroup(uint32_t paramId, const ::ParamValue& value, int32_t origin);
    // The "MIDI Controller" item's controller is selected.
    void SelectMidiControllerByItem(uint32_t paramId, float v, int32_t origin);
    // Rows i to r and y to ab.
    void RunBrowsingRow(uint32_t paramId, float v);
    // The browser controller's EnsureDatabaseReady; throws without a browser controller.
    void WaitForPresetDatabase();
    // The browsing commands (nothing without a preset manager; each waits for
    // the preset database first).
    void BrowseFilter(EncoderSteps delta, bool wrap);
    void ValidateFilter(bool pressed);
    void BrowsePreset(EncoderSteps delta);
    void ValidatePreset(bool pressed);
    // A validate control's press or release: the control's held flag; a press
    // clears its long-press mark and (re)starts the long press, a release stops
    // it unless the other validate control is still held. True on a release.
    bool TrackValidatePress(bool pressed, bool& held, bool& longPressed, bool otherHeld);
    // The 1000 ms long press of a held "Validate Preset" or "Validate Filter":
    // toggles the highlighted preset's liked state and marks every control
    // held now, so that only their own releases skip what a release does.
    void OnValidateLongPress();
    bool IsValidateLongPressPending() const;
    // Flips the highlighted preset's liked state and shows it ("Liked" /
    // "Unliked", else the preset); fromLongPress also marks the held controls.
    void ToggleHighlightedPresetLiked(bool fromLongPress);
    // "HardwareSaveLEDControl" for the Pendrel mk3 (false, nothing written,
    // for other controllers or without the parameter); the write's result.
    bool UpdateSaveLED(bool pressed);
    // Sound-design mode, or a current preset that is not a factory one.
    bool CanSaveCurrentPreset() const;
    // The browser view's list refresh when it exists hidden; the browser
    // controller's current entry on the hardware.
    void RefreshHiddenBrowserView();
    void ShowCurrentBrowserItem();
    // The preset on the hardware as a browsed one.
    void ShowPresetOnController(const DuveZezorizIdo::PresetData& preset);
    // The item index of v over the parameter's items (0 without items).
    int32_t GetItemIndex(uint32_t paramId, float v) const;
    // State the dispatcher keeps (message thread, but the atomics).
    struct CommandState
    {
        int32_t midiChannelIndex = -1; // the first value always counts as a change
        std::atomic<bool> multiCoreEnabled{false};
        bool latencyFlag = false;
        int32_t takeoverMode = 0;
        bool filterPresetHeld = false;
        bool filterCategoryHeld = false;
        // One long-press mark per control.
        bool validatePresetHeld = false;
        bool validateFilterHeld = false;
        bool validatePresetLongPressed = false;
        bool validateFilterLongPressed = false;
        int32_t restartsForMidiMapping = 0; // restartComponent(32) asked (tests)
        // Expires with the controller: a posted change checks it.
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
        // The one-shot port unlock after a lock's release; stopped with the controller.
        std::unique_ptr<juce::Timer> portUnlock;
    };
    CommandState& GetCommandState() { return mCommandState; }
    class ValidateLongPressTimer;
    struct ValidateLongPressTimerHolder
    {
        ValidateLongPressTimerHolder();
        ~ValidateLongPressTimerHolder();
        // (Re)starts the one-shot long press of a validate control.
        void Start(BaseController& owner);
        void Stop();
        std::unique_ptr<ValidateLongPressTimer> timer;
    };
    CommandState mCommandState;
    ValidateLongPressTimerHolder mValidateLongPress;

    // ---- Preset-manager listener (BaseControllerPresetManagerListener.cpp) ----
    // Registers the controller's listener with the preset manager (once per
    // manager). The current preset refreshes the hardware preset state; an
    // identity change marks the hardware display modified. Message thread.
    void ListenToPresetManager();
    virtual void OnPresetModified();

    // ---- The value caches' mapping steps (BaseControllerMappings.cpp) ----
    // Message thread, processing inactive: once both the process data manager
    // and the mapping manager exist, the value caches follow the manager's
    // mappings; unbinding comes before either goes.
    void BindValueCacheMappings();
    void UnbindValueCacheMappings();
    // Null while unbound (tests).
    IValueCacheMappings* GetValueCacheMappings() const;

    // ---- Engines re-bound after a load (BaseControllerEngineRebind.cpp) ----
    // Loading thread, the loader's lock held: the engine prepared in the
    // slot's incoming entry (a smooth transition swaps it in later) is bound
    // and hears the slot's values; the slot is locked meanwhile.
    void BindPreparedEngine(uint32_t slot);
    // Loading thread, after the loaded tables were swapped in: the slot's
    // engines (every slot's for slot 0) are bound with the loaded values
    // unless swapping the slot's engine already did it, and the slot's
    // behaviours hear the values.
    void RebindAfterLoad(uint32_t slot, bool engineSwapped);
    // Loading thread, the loader's lock held, before a preset is applied.
    // With smooth transitions and a running audio thread: every prepared
    // engine is retired and a transition still sounding on the slot is faded
    // out and finished (false). Otherwise the slot is faded out (true: the
    // caller lets it in again with EndLoadFade, whatever the load's outcome).
    // Blocks at most 100 ms.
    bool BeginSlotLoad(uint32_t slot);
    void EndLoadFade(uint32_t slot);
    // Loading thread, after SwapSlotTables: an engine left prepared for a
    // smooth transition is swapped in by the audio thread (at most 500 ms,
    // directly under the slot lock after a time-out) and the prepared entries
    // are retired; the loaded values then reach the slot's engines, the
    // incoming one only, under the slot lock. False when values were refused.
    bool DeliverLoadedValues(uint32_t slot, const std::vector<std::pair<uint32_t, float>>& values);

protected:
    friend class ControllerEngineBridge;
    friend class BaseControllerOutputMidiCore;
    // The bodies of initialize, terminate and the destructor (message thread).
    Steinberg::tresult InitializeOnMessageThread(Steinberg::FUnknown* context);
    Steinberg::tresult TerminateOnMessageThread();
    // The body of getState (message thread).
    Steinberg::tresult GetStateOnMessageThread(Steinberg::IBStream* stream);
    void ReleaseMembers();
    // The two faces of setParamNormalized (BaseControllerHostParams.cpp).
    Steinberg::tresult SetMidiControllerValue(uint32_t id, uint32_t firstHelper, double value);
    Steinberg::tresult SetPlainParamValue(uint32_t id, uint32_t firstHelper, double value);
    // The helper's host value and stored value, without notification.
    void StoreHelperValue(uint32_t id, double value);
    // Host family from a host type, once per initialisation.
    static int32_t HostFamilyOf(HostType type);

private:
    // ---- The standalone application's messages, on the message thread (StandaloneHostMessages.cpp) ----
    void HandleStandaloneMessage(int32_t type, const char* payload, uint64_t size);
    void OnStandaloneInputPortOpened(const std::string& port);
    void OnStandaloneInputPortClosed(const std::string& port);
    void OnStandaloneTempo(float tempo, bool externalSync);
    void FocusFirstStartPopup();
    void AnnounceStandaloneSettings();

    // ---- The steps of initialize (BaseControllerLifecycle.cpp), in order ----
    void OpenInstanceServices();
    // False for a context already stored or one the SDK base refused.
    bool AttachHostContext(Steinberg::FUnknown* context);
    void CreateUserDataFolder();
    void OpenPresetSide();
    // The controller names of the controllers file (empty without one).
    std::vector<std::string> OpenHardwareOutput();
    void SetMainSlotInstrument();
    void ReadHostName(Steinberg::FUnknown* context);
    // False when the content description failed to load.
    bool LoadContentDescription(const std::vector<std::string>& controllerNames);
    // False when the mapping manager refused to start.
    bool CreateMainSlotParameters(const std::vector<std::string>& controllerNames);
    void ApplyInitialState(bool defaultPresetLoaded);
    void IdentifyHost();
    void StartReservedParamsAndHardware();
    // Once initialized: every slot's limiter writes its settings again.
    void ResendPolyLimiterSettings();
    void AnnounceInitialState();
    void ApplyHostSpecificSettings();

    // ---- The steps of performEdit (BaseControllerEdits.cpp), in order ----
    // True when the edit was a program change the engine reported, handled here.
    bool HandleEngineProgramChange(int32_t source, uint32_t id, const ::ParamValue& value,
                                   const ParamDescriptor& descriptor);
    void TrackHostAutomation(int32_t source, uint32_t id);
    // After a keyboard-note parameter's edit: the frequencies of the held
    // notes, lowest first, into "OutputScopeFrequencies" (zeros after them).
    void PublishHeldNoteFrequencies(uint32_t id);
    void MarkPresetModifiedByEdit(int32_t source, uint32_t id, const ::ParamValue& value,
                                  const ParamDescriptor& descriptor, const BaseParameter& parameter, uint32_t slot);
    // The parameter's value after the store.
    ::ParamValue StoreEditedValue(int32_t source, const ::ParamValue& value, BaseParameter& parameter);
    void ApplyLinkedEdits(int32_t source, uint32_t id, const ::ParamValue& stored);
    void ReleaseKeysOnMidiChannelEdit(int32_t source, uint32_t id);
    EditForwardingFacts GatherForwardingFacts(int32_t source, uint32_t id, const ParamDescriptor& descriptor,
                                              uint32_t slot);
    bool IsPitchBendOrModWheelParam(uint32_t id) const;
    void SendEditOn(EditForwarding forwarding, int32_t source, uint32_t id, const ParamDescriptor& descriptor,
                    const ::ParamValue& stored, uint32_t slot);
    void SendEditToHost(uint32_t id, const ParamDescriptor& descriptor, const ::ParamValue& stored);
    void SendEditToEngine(int32_t source, uint32_t id, const ::ParamValue& stored, uint32_t slot);

protected:

    // ---- Data of IParametersModifier ----
    bool mInitialized = false;
    std::atomic<bool> mTerminating{false};
    std::shared_ptr<DuveZezorizIdo::PresetData> mDefaultPreset;
    std::atomic<bool> mHostStateReceived{false}; // set by setState on any thread
    // mHostState and mComponentState are written by the host's thread and read
    // by the message thread: the pointers are exchanged under
    // mHostStateMutex, and a stored record is replaced, never written into,
    // so a copy taken under the lock is whole.
    std::atomic<bool> mMessagesDispatched{false};
    mutable std::mutex mHostStateMutex;
    std::shared_ptr<DuveZezorizIdo::PresetData> mHostState;
    std::shared_ptr<DuveZezorizIdo::PresetData> mComponentState;
    // The current host state record, created empty when there is none yet.
    std::shared_ptr<DuveZezorizIdo::PresetData> HostStateSnapshot();
    // Makes the state the current host state, with the values of a component
    // state read before it (which is used up).
    void StoreHostState(DuveZezorizIdo::PresetData state);
    // Takes the values of a component state read before (which is used up) into the state.
    void MergeComponentState(DuveZezorizIdo::PresetData& state);
    // Message thread: applies the host state, which the application consumes
    // (reserved entries), with its MIDI configuration; sets mLastStoredStateApplied.
    void ApplyHostState(DuveZezorizIdo::PresetData& hostState);
    // After an application: the applied record, its reserved entries consumed,
    // becomes the host state again unless a newer one arrived.
    void KeepConsumedHostState(const std::shared_ptr<DuveZezorizIdo::PresetData>& applied,
                               DuveZezorizIdo::PresetData consumed);
    bool mLastStoredStateApplied = false;
    // The host's thread waits in setState for the message thread: restarts
    // and edits for the host are held until it returns. Host call's thread.
    class HostWait;
    std::atomic<int32_t> mHostWaits{0};
    std::atomic<bool> mHostValuesPending{false}; // a restart of the values is owed
    std::atomic<bool> mHostValuesPosted{false};  // its message is queued
    // From a new component handler until the host's next state call,
    // setupProcessing or setActive: the host lists its parameters, and the
    // message thread does not call its handler.
    std::atomic<bool> mHostListingParams{false};
    std::chrono::steady_clock::time_point mHostValuesSentAt{}; // message thread
    // Queues the message of the owed restart unless it is queued already.
    void PostHostValuesMessage();
    // The MIDI configurations the host state saves and restores: the
    // controller's own, null while it has none.
    MidiConfigManager* GetStateMidiConfigs() const;

    // ---- Members of the controller, in construction order ----
    std::shared_ptr<Performance::IPerformanceManager> mPerformanceManager;
    std::shared_ptr<ParameterNotifier> mParameterNotifier;
    bool mLongPressHandled = false;
    bool mMessageTimerFlag = false;
    std::string mParamXML;
    std::string mActionsXML;
    std::string mControllersFile;
    std::string mGUIXML;
    std::string mAccessibilityStateFile;
    std::atomic<bool> mRestoringState{false}; // read by other threads while a state is applied
    bool mEditorFlag = false;
    int32_t mParamIdAutomation = -1;
    int32_t mParamIdUnderGesture = -1;
    // Every host gesture begun and not yet ended, oldest first; the newest is
    // the one under gesture.
    std::vector<uint32_t> mOpenHostGestures;
    Steinberg::IPlugView* mPlugView = nullptr;
    int32_t mNextRegistrationNumber = 13;
    std::array<SlotRecord, kSlotCount> mSlotRecords;
    std::array<SlotRecord, kSlotCount> mAltSlotRecords;
    std::shared_ptr<PresetManager> mPresetManager;
    // The preset database opened for the browser (null when none was configured or it could not open).
    std::shared_ptr<DuveZezorizIdo::PresetBrowserModel> mPresetBrowserModel;
    std::unique_ptr<BaseControllerMessageListener> mMessageListener;
    std::unique_ptr<OutputMidiManager> mOutputMidiManager;
    std::unique_ptr<OutputHWManager> mOutputHWManager;
    std::shared_ptr<ParamMappingMgr> mParamMappingMgr;
    IParamEditObserver* mEditObserver = nullptr; // message thread; not owned
    std::shared_ptr<ContentLoader> mContentLoader;
    // The live parameter objects of both table sets (built on mParameterNotifier).
    std::shared_ptr<ParameterRegistry> mParameterRegistry;
    std::atomic<bool> mMidiLearnActive{false};
    bool mMpeFlag = false;
    bool mMpeEnabled = false;
    int32_t mMpeMasterChannel = 0;
    int32_t mMpeSlideController = 74;
    int32_t mMpeMemberChannels = 15;
    int32_t mPresetSelectChannel = 0;
    std::array<std::atomic<uint8_t>, kSlotCount> mGuiVisible{};
    bool mPolyCpuLimit = false;
    std::string mHostName;
    std::string mControllerFeedbackText; // the last one the editor was given
    int32_t mHostFamily = 0;
    HostType mHostType = HostType::UnknownHost;
    bool mHostTypeInjected = false;
    uint32_t mProductInstrumentIndex = 0;
    std::deque<std::function<void(BaseController&)>> mDeferredTasks;
    std::shared_ptr<UndoSystem> mUndoSystem;
    bool mUndoEnabled = true;
    // The host's interface of the hardware-integration standard, from the
    // host context; the notifier uses it while this holds it.
    Steinberg::IPtr<nks::INKSHost> mNksHost;
    NKSHostNotifier mNksNotifier;
    std::unique_ptr<juce::Timer> mNksColorUpdaterTimer;
    int32_t mForcedUndoDepth = 0; // PerformRecordedEdit under way
    // The preset change being recorded (BaseControllerUndo.cpp; message thread).
    bool mPresetChangeOpen = false;
    int32_t mPresetChangeKind = 0;
    bool mSavedUndoEnabled = true;
    bool mSavedPresetModified = false;
    std::shared_ptr<const DuveZezorizIdo::PresetData> mPresetChangeBefore;
    std::shared_ptr<const DuveZezorizIdo::PresetData> mPresetChangeRecord; // the current preset at the begin
    std::string mEntryNameBefore;
    // Destinations of mapped sources the host moved, whose mapping echo is
    // awaited within that edit (message thread).
    std::set<int32_t> mPendingMappedIds;
    // A voice's "Convert To Synthesis" transaction is open (message thread).
    bool mConversionStep = false;
    // The values undo compares edits against: the last loaded preset's, each
    // replaced by a later edit's (message thread); null before the first.
    std::shared_ptr<DuveZezorizIdo::PresetData> mUndoReferencePreset;
    std::shared_ptr<const DuveZezorizIdo::PresetData> mUndoReferenceSource; // the current preset it copies
    // Loading-state changes posted to the message thread and not yet run:
    // a change on the message thread queues behind them.
    std::atomic<int32_t> mPostedPresetLoadingChanges{0};
    bool mRefreshingMappings = false;
    bool mMappingSuspended = false;
    int32_t mPanicParamId = -1;
    std::set<int32_t> mHardwareParamIds;
    std::string mContentVersionLabel;
    std::unique_ptr<RemoteController> mRemoteController;
    // Guards the console pointer against the preset loader's thread, which
    // empties its completion names, and the note reports. Those two only use
    // the console and take it shared, so neither drops the other's work; the
    // swap and the reset, on the message thread, take it exclusively.
    std::shared_mutex mRemoteControllerMutex;
    // Answers queryInterface for IStandaloneHostLink.
    StandaloneHostLink mStandaloneHostLink{*static_cast<Steinberg::Vst::IEditController*>(this), *this, *this};
    std::shared_ptr<PlugInsManager> mPlugInsManager;
    std::shared_ptr<ProcessDataManager> mProcessDataManager;
    std::shared_ptr<PlugInsMixer> mPlugInsMixer;
    // What the engine hosting asks of this controller, the block context and the "MidiEvent" pulse.
    std::shared_ptr<ControllerEngineBridge> mEngineBridge;
    bool mInitialStateApplied = true;
    bool mInProcessBlock = false;
    bool mPresetLoading = false;
    // Above 0 while the message thread applies the edits a preset load left
    // for it (PerformLoadEditFromMessage); written there, read on any thread.
    std::atomic<int32_t> mLoadEditDepth{0};
    // Counts what runs while it lives as such an edit of the load.
    struct LoadEditScope
    {
        std::atomic<int32_t>& depth;
        explicit LoadEditScope(std::atomic<int32_t>& d) : depth(d) { ++depth; }
        ~LoadEditScope() { --depth; }
    };
    int32_t mSetStateCount = 0;
    // Restores setState queued for the message thread and not yet applied:
    // raised on the host's thread, cleared on the message thread.
    std::atomic<int32_t> mQueuedStateRestores{0};
    bool mTransitionActive = false;
    std::atomic<bool> mProcessStarted{false};
    // Written by setupProcessing on the host's thread; read there, on the audio thread
    // and on the message thread.
    std::atomic<bool> mSampleRateSupported{true};
    float mMinSampleRate = 44100.0f;
    float mMaxSampleRate = 384000.0f;
    float mEncoderAccumulator = 0.0f;
    // Thread of the hardware-controller commands. Per instance: the last
    // value of each absolute browse knob and the toggled press of each
    // validate button.
    std::map<uint32_t, float> mBrowseKnobMemory;
    std::map<uint32_t, float> mValidateToggleMemory;
    // Host's edit-controller thread: the RPN/NRPN bytes received so far.
    MidiRPN mMidiRPN;
    InstrumentParamDescProxy mParamDescriptorView;
    std::array<std::vector<float>, 2> mInputCopies;
    std::array<float*, 2> mInputCopyChannels{nullptr, nullptr};
    // The mapping manager's controller side; mParamMappingMgr points into it.
    std::shared_ptr<struct ControllerMappings> mMappings;
    // Behaviours listening to the current preset, each through its adapter on
    // the preset manager's listener list (message thread).
    struct PresetListenerAdapter;
    std::map<IPresetChangeListener*, std::shared_ptr<PresetListenerAdapter>> mPresetListenerAdapters;
    // The listener of ListenToReservedParams (message thread).
    class ReservedParamListener;
    struct ReservedParamListenerHolder
    {
        ReservedParamListenerHolder();
        ~ReservedParamListenerHolder();
        std::unique_ptr<ReservedParamListener> listener;
    };
    ReservedParamListenerHolder mReservedParamListener;
    class PresetManagerListener;
    struct PresetManagerListenerHolder
    {
        PresetManagerListenerHolder();
        ~PresetManagerListenerHolder();
        std::unique_ptr<PresetManagerListener> listener;
    };
    PresetManagerListenerHolder mPresetManagerListener;
    // What the process data manager's value caches ask of mParamMappingMgr (null while unbound).
    std::shared_ptr<ValueCacheMappingReader> mValueCacheMappings;

    // ---- The editor (BaseControllerGui.cpp) ----
    // Message thread. The controller owns the root component and the slots'
    // builders; the view (created by createView, released by the host) only
    // points at them.
public:
    // Builds slot 0's editor from the product's GUI XML into a new root; the
    // build's success.
    bool LoadMainGui(bool checkCase);
    // A new root "ZEVEV_VIEW_COMP" replaces (and deletes) the previous one.
    virtual void CreateRoot();
    // Creates the slot's builder over the root and stores it in the slot's
    // record, replacing the previous one.
    virtual void InstallUIBuilder(int slot, DuveZezorizIdo::SmartComponent* root);
    // Rebuilds the editor inside the open view; false without one.
    bool RebuildGui();
    // ZevevBaseView::ReloadGui's work: the main editor built anew inside the view.
    bool ReloadMainGuiInView(ZevevBaseView& view);
    // Throws std::runtime_error "No UI builder available for this slot idx: <slot>".
    std::string GetBuilderErrorText(int slot) const;
    // The sample-missing popup of slot 0's editor; null without one.
    DuveZezorizIdo::SampleMissingPopup* FindSampleMissingPopup() const;
    // The editor's popup listens to every slot's samples manager, and each
    // manager reports the status of its samples to its listeners.
    void RegisterSamplesManagersWithPopup();
    // A samples manager a slot load stored: registered with the open
    // editor's popup, on the message thread (posted from another thread).
    void RegisterNewSamplesManager(const std::shared_ptr<SamplesManager>& manager);
    // After a preset was applied: the samples managers of the loaded slots
    // (all three for slot 0, else that part slot) check every sample; on the
    // message thread (posted from another thread).
    void CheckLoadedSamples(uint32_t slot);
    // Runs call on the message thread later, unless the controller is gone by
    // then. It takes no reference count: a posted call never keeps a
    // controller the host released (nor ends it on the message thread).
    void PostWhileAlive(std::function<void()> call);

    // ---- Part-slot editors (BaseControllerSlotGuis.cpp) ----
    // Message thread. A part instrument's editor is built from
    // "<instrument>_gui.xml" into the main editor's "Slot <n> View"; its
    // toolbars and settings panel move into the main editor's placeholders.
    // Builds slot n's editor (light: its side panel from
    // "BuildSidePanel_gui.xml"); false when it failed or was incomplete.
    bool BuildSlotGui(int slot, const std::string& instrumentName, bool light, bool checkCase);
    // Takes slot n's editor down and deletes its builder; notify sets the
    // slot's "GUI Visible" to 0 (edit source 2).
    void CloseSlotGui(int slot, bool notify);
    // The side-panel editor of part slot n; true when nothing had to be built.
    bool BuildLightSlotGui(int slot);
    // The edited part (1..2) changed: its editor is rebuilt when its
    // instrument is not the one built; "CurrentSlotEdited", "SlotLoaded" and
    // after a failure "CurrentGuiBuildInvalid" are emitted by the root.
    void OnPartInstrumentChanged(int slot);
    // After a preset was applied to the slot (message thread).
    void OnPresetLoaded(int slot);
    // Closes the editors of part slots 1 and 2 (rebuild, terminate).
    void ClosePartGuis();
    // The name of the instrument whose editor slot n shows (empty: none).
    const std::string& GetSlotGuiInstrumentName(int slot) const;
    // Whether slot n's full editor is built (any thread).
    bool IsSlotGuiBuilt(int slot) const;
    // Whether part slots get side-panel editors; none in this product.
    virtual bool LightSidePanelsEnabled() const { return false; }
    // Hook after a preset that does not use part slot n was applied; empty.
    virtual void OnPartUnusedByPreset(int slot) { (void)slot; }
    // The splash picture of an instrument for the part editor; the preset
    // browser controller's, whose absence throws std::runtime_error.
    virtual std::string GetPartSplashName(uint32_t instrumentId) const;
    static std::string GetInstrumentVersion();
    // The version of the installed resources (empty when unknown: no check).
    virtual std::string GetResourcesVersion() const { return mContentVersionLabel; }
    // The editor window's visibility into slot 0's "GUI Visible" (edit source
    // 2), and into the edited part's when that part has an editor.
    void SetGuiVisible(bool visible);
    // Nested marks of a GUI being built.
    void SetGuiLoading(bool loading);
    // Within a mark, or while a slot's editor is being built.
    bool IsGuiLoading() const;
    // Without a saved size: the builder's fitting resolution for the user
    // area of the display holding the root (its "GUI Size" item when it fits).
    void FitResolutionToScreen();
    // The host's new content scale: the resolution follows it unless the
    // musician's "GUI Size" (saved or chosen) sets the editor's size.
    void ApplyContentScale();
    // The main builder moved "GUI Size" to a resolution of its own: unless
    // the controller fits it itself (opening, content scale), the musician
    // chose it, and slot 0's preferences keep "GUI Size" (its normalized
    // value) and are saved.
    void KeepGuiSize();
    ZevevViewComp* GetRootComponent() const { return mRootComponent.get(); }
    ZevevBaseView* GetEditorView() const { return mEditorView; }
    // "PluginHostType" for a host type: the type over 47.
    static float HostTypeParamValue(HostType type);
    // Whether a createView of this process recorded "First CreateView finished".
    static bool IsFirstCreateViewRecorded();
    // EditController's editor hooks, which the view calls. Attached and
    // removed: the view's window came or went; "GUI Visible" follows it.
    void editorAttached(Steinberg::Vst::EditorView* editor) override;
    void editorRemoved(Steinberg::Vst::EditorView* editor) override;
    // The host released a view: the controller forgets it when it is the
    // current one (a later createView took over from an earlier view).
    void editorDestroyed(Steinberg::Vst::EditorView* editor) override;
    // Closes the editor objects: the view forgets them, the builders and the
    // root are deleted (terminate, destruction).
    void ReleaseEditor();

protected:
    Steinberg::IPlugView* CreateViewOnMessageThread();
    // createView's size: the saved "GUI Size", else the screen's fit.
    void ApplyStartupGuiSize();
    // The main builder takes the resolution of the "GUI Size" item.
    void FollowGuiSizeParameter(uint32_t sizeId);
    std::optional<uint32_t> FindReservedParamId(const char* name, uint32_t slot) const;

    std::shared_ptr<ZevevViewComp> mRootComponent;
    ZevevBaseView* mEditorView = nullptr; // not referenced: the host owns it
    int32_t mGuiLoadingDepth = 0;
    // The editor's size is the musician's: the saved or a chosen "GUI Size".
    bool mGuiSizeFromPreference = false;
    // Set while the controller itself sets the editor's size.
    bool mFittingGuiSize = false;
    // Per slot, message thread unless noted: the instrument whose editor is
    // built, the building mark, and the GUI-built flag (read by other threads).
    std::array<std::string, kSlotCount> mSlotGuiInstrumentNames;
    std::array<bool, kSlotCount> mSlotGuiBuilding{};
    std::array<std::atomic<uint8_t>, kSlotCount> mSlotGuiBuilt{};
    // Set by a preset applied to slot 0 while presets load into the parts.
    bool mPartsNeedRefresh = false;

private:
    // The steps of BuildSlotGui and LoadMainGui after the build.
    bool TransferTopToolbar(int slot, DuveZezorizIdo::UIBuilder& part, DuveZezorizIdo::UIBuilder& main);
    bool TransferBottomToolbar(int slot, DuveZezorizIdo::UIBuilder& part, DuveZezorizIdo::UIBuilder& main);
    void TransferSettingsPanel(int slot, DuveZezorizIdo::UIBuilder& part, DuveZezorizIdo::UIBuilder& main);
    void ReturnSlotTransfers(int slot, DuveZezorizIdo::UIBuilder& part);
    void SetSlotGuiVisibleParam(int slot, float value);
};

// GUI start and stop counted over the controllers between their initialize
// and terminate (host thread).
void InitialiseJuceGuiRefCounted(BaseController* controller);
void ShutdownJuceGuiRefCounted(BaseController* controller);
// Controllers between their initialize and terminate (tests).
size_t JuceGuiInstanceCount();

} // namespace Vellmar::WrapperLib
