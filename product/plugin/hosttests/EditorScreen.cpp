/*
 * Reads a window's pixels off the root window and drives an editor with synthetic X events, all
 * over the caller's display connection. Drag, Click, RightClick and HeldPointer look up the
 * innermost window under a point once with WindowAt, then pass that window and its own coordinates
 * to Send. Keys go through SendKey, preferably to the window holding the input focus. Mouse and
 * key events draw their times from one shared counter, so their order stays strict across both
 * kinds. The senders end in XSync, so the server has taken the events before the caller goes on.
 */
#include "product/plugin/hosttests/EditorScreen.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace KestrolynHostTests {

// Compares blue, green and red separately and ignores the top byte. The bound is inclusive: with
// tolerance 24, a channel of 61 matches 85 but not 86.
bool Near(uint32_t rgb, uint32_t wanted, int tolerance)
{
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((rgb >> shift) & 0xFF);
        const int b = static_cast<int>((wanted >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

// The rectangle is clipped to both snapshots, so At is never asked for a pixel outside either.
// With x = -5 and w = 10, columns 0 to 4 are compared. An empty snapshot on either side leaves
// nothing to compare and gives 0, so a result of 0 means equality only when both are valid.
int Snapshot::Differing(const Snapshot& other, int x, int y, int w, int h, int tolerance) const
{
    int count = 0;
    const int right = std::min({x + w, width, other.width});
    const int bottom = std::min({y + h, height, other.height});
    for (int row = std::max(0, y); row < bottom; ++row)
        for (int column = std::max(0, x); column < right; ++column)
            count += Near(At(column, row), other.At(column, row), tolerance) ? 0 : 1;
    return count;
}

// Whatever covers the window on the screen is in the picture too. The rectangle must lie wholly on
// the screen: XGetImage raises a BadMatch error for one that reaches past the root window.
Snapshot Capture(Display* display, Window window, int width, int height, int left, int top)
{
    Snapshot snapshot;
    Window child = 0;
    int x = 0;
    int y = 0;
    // Requests still queued on this connection, such as a resize, must be handled before the
    // position is translated and the pixels are read.
    XSync(display, False);
    XTranslateCoordinates(display, window, DefaultRootWindow(display), left, top, &x, &y, &child);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // The untouched snapshot has zero sizes, which is what IsValid reports as a failed capture.
    if (image == nullptr)
        return snapshot;
    snapshot.width = width;
    snapshot.height = height;
    snapshot.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            snapshot.rgb[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] =
                static_cast<uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
    XDestroyImage(image);
    return snapshot;
}

namespace {

// Walks down from the given window to the deepest child holding the point, and leaves the point in
// that child's coordinates in innerX and innerY. With no child there, the window itself and the
// unchanged point come back.
Window WindowAt(Display* display, Window window, int x, int y, int& innerX, int& innerY)
{
    Window current = window;
    innerX = x;
    innerY = y;
    // The bound keeps the walk finite; deeper nesting than 16 levels stops at the window reached
    // so far.
    for (int depth = 0; depth < 16; ++depth) {
        Window child = 0;
        int ignoredX = 0;
        int ignoredY = 0;
        // Translating from a window to itself leaves the point alone; the call is made for the
        // child it reports.
        XTranslateCoordinates(display, current, current, innerX, innerY, &ignoredX, &ignoredY, &child);
        if (child == 0)
            break;
        Window unused = 0;
        int childX = 0;
        int childY = 0;
        // Now the point moves into the child's system: for a child placed at (10, 20), (50, 60)
        // becomes (40, 40).
        XTranslateCoordinates(display, current, child, innerX, innerY, &childX, &childY, &unused);
        current = child;
        innerX = childX;
        innerY = childY;
    }
    return current;
}

// Times of the events sent: milliseconds, rising with the real time as a
// server's do (with equal times a second click goes unseen).
Time NextEventTime()
{
    static Time last = 0;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Two events within millisecond 5000 get 5000 and 5001; once the clock has passed the last
    // value, the clock's value is used.
    last = std::max<Time>(last + 1, static_cast<Time>(now.count()));
    return last;
}

// The state is what X reports, the buttons and modifiers held just before the event: a press
// carries 0 and its release the button's mask.
void Send(Display* display, Window target, int type, int x, int y, unsigned int state,
          unsigned int button = Button1)
{
    XEvent event{};
    const Time clock = NextEventTime();
    if (type == MotionNotify) {
        event.xmotion.type = MotionNotify;
        event.xmotion.display = display;
        event.xmotion.window = target;
        event.xmotion.root = DefaultRootWindow(display);
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = state;
        event.xmotion.time = clock;
        event.xmotion.same_screen = True;
    } else {
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = target;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = button;
        event.xbutton.state = state;
        event.xbutton.time = clock;
        event.xbutton.same_screen = True;
    }
    // With propagation on, the server delivers to clients that selected one of these masks on the
    // target, and otherwise tries its ancestors. ButtonMotionMask also reaches windows that listen
    // for motion only during a drag.
    const long mask = type == MotionNotify ? PointerMotionMask | ButtonMotionMask
                                           : (type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
    XSendEvent(display, target, True, mask, &event);
    XSync(display, False);
}

// The key pressed and released on the target with the modifiers held, the
// pointer at the point inside it.
void SendKey(Display* display, Window target, KeySym symbol, unsigned int state, int x, int y)
{
    XEvent event{};
    event.xkey.state = state;
    event.xkey.display = display;
    event.xkey.window = target;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.x = x;
    event.xkey.y = y;
    // A keycode names the physical key only, so a shifted character also needs ShiftMask in the
    // state.
    event.xkey.keycode = XKeysymToKeycode(display, symbol);
    event.xkey.same_screen = True;
    for (const int type : {KeyPress, KeyRelease}) {
        event.xkey.type = type;
        event.xkey.time = NextEventTime();
        XSendEvent(display, target, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XSync(display, False);
}

} // namespace

void Drag(Display* display, Window host, int x, int y, int dy)
{
    int innerX = 0;
    int innerY = 0;
    // Looked up once, before the press: later moves go to this window even when they leave its
    // bounds, as with a real pointer grab.
    const Window target = WindowAt(display, host, x, y, innerX, innerY);
    Send(display, target, MotionNotify, innerX, innerY, 0);
    Send(display, target, ButtonPress, innerX, innerY, 0);
    // Whole-number steps that end exactly on dy: 40 gives offsets 5, 10 and so on to 40. With dy 0
    // the pointer stays put and the drag amounts to a click.
    for (int step = 1; step <= 8; ++step)
        Send(display, target, MotionNotify, innerX, innerY + dy * step / 8, Button1Mask);
    Send(display, target, ButtonRelease, innerX, innerY + dy, Button1Mask);
}

void Click(Display* display, Window host, int x, int y)
{
    int innerX = 0;
    int innerY = 0;
    const Window target = WindowAt(display, host, x, y, innerX, innerY);
    Send(display, target, MotionNotify, innerX, innerY, 0);
    Send(display, target, ButtonPress, innerX, innerY, 0);
    Send(display, target, ButtonRelease, innerX, innerY, Button1Mask);
}

void RightClick(Display* display, Window host, int x, int y)
{
    int innerX = 0;
    int innerY = 0;
    const Window target = WindowAt(display, host, x, y, innerX, innerY);
    Send(display, target, MotionNotify, innerX, innerY, 0);
    Send(display, target, ButtonPress, innerX, innerY, 0, Button3);
    // Button and mask must both name the third button, or the release would not pair with the
    // press.
    Send(display, target, ButtonRelease, innerX, innerY, Button3Mask, Button3);
}

// The parameters hide the members of the same name, hence this->: WindowAt stores the press point
// in the members, in the target's coordinates, for Move and the destructor.
HeldPointer::HeldPointer(Display* display, Window host, int x, int y) : display(display)
{
    target = WindowAt(display, host, x, y, this->x, this->y);
    Send(display, target, MotionNotify, this->x, this->y, 0);
    Send(display, target, ButtonPress, this->x, this->y, 0);
}

// Releases where the last Move left the pointer, or at the press point without one. The display
// must still be open at this time.
HeldPointer::~HeldPointer()
{
    Send(display, target, ButtonRelease, x + dx, y + dy, Button1Mask);
}

// Offsets count from the press point and do not add up: Move(10, 0) followed by Move(15, 0) ends
// 15 pixels away.
void HeldPointer::Move(int toX, int toY)
{
    dx = toX;
    dy = toY;
    Send(display, target, MotionNotify, x + dx, y + dy, Button1Mask);
}

void TypeText(Display* display, Window host, int x, int y, const char* text)
{
    int innerX = 0;
    int innerY = 0;
    Window target = WindowAt(display, host, x, y, innerX, innerY);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // None and PointerRoot are special values, not windows to send to.
    if (focus != None && focus != PointerRoot)
        target = focus;
    // The punctuation of file paths, by its key and whether shift is held.
    struct Punctuation
    {
        char character;
        KeySym symbol;
        bool shift;
    };
    static constexpr Punctuation kPunctuation[] = {
        {' ', XK_space, false}, {'/', XK_slash, false},     {'.', XK_period, false},
        {'-', XK_minus, false}, {'_', XK_minus, true},      {':', XK_semicolon, true},
    };
    for (const char* c = text; *c != '\0'; ++c) {
        const char name[2] = {*c, '\0'};
        // Letters and digits are their own keysym names; punctuation has names such as "slash", so
        // the table has to supply it.
        KeySym symbol = XStringToKeysym(name);
        // A capital is its letter's key with shift held.
        bool shift = *c >= 'A' && *c <= 'Z';
        for (const Punctuation& mark : kPunctuation)
            if (mark.character == *c) {
                symbol = mark.symbol;
                shift = mark.shift;
            }
        SendKey(display, target, symbol, shift ? ShiftMask : 0, innerX, innerY);
    }
}

void PressKey(Display* display, Window host, KeySym symbol)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    SendKey(display, focus != None && focus != PointerRoot ? focus : host, symbol, 0, 0, 0);
}

void FocusEditorWindow(Display* display, Window host)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window target = host;
    // XQueryTree lists children from bottom to top, so the last is the topmost. A host without
    // children takes the focus itself.
    if (XQueryTree(display, host, &root, &parent, &children, &count) != 0 && count > 0)
        target = children[count - 1];
    if (children != nullptr)
        XFree(children);
    // The window must be viewable, or the server answers with BadMatch. If it later goes away, the
    // focus falls back to its parent.
    XSetInputFocus(display, target, RevertToParent, CurrentTime);
    XSync(display, False);
}

void Hover(Display* display, Window host, int x, int y)
{
    int innerX = 0;
    int innerY = 0;
    Send(display, WindowAt(display, host, x, y, innerX, innerY), MotionNotify, innerX, innerY, 0);
}

void ParkPointer(Display* display)
{
    const int screen = DefaultScreen(display);
    // Coordinates start at 0, so the last pixel of a 1920 by 1080 screen is (1919, 1079). A source
    // of None moves the pointer wherever it was.
    XWarpPointer(display, None, RootWindow(display, screen), 0, 0, 0, 0, DisplayWidth(display, screen) - 1,
                 DisplayHeight(display, screen) - 1);
    XSync(display, False);
}

} // namespace KestrolynHostTests
