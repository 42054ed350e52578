#pragma once

// JUCE's windows on a bare X server (Xvfb, no window manager): the window
// manager's atoms they name are made on a connection of their own, which
// keeps them while it stays open, and X errors are passed over, as a host
// does. Xlib is reached by name, so that no program needs to link it.
#include <dlfcn.h>

#include <cstdlib>

namespace guitest {

class WindowManagerAtoms
{
public:
    // Opens the connection on the display DISPLAY names; nothing without one.
    WindowManagerAtoms()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return;
        using OpenDisplay = void* (*)(const char*);
        using InternAtom = unsigned long (*)(void*, const char*, int);
        // A plug-in's JUCE leaves X errors to its host's handler; without one
        // Xlib ends the process at the first error, which windows of other
        // programs on a shared display cause (a window queried as it goes).
        using ErrorHandler = int (*)(void*, void*);
        using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
        if (auto setErrorHandler = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")))
            setErrorHandler([](void*, void*) { return 0; });
        auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
        closeDisplay = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
        if (open == nullptr || intern == nullptr || closeDisplay == nullptr)
            return;
        connection = open(std::getenv("DISPLAY"));
        if (connection == nullptr)
            return;
        for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                 "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                 "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE_SKIP_TASKBAR",
                                 "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN", "_MOTIF_WM_HINTS"})
            intern(connection, name, 0);
    }
    ~WindowManagerAtoms() { Close(); }
    WindowManagerAtoms(const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator=(const WindowManagerAtoms&) = delete;

    // Whether the connection holding the atoms is open.
    bool IsOpen() const { return connection != nullptr; }
    void Close()
    {
        if (connection != nullptr)
            closeDisplay(connection);
        connection = nullptr;
    }

    // The program's one set, made at the first call and kept until exit.
    static WindowManagerAtoms& ForProgram()
    {
        static WindowManagerAtoms atoms;
        return atoms;
    }

private:
    void* connection = nullptr;
    int (*closeDisplay)(void*) = nullptr;
};

} // namespace guitest
