// The editor's road on the controller side: createView, the main editor's
// build into the root component, its rebuild inside an open view, and the
// editor's release at terminate.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/GUI/AAXZevevBaseView.h"
#include "wrapperlib/src/GUI/ZevevBaseView.h"
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/Hardware/OutputHWManager.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Params/SamplesManager.h"
#include "wrapperlib/src/Params/SndfileSampleFileReader.h"
#include "duvezezorizido/src/Performance/IPerformanceManager.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Performance/ScopedTimer.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/SampleMissingPopup.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"

#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace Vellmar::WrapperLib {

using namespace Steinberg;

namespace {

std::atomic<bool> gFirstCreateViewRecorded{false};

constexpr const char* kPopupName = "MessagePopup";
// The title that marks the popup as the sample-rate warning.
constexpr const char* kUnsupportedRateTitle = "Unsupported Sample Rate";
constexpr int32_t kHostTypeCount = 47;
// The reserved parameter of the editor's size, and its entry among the
// preferences' editor values.
constexpr const char* kGuiSizeName = "GUI Size";

DuveZezorizIdo::SampleMissingPopup* SampleMissingPopupOf(const DuveZezorizIdo::UIBuilder* builder)
{
    return builder != nullptr ? builder->sampleMissingPopup : nullptr;
}

// The display that holds the editor's root, else the primary one; none
// without displays.
const juce::Displays::Display* DisplayOf(const juce::Component* root)
{
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    if (displays.displays.isEmpty())
        return nullptr;
    const juce::Displays::Display* display = root ? displays.getDisplayForRect(root->getScreenBounds()) : nullptr;
    return display != nullptr ? display : displays.getPrimaryDisplay();
}

bool OffTheEditorThread()
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && !manager->isThisTheMessageThread();
}

} // namespace

std::string BaseController::GetInstrumentVersion()
{
    return std::to_string(1) + "." + std::to_string(0) + "." + std::to_string(6) + "." + std::to_string(6366);
}

float BaseController::HostTypeParamValue(HostType type)
{
    return static_cast<float>(static_cast<int32_t>(type)) * (1.0f / static_cast<float>(kHostTypeCount));
}

bool BaseController::IsFirstCreateViewRecorded()
{
    return gFirstCreateViewRecorded.load();
}

std::optional<uint32_t> BaseController::FindReservedParamId(const char* name, uint32_t slot) const
{
    if (!mParameterRegistry)
        return std::nullopt;
    const std::string_view wanted(name);
    const auto& wellKnown = ParameterRegistry::WellKnownNames();
    if (auto found = std::find(wellKnown.begin(), wellKnown.end(), wanted); found != wellKnown.end())
        return mParameterRegistry->GetWellKnownParamId(static_cast<size_t>(found - wellKnown.begin()), slot);
    const auto& internal = ParameterRegistry::ReservedInternalNames();
    if (auto found = std::find(internal.begin(), internal.end(), wanted); found != internal.end())
        return mParameterRegistry->GetReservedInternalParamId(static_cast<size_t>(found - internal.begin()), slot);
    return std::nullopt;
}

// ---- createView

IPlugView* PLUGIN_API BaseController::createView(FIDString /*name*/)
{
    IPlugView* view = nullptr;
    ModuleMessageLoop::RunHostCall("createView", [&] { view = CreateViewOnMessageThread(); });
    return view;
}

IPlugView* BaseController::CreateViewOnMessageThread()
{
    const DuveZezorizIdo::Performance::ScopedTimer timer("BaseController::createView", 2, "timing",
                                                         mPerformanceManager.get());
    // However the view is left, mappings suspended for a slot's load run again.
    struct ResumeMappingsIfBusy
    {
        BaseController& controller;
        ~ResumeMappingsIfBusy()
        {
            for (const SlotRecord& record : controller.mSlotRecords)
                if (record.busy.load()) {
                    controller.SetMappingSuspended(false);
                    return;
                }
        }
    } resumeMappings{*this};
    // However the view is left, the mapping manager hears tab changes again.
    struct SuspendMappingTabs
    {
        BaseController& controller;
        explicit SuspendMappingTabs(BaseController& owner) : controller(owner)
        {
            controller.SuspendMappingTabChanges(true);
        }
        ~SuspendMappingTabs()
        {
            try {
                controller.SuspendMappingTabChanges(false);
            } catch (const std::exception& exception) {
                CLog::Log("internal", 4, "exception caught when refreshing the mappings of a new view :",
                          exception.what());
            }
        }
    } suspendMappingTabs{*this};
    CLog::Log("init", 2, "In : ", "BaseController::createView");
    SetGuiLoading(true);
    ZevevBaseView* view = nullptr;
    try {
        bool loaded = true;
        const bool build = !mRootComponent || !mSlotRecords[0].mUIBuilder;
        if (build)
            loaded = LoadMainGui(false);
        else
            RegisterSamplesManagersWithPopup(); // managers stored while no editor was open
        ZevevViewComp* root = mRootComponent.get();
        // A view the host still holds gives the editor up to the new one.
        if (mEditorView != nullptr)
            mEditorView->ForgetEditorObjects();
        if (root != nullptr) {
            const ViewRect rect(0, 0, root->getWidth(), root->getHeight());
            // Under the AAX module the view also reports parameter gestures to it.
            if (IsAAXHost())
                view = new AAXZevevBaseView(this, rect, mSlotRecords[0].mUIBuilder.get(), root, loaded);
            else
                view = new ZevevBaseView(this, rect, mSlotRecords[0].mUIBuilder.get(), root, loaded);
            mEditorView = view;
            mPlugView = view;
            root->StartSizeUpdater(view);
            ApplyStartupGuiSize();
            NotifySlotParams(0, ToInt(NotificationType::NewEditor), {});
            root->FitBaseViewToRoot();
        }
        RunDeferredTasks();
        if (mNksNotifier.HostSupportsVendorCalls())
            StartKeyColourTimer();
    } catch (const std::exception& exception) {
        CLog::Log("internal", 4, "exception caught when creating view :", exception.what());
    } catch (...) {
        CLog::Log("internal", 4, "non std exception caught when creating view");
    }

    if (view == nullptr) {
        SetGuiLoading(false);
        CLog::Log("gui", 4, "gui not loaded");
        return nullptr;
    }
    CLog::Log("init", 2, "Out : ", "BaseController::createView");
    SetGuiLoading(false);
    if (!mSampleRateSupported)
        ShowUnsupportedSampleRatePopup();
    if (std::optional<uint32_t> hostTypeId = FindReservedParamId("PluginHostType", 0))
        PerformEdit(ToInt(EditSource::Controller), *hostTypeId, ParamValue(HostTypeParamValue(mHostType)));
    if (!gFirstCreateViewRecorded.exchange(true) && mPerformanceManager)
        mPerformanceManager->SetNamedDataPoint("First CreateView finished", "s",
                                               DuveZezorizIdo::Performance::SecondsSinceModuleStart());
    return view;
}

void BaseController::ApplyStartupGuiSize()
{
    // The saved size drives the "GUI Size" parameter, which the builder's
    // resolution follows; without one, the screen decides. The controller's
    // own size choices are no musician's.
    const juce::ScopedValueSetter<bool> fitting(mFittingGuiSize, true);
    mGuiSizeFromPreference = false;
    const std::optional<uint32_t> sizeId = FindReservedParamId(kGuiSizeName, 0);
    float saved = 0.0f;
    if (sizeId && mPresetManager && mPresetManager->GetPreferenceValue(kGuiSizeName, saved, 0)) {
        PerformEdit(ToInt(EditSource::Controller), *sizeId, ParamValue(saved));
        // An unchanged value notifies no one: the builder takes its item here.
        FollowGuiSizeParameter(*sizeId);
        mGuiSizeFromPreference = true;
        return;
    }
    FitResolutionToScreen();
}

void BaseController::FollowGuiSizeParameter(uint32_t sizeId)
{
    DuveZezorizIdo::UIBuilder* builder = mSlotRecords[0].mUIBuilder.get();
    const std::vector<std::string>& sizes = GetDescriptorForParam(sizeId).GetItems().names;
    if (builder == nullptr || sizes.empty() || !mParameterRegistry)
        return;
    const float value = mParameterRegistry->GetParamValue(sizeId);
    const std::string& name = sizes[static_cast<size_t>(GetItemIndex(sizeId, value))];
    if (builder->shared.currentResolution != name)
        builder->SetResolution(name);
}

void BaseController::FitResolutionToScreen()
{
    DuveZezorizIdo::UIBuilder* builder = mSlotRecords[0].mUIBuilder.get();
    const juce::Displays::Display* display = DisplayOf(mRootComponent.get());
    if (builder == nullptr || display == nullptr || builder->shared.resolutions.empty())
        return;
    // Caption and frame metrics belong to the window manager here: 0.
    builder->SelectFittingResolution(display->userArea.getWidth(), display->userArea.getHeight(),
                                     static_cast<float>(display->scale));
}

void BaseController::ApplyContentScale()
{
    // A size the musician saved or chose stands; otherwise the editor is at
    // "100%" unless the host's content scale asks for more.
    if (mGuiSizeFromPreference)
        return;
    DuveZezorizIdo::UIBuilder* builder = mSlotRecords[0].mUIBuilder.get();
    const juce::Displays::Display* display = DisplayOf(mRootComponent.get());
    if (builder == nullptr || display == nullptr || builder->shared.resolutions.empty())
        return;
    const juce::ScopedValueSetter<bool> fitting(mFittingGuiSize, true);
    const float contentScale = mEditorView != nullptr ? mEditorView->GetContentScaleFactor() : 1.0f;
    builder->SelectResolutionForContentScale(display->userArea.getWidth(), display->userArea.getHeight(),
                                             contentScale);
}

void BaseController::KeepGuiSize()
{
    if (mFittingGuiSize || !mParameterRegistry)
        return;
    const std::optional<uint32_t> sizeId = FindReservedParamId(kGuiSizeName, 0);
    if (!sizeId || !mPresetManager || !mSlotRecords[0].mPreferences)
        return;
    mGuiSizeFromPreference = true;
    const float value = mParameterRegistry->GetParamValue(*sizeId);
    if (float saved = 0.0f; mPresetManager->GetPreferenceValue(kGuiSizeName, saved, 0) && saved == value)
        return;
    mPresetManager->SetPreferenceValue(kGuiSizeName, value, true, 0);
}

// ---- The main editor

void BaseController::CreateRoot()
{
    std::shared_ptr<ZevevViewComp> previous = std::move(mRootComponent);
    previous.reset();
    mRootComponent = std::make_shared<ZevevViewComp>("ZEVEV_VIEW_COMP");
    mRootComponent->SetPerformanceManager(mPerformanceManager.get());
}

void BaseController::InstallUIBuilder(int slot, DuveZezorizIdo::SmartComponent* root)
{
    SlotRecord& record = mSlotRecords[static_cast<size_t>(slot)];
    record.mUIBuilder.reset();
    record.mUIBuilder = MakeZevevUIBuilder(*this, slot, root);
}

bool BaseController::LoadMainGui(bool checkCase)
{
    // The preferences again first: another instance may have saved a size.
    if (SlotRecord& main = GetMutableSlotRecord(0, false); main.mPreferences)
        main.mPreferences->Load();
    // The part editors and the previous slot-0 builder point into the
    // previous root: they go first.
    ClosePartGuis();
    // An open editor lets go of the previous root and builder before they go.
    if (mEditorView != nullptr)
        mEditorView->ForgetEditorObjects();
    mSlotRecords[0].mUIBuilder.reset();
    CreateRoot();
    InstallUIBuilder(0, mRootComponent.get());
    DuveZezorizIdo::UIBuilder& builder = *mSlotRecords[0].mUIBuilder;

    std::string file = mGUIXML;
    if (file.empty() || !juce::File(juce::String::fromUTF8(file.c_str())).existsAsFile())
        CLog::Log("description", 4, "[XML] File not found ", file);

    builder.SetBuildFlags(checkCase ? 6u : 2u);
    builder.performanceManager = mPerformanceManager.get();
    // A host taking the vendor calls sizes the editor its own way.
    builder.shared.nksHost = mNksNotifier.HostSupportsVendorCalls();
    builder.shared.samplesManager = mSlotRecords[0].mSamplesManager.get();
    builder.shared.sampleFileReaders = WrapperLib::SndfileSampleFileReader::Factory();
    // The image names are checked for their case while this GUI builds; the
    // font names from then on.
    auto& images = DuveZezorizIdo::VellmarImageManager::GetInstance();
    images.enabled = checkCase;
    if (checkCase)
        DuveZezorizIdo::AFont::GetInstance().enabled = true;
    const bool result = builder.BuildUI(file, std::string(), std::string(), false, nullptr);
    if (!result)
        CLog::Log("gui", 4, "[XML] Error on parse file ", file, " : ", builder.lastError);

    const std::string resourcesVersion = GetResourcesVersion();
    // No resources version (no content description) does not match either.
    if (resourcesVersion != GetInstrumentVersion()) {
        const std::string message =
            "The instrument version (" + GetInstrumentVersion() + ") does not match its resources version ("
            + resourcesVersion + ").\n\nTo resolve this issue:\n"
            + "- Make sure the VST paths matches the plugin folder defined in your DAW.\n";
        CLog::Log("init", 4, message);
        if (!Vellmar::Resources::IsUnitTestHost())
            builder.lastError = message;
    }
    images.enabled = false;

    if (mEditorView != nullptr) {
        mEditorView->SetEditorObjects(&builder, mRootComponent.get());
        mRootComponent->StartSizeUpdater(mEditorView);
        NotifySlotParams(0, ToInt(NotificationType::NewEditor), {});
        mEditorView->setBounds(0, 0, mEditorView->getWidth(), mEditorView->getHeight());
    }
    // "GuiLoaded" hears a root that already shows slot 0's values.
    mRootComponent->guiLoaded();
    // The samples managers declare no signals, and their listeners take no
    // list of samples: the popup is all they are connected to.
    RegisterSamplesManagersWithPopup();
    // The new root takes the keyboard focus once the editor is on screen.
    if (mMessageListener)
        mMessageListener->startTimer(BaseControllerMessageListener::kKeyboardFocusTimer,
                                     BaseControllerMessageListener::kKeyboardFocusIntervalMs);
    const bool firstPart = BuildLightSlotGui(1);
    const bool secondPart = BuildLightSlotGui(2);
    const bool built = result && firstPart && secondPart;
    // A reload asked for by a mode switch is done once everything built.
    if (built && mPresetManager)
        mPresetManager->SetGuiReloadPending(false);
    return built;
}

bool BaseController::RebuildGui()
{
    if (mEditorView == nullptr)
        return false;
    SetGuiLoading(true);
    const bool result = mEditorView->ReloadGui();
    SetGuiLoading(false);
    return result;
}

bool BaseController::ReloadMainGuiInView(ZevevBaseView& view)
{
    SetGuiLoading(true);
    // The preset browser's widgets go with the old GUI; without a browser
    // controller there is nothing to detach (this no longer throws
    // "The preset Browser Controller hasn't been created yet" into the host).
    if (!HasPresetBrowserController())
        CLog::Log("gui", 2, "No preset browser controller to detach before the GUI reload");
    view.ForgetEditorObjects();
    const bool result = LoadMainGui(false);
    // The controller browser is rebuilt with the editor, from its current description.
    if (mOutputHWManager && mOutputHWManager->BuildSysexBrowser("", true))
        mOutputHWManager->RefreshBrowsingAfterBuild();
    if (mEditorView != &view)
        view.SetEditorObjects(mSlotRecords[0].mUIBuilder.get(), mRootComponent.get());
    if (ZevevViewComp* root = mRootComponent.get()) {
        view.ResizeHostWindow(true);
        if (view.GetParentWindow() != nullptr)
            root->AttachToParentRenderContext();
        root->setAudioSettingsEnabled(view.IsStandaloneAttached() ? 1 : 0);
    }
    SetGuiLoading(false);
    return result;
}

std::string BaseController::GetBuilderErrorText(int slot) const
{
    if (slot < 0 || slot >= kSlotCount || !mSlotRecords[static_cast<size_t>(slot)].mUIBuilder)
        throw std::runtime_error("No UI builder available for this slot idx: " + std::to_string(slot));
    return mSlotRecords[static_cast<size_t>(slot)].mUIBuilder->lastError;
}

DuveZezorizIdo::SampleMissingPopup* BaseController::FindSampleMissingPopup() const
{
    return SampleMissingPopupOf(mSlotRecords[0].mUIBuilder.get());
}

void BaseController::RegisterSamplesManagersWithPopup()
{
    DuveZezorizIdo::SampleMissingPopup* popup = FindSampleMissingPopup();
    if (popup == nullptr)
        return;
    for (const SlotRecord& record : mSlotRecords)
        popup->AddSamplesManager(record.mSamplesManager.get());
    for (const SlotRecord& record : mSlotRecords)
        if (record.mSamplesManager)
            record.mSamplesManager->ReportSampleStatuses();
}

void BaseController::RegisterNewSamplesManager(const std::shared_ptr<SamplesManager>& manager)
{
    if (!manager)
        return;
    // The editor and its popup live on the message thread: a load on the
    // preset loader's worker hands the whole registration over, and a manager
    // gone by then is left alone.
    if (OffTheEditorThread()) {
        const std::weak_ptr<SamplesManager> stored = manager;
        PostWhileAlive([this, stored] {
            if (const std::shared_ptr<SamplesManager> live = stored.lock())
                RegisterNewSamplesManager(live);
        });
        return;
    }
    if (mPlugView == nullptr)
        return;
    if (DuveZezorizIdo::SampleMissingPopup* popup = SampleMissingPopupOf(mSlotRecords[0].mUIBuilder.get()))
        popup->AddSamplesManager(manager.get());
}

void BaseController::CheckLoadedSamples(uint32_t slot)
{
    if (slot >= static_cast<uint32_t>(kSlotCount))
        return;
    // The managers tell the editor's widgets and popup what they find.
    if (OffTheEditorThread()) {
        PostWhileAlive([this, slot] { CheckLoadedSamples(slot); });
        return;
    }
    const uint32_t last = slot == 0 ? static_cast<uint32_t>(kSlotCount) : slot + 1;
    for (uint32_t loaded = slot; loaded < last; ++loaded)
        if (const std::shared_ptr<SamplesManager> manager = mSlotRecords[loaded].mSamplesManager)
            manager->CheckAllSamples();
}

void BaseController::SetGuiLoading(bool loading)
{
    mGuiLoadingDepth = std::max(0, mGuiLoadingDepth + (loading ? 1 : -1));
}

bool BaseController::IsGuiLoading() const
{
    return mGuiLoadingDepth > 0
           || std::any_of(mSlotGuiBuilding.begin(), mSlotGuiBuilding.end(), [](bool building) { return building; });
}

void BaseController::SetGuiVisible(bool visible)
{
    SetSlotGuiVisibleParam(0, visible ? 1.0f : 0.0f);
    // The part being edited shows in the same window.
    const int32_t edited = mPresetManager ? mPresetManager->GetEditedPart() : 0;
    if (edited > 0 && edited < kSlotCount && mSlotRecords[static_cast<size_t>(edited)].mUIBuilder)
        SetSlotGuiVisibleParam(edited, visible ? 1.0f : 0.0f);
}

void BaseController::ShowUnsupportedSampleRatePopup()
{
    if (mSampleRateSupported)
        return;
    // Called from createView and from the message listener: a GUI without
    // the popup is logged, never thrown into the host or JUCE.
    try {
        if (DuveZezorizIdo::UIBuilder* builder = mSlotRecords[0].mUIBuilder.get()) {
            auto* popup = dynamic_cast<DuveZezorizIdo::MessagePopup*>(builder->FindNamedComponent(kPopupName));
            if (popup == nullptr)
                throw std::runtime_error(std::string("Mandatory component ") + kPopupName + " not found");
            popup->Reset(4);
            popup->SetTitle(kUnsupportedRateTitle);
            popup->SetMessage("This sample rate is not supported. Please select a sample rate between "
                              + std::to_string(static_cast<int32_t>(mMinSampleRate)) + " Hz and "
                              + std::to_string(static_cast<int32_t>(mMaxSampleRate)) + " Hz.");
            // The maker's standalone application offers the supported rates.
            popup->SetButton(0, "Ok", true, [this] {
                if (IsStandaloneHost() && mEditorView != nullptr) {
                    SendSampleRateRange(static_cast<int32_t>(mMinSampleRate), static_cast<int32_t>(mMaxSampleRate));
                    mEditorView->Notify0();
                }
                return true;
            });
            popup->Open();
        }
    } catch (const std::exception& exception) {
        CLog::Log("gui", 4, exception.what());
    }
    if (Vst::IComponentHandler* handler = getComponentHandler())
        handler->restartComponent(Vst::kLatencyChanged);
}

void BaseController::CloseUnsupportedSampleRatePopup()
{
    if (!mSampleRateSupported)
        return;
    if (DuveZezorizIdo::UIBuilder* builder = mSlotRecords[0].mUIBuilder.get()) {
        auto* popup = dynamic_cast<DuveZezorizIdo::MessagePopup*>(builder->FindNamedComponent(kPopupName));
        if (popup != nullptr && popup->GetTitle() == kUnsupportedRateTitle)
            popup->Close();
    }
}

// ---- The view's end and the editor's release

void BaseController::editorAttached(Vst::EditorView* /*editor*/)
{
    CLOG_IN("init");
    SetGuiVisible(true);
}

void BaseController::editorRemoved(Vst::EditorView* /*editor*/)
{
    CLOG_IN("exit");
    SetGuiVisible(false);
}

void BaseController::editorDestroyed(Vst::EditorView* editor)
{
    CLOG_IN("exit");
    if (editor == nullptr)
        CLOG_TRACE("gui", 4, "inView is null");
    if (mPlugView == nullptr) {
        CLOG_TRACE("gui", 4, "mPlugView already destroyed and null");
        return;
    }
    // Only the current view is forgotten: createView takes the editor over
    // from a view the host still holds, and that view's end must not blank
    // the live one.
    if (editor != nullptr && editor != static_cast<Vst::EditorView*>(mEditorView))
        return;
    // A destroyed view has already given the root back (its destructor runs
    // before this hook); a view still alive gives it back here.
    if (editor == nullptr) {
        CLOG_TRACE("gui", 3, "mPlugView != null but inView == null -> we delete mPlugView anyway");
        if (mEditorView != nullptr)
            mEditorView->ForgetEditorObjects();
    }
    mEditorView = nullptr;
    mPlugView = nullptr;
    CLOG_OUT("exit");
}

void BaseController::ReleaseEditor()
{
    if (mEditorView != nullptr)
        mEditorView->ForgetEditorObjects();
    // The parts' widgets go back to their builders before the root goes.
    for (int slot = 1; slot < kSlotCount; ++slot)
        if (mSlotRecords[static_cast<size_t>(slot)].mUIBuilder)
            CloseSlotGui(slot, false);
    for (SlotRecord& record : mSlotRecords)
        record.mUIBuilder.reset();
    mRootComponent.reset();
}

} // namespace Vellmar::WrapperLib
