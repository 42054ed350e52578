// Construction, destruction, initialize and terminate of the controller, and
// the process-wide work tied to the first and last instance.
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/Preset/PresetPaths.h"
#include "duvezezorizido/src/PresetBrowser/PresetDatabaseStartup.h"

#include "wrapperlib/src/PresetManager.h"

#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/GUI/AccessibilityState.h"
#include "duvezezorizido/src/ALookAndFeel.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Midi/IOutputMidiCore.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "duvezezorizido/src/Performance/PerformanceManager.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"
#include "wrapperlib/src/VST3/String128Text.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/system/ModuleLocation.h"
#include "basictools/system/Paths.h"
#include "basictools/timing/CTiming.h"

#include "pluginterfaces/vst/ivsthostapplication.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>


#include <algorithm>
#include <chrono>
#include <optional>
#include <shared_mutex>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace Vellmar::WrapperLib {

using namespace Steinberg;

namespace {

// Controllers between their initialize and terminate (host thread).
std::vector<BaseController*>& GuiInstances()
{
    static std::vector<BaseController*> instances;
    return instances;
}

bool PathExists(const std::string& path)
{
    struct stat status{};
    return !path.empty() && stat(path.c_str(), &status) == 0;
}

bool IsWrapperHostName(const std::string& name)
{
    return name == "VST3-AU Wrapper" || name == "VST2 Wrapper" || name == "Standalone Vellmar"
           || name == "Vellmar AAX Shell";
}

// Looks the name up in the resource search paths and, when not found there,
// one folder level below each of them.
bool FindResourceFile(const std::string& name, std::string& folderOut, bool searchSubfolders)
{
    Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
    resources.EnsureInitialised();
    if (resources.FindFile(name, folderOut, false))
        return true;
    if (!searchSubfolders)
        return false;
    std::error_code error;
    for (const std::string& folder : resources.GetSearchList())
    {
        if (folder.empty() || !std::filesystem::is_directory(folder, error))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        {
            if (!entry.is_directory(error))
                continue;
            std::string candidate = entry.path().string() + "/";
            if (PathExists(candidate + name))
            {
                folderOut = candidate;
                return true;
            }
        }
    }
    return false;
}

} // namespace

// ---- Process-wide first and last instance ----

BaseControllerInitFirst::BaseControllerInitFirst()
{
    ModuleMessageLoop::AddInstance();
}

BaseControllerInitFirst::~BaseControllerInitFirst()
{
    ModuleMessageLoop::RemoveInstance();
}

int BaseControllerInitFirst::InstanceCount()
{
    return ModuleMessageLoop::InstanceCount();
}

void InitialiseJuceGuiRefCounted(BaseController* controller)
{
    std::vector<BaseController*>& instances = GuiInstances();
    if (!instances.empty())
    {
        CLog::Log("gui", 4, "JUCE already initialized, ", instances.size(), " running.");
    }
    else
    {
        CLog::Log("gui", 2, "JUCE INITIALIZE GUI");
        juce::LookAndFeel::setDefaultLookAndFeel(&DuveZezorizIdo::ALookAndFeel::GetInstance());
        juce::Desktop& desktop = juce::Desktop::getInstance();
        for (int index = desktop.getNumComponents() - 1; index >= 0; --index)
            if (juce::Component* component = desktop.getComponent(index))
                component->sendLookAndFeelChange();
    }
    // A repeated initialize of the same controller counts it once, so that its
    // one terminate stops the GUI.
    if (std::find(instances.begin(), instances.end(), controller) == instances.end())
        instances.push_back(controller);
}

void ShutdownJuceGuiRefCounted(BaseController* controller)
{
    std::vector<BaseController*>& instances = GuiInstances();
    auto found = std::find(instances.begin(), instances.end(), controller);
    if (found != instances.end())
        instances.erase(found);
    if (instances.size() * 2 < instances.capacity())
        instances.shrink_to_fit();
    if (!instances.empty())
    {
        CLog::Log("gui", 4, "JUCE shutdowned asked, still ", instances.size(), " running.");
        return;
    }
    CLog::Log("gui", 2, "JUCE SHUTDOWN GUI ", instances.size(), " instance");
    if (DuveZezorizIdo::ALookAndFeel::HasInstance() &&
        &juce::LookAndFeel::getDefaultLookAndFeel() == &DuveZezorizIdo::ALookAndFeel::GetInstance())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    DuveZezorizIdo::ALookAndFeel::DestroyInstance();
    // The editors' cached images go with the last editor's instance.
    DuveZezorizIdo::VellmarImageManager::DestroyInstance();
}

size_t JuceGuiInstanceCount()
{
    return GuiInstances().size();
}

// ---- Construction and destruction ----

BaseController::BaseController()
{
    mPerformanceManager = std::make_shared<DuveZezorizIdo::Performance::PerformanceManagerImpl>();
    mParameterNotifier = std::make_shared<ParameterNotifier>();
    mParameterRegistry = std::make_shared<ParameterRegistry>(*mParameterNotifier);
    CreateUndoSystem();

    InitLogging();
    CLog::Log("init", 0, "In : ", CLog::Location{"BaseController", 487, "BaseController"}, static_cast<const void*>(this));

    int instanceId = 0;
    {
        std::lock_guard<std::mutex> lock(FirstCtorLastDtor::Mutex());
        instanceId = FirstCtorLastDtor::Id;
    }
    if (instanceId == 1)
    {
        // The task may run after this instance is gone: it holds the
        // performance manager weakly.
        std::weak_ptr<Performance::IPerformanceManager> manager = mPerformanceManager;
        juce::MessageManager::callAsync([manager] {
            int id = 0;
            {
                std::lock_guard<std::mutex> lock(FirstCtorLastDtor::Mutex());
                id = FirstCtorLastDtor::Id;
            }
            if (id == 0)
                return;
            if (auto strong = manager.lock())
                strong->SetNamedDataPoint("Boot first message", "s",
                                          DuveZezorizIdo::Performance::SecondsSinceModuleStart());
        });
    }

    std::string moduleName = GetFileName(GetDyLibFullPath());
    if (moduleName.rfind("lib", 0) == 0)
        moduleName.erase(0, 3);
    SetResourcesFolder(moduleName);
    // Without a content description nothing set the resources folder.
    InitSlotPreferences(mParamXML.empty() ? std::string() : Vellmar::Resources::GetInstance().GetResourcesFolder());

    // Under the data root as the preset paths and preferences read it now, not
    // the one the process's resources saw first.
    mAccessibilityStateFile = DuveZezorizIdo::GetMakerDataFolder() + "/AccessibilityState.txt";
}

BaseController::~BaseController()
{
    ModuleMessageLoop::RunHostCall("~BaseController", [this] { ReleaseMembers(); });
}

void BaseController::ReleaseMembers()
{
    int instanceId = 0;
    {
        std::lock_guard<std::mutex> lock(FirstCtorLastDtor::Mutex());
        instanceId = FirstCtorLastDtor::Id;
    }
    CLog::Log("exit", 0, "In : ", CLog::Location{"BaseController", 586, "~BaseController"},
              static_cast<const void*>(this), " FirstCtorLastDtor::Id ", instanceId);
    if (mPlugView != nullptr)
        CLog::LogConditionFailed("internal", "mPlugView == 0", "BaseController", 587,
                                 "PlugView should have been reset in terminate");
    // The behaviours go while the preset manager and the parameters they
    // unregister from still exist.
    ReleaseSlotActions();
    ReleaseEditor();
    mMessageListener.reset();
    // Released without terminate: the GUI count must not keep this address.
    if (std::find(GuiInstances().begin(), GuiInstances().end(), this) != GuiInstances().end())
        ShutdownJuceGuiRefCounted(this);

    // The preset loader's worker and the MIDI sender stop before the audio path they feed.
    StopPresetCataloguePopulation();
    // Preset steps of the history load through the manager.
    if (mUndoSystem && mOutputHWManager)
        mUndoSystem->RemoveListener(mOutputHWManager.get());
    if (mUndoSystem)
        mUndoSystem->Clear();
    mPresetManager.reset();
    mOutputMidiManager.reset();
    mPlugInsMixer.reset();
    mProcessDataManager.reset();
    mPlugInsManager.reset();
    ReleaseMappingManager();
    {
        std::lock_guard lock(mRemoteControllerMutex);
        mRemoteController.reset();
    }
    mNksNotifier.SetVst3Host(nullptr);
    mNksHost = nullptr;
    mParameterRegistry.reset();
    mParameterNotifier.reset();
    // Last: the engine slots, the preset loader and the MIDI sender log while they stop.
    ReleaseLogging();
}

void BaseController::SetResourcesFolder(const std::string& moduleName)
{
    const std::string baseName = RemoveExtension(moduleName);

    std::string folder;
    const std::string paramName = baseName + ".xml";
    if (FindResourceFile(paramName, folder, true))
        mParamXML = folder + paramName;
    else
        CLog::LogConditionFailed("description", "fileStatus", "BaseController", 539,
                                 "[XML] File not found, unlock and exit.", CLog::Named("filename", paramName),
                                 CLog::Named("mParamXML", mParamXML));

    const std::string actionsName = baseName + "_actions.xml";
    folder.clear();
    if (FindResourceFile(actionsName, folder, false))
        mActionsXML = folder + actionsName;
    else
        CLog::Log("description", 2, "There's no parameter actions XML.");

    const std::string paramFolder = GetFolderFromPath(mParamXML);
    mControllersFile = paramFolder + "/controllers/controllers.prefmidi.xml";
    if (!PathExists(mControllersFile))
    {
        mControllersFile = paramFolder + "/controllers/controllers-common.prefmidi.xml";
        if (!PathExists(mControllersFile))
            mControllersFile.clear();
    }

    const std::string guiName = baseName + "_gui.xml";
    folder.clear();
    if (FindResourceFile(guiName, folder, true))
        mGUIXML = folder + guiName;
    else
        CLog::LogConditionFailed("description", "fileStatus", "BaseController", 558,
                                 "[XML] File not found, unlock and exit.", CLog::Named("filename_gui", guiName),
                                 CLog::Named("mGUIXML", mGUIXML));

    CLog::Log("description", 2, "Set Resources Folder to : ", paramFolder);
    // Without a content description the bundle's own resource folder stays the
    // resources folder, so that nothing is looked up relative to the working
    // directory.
    if (!paramFolder.empty())
        Vellmar::Resources::GetInstance().SetResourcesFolder(paramFolder);
}

// ---- Factories of the objects initialize creates ----

void BaseController::CreateOutputMidiManager()
{
    mOutputMidiManager.reset();
    mOutputMidiManager = std::make_unique<OutputMidiManager>(MakeOutputMidiCore(*this));
}

void BaseController::CreateOutputHWManager()
{
    if (mUndoSystem && mOutputHWManager)
        mUndoSystem->RemoveListener(mOutputHWManager.get());
    mOutputHWManager = std::make_unique<OutputHWManager>(*this);
    // The undo and redo LEDs start from the history's state.
    mOutputHWManager->OnUndoStateChanged();
    if (mUndoSystem)
        mUndoSystem->AddListener(mOutputHWManager.get());
}

std::unique_ptr<RemoteController> BaseController::CreateRemoteController()
{
    return std::make_unique<RemoteController>(this, "Kestrolyn One.control");
}

void BaseController::MarkConsoleNoteSounding(int note, bool sounding)
{
    // Never waits: only a console being replaced holds the lock exclusively.
    std::shared_lock lock(mRemoteControllerMutex, std::try_to_lock);
    if (lock.owns_lock() && mRemoteController)
        mRemoteController->SetNoteSounding(note, sounding);
}

void BaseController::ForgetConsoleParamNames(uint32_t slot)
{
    std::shared_lock lock(mRemoteControllerMutex);
    if (mRemoteController && slot < 3)
        mRemoteController->ClearParamNames(slot);
}

// ---- IPluginBase ----

tresult PLUGIN_API BaseController::initialize(FUnknown* context)
{
    tresult result = kResultFalse;
    ModuleMessageLoop::RunHostCall("initialize", [&] { result = InitializeOnMessageThread(context); });
    return result;
}

tresult BaseController::InitializeOnMessageThread(FUnknown* context)
{
    try
    {
        if (mInitialized && IsPlainVST3Host())
            return kResultOk;

        CLOG_IN("init");
        CLog::Log("description", 2, "VST3 64 bits");

        OpenInstanceServices();
        if (!AttachHostContext(context))
            return kResultFalse;
        CreateUserDataFolder();
        OpenPresetSide();
        const std::vector<std::string> controllerNames = OpenHardwareOutput();
        SetMainSlotInstrument();
        ReadHostName(context);
        if (!LoadContentDescription(controllerNames))
            return kResultFalse;
        // The default preset, looked up in the preset root; without one the
        // instance starts from the per-slot initial presets.
        const bool defaultPresetLoaded = InitDefaultPreset("");
        if (!CreateMainSlotParameters(controllerNames))
            return kResultFalse;
        if (!InitProcessing())
            return kResultFalse;
        ApplyInitialState(defaultPresetLoaded);
        IdentifyHost();
        StartReservedParamsAndHardware();
        mInitialized = true;
        mTerminating.exchange(false);
        ResendPolyLimiterSettings();
        AnnounceInitialState();
        ApplyHostSpecificSettings();
        // A host of the hardware-integration standard lights the keys from the start.
        if (mNksNotifier.HostSupportsVendorCalls())
            UpdateKeyLights(-1);

        CLOG_OUT("init");
        return kResultOk;
    }
    catch (const std::exception& exception)
    {
        try
        {
            // The entry ends with the source line: the message is its expression.
            CLog::LogAssertion("internal", exception.what(), __FILE__, __LINE__, "");
        }
        catch (...)
        {
        }
        return kResultFalse;
    }
    catch (...)
    {
        try
        {
            CLog::LogAssertion("internal", "false", __FILE__, __LINE__, "");
        }
        catch (...)
        {
        }
        return kResultFalse;
    }
}

// ---- The steps of initialize, in order ----

// Shared GUI, message listener, parameter tables open again (terminate closes
// them), output MIDI manager.
void BaseController::OpenInstanceServices()
{
    InitialiseJuceGuiRefCounted(this);
    if (mParameterNotifier)
        mParameterNotifier->Reopen();
    mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
    CreateOutputMidiManager();
    mProductInstrumentIndex = ProductInstrumentIndex;
}

// The host context and its NKS interface. False for a context already stored
// (a second initialise without terminate) or a refused one.
bool BaseController::AttachHostContext(FUnknown* context)
{
    if (getHostContext() != nullptr)
        return false;
    if (SingleComponentEffect::initialize(context) != kResultOk)
        return false;
    // A host of the hardware-integration standard takes vendor calls; the
    // wrappers hand theirs over themselves.
    if (!IsWrapperHostName(mHostName) && context != nullptr)
    {
        mNksNotifier.SetVst3Host(nullptr);
        mNksHost = nullptr;
        void* nksHost = nullptr;
        if (context->queryInterface(nks::INKSHost::iid, &nksHost) == kResultOk && nksHost != nullptr)
        {
            mNksHost = Steinberg::owned(static_cast<nks::INKSHost*>(nksHost));
            mNksNotifier.SetVst3Host(mNksHost.get());
        }
    }
    return true;
}

// The user data folder "tmp", in the instrument's per-user folder (the
// resources folder lies inside the bundle, which users cannot write).
void BaseController::CreateUserDataFolder()
{
    const std::string userFolder = Preferences::GetUserFolder(Vellmar::Resources::GetInstance().GetResourcesFolder());
    if (!userFolder.empty())
    {
        std::error_code error;
        if (!std::filesystem::exists(userFolder, error))
            std::filesystem::create_directories(userFolder, error);
    }
}

// The preset manager with its parameter wrapper and loader; slot 0's
// preferences, in their per-user folder (created when missing); the preset
// database and browser from the GUI description, on the preset root that
// first receives the shipped factory bank (once per bank version).
void BaseController::OpenPresetSide()
{
    CreatePresetManager();
    ListenToPresetManager();
    mSlotRecords[0].mPreferences->CreateFolder();
    mSlotRecords[0].mPreferences->Load();
    InstallShippedFactoryPresets();
    std::vector<uint32_t> instruments;
    InitPresetDatabase(instruments);
}

// Hardware output; the names of the controllers file's controllers.
std::vector<std::string> BaseController::OpenHardwareOutput()
{
    CreateOutputHWManager();
    std::vector<std::string> controllerNames;
    if (!mControllersFile.empty())
        controllerNames = OutputMidiManager::ParseControllerNames(mControllersFile, true);
    return controllerNames;
}

void BaseController::SetMainSlotInstrument()
{
    if (mSlotRecords[0].mInstrumentId == 0)
        mSlotRecords[0].mInstrumentId = ProductInstrumentIndex;
    mAltSlotRecords[0].mInstrumentId = mSlotRecords[0].mInstrumentId;
}

void BaseController::ReadHostName(FUnknown* context)
{
    std::string hostName;
    void* application = nullptr;
    if (context != nullptr && context->queryInterface(Vst::IHostApplication::iid, &application) == kResultOk
        && application != nullptr)
    {
        auto* host = static_cast<Vst::IHostApplication*>(application);
        Vst::String128 name{};
        if (host->getName(name) == kResultOk)
            hostName = String128ToUtf8(name);
        host->release();
    }
    mHostName = hostName;
}

// The content description, read once per process. False when the load failed;
// a description that was not found at construction (logged there) is a failed
// load, since an instrument without parameters cannot start.
bool BaseController::LoadContentDescription(const std::vector<std::string>& controllerNames)
{
    if (mParamXML.empty())
        return false;
    mContentLoader = CreateContentLoader(mSlotRecords[0].mInstrumentId, true, controllerNames);
    int loadResult = 0;
    {
        CTiming timing("Read Parameter XML " + GetFileName(mParamXML), 2, "timing", true);
        loadResult = mContentLoader->Load(mParamXML, &mHostName);
        if (const InstrumentParamDesc* description = FindInstrumentParamDesc(mSlotRecords[0].mInstrumentId))
            mContentVersionLabel = description->mInstrumentVersion;
    }
    return loadResult != 2;
}

// The host-visible parameters, the macro and hardware mapping manager
// (BaseControllerMappings.cpp), units and program lists, the main slot's
// parameter behaviours (a failing file fails the start), then the MIDI
// configurations and hardware controllers, once the parameter names they use
// are known. False when the mapping manager refused to start.
bool BaseController::CreateMainSlotParameters(const std::vector<std::string>& controllerNames)
{
    if (!mParamXML.empty())
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(mSlotRecords[0].mInstrumentId));
    if (mPresetManager && !InitMappingManager(controllerNames))
        return false;
    CreateUnitsAndProgramLists();
    LoadActionsXML(0, "", *this);
    InitMidiConfigurations();
    return true;
}

// The initial state, from the default preset when one was loaded whole (a
// failed load leaves mDefaultPreset empty); then the preference-backed
// parameters, under the slot lock.
void BaseController::ApplyInitialState(bool defaultPresetLoaded)
{
    if (defaultPresetLoaded && !GetDefaultPreset().id.name.empty() && !GetDefaultPreset().id.bankName.empty())
        mInitialStateApplied = setStateFromPresetData(*mDefaultPreset, true);
    else
        ApplyInitialSlotPresets();
    ScopedSlotLock lock(mPlugInsManager.get(), 0);
    ApplyPrefFileParams(0);
}

// "Panic", host type and family.
void BaseController::IdentifyHost()
{
    if (std::optional<uint32_t> panic = InstrumentParamDesc::FindParamByName(mSlotRecords[0].mInstrumentId, "Panic"))
        mPanicParamId = static_cast<int32_t>(*panic);
    if (!mHostTypeInjected)
        mHostType = GetHostType();
    mHostFamily = HostFamilyOf(mHostType);
}

// The reserved parameters' listener, then the hardware controller the instance
// starts with (its edit reaches the listener); the hardware controllers, and
// their filter display back to its first item.
void BaseController::StartReservedParamsAndHardware()
{
    ListenToReservedParams();
    SelectStartupMidiController();
    if (!mControllersFile.empty() && mOutputHWManager)
        mOutputHWManager->RefreshBrowserDisplay(true);
    if (mOutputHWManager)
        mOutputHWManager->SendSoftConnect(true);
    if (mPresetManager)
        mPresetManager->ResetHardwareFilterDisplay(0);
    OnInitializeEnd();
}

// Edits made while initialize runs stay on the plug-in side, but the initial
// preset's values reach the engine: the limiters write their settings (the CPU
// budget, for one) again once edits are sent on, so the engine ends on them.
void BaseController::ResendPolyLimiterSettings()
{
    try
    {
        UpdateSlotPolyLimiters();
    }
    catch (const std::exception& error)
    {
        CLog::Log("init", 4, "poly limiter: ", error.what());
    }
}

// Every preset-manager listener hears the current preset (the controller's own
// refreshes the hardware preset state); the mapping manager's first refresh;
// the part slots' "SlotActive" flags, numbered by slot index as the slot
// exchange numbers them (the run has one entry per part).
void BaseController::AnnounceInitialState()
{
    if (mPresetManager)
        mPresetManager->NotifyListeners(DuveZezorizIdo::IPresetManager::kCurrentPresetChanged);
    else
        RefreshHardwarePresetState();
    RefreshMappingsAfterInitialize();
    for (int slot = 1; slot < kSlotCount && mPresetManager; ++slot)
        SetSlotActive(slot, mSlotRecords[static_cast<size_t>(slot)].mInstrumentId);
}

// Engine output events are not forwarded to DigitalPerformer. The
// accessibility state, when the instrument has its switch (reserved internal
// position 20).
void BaseController::ApplyHostSpecificSettings()
{
    if (mHostType == HostType::DigitalPerformer && mProcessDataManager)
        mProcessDataManager->SetHostMidiOutEnabled(false);
    std::optional<uint32_t> accessibility = mParameterRegistry->GetReservedInternalParamId(20, 0);
    if (!accessibility)
        return;
    auto [enabled, readable] = ReadAccessibilityState(mAccessibilityStateFile);
    if (readable)
    {
        SetAccessibilityEnabled(enabled);
        PerformEdit(ToInt(EditSource::Controller), *accessibility, ParamValue(enabled ? 1.0f : 0.0f));
    }
    else
    {
        const InternalParam* parameter = mParameterRegistry->GetInternalParam(*accessibility);
        const bool current =
            parameter != nullptr && parameter->GetValue().IsFloat() && parameter->GetValue().GetFloat() > 0.5f;
        WriteAccessibilityState(mAccessibilityStateFile, current);
    }
}

void BaseController::SendControllerQuit()
{
    if (mOutputHWManager && mOutputMidiManager && mOutputMidiManager->GetCurrentControllerName() == "Fennick 3")
        mOutputHWManager->SendCommand("_Q", true);
}

tresult PLUGIN_API BaseController::terminate()
{
    tresult result = kResultFalse;
    ModuleMessageLoop::RunHostCall("terminate", [&] { result = TerminateOnMessageThread(); });
    return result;
}

tresult BaseController::TerminateOnMessageThread()
{
    tresult result = kResultFalse;
    try
    {
        CLOG_IN("exit");
        mTerminating.exchange(true);
        mNksColorUpdaterTimer.reset();
        mNksNotifier.SetVst3Host(nullptr);
        mNksHost = nullptr;
        SendControllerQuit();
        // The preset loader's worker stops before anything it loads into, and
        // the catalogue's worker before the logging it writes to.
        if (mPresetManager)
            mPresetManager->Stop();
        StopPresetCataloguePopulation();
        // The editor's objects before anything they show or hold: a widget
        // leaves the mapping manager's and the notifier's registers as it goes.
        ClosePartGuis();
        ReleaseEditor();

        // The engine and its slots before what they use.
        // The mixer (and its worker "Slot B") goes first: it renders through the process data manager.
        std::shared_ptr<PlugInsMixer> mixer = std::move(mPlugInsMixer);
        mixer.reset();
        mProcessDataManager.reset();
        UnbindAllEngineStreams();
        std::shared_ptr<PlugInsManager> manager = std::move(mPlugInsManager);
        manager.reset();
        // The hardware output's closing messages, and its listeners go.
        ReleaseOutputMidiListeners();
        // The mapping manager once nothing renders through it.
        ReleaseMappingManager();
        // The per-slot parameter tables lose their listeners.
        if (mParameterNotifier)
            mParameterNotifier->Close();

        // The preference-backed values, before the slots' objects go.
        for (int slot = 0; slot < kSlotCount; ++slot)
            SavePrefFileParams(slot);

        // The slots' objects and the preset manager.
        for (SlotRecord& record : mSlotRecords)
        {
            record.mEngineCache.reset();
            record.mParamActions.clear();
            record.mPresetLocks.clear();
            record.mLinkedParams.clear();
        }
        // Preset steps of the history load through the manager.
        if (mUndoSystem)
            mUndoSystem->Clear();
        mPresetManager.reset();
        for (SlotRecord& record : mSlotRecords)
        {
            record.mSamplesManager.reset();
            // Kept for the next initialize, bound to nothing.
            if (record.mPolyLimiter)
                record.mPolyLimiter->SetInstrument(0, false);
            record.mInstrumentId = 0;
            record.mInstrumentName.clear();
        }

        CLOG_OUT("exit");

        // Parameters, buses, units, program lists, context and peer.
        // The host's parameters go with the registry.
        mParameterRegistry = std::make_shared<ParameterRegistry>(*mParameterNotifier);
        result = SingleComponentEffect::terminate();

        mDefaultPreset.reset();
        mInitialized = false;
    }
    catch (const std::exception& exception)
    {
        CLog::Log("internal", 4, "could not terminate with exception : ", exception.what());
        result = kResultFalse;
    }
    catch (...)
    {
        CLog::Log("internal", 4, "could not terminate");
        result = kResultFalse;
    }

    // Whatever ended the sequence, the SDK containers and the GUI instance go.
    try
    {
        if (result == kResultFalse)
            SingleComponentEffect::terminate();
        ShutdownJuceGuiRefCounted(this);
    }
    catch (...)
    {
    }
    return result;
}

// The undo system's history of parameter transactions.
void BaseController::CreateUndoSystem()
{
    mUndoSystem = std::make_shared<UndoSystem>();
}

void BaseController::PostWhileAlive(std::function<void()> call)
{
    juce::MessageManager::callAsync([alive = std::weak_ptr<bool>(mCommandState.alive), call = std::move(call)] {
        if (!alive.expired())
            call();
    });
}

} // namespace Vellmar::WrapperLib
