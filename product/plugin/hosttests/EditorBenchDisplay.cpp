#include "product/plugin/hosttests/EditorBenchDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace KestrolynHostTests {

namespace {

constexpr unsigned kScreenWidth = 2048;
constexpr unsigned kScreenHeight = 1536;

// Makes the bare server's screen look like a desktop's monitor to JUCE: a
// window manager's work area and a 60 Hz mode (the server's own mode has no
// timing, so JUCE would tick its windows at its 100 Hz fallback). The mode
// lasts while the connection that made it stays open.
void LikeADesktopMonitor(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const long area[4] = {0, 0, kScreenWidth, kScreenHeight};
    XChangeProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (resources == nullptr)
        return;
    if (resources->noutput > 0 && resources->ncrtc > 0) {
        // The blanking of a 60 Hz timing of this size: 296.1 MHz / (2760 x 1788).
        char name[] = "2048x1536_60";
        XRRModeInfo mode{};
        mode.width = kScreenWidth;
        mode.height = kScreenHeight;
        mode.dotClock = 296089000;
        mode.hSyncStart = 2200;
        mode.hSyncEnd = 2416;
        mode.hTotal = 2760;
        mode.vSyncStart = 1539;
        mode.vSyncEnd = 1543;
        mode.vTotal = 1788;
        mode.name = name;
        mode.nameLength = sizeof name - 1;
        const RRMode created = XRRCreateMode(display, root, &mode);
        XRRAddOutputMode(display, resources->outputs[0], created);
        XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0, 0, created, RR_Rotate_0,
                         resources->outputs, 1);
    }
    XRRFreeScreenResources(resources);
    XSync(display, False);
}

std::string StartServer()
{
    for (int number = 1200 + static_cast<int>(getpid() % 500); number < 2200; ++number) {
        const std::string name = ":" + std::to_string(number);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (std::filesystem::exists(socket) || std::filesystem::exists(lock))
            continue;
        // Large enough for the editor at its largest size; gone after the last client.
        std::string arguments[] = {"Xvfb", name, "-nolisten", "tcp", "-screen", "0", "2048x1536x24", "-terminate"};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
                        arguments[4].data(), arguments[5].data(), arguments[6].data(), arguments[7].data(), nullptr};
        pid_t server = 0;
        if (posix_spawnp(&server, "Xvfb", nullptr, nullptr, argv, environ) != 0)
            return "Xvfb did not start";
        for (int wait = 0; wait < 200 && !std::filesystem::exists(socket); ++wait) {
            if (waitpid(server, nullptr, WNOHANG) == server) // another program took the display
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (!std::filesystem::exists(socket))
            continue;
        setenv("DISPLAY", name.c_str(), 1);
        // The plug-in leaves X errors to its host: passed over, as hosts do.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // The window manager's atoms the plug-in's windows name, which a bare
        // server lacks, and the monitor's look; this connection keeps them for
        // the program's life.
        if (Display* atoms = XOpenDisplay(name.c_str())) {
            for (const char* atom : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                     "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                     "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_MOTIF_WM_HINTS"})
                XInternAtom(atoms, atom, False);
            LikeADesktopMonitor(atoms);
        }
        return {};
    }
    return "no free display number";
}

} // namespace

std::string UseOwnBenchDisplay()
{
    static const std::string error = StartServer();
    return error;
}

} // namespace KestrolynHostTests
