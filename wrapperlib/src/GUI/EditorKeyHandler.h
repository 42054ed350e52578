#pragma once

#include "wrapperlib/src/GUI/ComputerKeyboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {
class IUndoSystem;
}

namespace Vellmar::WrapperLib {

class X11ScanCodes;

// One key press as the editor sees it: the JUCE key code of this platform
// (characters as their code, Escape, the keypad digits and keypad plus and
// minus as juce::KeyPress names them; 27 is taken for Escape too), the
// hardware scan code (-1: unknown), the modifier flags and the text character.
struct EditorKeyEvent
{
    static constexpr int kShift = 1;
    static constexpr int kCtrl = 2;
    static constexpr int kAlt = 4;

    int keyCode = 0;
    int scanCode = -1;
    int modifiers = 0;
    juce::juce_wchar text = 0;
};

// What the editor view gives the key handling: its builder, the root's
// signals, the preset browser, the message manager and the undo system.
// Message thread.
class IEditorKeyTarget
{
public:
    virtual ~IEditorKeyTarget() = default;

    // The main builder and the preset browser controller both exist. Every
    // browser operation below is called only after this answered true.
    virtual bool HasPresetBrowser() const = 0;
    // Presses the browser button, then shows the search field and starts its
    // editing (its whole text selected).
    virtual void FocusPresetSearch() = 0;
    // Presses the browser button, switches the browser to the mode (1 the
    // liked presets, 2 the selected tag's), gives the tags list the focus
    // and, in mode 2, has it select entry `entry` (from 0); then refreshes
    // the preset list.
    virtual void ShowPresetBrowserMode(int mode, int entry) = 0;
    virtual void LoadPresetAtIndex(int index) = 0;
    // ZevevBaseView::ActivateLogs (ActivateSessionLogs below).
    virtual void ActivateLogs() = 0;
    // The builder's "debug" mode marker is present.
    virtual bool IsDebugMode() const = 0;
    // Copies the live-edited XML files and rebuilds the GUI after 200 ms.
    virtual void RebuildLiveXml() = 0;
    // Opens or closes the builder's debug tool window; the view takes the focus.
    virtual void ToggleDebugToolWindow(bool ctrl) = 0;
    // Emits a signal of the root component ("KeyPressedEchap").
    virtual void EmitRootSignal(const std::string& name) = 0;
    virtual bool IsStandalone() const = 0;
    virtual bool IsEffect() const = 0;
    // The controller's undo system; null when there is none.
    virtual DuveZezorizIdo::IUndoSystem* GetUndoSystem() = 0;
    // The builder's message manager shows a status text; nothing without one.
    virtual void ShowStatusText(const std::string& text, int durationMilliseconds) = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    // Tab (forward) or Shift+Tab that no focused control took: the focus
    // enters the editor's focus order at its first (last) control that can
    // take it. False when there is no focus order.
    virtual bool EnterFocusOrder(bool /*forward*/) { return false; }
};

// The editor view's key handling: the editor-wide shortcuts, the computer
// keyboard, and the keys a host delivers itself. The view owns one, adds it
// as a key listener and calls it from its focus and host key entry points.
// Nothing it does lets an exception out to JUCE or the host. Message thread.
class EditorKeyHandler : public juce::KeyListener
{
public:
    // scanCodes: where key presses from JUCE find their scan code; null
    // gives -1 (the computer keyboard then plays nothing).
    EditorKeyHandler(IEditorKeyTarget& target, ComputerKeyboard::Environment keyboard,
                     std::shared_ptr<X11ScanCodes> scanCodes);
    ~EditorKeyHandler() override;

    // ---- juce::KeyListener ----
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    // A key release ends the notes of released keys; never consumed.
    bool keyStateChanged(bool isKeyDown, juce::Component* origin) override;

    // ---- The view's entry points ----
    // The ordered shortcut rules; true when the key was consumed.
    bool HandleKeyPress(const EditorKeyEvent& event);
    // Focus lost, focus of a child changed: every held note ends.
    void FocusLost();
    // IPlugView::onKeyDown: a key the editor already consumed from JUCE is
    // answered true once, so that the host does not act on it again; any
    // other key goes through the rules. onKeyUp ends released notes.
    bool OnHostKeyDown(const EditorKeyEvent& event);
    bool OnHostKeyUp(const EditorKeyEvent& event);
    // Set when a key reached the editor from JUCE and was consumed.
    void MarkKeyHandled() { mKeyHandled = true; }
    bool IsKeyHandled() const { return mKeyHandled; }

    ComputerKeyboard& GetComputerKeyboard() { return mKeyboard; }

    // ---- The components the editors' key handling serves (process-wide) ----
    // An editor view is served while its key listener is installed (from its
    // attach to its removal). Message thread.
    static void Serve(juce::Component& view);
    static void StopServing(juce::Component& view);
    // The keys typed now reach a handler through the component: it lies in a
    // served view (or is one) and the keyboard focus is inside that view, or
    // no component has the focus and the view's window has the system's.
    static bool IsServing(const juce::Component& component);

    // "\"" + name, cut to its first 147 characters and "..." when longer
    // than 150, then "\"" and the suffix (" Undone !", " Redone !").
    static std::string UndoStatusText(const std::string& name, const std::string& suffix);
    // An event from JUCE's key press and a scan code.
    static EditorKeyEvent FromKeyPress(const juce::KeyPress& key, int scanCode);

    static constexpr int kStatusMilliseconds = 2000;

private:
    bool HandleRules(const EditorKeyEvent& event);
    bool HandleBrowserKeys(const EditorKeyEvent& event);
    bool HandleUndoRedo(const EditorKeyEvent& event);
    bool HandleZoom(const EditorKeyEvent& event);

    IEditorKeyTarget& mTarget;
    ComputerKeyboard mKeyboard;
    std::shared_ptr<X11ScanCodes> mScanCodes;
    bool mKeyHandled = false;
};

// Reads the logger's configuration again from "/sdk.log.conf" in the desktop
// folder (none when the file is missing), logging to productName +
// "_Log.txt"; logs "Activate Logs for this session" and returns the status
// text to show ("Logs activated on this session."). Returns the
// configuration path it used (empty when none) through configurationPath.
std::string ActivateSessionLogs(const std::string& productName, std::string* configurationPath = nullptr);

} // namespace Vellmar::WrapperLib
