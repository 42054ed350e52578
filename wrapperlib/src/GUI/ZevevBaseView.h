#pragma once

#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "wrapperlib/src/StandaloneHostNotifier.h"

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Steinberg::Linux {
class IRunLoop;
} // namespace Steinberg::Linux

namespace Vellmar::WrapperLib {

class BaseController;
class EditorKeyHandler;
class IEditorKeyTarget;
class ZevevViewComp;

// The VST3 editor view, at the same time the top component of the
// declarative editor. It embeds the JUCE tree into the host's X11 window,
// tells the host the root's size (the root alone decides it), polls the
// window's visibility and focus for the controller, and relays notifications
// to a standalone host application. It owns neither the root nor the builder
// (the controller does).
//
// Threads: the IPlugView calls may come on the host's UI thread; their JUCE
// work runs on the module's message thread (the calling thread itself while
// the host's run loop drives the messages). The final release deletes the
// view on the message thread.
class ZevevBaseView : public Steinberg::Vst::EditorView,
                      public Steinberg::IPlugViewContentScaleSupport,
                      public DuveZezorizIdo::BaseView,
                      public DuveZezorizIdo::StandaloneHostNotifier,
                      public juce::KeyListener,
                      private juce::Timer
{
public:
    static constexpr const char* kPlatformType = "X11EmbedWindowID";
    static constexpr int kPollIntervalMs = 100;

    // The rectangle is the root's size; the view starts polling the window.
    ZevevBaseView(BaseController* controller, const Steinberg::ViewRect& rect, DuveZezorizIdo::UIBuilder* builder,
                  ZevevViewComp* root, bool loaded);
    ~ZevevBaseView() override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return EditorView::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override;

    // IPlugViewContentScaleSupport: the host's scale of the editor's
    // content. Kept and told to the scale-dependent content, whose image
    // size follows the display's scale; the editor takes the resolution of
    // that scale ("200%" for 2) unless the saved size chose it;
    // kInvalidArgument for a factor not above 0.
    Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;
    float GetContentScaleFactor() const { return contentScale; }

    // IPlugView
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel(float) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                            Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    // The host never resizes the editor by dragging.
    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    // The builder's About panel.
    virtual void OpenAboutBox();
    bool IsEditorVisible() const { return windowVisible; }
    // Rebuilds the editor inside this view; the main build's success.
    bool ReloadGui();
    // BaseView: the rebuild the debug tools and the sound-designer switch start.
    bool RebuildGUI() override { return ReloadGui(); }
    // Tells the host the root's size (while resizing, or when forced).
    void ResizeHostWindow(bool force);
    // The parent window's visibility and the editor's focus, told when they
    // change, polled every kPollIntervalMs. Attach and removal tell the
    // controller themselves (its editor hooks); the poll tells an attached
    // window being shown or hidden.
    void PollWindowState();
    // With KESTROLYN_EDITOR_MAP naming a file when the view was made, writes
    // the bound views and buttons of the editor there (ZevevBaseViewMap.cpp),
    // for inspection tools, when they changed since the last write; run at
    // each poll. Nothing otherwise.
    void WriteEditorMapIfChanged();

    // The editor's key handling for a key press without scan code (the
    // root's slots send keys this way); true when it took the key.
    virtual bool HandleEditorKey(const juce::KeyPress& key);
    EditorKeyHandler& GetKeyHandler() { return *keys; }
    bool HasKeyHook() const { return keyHookInstalled; }

    // The controller forgets the root and the builder (it deletes them).
    void ForgetEditorObjects();
    void SetEditorObjects(DuveZezorizIdo::UIBuilder* builder, ZevevViewComp* root);
    ZevevViewComp* GetRoot() const { return root; }
    BaseController* GetBaseController() const;
    void* GetParentWindow() const { return parentWindow; }
    bool IsResizing() const { return resizing; }
    void SetResizing(bool value) { resizing = value; }
    int32_t GetLastHeight() const { return lastHeight; }
    void SetLastHeight(int32_t value) { lastHeight = value; }
    bool IsStandaloneAttached() const { return standaloneAttached; }

    // StandaloneHostNotifier: after the base behaviour the root enables its
    // audio settings.
    void AttachListener(DuveZezorizIdo::IStandaloneHostReceiver* listener) override;

    // SmartComponent: lays out the children, then tells the host (while
    // resizing) or fits the root to the view.
    void UpdateChildrenBounds() override;

    // juce::KeyListener: the editor's shortcuts and computer keyboard.
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged(bool isKeyDown, juce::Component* origin) override;
    using DuveZezorizIdo::BaseView::keyPressed;
    using DuveZezorizIdo::BaseView::keyStateChanged;
    // Losing the focus, or the focus coming into or leaving the editor's
    // components, ends every held computer-keyboard note.
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    void timerCallback() override
    {
        PollWindowState();
        WriteEditorMapIfChanged();
    }

    void AttachOnMessageThread(void* parent);
    // The key target and handler (ZevevBaseViewKeys.cpp).
    void CreateKeyHandling();
    void RemoveOnMessageThread();
    // One pass of WriteEditorMapIfChanged, unpaced.
    void WriteEditorMap();

    ZevevViewComp* root = nullptr; // not owned
    void* parentWindow = nullptr;
    Steinberg::Linux::IRunLoop* hostRunLoop = nullptr; // referenced while attached
    bool resizing = false;
    int32_t lastHeight = 0;
    // As last told to the controller, which starts with the editor unseen.
    bool windowVisible = false;
    bool windowFocused = true;
    bool keyHookInstalled = false;
    bool standaloneAttached = false;
    float contentScale = 1.0f;
    std::string editorMapPath; // empty: no map is written
    std::string lastEditorMap;
    double nextEditorMapMs = 0.0; // the map is not built again before then
    // Declared before the handler, which uses it until it is destroyed.
    std::unique_ptr<IEditorKeyTarget> keyTarget;
    std::unique_ptr<EditorKeyHandler> keys;
};

} // namespace Vellmar::WrapperLib
