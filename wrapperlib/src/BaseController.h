#pragma once

#include "wrapperlib/src/HostType.h"
#include "wrapperlib/src/StandaloneHostNotifier.h"
#include "wrapperlib/src/vst3/SingleComponentEffect.h"
#include "wrapperlib/src/VellmarProcessor/EngineProcessorDescription.h"

#include "basictools/ParamValue.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class PresetBrowserModel;
class PresetData;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::Performance {
class IPerformanceManager;
} // namespace Vellmar::Performance

namespace Vellmar::WrapperLib {

class BaseControllerMessageListener;
class ContentLoader;
class OutputHWManager;
class OutputMidiManager;
class ParamMappingMgr;
class ParameterNotifier;
class ControllerEngineBridge;
class ParameterRegistry;
class PlugInsManager;
class PlugInsMixer;
class PresetManager;
class ProcessDataManager;
class RemoteController;
class UndoSystem;
struct SlotTransitionState;

// Process-wide work tied to the first and the last controller of the process:
// the first creates the JUCE message manager (its message thread is the
// creating thread), the last deletes JUCE's shut-down objects and the message
// manager. Host thread; the count is a plain counter.
struct BaseControllerInitFirst
{
    BaseControllerInitFirst();
    ~BaseControllerInitFirst();
    BaseControllerInitFirst(const BaseControllerInitFirst&) = delete;
    BaseControllerInitFirst& operator=(const BaseControllerInitFirst&) = delete;

    // Live controllers of the process.
    static int InstanceCount();
};

// The controller's record of one processor slot: slot 0 the main instrument,
// 1 and 2 the parts. Owned objects of other subsystems are shared pointers so
// that the record can be destroyed where their types are not known.
struct SlotRecord
{
    uint32_t mInstrumentId = 0; // 0: no instrument
    std::string mInstrumentUI;
    std::string mInstrumentName;
    // The slot's parameter behaviours and objects (owned by the record).
    std::vector<std::shared_ptr<void>> mParamActions;
    std::vector<std::shared_ptr<void>> mPresetLocks;
    std::vector<std::shared_ptr<void>> mLinkedParams;
    std::shared_ptr<void> mSamplesManager;
    std::shared_ptr<void> mPolyLimiter;
    std::shared_ptr<void> mEngineCache;
    std::shared_ptr<void> mPreferences;
    std::shared_ptr<void> mUIBuilder;
    // Processing state (Parts of the processing entry).
    bool needsNotify = false;
    bool swapNeeded = false;
    bool instrumentChanged = false;
    std::atomic<bool> busy{false};
    // Engine swap (BaseControllerSwap.cpp). Request words: loading thread and
    // audio thread. fadeRequest: 0 idle, 1 requested, 2 fading, 3 faded.
    // swapRequest: 1 requested, 2 taken, 3 finished, any other value idle.
    std::atomic<int32_t> fadeRequest{0};
    std::atomic<int32_t> swapRequest{0};
    // Engine identifiers (0: none); written before a request is raised or by
    // the audio thread while it holds the request.
    int32_t previousEngineId = 0;
    int32_t currentEngineId = 0;
    int32_t pendingEngineId = 0;
};

// The one object a host creates per instance: VST3 component, audio processor
// and edit controller at once, and the hub through which the plug-in module's
// subsystems reach the instance. Reference counted through FObject.
//
// Threads: lifecycle, state and parameter calls on the host's main thread;
// process() on the audio thread (try-locks and atomics only); the message
// listener, timers and PerformEdit on the JUCE message thread.
//
// One header, one source file per duty: BaseControllerLifecycle.cpp
// (construction, initialize, terminate), BaseControllerUnits.cpp,
// BaseControllerHost.cpp (host identification, preset-database start-up),
// BaseControllerAccessors.cpp (accessors and listener hooks),
// BaseControllerProcessing.cpp (processing entry and engine slots),
// BaseControllerUndo.cpp (the undo system).
class BaseController : public BaseControllerInitFirst,
                       public SingleComponentEffect,
                       public Steinberg::Vst::IMidiMapping,
                       public DuveZezorizIdo::StandaloneHostNotifier,
                       public DuveZezorizIdo::IStandaloneHostListener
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
    // Never throw; kResultFalse on failure.
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // ---- IComponent (BaseControllerProcessing.cpp) ----
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;

    // ---- IComponent and IEditController state (the host-state issue) ----
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;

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

    // ---- IEditController (BaseControllerAccessors.cpp) ----
    // No editor until the editor's issue: hosts show their generic editor.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API setKnobMode(Steinberg::Vst::KnobMode mode) override;
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;

    // ---- IUnitInfo (BaseControllerUnits.cpp) ----
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;
    Steinberg::tresult PLUGIN_API setUnitProgramData(Steinberg::int32 listOrUnitId, Steinberg::int32 programIndex,
                                                     Steinberg::IBStream* data) override;

    // ---- IMidiMapping (the MIDI-mapping issue) ----
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;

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
    virtual void CreatePresetBrowserController(const std::string& databasePath,
                                               const std::vector<std::string>& instrumentNames);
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
    // The product's actions-XML element hook: no behaviour in the base.
    virtual std::shared_ptr<void> CreateProductAction(const std::string& elementName) { (void)elementName; return {}; }
    // The console; created with its name, its socket opens with its own issue.
    virtual void CreateRemoteController();
    // Engine slots and buses (BaseControllerProcessing.cpp); false on failure.
    virtual bool InitProcessing();
    // The engine hosting objects for the given processors, their libraries
    // searched first in libraryFolder (empty: the module's folder); the rest
    // of InitProcessing after the buses.
    bool CreateEngineHosting(std::vector<EngineProcessorDescription> descriptions, const std::string& libraryFolder);

    // ---- IBaseController (BaseControllerLifecycle.cpp) ----
    // Fills the path members from the module's file name.
    void SetResourcesFolder(const std::string& moduleName);
    bool IsInitialStateApplied() const { return mInitialStateApplied; }

    // ---- IParamManager services used here (the parameter-model issue) ----
    bool IsAnyLoadInProgress() const;

    // ---- IParametersModifier data ----
    bool IsInitialized() const { return mInitialized; }
    bool IsTerminating() const { return mTerminating.load(); }
    bool IsSlotGuiVisible(int slot) const;
    uint32_t GetSlotInstrumentId(int slot) const;

    // ---- StandaloneHostNotifier (subsystem of the standalone host) ----
    void AttachListener(DuveZezorizIdo::IStandaloneHostReceiver* listener) override;
    // ---- IStandaloneHostListener ----
    void OnStandaloneHostMessage(int kind, const void* data) override;

    // ---- Lifecycle steps (BaseControllerLifecycle.cpp, BaseControllerHost.cpp) ----
    // Preset database and browser from the GUI description; the indices of the
    // listed instruments go to instrumentsOut. Throws for unknown names.
    bool InitPresetDatabase(std::vector<uint32_t>& instrumentsOut);
    void CreateUnitsAndProgramLists();
    // Host-visible parameters grouped for the host's folders: groups in order
    // of first appearance ("Master" first), each with its sub-groups and their
    // (parameter position, name) pairs.
    struct ParameterSubGroup
    {
        std::string name;
        std::vector<std::pair<int32_t, std::string>> parameters;
    };
    struct ParameterGroup
    {
        std::string name;
        std::vector<ParameterSubGroup> subGroups;
    };
    std::vector<ParameterGroup> GetParameterGroups() const;
    // Position of the first of the 16 program-change parameters of slot 0
    // among the host-visible parameters; -1 when there are none.
    int32_t GetProgramChangeParamBase() const;
    // Reserved "SlotActive" of slot number 1..3 to 1.0 for a non-zero id.
    void SetSlotActive(int slotNumber, uint32_t instrumentId);
    // The identifiers of the well-known "SlotActive" run of slot 0; empty
    // without the parameter.
    std::vector<int32_t> GetSlotActiveRun() const;
    void SendControllerQuit();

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
    Performance::IPerformanceManager* GetPerformanceManager() const { return mPerformanceManager.get(); }
    ParameterRegistry* GetParameterRegistry() const { return mParameterRegistry.get(); }

    // ---- Undo (BaseControllerUndo.cpp) ----
    // Replaces the undo system with a fresh one (construction).
    void CreateUndoSystem();
    UndoSystem& GetUndoSystem() const { return *mUndoSystem; }

    // Message-thread operations run by the message listener.
    void PerformEditFromMessage(int32_t source, int32_t id, const ParamValue& value);
    void ApplyStoredState();
    void ShowUnsupportedSampleRatePopup();
    // Audio thread: one non-empty block through the slot mixer, or silence.
    void ProcessBlockWithMixer(Steinberg::Vst::ProcessData& data);

    // ---- Engine values to the controller (BaseControllerEngineValues.cpp) ----
    // Host thread, processing inactive: each stream parameter of the slot's
    // instrument receives the 8-byte handle of its feedback stream (slot,
    // stream id), never an address. Throws CException for a stream id used twice.
    void BindEngineStreams(uint32_t instrumentId, uint32_t slot);
    void UnbindEngineStreams(uint32_t instrumentId, uint32_t slot);
    // The 8-byte value of a stream parameter bound to stream streamId of slot.
    static ParamValue StreamHandleValue(uint32_t slot, uint32_t streamId);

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
    // The block context shared with the mixer (audio thread; null before CreateEngineHosting).
    SlotTransitionState* GetBlockContext();
    // The swap of SwapAllEngines for the slots given.
    bool SwapFlaggedEngines(const std::array<int32_t, kSlotCount>& engineIds, const std::array<bool, kSlotCount>& flagged);
    // Hooks around a swap, empty in this product.
    virtual void OnBeforeEngineSwap(uint32_t slot) { (void)slot; }
    virtual void OnEngineInstalled(uint32_t slot) { (void)slot; }

    // Tests: the host names and types the host-specific branches depend on.
    void SetHostNameForTest(const std::string& name) { mHostName = name; }
    void SetHostTypeForTest(HostType type);

protected:
    friend class ControllerEngineBridge;
    // Host family from a host type, once per initialisation.
    static int32_t HostFamilyOf(HostType type);

    // ---- Data of IParametersModifier ----
    bool mInitialized = false;
    std::atomic<bool> mTerminating{false};
    std::shared_ptr<DuveZezorizIdo::PresetData> mDefaultPreset;
    bool mHostStateReceived = false;
    std::shared_ptr<DuveZezorizIdo::PresetData> mHostState;
    std::shared_ptr<DuveZezorizIdo::PresetData> mComponentState;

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
    bool mRestoringState = false;
    bool mEditorFlag = false;
    int32_t mParamIdBeingSent = -1;
    int32_t mParamIdAutomation = -1;
    int32_t mParamIdUnderGesture = -1;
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
    std::shared_ptr<ContentLoader> mContentLoader;
    // The live parameter objects of both table sets (built on mParameterNotifier,
    // the SDK container and mAltParameters).
    std::shared_ptr<ParameterRegistry> mParameterRegistry;
    Steinberg::Vst::ParameterContainer mAltParameters;
    bool mMpeFlag = false;
    bool mMpeEnabled = false;
    int32_t mMpeMasterChannel = 0;
    int32_t mMpeSlideController = 74;
    int32_t mMpeMemberChannels = 15;
    int32_t mPresetSelectChannel = 0;
    std::array<std::atomic<uint8_t>, kSlotCount> mGuiVisible{};
    bool mPolyCpuLimit = false;
    Steinberg::FUnknown* mNKSHost = nullptr; // referenced; released when replaced
    std::string mHostName;
    int32_t mHostFamily = 0;
    HostType mHostType = HostType::UnknownHost;
    bool mHostTypeInjected = false;
    uint32_t mProductInstrumentIndex = 0;
    std::deque<std::function<void(BaseController&)>> mDeferredTasks;
    std::shared_ptr<UndoSystem> mUndoSystem;
    bool mUndoEnabled = true;
    bool mRefreshingMappings = false;
    int32_t mPanicParamId = -1;
    std::set<int32_t> mHardwareParamIds;
    std::string mContentVersionLabel;
    std::unique_ptr<RemoteController> mRemoteController;
    std::shared_ptr<PlugInsManager> mPlugInsManager;
    std::shared_ptr<ProcessDataManager> mProcessDataManager;
    std::shared_ptr<PlugInsMixer> mPlugInsMixer;
    // What the engine hosting asks of this controller, the block context and the "MidiEvent" pulse.
    std::shared_ptr<ControllerEngineBridge> mEngineBridge;
    bool mInitialStateApplied = true;
    bool mInProcessBlock = false;
    bool mPresetLoading = false;
    int32_t mSetStateCount = 0;
    bool mTransitionActive = false;
    std::atomic<bool> mProcessStarted{false};
    bool mSampleRateSupported = true;
    float mMinSampleRate = 44100.0f;
    float mMaxSampleRate = 384000.0f;
    float mEncoderAccumulator = 0.0f;
    std::array<std::vector<float>, 2> mInputCopies;
    std::array<float*, 2> mInputCopyChannels{nullptr, nullptr};
};

// GUI start and stop counted over the controllers between their initialize
// and terminate (host thread).
void InitialiseJuceGuiRefCounted(BaseController* controller);
void ShutdownJuceGuiRefCounted(BaseController* controller);
// Controllers between their initialize and terminate (tests).
size_t JuceGuiInstanceCount();

} // namespace Vellmar::WrapperLib
