// Scan codes of keys held down on an X server of the test's own.
#include "wrapperlib/src/GUI/X11ScanCodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Last: Xlib's macros (None, Bool, ...) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace {

using Vellmar::WrapperLib::X11ScanCodes;

TEST(X11ScanCodesTest, KeyCodesBecomeKeySyms)
{
    struct Row
    {
        int keyCode;
        unsigned long keysym;
    };
    const Row rows[] = {
        {'A', 0x61},         {'a', 0x61},         {'Z', 0x7a},    {'1', 0x31}, {'+', 0x2b},
        {27, 0x1b},          {0x10000 | 0x1b, 0xff1b}, // extended keys keep their low byte
        {0x00e9, 0xe9},      {0x20ac, 0x010020ac}, // Unicode beyond Latin-1
        {0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keyCode);
        EXPECT_EQ(X11ScanCodes::KeySymForKeyCode(row.keyCode), row.keysym);
    }
}

// A private Xvfb for the test's run; its display name, empty when it did not
// start. Its number is picked far from the low ones, which programs without
// DISPLAY fall back to.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        for (int number = 600 + static_cast<int>(getpid() % 400); number < 1100; ++number) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (std::filesystem::exists(socket) || std::filesystem::exists(lock))
                continue;
            const std::string name = ":" + std::to_string(number);
            const char* argv[] = {"Xvfb", name.c_str(), "-nolisten", "tcp", nullptr};
            if (posix_spawnp(&mServer, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
                mServer = 0;
                return;
            }
            for (int wait = 0; wait < 200 && !std::filesystem::exists(socket); ++wait) {
                if (waitpid(mServer, nullptr, WNOHANG) == mServer) { // it lost the race for the number
                    mServer = 0;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            if (mServer > 0) {
                mDisplay = name;
                return;
            }
        }
    }
    ~PrivateXServer()
    {
        if (mServer > 0) {
            kill(mServer, SIGTERM);
            waitpid(mServer, nullptr, 0);
        }
    }
    const std::string& Display() const { return mDisplay; }

private:
    pid_t mServer = 0;
    std::string mDisplay;
};

TEST(X11ScanCodesTest, FindsTheScanCodeOfTheKeyThatIsDown)
{
    PrivateXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << "no Xvfb";
    Display* keyboard = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(keyboard, nullptr);
    X11ScanCodes scanCodes(server.Display().c_str());
    ASSERT_TRUE(scanCodes.IsConnected());

    struct Row
    {
        int keyCode;
        int scanCode; // set 1
    };
    const Row rows[] = {
        {'A', 30}, {'a', 30}, {'Z', 44}, {'X', 45}, {'L', 38}, {'O', 24},
        {0x10000 | 0x1b, 1}, // JUCE's Escape
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keyCode);
        const KeyCode code = XKeysymToKeycode(keyboard, X11ScanCodes::KeySymForKeyCode(row.keyCode));
        ASSERT_NE(code, 0);
        EXPECT_EQ(scanCodes.FindDownKey(row.keyCode), -1);
        XTestFakeKeyEvent(keyboard, code, True, CurrentTime);
        XSync(keyboard, False);
        EXPECT_EQ(scanCodes.FindDownKey(row.keyCode), row.scanCode);
        EXPECT_EQ(scanCodes.FindDownKey('Q'), -1); // another key is not down
        XTestFakeKeyEvent(keyboard, code, False, CurrentTime);
        XSync(keyboard, False);
        EXPECT_EQ(scanCodes.FindDownKey(row.keyCode), -1);
    }
    XCloseDisplay(keyboard);
}

TEST(X11ScanCodesTest, WithoutADisplayNoScanCode)
{
    X11ScanCodes scanCodes(":65534"); // nothing listens there
    EXPECT_FALSE(scanCodes.IsConnected());
    EXPECT_EQ(scanCodes.FindDownKey('A'), -1);
}

} // namespace
