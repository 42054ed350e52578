#pragma once

// The small VST3 host inside the AAX module: creates the plug-in's
// processor, component and edit controller from its factory, connects and
// sets them up, and drives one process call per block of at most 256
// samples. It is the plug-in's host context ("Vellmar AAX Shell"): editor
// edits go to AAX automation and to the processor, and a 50 ms timer thread
// brings the controller up to date with the processor's output changes.

#include "aaxshell/src/vst3/HostingClasses.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class AAXShell_Parameters;

class CVST3Loader : public Steinberg::Vst::IHostApplication,
                    public Steinberg::Vst::IComponentHandler,
                    public Steinberg::Vst::IUnitHandler
{
public:
    static constexpr Steinberg::int32 kMaxBlockSamples = 256;
    static constexpr int kMidiChannels = 16;
    static constexpr int kMidiControllers = 130; // 0-127, 128 channel pressure, 129 pitch bend

    // Releases the factory reference it is given before it returns.
    CVST3Loader(Steinberg::IPluginFactory* factory, const Steinberg::TUID classId, AAXShell_Parameters* parameters);
    virtual ~CVST3Loader();
    CVST3Loader(const CVST3Loader&) = delete;
    CVST3Loader& operator=(const CVST3Loader&) = delete;

    // Host's threads, between blocks.
    bool setupProcessing(bool offline);
    // Audio thread: a block (MIDI translation, buffers, process) runs between
    // these; false while a rebuild runs, and the block is then skipped.
    bool BeginBlock();
    void EndBlock();
    // Audio thread: this block's AAX channels, and the side-chain channel index (may be null).
    void AssignBuffers(float** inputs, float** outputs, const Steinberg::int32* sideChain);
    // Audio thread: the block in process calls of at most 256 samples.
    void Process(Steinberg::int32 numSamples);
    // Timer thread (every 50 ms): processor output changes to the controller.
    void onTimer();

    // ---- IHostApplication ----
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;
    // ---- IComponentHandler (the plug-in's editor thread) ----
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    // Bus and MIDI-table rebuilds wait until no block runs.
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;
    // ---- IUnitHandler ----
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID, Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }
    // ---- FUnknown: lives as long as its owner ----
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Set-up steps (Init and restartComponent).
    void SetupBuses();
    void InitParameters();
    void LoadMidiMapping();
    Steinberg::int32 ActivateAudioBuses(Steinberg::Vst::BusDirection direction, uint64_t& mainMask, uint64_t& auxMask);

    // The parameter of a MIDI controller on a channel, -1 when none (audio thread).
    Steinberg::int32 MidiControllerParameter(int channel, int controller) const;
    bool HasMidiControllerTable() const { return mMidiControllerTable != nullptr; }

    Steinberg::Vst::IAudioProcessor* processor() const { return mProcessor; }
    Steinberg::Vst::IComponent* component() const { return mComponent; }
    Steinberg::Vst::IEditController* controller() const { return mController; }

    AAXShell_Parameters* mParameters; // not owned
    std::atomic<bool> mStateJustSet{false};
    AAXShell::HostProcessData mProcessData;
    Steinberg::Vst::ProcessContext mProcessContext{};
    AAXShell::ParameterChanges mInputParameterChanges;
    AAXShell::ParameterChanges mOutputParameterChanges;
    std::unique_ptr<AAXShell::EventList> mInputEvents;
    std::unique_ptr<AAXShell::EventList> mOutputEvents;
    // Changes on their way to the processor, one ring per writer: the host's
    // SetParameter, the editor's performEdit, MIDI program changes (audio
    // thread). Process joins them on the audio thread.
    AAXShell::ParameterChangeTransfer mInputTransfer;
    AAXShell::ParameterChangeTransfer mEditTransfer;
    AAXShell::ParameterChangeTransfer mProgramChangeTransfer;
    AAXShell::ParameterChangeTransfer mOutputTransfer; // audio thread to the timer thread
    AAXShell::ParameterChangeTransfer mSpareTransfer;  // nothing writes it
    uint64_t mMainInputBusMask = 0;
    uint64_t mOutputBusMask = 0;
    uint64_t mAuxInputBusMask = 0;
    Steinberg::int32 mProgramChangeParamIds[kMidiChannels];
    Steinberg::int32 mPublishedValueParamId = -1;
    Steinberg::int32 mBypassParamId = -1;
    std::string mBypassParamIdText;
    Steinberg::int32 mChannelMode = 1;

private:
    bool Init();
    void StartTimer();
    void StopTimer();
    void ProcessSlice(Steinberg::int32 offset, Steinberg::int32 numSamples, Steinberg::int32 blockSamples);
    void DrainInto(AAXShell::ParameterChangeTransfer& transfer, Steinberg::int32 maxOffset);
    void OffsetChannels(Steinberg::int32 offset);
    void ReportLatency();

    Steinberg::Vst::IAudioProcessor* mProcessor = nullptr;
    Steinberg::Vst::IComponent* mComponent = nullptr;
    Steinberg::Vst::IEditController* mController = nullptr;
    Steinberg::Vst::IUnitInfo* mUnitInfo = nullptr;
    Steinberg::Vst::IMidiMapping* mMidiMapping = nullptr;
    bool mComponentInitialized = false;
    bool mControllerInitialized = false;
    bool mConnected = false;
    bool mProcessing = false;
    Steinberg::int32 mProcessMode = Steinberg::Vst::kRealtime;
    std::unique_ptr<Steinberg::int32[]> mMidiControllerTable; // kMidiChannels x kMidiControllers

    // The block's own channels and the slice's, for blocks split in 256.
    float* mBlockInputs[64] = {};
    float* mBlockOutputs[64] = {};
    AAXShell::EventList mSliceEvents;

    // Held by a block (try) and by a rebuild (wait): rebuilds run between blocks.
    std::atomic<bool> mBusy{false};
    std::atomic<std::thread::id> mBlockThread{}; // the thread in a block, none between blocks

    std::thread mTimer;
    std::mutex mTimerMutex;
    std::condition_variable mTimerWake;
    bool mTimerStop = false;
};
