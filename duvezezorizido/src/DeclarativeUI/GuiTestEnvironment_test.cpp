// The desktop the component tests run on: JUCE's GUI, initialised once for
// the program, on an Xvfb of the program's own on a free display, which ends
// after the program; the display the caller names in DISPLAY only when no
// Xvfb can be started.

#include "duvezezorizido/src/DeclarativeUI/GuiTestDisplay_test.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

class GuiTestEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // A display of its own: keyboard focus, pointer and windows are the
        // server's, which other programs running at the same time would share.
        StartOwnServer();
        atoms = std::make_unique<guitest::WindowManagerAtoms>();
        KeepSoftwareOpenGLDriverLoaded();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        gui.reset();
        // The own server ends by itself once its last client has gone (it runs
        // with -terminate): connections JUCE or a driver still holds now close
        // at exit, before the server, instead of breaking under it. A server
        // that no client reached would never end: it is stopped here.
        if (atoms && atoms->IsOpen())
            atoms->Close();
        else if (server > 0)
            kill(server, SIGTERM);
    }

private:
    // Mesa unloads its software driver when the last OpenGL context goes; the
    // driver's own process-wide allocations then have no module for the leak
    // check to name them by at exit, and cannot be told apart from ours. Held
    // open here, they are named by the driver and passed over by the
    // sanitized build's suppressions.
    static void KeepSoftwareOpenGLDriverLoaded()
    {
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    }

    void StartOwnServer()
    {
        for (int number = 90 + static_cast<int>(getpid() % 500); number < 1100; ++number) {
            const std::string name = ":" + std::to_string(number);
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (std::filesystem::exists(socket) || std::filesystem::exists(lock))
                continue;
            std::string program = "Xvfb";
            std::string screen = "0";
            // Large enough for the editor at its largest size.
            std::string geometry = "2048x1536x24";
            std::string noTcpOption = "-nolisten";
            std::string tcp = "tcp";
            std::string screenOption = "-screen";
            std::string terminateOption = "-terminate";
            char* arguments[] = {program.data(), const_cast<char*>(name.c_str()), noTcpOption.data(), tcp.data(),
                                 screenOption.data(), screen.data(), geometry.data(), terminateOption.data(),
                                 nullptr};
            // The server gets none of this process's output: a server left
            // running would otherwise keep the test runner waiting on it.
            posix_spawn_file_actions_t files;
            posix_spawn_file_actions_init(&files);
            for (int descriptor : {0, 1, 2})
                posix_spawn_file_actions_addopen(&files, descriptor, "/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY,
                                                 0);
            const int spawned = posix_spawnp(&server, "Xvfb", &files, nullptr, arguments, environ);
            posix_spawn_file_actions_destroy(&files);
            if (spawned != 0) {
                server = 0;
                return;
            }
            for (int wait = 0; wait < 200 && !std::filesystem::exists(socket); ++wait) {
                if (waitpid(server, nullptr, WNOHANG) == server) { // it lost the race for the display
                    server = 0;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            if (server > 0) {
                setenv("DISPLAY", name.c_str(), 1);
                return;
            }
        }
    }

    pid_t server = 0;
    std::unique_ptr<guitest::WindowManagerAtoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

[[maybe_unused]] testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new GuiTestEnvironment);

} // namespace
