// The part slots' editors: a part instrument's editor built into the main
// editor's slot view with its toolbars and settings panel, its side-panel
// ("light") editor, its close, and the reactions to a changed edited part and
// to a loaded preset. Message thread.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/Params/SamplesManager.h"
#include "wrapperlib/src/Params/SndfileSampleFileReader.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include "duvezezorizido/src/AFont.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/graphics/VellmarImageManager.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/panels/BaseViewOpenGLAdapter.h"
#include "duvezezorizido/src/widgets/popups/MessageManager.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace Vellmar::WrapperLib {

using DuveZezorizIdo::SmartComponent;
using DuveZezorizIdo::UIBuilder;

namespace {

constexpr const char* kMessageManagerName = "Message Manager";
constexpr const char* kSidePanelFile = "BuildSidePanel_gui.xml";
constexpr std::string_view kGuiFileSuffix = "_gui.xml";
// It is used only where JUCE permits modal loops, hence the attribute for the other builds.
[[maybe_unused]] constexpr int kSplashPaintMilliseconds = 100;

bool IsPartSlot(int slot)
{
    // Slot 0 is the main editor's own record, so part slots start at 1.
    return slot >= 1 && slot < BaseController::kSlotCount;
}

// The file found along the resource search paths: its full path, or empty.
std::string FindResourceFile(const std::string& name)
{
    std::string folder;
    if (!Resources::GetInstance().FindFile(name, folder, false))
        return {};
    // Folder and name are joined with nothing between them, so the search has to return the folder
    // with its trailing separator.
    return folder + name;
}

// The smart component holding child (its JUCE parent, which owns it in its list).
SmartComponent* SmartParentOf(SmartComponent& child)
{
    return dynamic_cast<SmartComponent*>(child.getParentComponent());
}

// Takes the named component out of its parent's list, keeping it alive.
std::unique_ptr<SmartComponent> Detach(SmartComponent& component)
{
    // The release goes by the component's name in its parent's list. Ownership passes to the
    // caller, who must adopt the component elsewhere or it is destroyed with the returned pointer.
    SmartComponent* parent = SmartParentOf(component);
    if (parent == nullptr)
        return nullptr;
    return parent->ReleaseSmartChild(component.getName().toStdString());
}

// Shows the component inside the new parent, as a JUCE child and an owned one.
void Adopt(SmartComponent& parent, std::unique_ptr<SmartComponent> child)
{
    if (!child)
        return;
    // addChildComponent leaves visibility as it is, so it is set here. The JUCE link is made while
    // the pointer is still held; the move after it hands ownership to the parent's list.
    child->setVisible(true);
    parent.addChildComponent(child.get());
    parent.AddSmartChild(std::move(child));
}

// Moves the named component of from (searched recursively) into to.
void MoveBack(SmartComponent* from, const std::string& name, SmartComponent* to)
{
    // The target is checked before anything is released, so a component with nowhere to go stays
    // where it is and is not destroyed.
    if (from == nullptr || to == nullptr)
        return;
    std::unique_ptr<SmartComponent> child = from->ReleaseSmartChild(name);
    if (child)
        Adopt(*to, std::move(child));
}

// The largest right edge among the toolbar's children, in its coordinates.
int ContentWidth(const SmartComponent& toolbar)
{
    // Starting from 0 gives an empty toolbar the width 0. Children whose right edges lie at 40 and
    // 120 give 120, whatever width the toolbar itself has.
    int right = 0;
    for (const auto& entry : toolbar.GetSmartChildren())
        if (entry.child)
            right = std::max(right, entry.child->getRight());
    return right;
}

// Places the toolbar at the right of the placeholder, a quarter of its height
// from the right edge, vertically centred.
void PlaceToolbar(SmartComponent& toolbar, const SmartComponent& placeholder)
{
    const int width = ContentWidth(toolbar);
    const int height = toolbar.getHeight();
    // With a placeholder of 400 by 60, a toolbar 40 high and content 120 wide, x is 400 - 10 - 120
    // = 270 and y is (60 - 40) / 2 = 10. A toolbar taller than its placeholder starts at y 0. The
    // toolbar's width becomes that of its content.
    toolbar.setBounds(placeholder.getWidth() - height / 4 - width,
                      std::max(0, (placeholder.getHeight() - height) / 2), width, height);
}

uint32_t RequiredColourConstant(const UIBuilder& builder, const std::string& name)
{
    const auto found = builder.shared.colourConstants.find(name);
    // A missing constant throws a CException, which TransferTopToolbar catches and logs.
    if (found == builder.shared.colourConstants.end())
        THROW_CEXCEPTION("Colour constant " + name + " not defined");
    return found->second;
}

} // namespace

// ---- Building

bool BaseController::BuildSlotGui(int slot, const std::string& instrumentName, bool light, bool checkCase)
{
    // Slot 0 is refused because the steps below empty the slot's view and replace its builder,
    // which for 0 would be the main editor's.
    if (slot < 1 || slot >= kSlotCount)
        return false;
    const auto index = static_cast<size_t>(slot);
    if (light) {
        // The slot's instrument index: the name may lack the version the table's names carry.
        const uint32_t instrument = mSlotRecords[index].mInstrumentId;
        // An instrument listed as superseded gets no light editor. This counts as success, so
        // BuildLightSlotGui neither logs an error nor closes the slot again.
        for (const auto& [superseded, successor] : DuveZezorizIdo::InstrumentSuccessionTable()) {
            (void)successor;
            if (instrument != 0 && static_cast<uint32_t>(superseded) == instrument)
                return true;
        }
    }

    // The flag is raised for the whole build and lowered by the destructor below, so every return
    // from here on clears it.
    mSlotGuiBuilding[index] = true;
    struct BuildingMark
    {
        bool& flag;
        ~BuildingMark() { flag = false; }
    } mark{mSlotGuiBuilding[index]};

    const std::string guiFile = FindResourceFile(instrumentName + std::string(kGuiFileSuffix));
    UIBuilder* mainBuilder = mSlotRecords[0].mUIBuilder.get();
    // The GUI file is resolved to a full path before the old editor is touched; when it, the root
    // or the main builder is missing, the present editor stays.
    if (!mRootComponent || mainBuilder == nullptr || guiFile.empty())
        return false;

    Resources& resources = Resources::GetInstance();
    // This is a copy, declared before the guard that refers to it, so it is still alive when the
    // guard puts the folder back at the end of the method.
    const std::string savedResourcesFolder = resources.GetResourcesFolder();
    struct ResourcesRestore
    {
        Resources& resources;
        const std::string& folder;
        ~ResourcesRestore() { resources.SetResourcesFolder(folder); }
    } restore{resources, savedResourcesFolder};

    const std::string viewName = "Slot " + std::to_string(slot) + " View";
    SmartComponent* slotView = mRootComponent->FindChildByName(viewName, true);
    if (slotView == nullptr) {
        CLog::Log("gui", 4, "The GUI file does not contain any instrument View");
        return false;
    }

    // The old editor's builder goes before the widgets it points at.
    mSlotRecords[index].mUIBuilder.reset();
    slotView->DeleteAllSmartChildren();
    // The adapter stays owned here until it is adopted by the slot view near the end, so a failed
    // build drops it and leaves the view empty.
    auto adapter = std::make_unique<DuveZezorizIdo::BaseViewOpenGLAdapter>(viewName + " Comp");
    DuveZezorizIdo::RenderContext* context = slotView->GetRenderContext();
    if (context != nullptr)
        adapter->SetRenderContext(context);
    // The part's editor is built at scale 1.
    const float savedScale = context != nullptr ? context->scale : 1.0f;
    // The context comes from the slot view and is not private to this build, so its scale is put
    // back both on the early return below and after the build.
    if (context != nullptr)
        context->scale = 1.0f;
    const std::string resolution = mainBuilder->shared.currentResolution;

    InstallUIBuilder(slot, adapter.get());
    if (!mSlotRecords[index].mUIBuilder) {
        // An override may keep the builder elsewhere (a product without part
        // editors keeps it in the main record): no part editor to build.
        CLog::Log("gui", 4, "No builder for the editor of slot ", slot);
        if (context != nullptr)
            context->scale = savedScale;
        return false;
    }
    UIBuilder& builder = *mSlotRecords[index].mUIBuilder;
    builder.parentRoot = mRootComponent.get();
    // Cutting the name and suffix off the path leaves the folder with its separator: for
    // "/gui/Bass_gui.xml" and "Bass", 17 - (4 + 8) = 5 characters remain, "/gui/".
    builder.baseFolder = guiFile.substr(0, guiFile.size() - (instrumentName.size() + kGuiFileSuffix.size()));
    builder.performanceManager = mPerformanceManager.get();
    builder.shared.samplesManager = mSlotRecords[index].mSamplesManager.get();
    builder.shared.sampleFileReaders = WrapperLib::SndfileSampleFileReader::Factory();
    builder.SetBuildFlags(2u);
    auto& images = DuveZezorizIdo::VellmarImageManager::GetInstance();
    // The image manager's flag follows checkCase for the time of the build only and is cleared
    // right after it.
    images.enabled = checkCase;
    if (checkCase)
        DuveZezorizIdo::AFont::GetInstance().enabled = true;

    bool result = false;
    if (!light) {
        // Both kinds of editor start from the same GUI file; the light one also passes the
        // side-panel file. If that file is not found, nothing is built and lastError is filled in
        // for the log line below.
        result = builder.BuildUI(guiFile, instrumentName, std::string(), false, nullptr);
    } else if (const std::string sidePanel = FindResourceFile(kSidePanelFile); !sidePanel.empty()) {
        result = builder.BuildUI(guiFile, instrumentName, sidePanel, false, nullptr);
    } else {
        builder.lastError = std::string("[XML] File not found ") + kSidePanelFile;
    }
    if (!result)
        CLog::Log("gui", 4, "[XML] Error on parse file ", guiFile, " : ", builder.lastError);

    images.enabled = false;
    if (context != nullptr)
        context->scale = savedScale;

    if (!result) {
        // The builder points into the adapter: it goes first.
        mSlotRecords[index].mUIBuilder.reset();
        adapter.reset();
        return false;
    }

    // The part follows the main editor's current resolution when it has resolutions of its own.
    // One it does not know is logged, and the build still counts as a success.
    if (!resolution.empty() && !builder.shared.resolutions.empty()) {
        try {
            builder.SetResolution(resolution);
        } catch (const std::exception& error) {
            CLog::Log("gui", 3, "Slot ", slot, " editor has no resolution ", resolution, ": ", error.what());
        }
    }
    // The slot view takes the size the build gave the adapter, and the adapter then fills it from
    // the view's own origin.
    slotView->setBounds(slotView->getX(), slotView->getY(), adapter->getWidth(), adapter->getHeight());
    adapter->setBounds(0, 0, slotView->getWidth(), slotView->getHeight());
    if (!light) {
        // The transfer stands on the left of the && so that it runs even when an earlier step has
        // failed. The settings panel further down does not count in the result.
        result = TransferTopToolbar(slot, builder, *mainBuilder) && result;
        result = TransferBottomToolbar(slot, builder, *mainBuilder) && result;
        TransferSettingsPanel(slot, builder, *mainBuilder);
        auto* partMessages = dynamic_cast<DuveZezorizIdo::MessageManager*>(builder.FindNamedComponent(kMessageManagerName));
        if (partMessages != nullptr)
            partMessages->redirect =
                dynamic_cast<DuveZezorizIdo::MessageManager*>(mainBuilder->FindNamedComponent(kMessageManagerName));
    }

    // The editor joins the slot view before its parameters are announced, so those who react to
    // the notice find the new widgets in place.
    Adopt(*slotView, std::move(adapter));
    NotifySlotParams(static_cast<uint32_t>(slot), ToInt(NotificationType::NewEditor), {});
    slotView->UpdateDrawableBounds();
    slotView->repaint();

    if (!light) {
        // Only a full editor is marked as built and visible; a light one leaves both as they were.
        mSlotGuiBuilt[index].store(1);
        SetSlotGuiVisibleParam(slot, 1.0f);
    }
    // False can also mean that a toolbar transfer failed while the editor is already in place and
    // marked as built. The callers in this file therefore close the slot on false.
    return result;
}

bool BaseController::TransferTopToolbar(int slot, UIBuilder& part, UIBuilder& main)
{
    const std::string number = std::to_string(slot);
    SmartComponent* holder = part.FindNamedComponent("toolbarfile");
    SmartComponent* toolbar = holder != nullptr ? holder->FindChildByName("Toolbar_Specific", true) : nullptr;
    SmartComponent* placeholder = main.FindNamedComponent("Slot " + number + " Toolbar_Specific");
    // The top toolbar is required: a missing toolbar or placeholder fails the transfer, unlike in
    // TransferBottomToolbar.
    if (toolbar == nullptr || placeholder == nullptr) {
        CLog::Log("gui", 4, "Cannot find Toolbar_Specific component on slot ", slot);
        return false;
    }
    bool result = true;
    // The raw pointer toolbar stays valid below, since the component is held first by owned and
    // then by the placeholder's list.
    std::unique_ptr<SmartComponent> owned = Detach(*toolbar);
    if (!owned)
        return false;
    // The width compared is the one the toolbar was built with, before PlaceToolbar sets it to its
    // content. A toolbar that is too wide fails the transfer but is still moved, so that closing
    // the slot finds it in the usual place.
    if (placeholder->getWidth() < toolbar->getWidth()) {
        CLog::Log("gui", 4, "Error when loading specific toolbar - w:", toolbar->getWidth(), " must be < ",
                  placeholder->getWidth());
        result = false;
    }
    PlaceToolbar(*toolbar, *placeholder);
    Adopt(*placeholder, std::move(owned));
    try {
        // Both colours are read before either is used, so when one is missing no button is
        // changed. The error is only logged and does not alter the result.
        const uint32_t colour1 = RequiredColourConstant(part, "BROWSER_SPEC_COLOR_1");
        const uint32_t colour2 = RequiredColourConstant(part, "BROWSER_SPEC_COLOR_2");
        // Colour 2 is the on-state colour of the toolbar's own buttons.
        for (const SmartComponent::ChildEntry& entry : toolbar->GetSmartChildren())
            if (auto* button = dynamic_cast<DuveZezorizIdo::Button*>(entry.child.get()))
                button->SetBackgroundColourActive(colour2);
        // The close button belongs to the main editor; it takes the part's colours so that it
        // matches the toolbar beside it.
        if (SmartComponent* close = main.FindNamedComponent("Close Instrument View " + number)) {
            close->SetBackgroundColour(colour1);
            close->SetHoverColour(colour1);
            if (auto* button = dynamic_cast<DuveZezorizIdo::Button*>(close))
                button->SetBackgroundColourActive(colour2);
            close->repaint();
        }
    } catch (const CException& error) {
        CLog::Log("gui", 4, error.what());
    }
    return result;
}

bool BaseController::TransferBottomToolbar(int slot, UIBuilder& part, UIBuilder& main)
{
    SmartComponent* holder = part.FindNamedComponent("bottomtoolbarfile");
    SmartComponent* background = holder != nullptr ? holder->FindChildByName("Toolbar_bottom_BG", true) : nullptr;
    // Each search depends on the one before it, so a gap anywhere in the chain ends as a null
    // toolbar.
    SmartComponent* toolbar =
        background != nullptr ? background->FindChildByName("Toolbar_bottom_Specific", true) : nullptr;
    SmartComponent* placeholder = main.FindNamedComponent("Slot " + std::to_string(slot) + " Toolbar_bottom_Specific");
    // A bottom toolbar is optional: a part without one, or a main editor without room for one, is
    // no error.
    if (toolbar == nullptr || placeholder == nullptr)
        return true;
    std::unique_ptr<SmartComponent> owned = Detach(*toolbar);
    if (!owned)
        return true;
    bool result = true;
    if (placeholder->getWidth() < toolbar->getWidth()) {
        CLog::Log("gui", 4, "Error when loading specific bottom toolbar - w:", toolbar->getWidth(), " must be < ",
                  placeholder->getWidth());
        // As with the top toolbar, the result turns false but the toolbar is still placed.
        result = false;
    }
    PlaceToolbar(*toolbar, *placeholder);
    Adopt(*placeholder, std::move(owned));
    return result;
}

void BaseController::TransferSettingsPanel(int slot, UIBuilder& part, UIBuilder& main)
{
    SmartComponent* holder = part.FindNamedComponent("Settings_Content_Fixed");
    SmartComponent* panel = holder != nullptr ? holder->FindChildByName("settingsPanel", true) : nullptr;
    SmartComponent* area = main.FindNamedComponent("Settings Slot " + std::to_string(slot) + " Content");
    if (panel == nullptr || area == nullptr)
        return;
    std::unique_ptr<SmartComponent> owned = Detach(*panel);
    if (!owned)
        return;
    // The area takes the panel's height and the panel then takes the area's width: an area 300
    // wide and a panel of 280 by 500 both end at 300 by 500.
    area->setSize(area->getWidth(), panel->getHeight());
    panel->setBounds(0, 0, area->getWidth(), panel->getHeight());
    Adopt(*area, std::move(owned));
    // The area's height has changed, so the main settings panel around it is laid out again before
    // the area's own children.
    if (SmartComponent* mainPanel = main.FindNamedComponent("settingsPanel"))
        mainPanel->UpdateChildrenBounds();
    area->UpdateChildrenBounds();
}

// ---- Closing

void BaseController::ReturnSlotTransfers(int slot, UIBuilder& part)
{
    const std::string number = std::to_string(slot);
    UIBuilder* main = mSlotRecords[0].mUIBuilder.get();
    if (main == nullptr)
        return;
    // What the three transfers moved into the main editor goes back under the part's holders, so
    // it is destroyed with the part and leaves the placeholders free for the next editor. A piece
    // goes directly under its holder, even if it was first found deeper. A light editor, which
    // moved nothing, passes through since MoveBack accepts a missing source, target or child.
    MoveBack(main->FindNamedComponent("Slot " + number + " Toolbar_Specific"), "Toolbar_Specific",
             part.FindNamedComponent("toolbarfile"));
    MoveBack(main->FindNamedComponent("Slot " + number + " Toolbar_bottom_Specific"), "Toolbar_bottom_Specific",
             part.FindNamedComponent("bottomtoolbarfile"));
    MoveBack(main->FindNamedComponent("Settings Slot " + number + " Content"), "settingsPanel",
             part.FindNamedComponent("Settings_Content_Fixed"));
}

void BaseController::CloseSlotGui(int slot, bool notify)
{
    // Unlike BuildSlotGui, this accepts slot 0. For it only the graphics, image and state steps
    // below apply; its builder and widgets are kept.
    if (slot < 0 || slot >= kSlotCount)
        return;
    const auto index = static_cast<size_t>(slot);
    // The name is forgotten even when there is no root component, so the next
    // OnPartInstrumentChanged sees a difference and builds again.
    mSlotGuiInstrumentNames[index].clear();
    if (!mRootComponent)
        return;

    // The way back is looked up through the part's builder, so it has to happen before that
    // builder is reset below.
    if (UIBuilder* part = mSlotRecords[index].mUIBuilder.get(); part != nullptr && slot != 0)
        ReturnSlotTransfers(slot, *part);
    // Connections between the root and the part's widgets end with those
    // widgets (their signal and slot tables disconnect on destruction).

    SmartComponent* slotView = mRootComponent->FindChildByName("Slot " + std::to_string(slot) + " View", true);
    if (slotView != nullptr) {
        juce::OpenGLContext* gl = mRootComponent->GetOpenGLContext();
        // The view is told to let go of its OpenGL objects while its widgets still exist and the
        // context is active on this thread. When the context cannot be made active, this step is
        // left out.
        if (gl != nullptr && gl->isAttached() && mRootComponent->isShowing() && gl->makeActive()) {
            slotView->OnOpenGLContextClosing();
            juce::OpenGLContext::deactivateCurrentContext();
        }
    }
    if (slot != 0) {
        mSlotRecords[index].mUIBuilder.reset();
        if (slotView != nullptr)
            slotView->DeleteAllSmartChildren();
    }

    // Not recreated after the GUI's shutdown deleted it.
    if (DuveZezorizIdo::VellmarImageManager::HasInstance())
        DuveZezorizIdo::VellmarImageManager::GetInstance().Clear();
    // JUCE drops only cached images that nothing else refers to, so this comes after the widgets
    // are gone.
    juce::ImageCache::releaseUnusedImages();

    mSlotGuiBuilt[index].store(0);
    // Without notify, or during termination, neither mGuiVisible nor the "GUI Visible" parameter
    // is touched.
    if (notify && !IsTerminating())
        SetSlotGuiVisibleParam(slot, 0.0f);
}

void BaseController::ClosePartSlotGui(uint32_t slot)
{
    CloseSlotGui(static_cast<int>(slot), false);
}

void BaseController::ClosePartGuis()
{
    for (int slot = 1; slot < kSlotCount; ++slot) {
        // Slots without a builder have no editor to close and are passed over, so they report no
        // change of visibility.
        if (!mSlotRecords[static_cast<size_t>(slot)].mUIBuilder)
            continue;
        CloseSlotGui(slot, true);
        // CloseSlotGui returns early when there is no root component and then leaves the builder
        // alone; this reset covers that case.
        mSlotRecords[static_cast<size_t>(slot)].mUIBuilder.reset();
    }
}

void BaseController::SetSlotGuiVisibleParam(int slot, float value)
{
    // Any value other than zero is stored as 1. The flag is set even when the slot has no "GUI
    // Visible" parameter to edit.
    mGuiVisible[static_cast<size_t>(slot)].store(value != 0.0f ? 1 : 0);
    if (std::optional<uint32_t> id = FindReservedParamId("GUI Visible", static_cast<uint32_t>(slot)))
        PerformEdit(ToInt(EditSource::Controller), *id, ParamValue(value));
}

// ---- Parts and presets

bool BaseController::BuildLightSlotGui(int slot)
{
    // True here means there is nothing to build, not that an editor exists. Slot 2 of a preset
    // with one part ends here, for example.
    if (!LightSidePanelsEnabled() || !mPresetManager || !mRootComponent || !IsPartSlot(slot) ||
        static_cast<size_t>(slot) > mPresetManager->GetPartCount())
        return true;
    const uint32_t instrument = mSlotRecords[static_cast<size_t>(slot)].mInstrumentId;
    if (instrument == 0)
        return true;
    const std::string name = GetInstrumentName(instrument, false);
    // The close also clears the remembered instrument name, and a light build does not set it
    // again. A later OnPartInstrumentChanged therefore replaces the light editor with the full
    // one, even for the same instrument.
    CloseSlotGui(slot, true);
    if (BuildSlotGui(slot, name, true, false))
        return true;
    CLog::Log("gui", 4, "Building light gui failed for ", name);
    CloseSlotGui(slot, true);
    return false;
}

std::string BaseController::GetPartSplashName(uint32_t instrumentId) const
{
    // The exception is meant for the caller; OnPartInstrumentChanged catches it and goes on
    // without a splash.
    if (!HasPresetBrowserController())
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return DuveZezorizIdo::GetInstrumentSplashName(instrumentId);
}

void BaseController::OnPartInstrumentChanged(int slot)
{
    if (!IsPartSlot(slot) || !mRootComponent || !mPresetManager ||
        static_cast<size_t>(slot) > mPresetManager->GetPartCount())
        return;
    const auto index = static_cast<size_t>(slot);
    const uint32_t instrument = mSlotRecords[index].mInstrumentId;
    if (instrument == 0)
        return;
    const std::string name = GetInstrumentName(instrument, false);
    // The same instrument keeps its editor, and only the root's notices below are sent. After a
    // failed build the remembered name is empty, so the next call tries again.
    const bool buildNeeded = name != mSlotGuiInstrumentNames[index];

    mRootComponent->currentSlotEdited(slot);
    // Reached from the preset manager and the editor: a missing browser
    // controller only costs the splash picture.
    std::string splash;
    try {
        splash = GetPartSplashName(instrument);
    } catch (const std::exception& error) {
        CLog::Log("gui", 3, "No splash for ", name, ": ", error.what());
    }

    bool failed = false;
    if (buildNeeded) {
        CloseSlotGui(slot, true);
        mRootComponent->ShowSplash(splash);
#if JUCE_MODAL_LOOPS_PERMITTED
        // The splash is painted before the build blocks the message thread.
        if (juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
            messages != nullptr && messages->isThisTheMessageThread() && mRootComponent->isShowing())
            messages->runDispatchLoopUntil(kSplashPaintMilliseconds);
#endif
        if (BuildSlotGui(slot, name, false, false)) {
            // The name is recorded only after success, and after the CloseSlotGui above, which
            // would have cleared it.
            mSlotGuiInstrumentNames[index] = name;
        } else {
            CLog::Log("gui", 4, "Building gui failed for ", name);
            CloseSlotGui(slot, true);
            failed = true;
        }
    }
    // The root hears this on every path, also when nothing was rebuilt or the build failed; the
    // notice of a failed build follows last.
    mRootComponent->slotLoaded();
    mRootComponent->ShowSplash(std::string());
    if (failed)
        mRootComponent->currentGuiBuildInvalid();
}

void BaseController::OnPresetLoaded(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    // Slot 0 resets the takeover states of all controllers; a part slot only needs attention when
    // the preset left it without an instrument.
    if (slot == 0) {
        // Controller positions taken over before the load no longer hold.
        ResetAllTakeoverStates();
        if (mPresetManager && mPresetManager->mMultiFlag.load() != 0)
            mPartsNeedRefresh = true;
    } else if (mSlotRecords[static_cast<size_t>(slot)].mInstrumentId == 0) {
        OnPartUnusedByPreset(slot);
    }
    if (!mPresetManager)
        return;
    if (mRootComponent) {
        const int32_t edited = mPresetManager->GetEditedPart();
        if (IsPartSlot(edited)) {
            const bool first = mSlotRecords[1].mInstrumentId != 0;
            const bool second = mSlotRecords[2].mInstrumentId != 0;
            // When just one of the two parts holds an instrument, that part is selected: with part
            // 2 edited and only slot 1 filled, the result is 1. With both filled or both empty,
            // the edited part stays.
            mPresetManager->SelectPartToEdit(first == second ? edited : (first ? 1 : 2));
        } else {
            // With no part being edited, both slots get their light editors. The results are not
            // used, since BuildLightSlotGui logs and cleans up its own failures.
            BuildLightSlotGui(1);
            BuildLightSlotGui(2);
        }
    }
    // The product runs without a browser controller: the load is not
    // thrown back into the loader's last step for want of one.
    DuveZezorizIdo::PresetBrowserController* browser = mPresetManager->FindBrowserController();
    if (browser == nullptr) {
        CLog::Log("gui", 1, "The preset Browser Controller hasn't been created yet: slot ", slot,
                  " load not told to the browser");
        return;
    }
    browser->NotifyPresetLoaded(slot);
}

const std::string& BaseController::GetSlotGuiInstrumentName(int slot) const
{
    // The method returns a reference, so the empty name for a slot out of range has to outlive the
    // call.
    static const std::string kNone;
    return slot >= 0 && slot < kSlotCount ? mSlotGuiInstrumentNames[static_cast<size_t>(slot)] : kNone;
}

bool BaseController::IsSlotGuiBuilt(int slot) const
{
    // A slot showing only a light editor answers false, since BuildSlotGui sets this mark for full
    // editors alone.
    return slot >= 0 && slot < kSlotCount && mSlotGuiBuilt[static_cast<size_t>(slot)].load() != 0;
}

} // namespace Vellmar::WrapperLib
