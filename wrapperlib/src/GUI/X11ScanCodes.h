#pragma once

#include <memory>

namespace Vellmar::WrapperLib {

// The hardware scan code of a key that is down, which JUCE's key events do
// not carry: asked of the X server through a connection of its own to the
// display JUCE uses ($DISPLAY). Message thread only.
class X11ScanCodes
{
public:
    // displayName: the display to open; null for $DISPLAY, the one JUCE uses.
    explicit X11ScanCodes(const char* displayName = nullptr);
    ~X11ScanCodes();
    X11ScanCodes(const X11ScanCodes&) = delete;
    X11ScanCodes& operator=(const X11ScanCodes&) = delete;

    // False when the display could not be opened (every lookup gives -1).
    bool IsConnected() const;
    // The X11 keysym of a JUCE key code: characters are their own keysym
    // (letters in lower case), extended keys 0xff00 plus their low byte; 0
    // for a key code without one.
    static unsigned long KeySymForKeyCode(int keyCode);
    // The scan code (X11 keycode - 8) of a key that is down now and produces
    // the key code's keysym; -1 when no such key is down.
    int FindDownKey(int keyCode) const;

private:
    struct Connection;
    std::unique_ptr<Connection> mConnection;
};

} // namespace Vellmar::WrapperLib
