/*
 * Finds the scan code of a held key by asking the X server which keys are down. The JUCE key code
 * first becomes a keysym; then the keycodes that are down are mapped to the keysyms they produce
 * until one matches. The connection is opened in the constructor and closed with the object, and
 * without it a lookup gives -1.
 */
#include "wrapperlib/src/GUI/X11ScanCodes.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cctype>

namespace Vellmar::WrapperLib {

namespace {

constexpr int kExtendedKeyFlag = 0x10000; // JUCE's extendedKeyModifier
constexpr int kX11KeycodeOffset = 8;       // X11 keycodes are evdev codes + 8, evdev codes are set-1 scan codes

} // namespace

struct X11ScanCodes::Connection
{
    Display* display = nullptr;
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
};

X11ScanCodes::X11ScanCodes(const char* displayName) : mConnection(std::make_unique<Connection>())
{
    mConnection->display = XOpenDisplay(displayName);
}

X11ScanCodes::~X11ScanCodes() = default;

bool X11ScanCodes::IsConnected() const
{
    return mConnection->display != nullptr;
}

unsigned long X11ScanCodes::KeySymForKeyCode(int keyCode)
{
    if (keyCode <= 0)
        return 0;
    if ((keyCode & kExtendedKeyFlag) != 0)
        return 0xff00ul | static_cast<unsigned long>(keyCode & 0xff);
    if (keyCode < 0x100)
        return static_cast<unsigned long>(std::tolower(keyCode));
    // Other Unicode characters: X11's Unicode keysym range.
    return 0x01000000ul | static_cast<unsigned long>(keyCode);
}

int X11ScanCodes::FindDownKey(int keyCode) const
{
    Display* display = mConnection->display;
    const unsigned long keysym = KeySymForKeyCode(keyCode);
    if (display == nullptr || keysym == 0)
        return -1;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    int minimum = 0;
    int maximum = 0;
    XDisplayKeycodes(display, &minimum, &maximum);
    // The keysym of a letter is in lower case, so its capital is accepted as well.
    const unsigned long upper =
        keysym < 0x100 ? static_cast<unsigned long>(std::toupper(static_cast<int>(keysym))) : keysym;
    // With several matching keys down, the lowest keycode wins.
    for (int code = minimum; code <= maximum && code < 256; ++code) {
        // One bit per keycode: 38 is bit 6 of byte 4, and 38 - 8 gives scan code 30.
        if ((keys[code / 8] & (1 << (code % 8))) == 0)
            continue;
        for (int level = 0; level < 2; ++level) {
            // Group 0 is the first layout; level 0 is the plain key, level 1 the shifted one.
            const KeySym produced = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, level);
            if (produced == keysym || produced == upper)
                return code - kX11KeycodeOffset;
        }
    }
    return -1;
}

} // namespace Vellmar::WrapperLib
