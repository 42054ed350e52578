// The main of every test program. A test program never reads or writes the
// user's real data folders: each run makes a data root of its own and removes
// it afterwards, inside the one the environment names (KESTROLYN_DATA_ROOT,
// which CTest gives all the tests of a program, run in parallel) or else in
// the temporary folder, so that it passes when run directly from any folder
// and no two processes share marker or preference files. A program that crashes prints the stacks of all its threads
// first (through gdb, where there is one), since a CI run keeps no core file.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace {

// The gdb command line of the crash report, made before any crash.
std::string crashPid;
std::string crashDebugFolders;

void PrintStacksAndDie(int signalNumber)
{
    static const char header[] = "==== fatal signal; the stacks of the program's threads:\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, header, sizeof header - 1);
    const pid_t child = fork();
    if (child == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execlp("gdb", "gdb", "-p", crashPid.c_str(), "-batch", "-nx", "-ex", "set pagination off", "-ex",
               crashDebugFolders.c_str(), "-ex", "thread apply all bt 40", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child > 0)
        waitpid(child, nullptr, 0);
    std::signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// Left alone where a sanitizer already reports fatal signals.
void ReportCrashes()
{
    crashPid = std::to_string(getpid());
    crashDebugFolders = "set debug-file-directory /usr/lib/debug:" KESTROLYN_DEBUG_FOLDER;
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    // A stack of its own, so that an overflowed stack is reported too.
    static char alternateStack[1 << 16];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    for (const int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction previous {};
        if (sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL ||
            (previous.sa_flags & SA_SIGINFO) != 0)
            continue;
        struct sigaction action {};
        action.sa_handler = PrintStacksAndDie;
        action.sa_flags = SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber, &action, nullptr);
    }
}

class TemporaryDataRoot
{
public:
    TemporaryDataRoot()
    {
        const char* given = std::getenv("KESTROLYN_DATA_ROOT");
        std::error_code error;
        std::filesystem::path parent = std::filesystem::temp_directory_path(error);
        if (given != nullptr && *given != '\0') {
            parent = given;
            std::filesystem::create_directories(parent, error);
        }
        std::string pattern = (parent / "kestrolyn-data-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        setenv("KESTROLYN_DATA_ROOT", folder.c_str(), 1);
    }
    ~TemporaryDataRoot()
    {
        if (folder.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    TemporaryDataRoot(const TemporaryDataRoot&) = delete;
    TemporaryDataRoot& operator=(const TemporaryDataRoot&) = delete;

    bool Failed() const { return folder.empty(); }

private:
    std::string folder;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    ReportCrashes();
    const TemporaryDataRoot dataRoot;
    if (dataRoot.Failed())
    {
        std::fprintf(stderr, "No temporary data root could be made: the tests would use the user's own folders.\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
