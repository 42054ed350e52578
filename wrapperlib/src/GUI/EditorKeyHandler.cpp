/*
 * Turns key presses from JUCE and from the host into editor commands, computer keyboard notes or
 * zoom steps. Both paths meet in HandleKeyPress, which runs HandleRules behind an exception
 * barrier; the first rule that returns true ends the search, so the order of the rules decides
 * which shortcut wins. A flag set after a consumed JUCE press and cleared by OnHostKeyDown links
 * the two paths. Key releases and focus loss go straight to the computer keyboard. Apart from the
 * handler object, a process-wide list of views tells whether typed keys reach a component, and
 * ActivateSessionLogs reloads the logger's configuration.
 */
#include "wrapperlib/src/GUI/EditorKeyHandler.h"

#include "wrapperlib/src/GUI/X11ScanCodes.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"

#include "basictools/log/CLog.h"
#include "basictools/system/KnownFolders.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

namespace Vellmar::WrapperLib {

namespace {

constexpr int kEscapeCharacter = 27;
// Both counts include the opening quote. A 149-character name makes 150 and stays whole; a
// 150-character name makes 151 and is cut to the quote and 146 of its characters.
constexpr size_t kUndoNameLimit = 150;
constexpr int kUndoNameKept = 147;
// Exactly compares the whole value, so any other bit, such as JUCE's mouse button flags, has to be
// masked off first.
constexpr int kModifierMask = EditorKeyEvent::kShift | EditorKeyEvent::kCtrl | EditorKeyEvent::kAlt;

// Folds A to Z only, so that one rule matches both cases of a letter; other codes pass unchanged.
int LowerKey(int keyCode)
{
    return keyCode >= 'A' && keyCode <= 'Z' ? keyCode - 'A' + 'a' : keyCode;
}

// The digit 1..9 of a main or keypad digit key, 0 for any other key.
int DigitOfKey(int keyCode)
{
    if (keyCode >= '1' && keyCode <= '9')
        return keyCode - '0';
    // JUCE's keypad codes are the platform's: not a contiguous run everywhere.
    const int keypad[] = {juce::KeyPress::numberPad1, juce::KeyPress::numberPad2, juce::KeyPress::numberPad3,
                          juce::KeyPress::numberPad4, juce::KeyPress::numberPad5, juce::KeyPress::numberPad6,
                          juce::KeyPress::numberPad7, juce::KeyPress::numberPad8, juce::KeyPress::numberPad9};
    // The index is one below the digit: numberPad3 sits at index 2 and gives 3.
    for (int digit = 1; digit <= 9; ++digit)
        if (keyCode == keypad[digit - 1])
            return digit;
    // The 0 key ends here as well, and the digit > 0 test in HandleBrowserKeys turns it away.
    return 0;
}

struct Modifiers
{
    int flags;
    bool Has(int flag) const { return (flags & flag) != 0; }
    // Exactly(0) means no modifier at all. Exactly(kCtrl) refuses Ctrl+Shift, which Has(kCtrl)
    // accepts.
    bool Exactly(int flag) const { return flags == flag; }
};

// The served views; message thread.
std::vector<juce::Component*>& ServedViews()
{
    // The pointers own nothing: a view must be taken out with StopServing before it is destroyed,
    // or IsServing would follow a dangling pointer. No lock guards the list.
    static std::vector<juce::Component*> views;
    return views;
}

// Key releases are looked up on the X server when it answers, since JUCE
// only knows the keys its own windows received.
ComputerKeyboard::Environment WithServerKeyState(ComputerKeyboard::Environment environment,
                                                 const std::shared_ptr<X11ScanCodes>& scanCodes)
{
    // The connection is tested once, at construction; without it the caller's isKeyDown stays. The
    // lambda holds its own shared_ptr, so the scan code object lives as long as the keyboard's
    // environment does.
    if (scanCodes && scanCodes->IsConnected())
        environment.isKeyDown = [scanCodes](int keyCode) { return scanCodes->FindDownKey(keyCode) >= 0; };
    return environment;
}

} // namespace

// The header declares mKeyboard before mScanCodes, so WithServerKeyState sees the pointer before
// it is moved away. Swapping the two declarations would hand it an empty one.
EditorKeyHandler::EditorKeyHandler(IEditorKeyTarget& target, ComputerKeyboard::Environment keyboard,
                                   std::shared_ptr<X11ScanCodes> scanCodes)
    : mTarget(target), mKeyboard(WithServerKeyState(std::move(keyboard), scanCodes)), mScanCodes(std::move(scanCodes))
{
}

EditorKeyHandler::~EditorKeyHandler() = default;

void EditorKeyHandler::Serve(juce::Component& view)
{
    std::vector<juce::Component*>& views = ServedViews();
    // The list holds no duplicates, so calls do not nest: a single StopServing ends the serving
    // however often Serve was called.
    if (std::find(views.begin(), views.end(), &view) == views.end())
        views.push_back(&view);
}

void EditorKeyHandler::StopServing(juce::Component& view)
{
    std::vector<juce::Component*>& views = ServedViews();
    views.erase(std::remove(views.begin(), views.end(), &view), views.end());
}

bool EditorKeyHandler::IsServing(const juce::Component& component)
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    for (const juce::Component* view : ServedViews()) {
        if (view != &component && !view->isParentOf(&component))
            continue;
        // Keys go to the focused component, else to the window that has the
        // system's focus (its top component is the view).
        if (focused != nullptr ? focused == view || view->isParentOf(focused)
                               : view->getPeer() != nullptr && view->getPeer()->isFocused())
            return true;
    }
    return false;
}

EditorKeyEvent EditorKeyHandler::FromKeyPress(const juce::KeyPress& key, int scanCode)
{
    EditorKeyEvent event;
    event.keyCode = key.getKeyCode();
    event.scanCode = scanCode;
    // JUCE's shift, ctrl and alt bits have the same values (1, 2, 4) as EditorKeyEvent's, so
    // masking is the whole conversion: Ctrl+Shift gives 3.
    event.modifiers = key.getModifiers().getRawFlags() & kModifierMask;
    event.text = key.getTextCharacter();
    return event;
}

bool EditorKeyHandler::keyPressed(const juce::KeyPress& key, juce::Component* /*origin*/)
{
    const int scanCode = mScanCodes ? mScanCodes->FindDownKey(key.getKeyCode()) : -1;
    const bool consumed = HandleKeyPress(FromKeyPress(key, scanCode));
    // The host may deliver the same press again; the mark lets OnHostKeyDown answer it without
    // running the command a second time.
    if (consumed)
        MarkKeyHandled();
    return consumed;
}

bool EditorKeyHandler::keyStateChanged(bool isKeyDown, juce::Component* /*origin*/)
{
    // JUCE does not say which key went up, so the keyboard checks its held keys through isKeyDown.
    if (!isKeyDown)
        mKeyboard.ReleaseReleasedKeys();
    return false;
}

void EditorKeyHandler::FocusLost()
{
    mKeyboard.ReleaseAll();
}

bool EditorKeyHandler::OnHostKeyDown(const EditorKeyEvent& event)
{
    if (mKeyHandled) {
        // Cleared on use, so the next host key down goes through the rules again.
        mKeyHandled = false;
        return true;
    }
    return HandleKeyPress(event);
}

bool EditorKeyHandler::OnHostKeyUp(const EditorKeyEvent& /*event*/)
{
    mKeyboard.ReleaseReleasedKeys();
    return false;
}

bool EditorKeyHandler::HandleKeyPress(const EditorKeyEvent& event)
{
    // The view's services reach the browser, the builder and the files: a
    // failure there is logged and the key is left to the host.
    try {
        return HandleRules(event);
    } catch (const std::exception& exception) {
        CLog::Log("gui", 4, "Key press not handled: ", exception.what());
    } catch (...) {
        CLog::Log("gui", 4, "Key press not handled");
    }
    return false;
}

bool EditorKeyHandler::HandleRules(const EditorKeyEvent& event)
{
    const Modifiers modifiers{event.modifiers & kModifierMask};
    const int key = LowerKey(event.keyCode);

    // Ctrl+Alt+L is taken here as a browser key, and the Alt+L rule below refuses Ctrl, so the two
    // never compete.
    if (HandleBrowserKeys(event))
        return true;
    if (key == 'l' && modifiers.Has(EditorKeyEvent::kAlt) && !modifiers.Has(EditorKeyEvent::kCtrl)) {
        mTarget.ActivateLogs();
        return true;
    }
    if (key == 'r' && modifiers.Has(EditorKeyEvent::kShift) && mTarget.IsDebugMode()) {
        mTarget.RebuildLiveXml();
        return true;
    }
    if (key == 'd' && modifiers.Has(EditorKeyEvent::kShift) && mTarget.IsDebugMode()) {
        mTarget.ToggleDebugToolWindow(modifiers.Has(EditorKeyEvent::kCtrl));
        return true;
    }
    // Escape arrives under either of two codes. The text must be 27 or absent, so a press that
    // carries another character is not taken for Escape.
    const bool escape = event.keyCode == juce::KeyPress::escapeKey || LowerKey(event.keyCode) == kEscapeCharacter;
    if (modifiers.Exactly(0) && escape && (event.text == kEscapeCharacter || event.text == 0)) {
        mTarget.EmitRootSignal("KeyPressedEchap");
        return true;
    }
    // EnterFocusOrder acts on the view, so it stands last in the condition and is asked only for
    // plain Tab or Shift+Tab. When it answers false the key goes on to the later rules.
    if (event.keyCode == juce::KeyPress::tabKey && (modifiers.Exactly(0) || modifiers.Exactly(EditorKeyEvent::kShift))
        && mTarget.EnterFocusOrder(!modifiers.Has(EditorKeyEvent::kShift)))
        return true;
    if (HandleUndoRedo(event))
        return true;
    // Placed after the shortcuts so that they win over notes. A key the keyboard declines still
    // gets its chance as a zoom key.
    if (event.scanCode >= 0 && mKeyboard.PressKey(event.scanCode, event.keyCode))
        return true;
    return HandleZoom(event);
}

bool EditorKeyHandler::HandleBrowserKeys(const EditorKeyEvent& event)
{
    const Modifiers modifiers{event.modifiers & kModifierMask};
    const int key = LowerKey(event.keyCode);
    const bool ctrlAlt = modifiers.Has(EditorKeyEvent::kCtrl) && modifiers.Has(EditorKeyEvent::kAlt);

    if (key == 'f' && modifiers.Exactly(EditorKeyEvent::kCtrl)) {
        // The key is consumed even when there is no browser, so neither the later rules nor the
        // host act on it. The two rules below do the same.
        if (mTarget.HasPresetBrowser())
            mTarget.FocusPresetSearch();
        return true;
    }
    const int digit = DigitOfKey(event.keyCode);
    if (ctrlAlt && (key == 'l' || digit > 0)) {
        // L asks for mode 1 with no entry (-1); a digit asks for mode 2 with the entry counted
        // from 0, so Ctrl+Alt+3 gives entry 2.
        if (!mTarget.IsEffect() && mTarget.HasPresetBrowser())
            mTarget.ShowPresetBrowserMode(key == 'l' ? 1 : 2, key == 'l' ? -1 : digit - 1);
        return true;
    }
    if (ctrlAlt && key == 's') {
        if (mTarget.HasPresetBrowser())
            mTarget.LoadPresetAtIndex(modifiers.Has(EditorKeyEvent::kShift) ? 1 : 0);
        return true;
    }
    return false;
}

bool EditorKeyHandler::HandleUndoRedo(const EditorKeyEvent& event)
{
    const Modifiers modifiers{event.modifiers & kModifierMask};
    // Outside the standalone, Ctrl+Z and Ctrl+Y are declined before the undo system is even asked
    // for.
    if (!modifiers.Has(EditorKeyEvent::kCtrl) || !mTarget.IsStandalone())
        return false;
    DuveZezorizIdo::IUndoSystem* undo = mTarget.GetUndoSystem();
    if (undo == nullptr)
        return false;
    const bool shift = modifiers.Has(EditorKeyEvent::kShift);
    // Z and Y, whichever case the platform reports the letter in.
    const int key = LowerKey(event.keyCode);
    if (key == 'z' && !shift && undo->CanUndo()) {
        // The name is read before Undo is called, because undoing moves the current index off this
        // transaction.
        mTarget.ShowStatusText(UndoStatusText(undo->GetTransactionName(undo->GetCurrentIndex()), " Undone !"),
                               kStatusMilliseconds);
        undo->Undo();
        return true;
    }
    if ((key == 'y' || (key == 'z' && shift)) && undo->CanRedo()) {
        // The transaction to redo lies one past the current index, hence the + 1.
        mTarget.ShowStatusText(UndoStatusText(undo->GetTransactionName(undo->GetCurrentIndex() + 1), " Redone !"),
                               kStatusMilliseconds);
        undo->Redo();
        return true;
    }
    return false;
}

bool EditorKeyHandler::HandleZoom(const EditorKeyEvent& event)
{
    const Modifiers modifiers{event.modifiers & kModifierMask};
    if (!modifiers.Has(EditorKeyEvent::kCtrl))
        return false;
    // '=' counts as plus only with Shift; Ctrl+= alone is declined.
    if (event.keyCode == '+' || event.keyCode == juce::KeyPress::numberPadAdd
        || (event.keyCode == '=' && modifiers.Has(EditorKeyEvent::kShift))) {
        mTarget.ZoomIn();
        return true;
    }
    if (event.keyCode == '-' || event.keyCode == juce::KeyPress::numberPadSubtract) {
        mTarget.ZoomOut();
        return true;
    }
    return false;
}

std::string EditorKeyHandler::UndoStatusText(const std::string& name, const std::string& suffix)
{
    // Cut by characters, not bytes, so that a name never ends inside one.
    juce::String quoted = "\"" + juce::String::fromUTF8(name.c_str());
    if (static_cast<size_t>(quoted.length()) > kUndoNameLimit)
        quoted = quoted.substring(0, kUndoNameKept) + "...";
    return (quoted + "\"").toStdString() + suffix;
}

std::string ActivateSessionLogs(const std::string& productName, std::string* configurationPath)
{
    std::string desktop;
    GetKnownFolderPath(KnownFolder::Desktop, desktop);
    std::string configuration = desktop + "/sdk.log.conf";
    std::error_code error;
    // This overload reports a failure as false instead of throwing, so a path that cannot be
    // examined counts as a missing file.
    if (!std::filesystem::exists(configuration, error))
        configuration.clear();
    {
        CLog& log = CLog::GetInstance();
        // The lock covers the reload alone and is released before the Log call below.
        std::lock_guard<std::mutex> lock(log.Mutex());
        log.LoadConfiguration(configuration, productName + "_Log.txt", false);
    }
    CLog::Log("gui", 2, "Activate Logs for this session");
    if (configurationPath != nullptr)
        *configurationPath = configuration;
    return "Logs activated on this session.";
}

} // namespace Vellmar::WrapperLib
