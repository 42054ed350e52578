/*
 * Keeps the editor's root component at a height that fits the screen and links the layout to the
 * editor through named signals and slots. StartSizeUpdater attaches a view and, for a
 * ZevevBaseView, starts a timer that runs UpdateSize every 100 ms. UpdateSize weighs the requested
 * height against GetMaximumHeight, reports whether the root could grow and carries out a pending
 * OptimizeSize request. Under an NKS host it sets the height by itself, and the polling waits for
 * a second after the start and after layout changes.
 */
#include "wrapperlib/src/GUI/ZevevViewComp.h"

#include "wrapperlib/src/GUI/ZevevBaseView.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "basictools/log/CLog.h"

#include <algorithm>

namespace Vellmar::WrapperLib {

namespace {

// Ids of two timers in one object: the update timer repeats, the delay timer fires once and then
// starts the update timer.
constexpr int kUpdateTimer = 0;
constexpr int kDelayTimer = 1;
constexpr int kUpdateIntervalMs = 100;
constexpr int kNksDelayMs = 1000;
constexpr int32_t kNksLeastHeight = 500;
constexpr int32_t kNksHeightReserve = 68;

const juce::Displays::Display* DisplayAt(juce::Point<int> position)
{
    // Without displays there is nothing to look up; callers treat null as an unknown screen.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return nullptr;
    return juce::Desktop::getInstance().getDisplays().getDisplayForPoint(position);
}

} // namespace

void ZevevViewComp::SizeUpdaterTimer::timerCallback(int id)
{
    if (id == kUpdateTimer) {
        root.UpdateSize();
        return;
    }
    // A timer repeats until stopped; left running, this one would restart the update timer every
    // second.
    stopTimer(kDelayTimer);
    startTimer(kUpdateTimer, kUpdateIntervalMs);
}

ZevevViewComp::ZevevViewComp(const std::string& name) : ViewComp(name)
{
    RegisterSignal("CurrentGuiVariation", &currentGuiVariation);
    RegisterSignal("CurrentGuiBuildInvalid", &currentGuiBuildInvalid);
    RegisterSignal("CurrentSlotEdited", &currentSlotEdited);
    RegisterSignal("SlotLoaded", &slotLoaded);
    RegisterSignal("KeyPressedEchap", &keyPressedEscape);
    RegisterSignal("SetAudioSettingsEnabled", &setAudioSettingsEnabled);
    RegisterSignal("GuiLoaded", &guiLoaded);
    RegisterSignal("CanOptimizeSize", &canOptimizeSize);
    RegisterSignal("BaseViewLoaded", &baseViewLoaded);
    RegisterSignal("UpOrDownArrowKeyPressed", &upOrDownArrowKeyPressed);
    RegisterSignal("LeftOrRightArrowKeyPressed", &leftOrRightArrowKeyPressed);

    // The slots look up the view when they are called, not here, because it may be attached later
    // or replaced. Without a fitting view they do nothing.
    RegisterSlot<void()>("OpenAudioSettings", [this] {
        if (auto* notifier = dynamic_cast<DuveZezorizIdo::StandaloneHostNotifier*>(GetBaseView()))
            notifier->Notify0();
    });
    RegisterSlot<void()>("OpenAbout", [this] {
        if (ZevevBaseView* view = GetEditorView())
            view->OpenAboutBox();
    });
    RegisterSlot<void()>("OptimizeSize", [this] {
        // UpdateSize consumes the flag; calling it directly spares the wait for the next tick.
        optimizeRequest = true;
        UpdateSize();
    });
    RegisterSlot<void()>("Automap", [this] {
        ZevevBaseView* view = GetEditorView();
        BaseController* controller = view != nullptr ? view->GetBaseController() : nullptr;
        if (controller != nullptr)
            controller->AutomapCurrentSlot();
    });
    RegisterSlot<void()>("FocusSearchBar", [this] {
        // Sent through the editor's key handler, so the slot takes the same path as the key
        // combination itself.
        if (ZevevBaseView* view = GetEditorView())
            view->HandleEditorKey(juce::KeyPress(102, juce::ModifierKeys::ctrlModifier, 102));
    });
    RegisterSlot<void()>("ZoomIn", [this] {
        if (ZevevBaseView* view = GetEditorView(); view != nullptr && view->builder != nullptr)
            view->builder->SelectNextResolution();
    });
    RegisterSlot<void()>("ZoomOut", [this] {
        if (ZevevBaseView* view = GetEditorView(); view != nullptr && view->builder != nullptr)
            view->builder->SelectPreviousResolution();
    });
}

ZevevViewComp::~ZevevViewComp()
{
    // The timer calls back into this object, so it has to go before the other members do.
    sizeUpdater.reset();
}

void ZevevViewComp::SetAntiAliasing(bool on)
{
    multisampling = on;
    ConfigurePixelFormat();
}

void ZevevViewComp::SetFrameLimit(int32_t limit)
{
    // Keeps the divisor at 1 or more. The division below is an integer one: a limit of 2 halves
    // the full rate, and a limit above the full rate would give 0 without the outer max.
    frameLimit = std::max(limit, 1);
    frameRate = std::max(1, kFullFrameRate / frameLimit);
    // A running clock keeps its interval: restart it at the new rate.
    if (IsFrameClockRunning()) {
        // Must be read before the null call, which takes the background away.
        DuveZezorizIdo::IOpenGLBackground* background = openGLBackground.load();
        SetOpenGLBackground(nullptr);
        SetOpenGLBackground(background);
    }
}

// Null when no view is attached or the view is of another class, so callers have to test the
// result.
ZevevBaseView* ZevevViewComp::GetEditorView() const
{
    return dynamic_cast<ZevevBaseView*>(GetBaseView());
}

bool ZevevViewComp::UnderNksHost() const
{
    const ZevevBaseView* view = GetEditorView();
    return view != nullptr && view->builder != nullptr && view->builder->shared.nksHost;
}

// Works on the facts alone, without touching a component. With a user area from 0 to 1080 and the
// view's top at 100, 980 remain, or 912 under an NKS host. With no view showing and the root at y
// 40, the result is 1040. The scaled least height wins if it is larger, except under a showing NKS
// view.
int32_t ZevevViewComp::MaximumHeightFor(float scale, const ScreenFacts& facts)
{
    int32_t least = static_cast<int32_t>(scale * static_cast<float>(kLeastMaximumHeight));
    int64_t available = kNoLimit;
    if (facts.viewShowing) {
        if (!facts.displayFound)
            return kNoLimit;
        // Computed in 64 bits so that extreme coordinates cannot overflow; the clamp at the end
        // brings the result back into the 32-bit range.
        available = static_cast<int64_t>(facts.userAreaTop) + facts.userAreaHeight - facts.viewScreenTop;
        if (facts.nksHost) {
            available -= kNksHeightReserve;
            // Only keeps the result from going negative here; UpdateSize applies its own lower
            // bound for these hosts.
            least = 0;
        }
    } else if (facts.displayFound) {
        // The window frame's metrics belong to the window manager here: 0.
        available = static_cast<int64_t>(facts.userAreaHeight) - facts.rootY;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(least, available), INT_MIN, INT_MAX));
}

int32_t ZevevViewComp::GetMaximumHeight() const
{
    ScreenFacts facts;
    const ZevevBaseView* view = GetEditorView();
    facts.viewShowing = view != nullptr && view->isVisible();
    facts.nksHost = UnderNksHost();
    facts.rootY = getY();
    facts.rootHasParent = getParentComponent() != nullptr;
    // A screen position is meaningful only while the root is showing; otherwise its own bounds
    // have to do.
    const juce::Point<int> position =
        isShowing() ? getScreenPosition() : getBounds().getPosition();
    if (const juce::Displays::Display* display = DisplayAt(position)) {
        facts.displayFound = true;
        facts.userAreaTop = display->userArea.getY();
        facts.userAreaHeight = display->userArea.getHeight();
    }
    if (facts.viewShowing)
        facts.viewScreenTop = view->isShowing() ? view->getScreenY() : view->getY();
    return MaximumHeightFor(GetScale(), facts);
}

int32_t ZevevViewComp::RequestedHeight() const
{
    // The builder sizes the root without asking for a height: then the
    // current height is the one asked for.
    return requestedHeight > 0 ? requestedHeight : getHeight();
}

void ZevevViewComp::UpdateSize()
{
    ZevevBaseView* view = GetEditorView();
    const int32_t maximum = GetMaximumHeight();
    const int32_t requested = RequestedHeight();
    if (view != nullptr && UnderNksHost()) {
        // The NKS floor comes first: a maximum of 300 still allows 500, while a maximum of 912
        // cuts a request of 1000 to 912.
        const int32_t allowed = std::max(kNksLeastHeight, maximum);
        const int32_t height = std::min(requested, allowed);
        if (height != lastMaximum)
            SetHeight(height);
        if (allowed != lastMaximum) {
            lastMaximum = allowed;
            repaint();
        }
    }
    if (view != nullptr) {
        const juce::Point<int> position = isShowing() ? getScreenPosition() : getBounds().getPosition();
        if (const juce::Displays::Display* display = DisplayAt(position);
            display != nullptr && static_cast<float>(display->scale) != displayScale) {
            // Stored before the view is told, so the next tick does not report the same scale
            // again.
            displayScale = static_cast<float>(display->scale);
            view->OnScaleChanged();
        }
    }
    const int32_t optimal = std::min(requested, maximum);
    const bool can = optimal > getHeight();
    // This runs ten times a second, so the signal is sent only when the answer changes.
    if (can != canOptimize) {
        canOptimize = can;
        canOptimizeSize(can ? 1 : 0);
    }
    if (optimizeRequest) {
        // Cleared before the resize, so a nested UpdateSize would not repeat it. The request is
        // carried out even if the root cannot grow, and may shrink it: a height of 1000 with a
        // maximum of 912 becomes 912.
        optimizeRequest = false;
        setBounds(getX(), getY(), getWidth(), optimal);
    }
    if (repaintRequest)
        repaint();
}

void ZevevViewComp::ShowSplash(const std::string& name)
{
    // The name "Piano" gives "images/instrument_splash/Piano.jpg"; an empty name sends an empty
    // path.
    currentGuiVariation(name.empty() ? std::string() : "images/instrument_splash/" + name + ".jpg");
}

int32_t ZevevViewComp::FitBaseViewToRoot()
{
    ZevevBaseView* view = GetEditorView();
    if (view == nullptr)
        return 0;
    // The old height has to be saved before the bounds change. The resizing flag encloses the
    // change, and the height returned is read back from the view, not taken from the root.
    view->SetLastHeight(view->getHeight());
    view->SetResizing(true);
    view->setBounds(0, 0, getWidth(), getHeight());
    const int32_t height = view->getHeight();
    view->SetResizing(false);
    return height;
}

void ZevevViewComp::ResizeBaseViewToFit()
{
    if (GetEditorView() != nullptr)
        FitBaseViewToRoot();
    else
        ViewComp::ResizeBaseViewToFit();
}

void ZevevViewComp::StartSizeUpdater(DuveZezorizIdo::BaseView* view)
{
    // Comes first because UnderNksHost below finds the host through the attached view.
    SetBaseView(view);
    if (dynamic_cast<ZevevBaseView*>(view) != nullptr) {
        sizeUpdater = std::make_unique<SizeUpdaterTimer>(*this);
        if (UnderNksHost())
            sizeUpdater->startTimer(kDelayTimer, kNksDelayMs);
        else
            sizeUpdater->startTimer(kUpdateTimer, kUpdateIntervalMs);
    } else {
        // Another kind of view, or null, ends the polling.
        sizeUpdater.reset();
    }
    // Sent for a view of either kind, after the timer is set up.
    if (view != nullptr)
        baseViewLoaded();
}

void ZevevViewComp::TakeKeyboardFocus()
{
    if (!isShowing())
        return;
    // Wanted for this request alone: a click on a part of the editor that
    // takes no focus keeps moving none, and Tab passes the root over.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
    setWantsKeyboardFocus(false);
}

bool ZevevViewComp::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Only the key code is compared, so modifiers make no difference. Up and right send 1, down
    // and left send 0, and returning true ends the handling of the key here.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) {
        upOrDownArrowKeyPressed(code == juce::KeyPress::upKey ? 1 : 0);
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) {
        leftOrRightArrowKeyPressed(code == juce::KeyPress::rightKey ? 1 : 0);
        return true;
    }
    return ViewComp::keyPressed(key);
}

void ZevevViewComp::UpdateChildrenBounds()
{
    ViewComp::UpdateChildrenBounds();
    if (sizeUpdater == nullptr || !UnderNksHost())
        return;
    // Under NKS hosts every layout change pauses the size polling for a second.
    if (sizeUpdater->isTimerRunning(kUpdateTimer))
        sizeUpdater->stopTimer(kUpdateTimer);
    else if (sizeUpdater->isTimerRunning(kDelayTimer))
        sizeUpdater->stopTimer(kDelayTimer);
    // Restarted on every change, so in a series of changes the polling resumes one second after
    // the last.
    sizeUpdater->startTimer(kDelayTimer, kNksDelayMs);
}

void ZevevViewComp::AttachToParentRenderContext()
{
    // No display has a scale of 0, so the next UpdateSize that finds a display calls
    // OnScaleChanged even if the scale is the same as before.
    displayScale = 0.0f;
    ViewComp::AttachToParentRenderContext();
}

} // namespace Vellmar::WrapperLib
