/*
 * Turns key presses, given as scan codes, into note starts and ends sent through the functions of
 * an Environment. PressKey starts notes and moves the octave, and the release paths all end in
 * Release. Release computes the note from the current octave, so held notes must end before the
 * octave changes. The count of held keys starts and stops a timer that looks for releases while a
 * modal component is open.
 */
#include "wrapperlib/src/GUI/ComputerKeyboard.h"

#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <string_view>
#include <typeinfo>

namespace Vellmar::WrapperLib {

namespace {

// Scan codes of set 1 (positions on a US layout) and their base notes.
constexpr std::array<std::array<int, 2>, ComputerKeyboard::kKeyCount> kKeyTable = {{
    {30, 48}, // A
    {17, 49}, // W
    {31, 50}, // S
    {18, 51}, // E
    {32, 52}, // D
    {33, 53}, // F
    {20, 54}, // T
    {34, 55}, // G
    {21, 56}, // Y
    {35, 57}, // H
    {22, 58}, // U
    {36, 59}, // J
    {37, 60}, // K
    {24, 61}, // O
    {38, 62}, // L
}};

} // namespace

// Ends the held notes when a popup menu window takes the focus (the menu's
// key releases never reach the editor).
class ComputerKeyboard::GlobalMouseHandler : public juce::FocusChangeListener
{
public:
    explicit GlobalMouseHandler(ComputerKeyboard& keyboard) : mKeyboard(keyboard)
    {
        juce::Desktop::getInstance().addFocusChangeListener(this);
    }
    ~GlobalMouseHandler() override { juce::Desktop::getInstance().removeFocusChangeListener(this); }

    void globalFocusChanged(juce::Component* focused) override
    {
        // JUCE's menu window class is private: it is known by its type name.
        if (focused == nullptr)
            return;
        juce::Component* top = focused->getTopLevelComponent();
        // typeid on a reference gives the window's dynamic type. The text of name() differs
        // between compilers, so a part of it is searched for instead of comparing the whole.
        if (std::string_view(typeid(*top).name()).find("MenuWindow") != std::string_view::npos)
            mKeyboard.ReleaseAll();
    }

private:
    ComputerKeyboard& mKeyboard;
};

ComputerKeyboard::Environment ComputerKeyboard::ForController(BaseController& controller)
{
    Environment environment;
    // Holds the controller by reference: it must outlive the keyboard, whose destructor can still
    // send note ends.
    environment.sendNote = [&controller](int note, bool on, bool force) {
        controller.SendComputerKeyboardNote(note, on, force);
    };
    environment.isKeyDown = [](int keyCode) { return juce::KeyPress::isKeyCurrentlyDown(keyCode); };
    environment.isModifierHeld = [] {
        // testFlags is true when any one of the three modifiers is down.
        return juce::ModifierKeys::getCurrentModifiersRealtime().testFlags(
            juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    };
    environment.modalComponentCount = [] {
        return juce::ModalComponentManager::getInstance()->getNumModalComponents();
    };
    environment.standalone = controller.IsStandaloneHost();
    environment.instrument = !controller.IsEffect();
    environment.watchDesktop = true;
    return environment;
}

ComputerKeyboard::ComputerKeyboard(Environment environment) : mEnvironment(std::move(environment))
{
    for (size_t i = 0; i < mKeys.size(); ++i)
        mKeys[i] = Key{kKeyTable[i][0], kKeyTable[i][1]};
    if (mEnvironment.watchDesktop)
        mFocusHandler = std::make_unique<GlobalMouseHandler>(*this);
}

ComputerKeyboard::~ComputerKeyboard()
{
    // The focus listener goes before the notes end, so it cannot call into a half-destroyed
    // keyboard. With several keys held and the desktop watched, CountHeld restarts the timer after
    // the first release and stops it at the last.
    stopTimer();
    mFocusHandler.reset();
    ReleaseHeld();
}

std::optional<int> ComputerKeyboard::BaseNoteForScanCode(int scanCode)
{
    for (const auto& [scan, note] : kKeyTable)
        if (scan == scanCode)
            return note;
    return std::nullopt;
}

bool ComputerKeyboard::IsActive() const
{
    return mEnvironment.standalone && mEnvironment.instrument
           && !(mEnvironment.isModifierHeld && mEnvironment.isModifierHeld());
}

bool ComputerKeyboard::IsHeld(int scanCode) const
{
    for (const Key& key : mKeys)
        if (key.scanCode == scanCode)
            return key.pressed;
    return false;
}

bool ComputerKeyboard::PressKey(int scanCode, int keyCode)
{
    if (!IsActive() || scanCode < 0)
        return false;
    // At the lowest octave this test fails and the key goes on to the table, which has no entry
    // for 44, so the press is reported as not consumed.
    if (scanCode == kOctaveDownScanCode && mOctave > kLowestOctave) {
        // Must come before the octave moves: with A held at octave 0, moving first would send the
        // end of 36 while 48 went on sounding.
        ReleaseHeld();
        --mOctave;
        return true;
    }
    if (scanCode == kOctaveUpScanCode && mOctave < kHighestOctave) {
        ReleaseHeld();
        ++mOctave;
        return true;
    }
    for (Key& key : mKeys) {
        if (key.scanCode != scanCode)
            continue;
        if (key.pressed)
            return true;
        key.pressed = true;
        // Kept for ReleaseReleasedKeys, since isKeyDown asks by key code and not by scan code.
        key.keyCode = keyCode;
        CountHeld(+1);
        // Twelve semitones an octave: A three octaves down gives 48 - 36 = 12 and L two up gives
        // 62 + 24 = 86, the two ends of the range.
        if (mEnvironment.sendNote)
            mEnvironment.sendNote(key.baseNote + 12 * mOctave, true, false);
        return true;
    }
    return false;
}

// The release paths act on the held keys alone: a key can only be held while
// the keyboard was active, and a modifier pressed meanwhile must not leave
// its note sounding.
void ComputerKeyboard::ReleaseReleasedKeys()
{
    for (Key& key : mKeys)
        if (key.pressed && !(mEnvironment.isKeyDown && mEnvironment.isKeyDown(key.keyCode)))
            Release(key);
}

void ComputerKeyboard::ReleaseAll()
{
    ReleaseHeld();
}

void ComputerKeyboard::CheckReleasesUnderModal()
{
    if (mEnvironment.modalComponentCount && mEnvironment.modalComponentCount() > 0)
        ReleaseReleasedKeys();
}

void ComputerKeyboard::Release(Key& key)
{
    key.pressed = false;
    key.keyCode = -1;
    CountHeld(-1);
    if (mEnvironment.sendNote)
        mEnvironment.sendNote(key.baseNote + 12 * mOctave, false, true);
}

void ComputerKeyboard::CountHeld(int change)
{
    mHeldCount = std::max(0, mHeldCount + change);
    if (!mEnvironment.watchDesktop)
        return;
    // Starting a running JUCE timer resets its countdown, so quick new presses could keep putting
    // the check off; it is started only when stopped.
    if (mHeldCount == 0)
        stopTimer();
    else if (!isTimerRunning())
        startTimer(kModalCheckMilliseconds);
}

void ComputerKeyboard::ReleaseHeld()
{
    for (Key& key : mKeys)
        if (key.pressed)
            Release(key);
}

} // namespace Vellmar::WrapperLib
