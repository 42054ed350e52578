#pragma once

#include "duvezezorizido/src/DeclarativeUI/Signals.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

#include <juce_events/juce_events.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::WrapperLib {

class ZevevBaseView;

// The root component of the plug-in editor: the main GUI XML is built into
// it, and it publishes the editor-level signals and slots that XML connects
// to, keeps the editor's height adapted to the screen and turns the arrow
// keys into signals. Owned by the controller; message thread.
class ZevevViewComp : public DuveZezorizIdo::ViewComp
{
public:
    static constexpr int32_t kNoLimit = INT_MAX;
    // Design height below which the editor is never limited outside NKS hosts.
    static constexpr int32_t kLeastMaximumHeight = 1150;

    explicit ZevevViewComp(const std::string& name = "ZEVEV_VIEW_COMP");
    ~ZevevViewComp() override;

    // What the maximum height is computed from: the screen below the editor.
    struct ScreenFacts
    {
        bool viewShowing = false;   // the base view is an editor view and visible
        bool displayFound = false;  // a display contains the editor
        int32_t userAreaTop = 0;
        int32_t userAreaHeight = 0;
        int32_t viewScreenTop = 0;  // the base view's top on the screen
        int32_t rootY = 0;
        bool rootHasParent = false;
        bool nksHost = false;
    };
    // The largest height the editor may take: at least scale x 1150 outside
    // NKS hosts (window frame metrics are 0 on this platform).
    static int32_t MaximumHeightFor(float scale, const ScreenFacts& facts);
    int32_t GetMaximumHeight() const;

    // Attaches the root to the view and (for an editor view) starts the
    // periodic size update; emits "BaseViewLoaded" for a non-null view.
    void StartSizeUpdater(DuveZezorizIdo::BaseView* view);
    // The size update (timer 0 every 100 ms until the attached editor took
    // its first size, then every 500 ms; and the "OptimizeSize" slot).
    void UpdateSize();
    // "CurrentGuiVariation" with the instrument's splash picture path, or ""
    // for an empty name.
    void ShowSplash(const std::string& name);
    // Resizes the editor view (and so the host window) to the root's size;
    // the view's new height, 0 without an editor view.
    int32_t FitBaseViewToRoot();

    // The next size update takes the optimal height (set by the view's attach).
    void RequestOptimizeSize() { optimizeRequest = true; }
    bool CanOptimize() const { return canOptimize; }
    // The height last asked for; the current height when none was.
    int32_t RequestedHeight() const;
    bool HasSizeUpdater() const { return sizeUpdater != nullptr; }
    ZevevBaseView* GetEditorView() const;

    // The rendering options the plug-in object sets. Anti-aliasing is the
    // OpenGL context's multisampling, reapplied to a context that exists.
    // The frame limit N (at least 1) divides the frame clock of the
    // continuous drawing: kFullFrameRate / N frames a second, taken at once
    // by a running clock.
    static constexpr int32_t kFullFrameRate = 50;
    void SetAntiAliasing(bool on);
    bool GetAntiAliasing() const { return multisampling; }
    void SetFrameLimit(int32_t limit);
    int32_t GetFrameLimit() const { return frameLimit; }

    // Takes the keyboard focus itself, on screen only: the editor's keys then
    // come through the root (its arrow keys become its signals) without its
    // becoming a target of clicks or of Tab.
    void TakeKeyboardFocus();

    // ViewComp / SmartComponent
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateChildrenBounds() override;
    void AttachToParentRenderContext() override;
    void ResizeBaseViewToFit() override;

    // Timer 0 runs the size update; timer 1 stops itself and starts timer 0
    // at 100 ms (the pause after a layout change under NKS hosts).
    class SizeUpdaterTimer : public juce::MultiTimer
    {
    public:
        explicit SizeUpdaterTimer(ZevevViewComp& root) : root(root) {}
        ~SizeUpdaterTimer() override { stopTimer(0), stopTimer(1); }
        void timerCallback(int id) override;

    private:
        ZevevViewComp& root;
    };

    // Signals, in registration order.
    DuveZezorizIdo::Signal<void(const std::string&)> currentGuiVariation;
    DuveZezorizIdo::Signal<void()> currentGuiBuildInvalid;
    DuveZezorizIdo::Signal<void(int)> currentSlotEdited;
    DuveZezorizIdo::Signal<void()> slotLoaded;
    DuveZezorizIdo::Signal<void()> keyPressedEscape;
    DuveZezorizIdo::Signal<void(int)> setAudioSettingsEnabled;
    DuveZezorizIdo::Signal<void()> guiLoaded;
    DuveZezorizIdo::Signal<void(int)> canOptimizeSize;
    DuveZezorizIdo::Signal<void()> baseViewLoaded;
    DuveZezorizIdo::Signal<void(int)> upOrDownArrowKeyPressed;
    DuveZezorizIdo::Signal<void(int)> leftOrRightArrowKeyPressed;

private:
    bool UnderNksHost() const;

    std::unique_ptr<SizeUpdaterTimer> sizeUpdater;
    int32_t lastMaximum = kNoLimit;
    float displayScale = 0.0f;
    bool optimizeRequest = false;
    bool canOptimize = false;
    bool repaintRequest = false;
    int32_t frameLimit = 1;
};

} // namespace Vellmar::WrapperLib
