/*
 * Embeds the editor's JUCE components in a window supplied by the host and answers the host's VST3
 * view calls. Calls that touch JUCE pass their work to ModuleMessageLoop::RunHostCall, while
 * attached and removed also take up and give back the host's run loop. Sizes flow from the root
 * outwards: it is the root's width and height that are reported to the host and requested from it.
 * The root and the builder are borrowed and may be taken away or exchanged while the view lives,
 * so both can be null. A timer compares the window's visibility and focus with the last known
 * state and acts on changes.
 */
#include "wrapperlib/src/GUI/ZevevBaseView.h"

#include "wrapperlib/src/GUI/EditorKeyHandler.h"
#include "wrapperlib/src/GUI/ZevevViewComp.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/widgets/popups/TooltipManager.h"

#include "basictools/log/CLog.h"

#include "pluginterfaces/gui/iplugview.h"

#include <cstdlib>
#include <cstring>

namespace Vellmar::WrapperLib {

using namespace Steinberg;

namespace {

// Compares a range of enum values, both ends included, so renumbering HostType changes which hosts
// match here and in IsWavelabType.
bool IsCubaseType(HostType type)
{
    const auto value = static_cast<int32_t>(type);
    return value >= 22 && value <= 27;
}

bool IsWavelabType(HostType type)
{
    const auto value = static_cast<int32_t>(type);
    return value >= 32 && value <= 36;
}

} // namespace

ZevevBaseView::ZevevBaseView(BaseController* controllerIn, const ViewRect& rect, DuveZezorizIdo::UIBuilder* builderIn,
                             ZevevViewComp* rootIn, bool loadedIn)
    : EditorView(controllerIn, const_cast<ViewRect*>(&rect)), BaseView(builderIn, rootIn, loadedIn), root(rootIn)
{
    setSize(rect.getWidth(), rect.getHeight());
    CreateKeyHandling();
    if (const char* mapPath = std::getenv("KESTROLYN_EDITOR_MAP"))
        editorMapPath = mapPath;
    // Started last, so that the first poll finds the fields and the key handling set up.
    startTimer(kPollIntervalMs);
}

ZevevBaseView::~ZevevBaseView()
{
    // The timer stops first, so no poll meets a view half taken down. The key hooks are undone
    // here as well because the host may release the view without calling removed.
    stopTimer();
    removeKeyListener(this);
    EditorKeyHandler::StopServing(*this);
    ForgetEditorObjects();
}

uint32 PLUGIN_API ZevevBaseView::release()
{
    if (FUnknownPrivate::atomicAdd(refCount, -1) == 0) {
        // A JUCE component: destroyed on the message thread. The controller's
        // last reference, should the view hold it, goes on the calling thread.
        refCount = -1000;
        // Copied to a local because the member is gone once the view is deleted. The added
        // reference keeps the controller alive through the destructor.
        Vst::EditController* owner = controller;
        if (owner != nullptr)
            owner->addRef();
        ModuleMessageLoop::RunHostCall("~ZevevBaseView", [this] { delete this; });
        if (owner != nullptr)
            owner->release();
        return 0;
    }
    return static_cast<uint32>(refCount);
}

tresult PLUGIN_API ZevevBaseView::queryInterface(const TUID iid, void** obj)
{
    // The base class does not know this interface, so it is answered here. The cast matters: with
    // several base classes, the interface's part of the object has an address of its own.
    if (FUnknownPrivate::iidEqual(iid, IPlugViewContentScaleSupport::iid)) {
        addRef();
        *obj = static_cast<IPlugViewContentScaleSupport*>(this);
        return kResultOk;
    }
    return EditorView::queryInterface(iid, obj);
}

tresult PLUGIN_API ZevevBaseView::setContentScaleFactor(ScaleFactor factor)
{
    // Written as a negation so that NaN is refused too; factor <= 0 would let it pass.
    if (!(factor > 0.0f))
        return kInvalidArgument;
    ModuleMessageLoop::RunHostCall("ZevevBaseView::setContentScaleFactor", [this, factor] {
        if (factor == contentScale)
            return;
        contentScale = factor;
        OnScaleChanged();
        // The editor's size follows the host's scale (a resize of the root
        // tells the host through the frame).
        if (BaseController* owner = GetBaseController(); owner != nullptr && owner->GetEditorView() == this)
            owner->ApplyContentScale();
    });
    return kResultOk;
}

BaseController* ZevevBaseView::GetBaseController() const
{
    // The constructor accepts nothing but a BaseController, which makes the downcast valid; null
    // stays null.
    return static_cast<BaseController*>(controller);
}

void ZevevBaseView::ForgetEditorObjects()
{
    if (root != nullptr) {
        // Links are cleared where they still point to this view; a root or builder that another
        // view has taken over keeps its new one. A second call finds null pointers and does
        // nothing.
        if (root->GetBaseView() == this) {
            root->DestroyOpenGLContext();
            root->StartSizeUpdater(nullptr);
            root->SetBaseView(nullptr);
        }
        removeChildComponent(root);
    }
    if (builder != nullptr && builder->baseView == this)
        builder->baseView = nullptr;
    root = nullptr;
    viewComp = nullptr;
    builder = nullptr;
}

void ZevevBaseView::SetEditorObjects(DuveZezorizIdo::UIBuilder* builderIn, ZevevViewComp* rootIn)
{
    ForgetEditorObjects();
    builder = builderIn;
    if (builder != nullptr)
        builder->baseView = this;
    // Two pointers to the same component, this class's own and the one of BaseView; they have to
    // change together.
    root = rootIn;
    viewComp = rootIn;
}

tresult PLUGIN_API ZevevBaseView::isPlatformTypeSupported(FIDString type)
{
    if (type == nullptr)
        return kResultFalse;
    return std::strcmp(type, kPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API ZevevBaseView::attached(void* parent, FIDString type)
{
    if (parent == nullptr) {
        CLog::Log("gui", 4, "ZevevBaseView::attached called with a null parent.");
        return kResultFalse;
    }
    if (isPlatformTypeSupported(type) != kResultTrue) {
        CLog::Log("gui", 4, "ZevevBaseView::attached called with unsupported type ", type != nullptr ? type : "");
        return kResultFalse;
    }
    // With the host's run loop, the calling thread becomes the message thread
    // first, so that the JUCE work below runs on it.
    if (plugFrame != nullptr && hostRunLoop == nullptr) {
        // The reference that queryInterface hands out is kept until removed releases it. A second
        // attached without removed in between skips this block, so no second reference is taken. A
        // host without a run loop still gets its view attached.
        Linux::IRunLoop* loop = nullptr;
        if (plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) == kResultOk
            && loop != nullptr) {
            hostRunLoop = loop;
            ModuleMessageLoop::AttachHostRunLoop(hostRunLoop);
        }
    }
    ModuleMessageLoop::RunHostCall("ZevevBaseView::attached", [&] { AttachOnMessageThread(parent); });
    return kResultOk;
}

void ZevevBaseView::AttachOnMessageThread(void* parent)
{
    CLog::Log("gui", 2, "In : ", "ZevevBaseView::attached");
    // Attached again without removal, the view first leaves its old window.
    if (isOnDesktop())
        removeFromDesktop();
    setOpaque(true);
    setVisible(false);
    parentWindow = parent;
    addToDesktop(0, parent);
    systemWindow = parent;
    attachedToParent(); // the controller's editorAttached: the editor is visible
    // The hook above has already told the controller, so the flag is set by hand to keep the poll
    // at the end from telling it again. Should the window not be showing after all, that poll sees
    // the difference and reports it.
    windowVisible = true;
    setVisible(true);
    if (root != nullptr) {
        root->AttachToParentRenderContext();
        OnScaleChanged();
        root->setVisible(true);
        setRect(ViewRect(0, 0, root->getWidth(), root->getHeight()));
        root->RequestOptimizeSize();
    }
    CLog::Log("gui", 2, "Out : ", "ZevevBaseView::attached");
    // The flag keeps a repeated attach from registering the keys twice; removal clears it.
    if (!keyHookInstalled) {
        addKeyListener(this);
        EditorKeyHandler::Serve(*this);
        keyHookInstalled = true;
    }
    PollWindowState();
}

tresult PLUGIN_API ZevevBaseView::removed()
{
    ModuleMessageLoop::RunHostCall("ZevevBaseView::removed", [this] { RemoveOnMessageThread(); });
    // Given up after the JUCE work above, which may need the calling thread as message thread. The
    // member is cleared before the loop is detached, and release balances the reference taken in
    // attached.
    if (hostRunLoop != nullptr) {
        Linux::IRunLoop* loop = hostRunLoop;
        hostRunLoop = nullptr;
        ModuleMessageLoop::DetachHostRunLoop(loop);
        loop->release();
    }
    return kResultOk;
}

void ZevevBaseView::RemoveOnMessageThread()
{
    if (keyHookInstalled) {
        removeKeyListener(this);
        EditorKeyHandler::StopServing(*this);
        keyHookInstalled = false;
    }
    if (root != nullptr) {
        // The context goes while the window it draws into still exists, ahead of
        // removeFromDesktop.
        root->DestroyOpenGLContext();
        if (root->isOnDesktop())
            root->removeFromDesktop();
        root->setVisible(false); // attached shows it again
    }
    setVisible(false);
    if (isOnDesktop())
        removeFromDesktop();
    parentWindow = nullptr;
    systemWindow = nullptr;
    removedFromParent(); // the controller's editorRemoved: the editor is hidden
    // Matches what the hook has just told the controller. With no parent window the poll below
    // also finds the view invisible, so it can report nothing but a loss of focus.
    windowVisible = false;
    PollWindowState();
}


tresult PLUGIN_API ZevevBaseView::getSize(ViewRect* size)
{
    if (size == nullptr)
        return kResultFalse;
    // Stays the answer when there is no root. The result is read right after RunHostCall, so this
    // relies on the work being finished when that call returns.
    tresult result = kResultFalse;
    ModuleMessageLoop::RunHostCall("ZevevBaseView::getSize", [&] {
        if (root == nullptr)
            return;
        *size = ViewRect(0, 0, root->getWidth(), root->getHeight());
        result = kResultOk;
    });
    return result;
}

tresult PLUGIN_API ZevevBaseView::onSize(ViewRect* newSize)
{
    if (newSize == nullptr)
        return kResultOk;
    ModuleMessageLoop::RunHostCall("ZevevBaseView::onSize", [&] {
        setRect(*newSize);
        // The position is kept and the size alone follows the host; the peer then brings the
        // native window to the component's bounds.
        setBounds(getX(), getY(), newSize->getWidth(), newSize->getHeight());
        if (juce::ComponentPeer* peer = getPeer())
            peer->updateBounds();
    });
    return kResultOk;
}

tresult PLUGIN_API ZevevBaseView::setFrame(IPlugFrame* frame)
{
    // Stored without a reference, and null is allowed. attached looks for the run loop in this
    // frame, so a host has to set it before attaching for the loop to be found.
    plugFrame = frame;
    ModuleMessageLoop::RunHostCall("ZevevBaseView::setFrame", [this] {
        if (root == nullptr)
            return;
        setSize(root->getWidth(), root->getHeight());
        root->UpdateChildrenBounds();
    });
    return kResultOk;
}

tresult PLUGIN_API ZevevBaseView::checkSizeConstraint(ViewRect* rect)
{
    if (rect == nullptr)
        return kResultFalse;
    tresult result = kResultFalse;
    ModuleMessageLoop::RunHostCall("ZevevBaseView::checkSizeConstraint", [&] {
        if (root == nullptr)
            return;
        // The proposed corner is kept and the size replaced: with a root of 800 x 600, the
        // proposal (10, 20, 500, 400) becomes (10, 20, 810, 620).
        rect->right = rect->left + root->getWidth();
        rect->bottom = rect->top + root->getHeight();
        result = kResultOk;
    });
    return result;
}

void ZevevBaseView::OpenAboutBox()
{
    // The About panel is a widget of the builder's GUI.
    if (builder != nullptr)
        builder->OpenAboutBox();
}

bool ZevevBaseView::ReloadGui()
{
    BaseController* owner = GetBaseController();
    if (owner == nullptr || owner->GetPresetManager() == nullptr)
        return false;
    return owner->ReloadMainGuiInView(*this);
}

void ZevevBaseView::ResizeHostWindow(bool force)
{
    // Outside a resize the call does nothing unless forced, so ordinary layout passes do not send
    // requests to the host.
    if ((!resizing && !force) || root == nullptr)
        return;
    const int width = root->getWidth();
    const int height = root->getHeight();
    setBounds(getX(), getY(), width, height);
    if (plugFrame == nullptr)
        return;
    ViewRect rect(0, 0, width, height);
    const bool accepted = plugFrame->resizeView(this, &rect) == kResultTrue;
    BaseController* owner = GetBaseController();
    const HostType type = owner != nullptr ? owner->GetDetectedHostType() : HostType::UnknownHost;
    if (!accepted && owner != nullptr && IsCubaseType(type) && owner->IsVST2Wrapper()) {
        // The wrapper keeps its window: the view applies the size itself.
        onSize(&rect);
        if (juce::ComponentPeer* peer = getPeer())
            peer->setBounds(peer->getBounds().withSize(width, height), false);
    }
    // Done whether or not the host accepted the size: the view moves to 0, 0, where the setBounds
    // above kept its position.
    if (IsWavelabType(type))
        setBounds(0, 0, width, height);
}

void ZevevBaseView::PollWindowState()
{
    const bool visible = parentWindow != nullptr && isShowing();
    juce::ComponentPeer* peer = getPeer();
    if (peer == nullptr && getParentComponent() != nullptr)
        peer = getParentComponent()->getPeer();
    const bool focused = peer != nullptr && peer->isFocused();
    if (visible != windowVisible) {
        // Stored before the controller is called, so a poll started from within that call does not
        // report the same change again.
        windowVisible = visible;
        if (BaseController* owner = GetBaseController())
            owner->SetGuiVisible(visible);
    }
    // The flag starts out true, so a view without focus at its first poll counts as having just
    // lost it.
    if (focused != windowFocused) {
        windowFocused = focused;
        // A parameter tooltip does not outlast the window's focus.
        if (!focused && builder != nullptr && builder->shared.paramTooltipManager != nullptr)
            builder->shared.paramTooltipManager->HideTooltip(50);
    }
}

void ZevevBaseView::AttachListener(DuveZezorizIdo::IStandaloneHostReceiver* listener)
{
    StandaloneHostNotifier::AttachListener(listener);
    standaloneAttached = true;
    if (root != nullptr)
        root->setAudioSettingsEnabled(1);
}

void ZevevBaseView::UpdateChildrenBounds()
{
    BaseView::UpdateChildrenBounds();
    // During a resize the root leads and the host is asked to follow; otherwise the view leads and
    // the root is fitted to it. Doing both in one pass would let each size drive the other.
    if (resizing)
        ResizeHostWindow(false);
    else if (root != nullptr)
        root->setBounds(0, 0, getWidth(), getHeight());
}

} // namespace Vellmar::WrapperLib

// The content-scale interface's id, which no SDK source of the module defines.
namespace Steinberg {
// The macro defines the static id that queryInterface compares with, and it has to stand in the
// interface's own namespace.
DEF_CLASS_IID(IPlugViewContentScaleSupport)
} // namespace Steinberg
