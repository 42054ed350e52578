// What an X11 screen shows of the editor, and mouse input sent to it, for the
// editor's host tests and benchmarks (the standard library and Xlib alone).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace KestrolynHostTests {

// Pixels as 0xRRGGBB, row by row.
struct Snapshot
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;

    bool IsValid() const { return width > 0 && height > 0; }
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    // Pixels of the rectangle (clipped to the snapshot) that differ from the
    // other snapshot's by more than the tolerance in a channel.
    int Differing(const Snapshot& other, int x, int y, int w, int h, int tolerance) const;
};

bool Near(uint32_t rgb, uint32_t wanted, int tolerance);

// The rectangle of the window (its inferiors included) as the root window
// shows it: the editor's own window may have another depth than its parent.
// Invalid when the screen could not be read.
Snapshot Capture(Display* display, Window window, int width, int height, int left = 0, int top = 0);

// The mouse moved to the point, a press, a drag by dy pixels in eight steps
// and a release, sent to the innermost window under the point (the plug-in's
// own).
void Drag(Display* display, Window host, int x, int y, int dy);
// The mouse moved to the point, a press and a release.
void Click(Display* display, Window host, int x, int y);
// The same with the right button: what opens a context menu.
void RightClick(Display* display, Window host, int x, int y);
// A press at the point held while the caller moves the pointer (Move: to the
// press point plus dx, dy), released when it ends; sent to the innermost
// window under the press point.
class HeldPointer
{
public:
    HeldPointer(Display* display, Window host, int x, int y);
    ~HeldPointer();
    HeldPointer(const HeldPointer&) = delete;
    HeldPointer& operator=(const HeldPointer&) = delete;
    void Move(int dx, int dy);

private:
    Display* display;
    Window target = 0;
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
};
// Each character of the text (letters, capitals with shift, digits, space and
// the punctuation of file paths: / . - _ :)
// pressed and released as its key, sent to the window that has the X input
// focus, else to the innermost window under the point.
void TypeText(Display* display, Window host, int x, int y, const char* text);
// The key pressed and released in the window that has the X input focus,
// else in the host window.
void PressKey(Display* display, Window host, KeySym symbol);
// The mouse moved to the point with no button held: a mouse state left by an
// earlier editor of the process (a button still held, a hovered knob) ends.
void Hover(Display* display, Window host, int x, int y);
// The X input focus on the editor's own window (the host window's last
// child), so that its widgets can take the keyboard focus.
void FocusEditorWindow(Display* display, Window host);
// The real pointer moved to the screen's bottom-right corner, away from any
// window the tests open: menus follow where it is, not the events sent.
void ParkPointer(Display* display);

} // namespace KestrolynHostTests
