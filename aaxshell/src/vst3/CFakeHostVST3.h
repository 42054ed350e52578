#pragma once

// The fake host of a VST3 plug-in module: loads the module, picks its
// "Audio Module Class", owns the loader of its objects and turns the AAX
// transport, MIDI, state and editor calls into VST3 ones.

#include "aaxshell/src/IFakeHost.h"
#include "aaxshell/src/vst3/ControllerUpdateRing.h"
#include "basictools/system/DynamicLibrary.h"
#include "wrapperlib/src/GUI/AAXHostNotifier.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"

#include <mutex>
#include <string>

class CPlugFrame;
class CVST3Loader;

class CFakeHostVST3 : public IFakeHost, public Vellmar::IAAXHost
{
public:
    // The module path: a ".vst3" bundle folder or the module file itself.
    CFakeHostVST3(AAXShell_Parameters* parameters, const std::string& modulePath);
    ~CFakeHostVST3() override;

    void Init() override;
    void Setup() override;
    void Quit() override;
    std::string GetVendorString() override;
    std::string GetVendorVersion() override;
    int32_t GetUniqueID() override { return 0; }
    int32_t GetParameterCount() override;
    bool GetParameterInfo(int32_t index, std::string& outName, float& outValue, bool& outAutomatable) override;
    void Process(AAXShell_AlgorithmContext* context) override;
    void SetOffline(bool offline) override;
    void SetParameter(int32_t id, double value) override;
    void SetControllerParameter(int32_t id, double value) override;
    void CloseGUI() override;
    void CreateGUI(AAX_IViewContainer* container) override;
    void GetViewSize(float& width, float& height) override;
    int32_t TimerWakeup() override;
    void GetState(int32_t& outSize, void* data) override;
    void SetState(int32_t size, const void* data) override;
    int32_t GetChannelMode() override;
    int32_t GetBypassParameterID() override;
    std::string GetBypassParameterIDString() override;

    // IAAXHost: the editor's gesture on the parameter of that id, passed to
    // the view container's parameter mouse handler of its kind (with the
    // host's modifier keys), so that the host takes its own shortcuts on the
    // control. Nothing while no editor is open or for another kind.
    void OnParameterGesture(uint32_t parameterId, int32_t kind) override;

    // The module file that a bundle folder holds for this machine.
    static std::string ModuleFileOf(const std::string& path);

    CVST3Loader* mVst3Loader = nullptr; // created by Init, deleted by Quit
    ControllerUpdateRing mControllerUpdates;

private:
    void FillProcessContext(AAXShell_AlgorithmContext& context);

    DynamicLibrary mModule;
    Steinberg::IPluginFactory* mFactory = nullptr;
    Steinberg::PClassInfo mClassInfo{};
    Steinberg::PClassInfo2 mClassInfo2{};
    bool mOffline = false;
    bool mEntered = false;       // ModuleEntry answered
    bool mLoaderCreated = false; // the loader took its factory reference
    Steinberg::IPlugView* mView = nullptr;     // one reference while the editor is open
    CPlugFrame* mPlugFrame = nullptr;           // owned while the editor is open
    AAX_IViewContainer* mViewContainer = nullptr;
    // The container the gestures reach, from the plug-in's message thread:
    // set while the editor is open; the host may delete it once it is closed.
    std::mutex mGestureMutex;
    AAX_IViewContainer* mGestureContainer = nullptr;
    Vellmar::AAXHostNotifier* mViewNotifier = nullptr; // in mView, when it has one
    // The state the size call serialized, which the data call then writes.
    std::mutex mStateMutex;
    std::string mSizedState;
    bool mHasSizedState = false;
};
