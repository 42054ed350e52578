#pragma once

// The fake host of a VST2 plug-in module: creates the effect through the
// module's entry point, answers its host callback and turns the AAX
// transport, MIDI, state and editor calls into dispatcher calls.

#include "aaxshell/src/IFakeHost.h"
#include "basictools/system/DynamicLibrary.h"
#include "wrapperlib/src/vst2/Vst2Interface.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class CFakeHostVST2 : public IFakeHost
{
public:
    // The module file; its entry is the first of "VSTPluginMain", "main" and
    // "main_macho" it exports.
    CFakeHostVST2(AAXShell_Parameters* parameters, const std::string& modulePath);
    // An entry already at hand (a module loaded elsewhere).
    CFakeHostVST2(AAXShell_Parameters* parameters, Vellmar::Vst2::PluginMainProc entry);
    ~CFakeHostVST2() override;

    void Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendorString() override;
    std::string GetVendorVersion() override;
    int32_t GetUniqueID() override;
    int32_t GetParameterCount() override;
    bool GetParameterInfo(int32_t index, std::string& outName, float& outValue, bool& outAutomatable) override;
    void Process(AAXShell_AlgorithmContext* context) override;
    void SetParameter(int32_t id, double value) override;
    void SetControllerParameter(int32_t, double) override {}
    void CloseGUI() override;
    void CreateGUI(AAX_IViewContainer* container) override;
    void GetViewSize(float& width, float& height) override;
    int32_t TimerWakeup() override;
    void GetState(int32_t& outSize, void* data) override;
    void SetState(int32_t size, const void* data) override;

    // Events of an audioMasterProcessEvents made outside a block wait here for
    // the next block; beyond the room the newest are dropped.
    static constexpr size_t kPendingEventRoom = 256;

private:
    static intptr_t StaticHostCallback(Vellmar::Vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                       void* ptr, float opt);
    intptr_t HostCallback(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    void CreateEffect(Vellmar::Vst2::PluginMainProc entry, const std::string& modulePath);
    void FillTimeInfo(const AAXShell_AlgorithmContext& context);
    void QueueOutputEvents(const Vellmar::Vst2::VstEvents& events);
    void PostPendingEvents(AAX_IMIDINode* node);
    void InitCheckSequence();
    const Vellmar::Vst2::ERect* EditorRect();

    DynamicLibrary mModule;
    Vellmar::Vst2::AEffect* mEffect = nullptr; // closed by Quit
    // Process thread only.
    Vellmar::Vst2::VstTimeInfo mTimeInfo{};
    // The current sample rate: set by Setup and each block, read by any thread.
    std::atomic<double> mSampleRate{0.0};
    Vellmar::Vst2::VstEvents mEvents{};
    Vellmar::Vst2::VstMidiEvent* mMidiEvent = nullptr; // created by Init, freed by Quit
    std::atomic<AAX_IViewContainer*> mViewContainer{nullptr};
    bool mResizePending = true;
    AAXShell_AlgorithmContext* mCurrentContext = nullptr;
    bool mOpen = false;
    // The thread running Process while a block is under way.
    std::atomic<std::thread::id> mBlockThread{};
    // Single consumer (the audio thread); producers serialize on the mutex.
    std::mutex mPendingWriters;
    std::array<AAX_CMidiPacket, kPendingEventRoom> mPending{};
    std::atomic<size_t> mPendingWrite{0};
    std::atomic<size_t> mPendingRead{0};
};
