#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace Vellmar::WrapperLib {

class BaseController;

// Plays notes from the letter keys of the computer keyboard in the standalone
// application. Keys are found by their hardware scan code (set 1, the key's
// position on a US layout), so the layout in use does not matter. Message
// thread only.
class ComputerKeyboard : private juce::Timer
{
public:
    static constexpr int kKeyCount = 15;
    static constexpr int kLowestOctave = -3;
    static constexpr int kHighestOctave = 2;
    static constexpr int kOctaveDownScanCode = 44; // Z
    static constexpr int kOctaveUpScanCode = 45;   // X
    // Period of the check for releases a modal component keeps from the
    // editor; it runs only while a key is held.
    static constexpr int kModalCheckMilliseconds = 50;

    // What the keyboard asks of its surroundings; the controller's form is
    // ForController, tests give their own.
    struct Environment
    {
        // BaseController::SendComputerKeyboardNote (note, on, force).
        std::function<void(int note, bool on, bool force)> sendNote;
        // Whether the key that produced a JUCE key code is still down.
        std::function<bool(int keyCode)> isKeyDown;
        // Whether shift, ctrl or alt is held now.
        std::function<bool()> isModifierHeld;
        // Active modal components of JUCE's modal manager.
        std::function<int()> modalComponentCount;
        bool standalone = false; // the host is the maker's standalone application
        bool instrument = false; // the product is an instrument (not an effect)
        // Registers the popup-focus handler with the desktop and runs the
        // modal check timer while a key is held (needs JUCE's GUI to be
        // initialised).
        bool watchDesktop = false;
    };
    // The controller's host and product kind, JUCE's key and modifier state.
    static Environment ForController(BaseController& controller);

    explicit ComputerKeyboard(Environment environment);
    // Ends every held note: an editor closed while a key is down never sees
    // the key's release, and its note would go on sounding.
    ~ComputerKeyboard() override;
    ComputerKeyboard(const ComputerKeyboard&) = delete;
    ComputerKeyboard& operator=(const ComputerKeyboard&) = delete;

    // The base note of a scan code of the key table.
    static std::optional<int> BaseNoteForScanCode(int scanCode);

    // Standalone, instrument, and no shift, ctrl or alt held.
    bool IsActive() const;
    int GetOctave() const { return mOctave; }
    bool IsHeld(int scanCode) const;
    // Whether the modal check runs: with the desktop watched, while a key is held.
    bool IsCheckingReleases() const { return isTimerRunning(); }

    // A key press with its scan code (-1: none) and JUCE key code, when the
    // keyboard is active. True when the keyboard consumed it: an octave key
    // inside the octave range (held notes end first), or a key of the table
    // (a new note only when the key was not already held, so auto-repeat
    // plays one note).
    bool PressKey(int scanCode, int keyCode);
    // When active: each held key whose key is no longer down ends its note.
    void ReleaseReleasedKeys();
    // When active: every held key ends its note.
    void ReleaseAll();
    // The timer's work: with a modal component active, key releases do not
    // reach the editor, so they are looked for here.
    void CheckReleasesUnderModal();

private:
    struct Key
    {
        int scanCode;
        int baseNote;
        bool pressed = false;
        int keyCode = -1;
    };
    class GlobalMouseHandler;

    void timerCallback() override { CheckReleasesUnderModal(); }
    void Release(Key& key);
    void ReleaseHeld();
    // Counts a key pressed (+1) or released (-1); the modal check runs while any is held.
    void CountHeld(int change);

    Environment mEnvironment;
    std::array<Key, kKeyCount> mKeys;
    int mOctave = 0;
    int mHeldCount = 0;
    std::unique_ptr<GlobalMouseHandler> mFocusHandler;
};

} // namespace Vellmar::WrapperLib
