// The console's parsing, dispatch, completion and help, on the product's
// controller and over the real socket once a standalone application asks.

#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/Remote/ConsoleTestSupport_test.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>

using Vellmar::WrapperLib::RemoteController;

namespace {

const std::string kConsoleName = "Kestrolyn One.control";

// The reply to completing an empty command name: names in sorted order, joined by newlines, with
// none at the end. A new command must be added here at its sorted place, and in the next list too
// if it starts with "s".
const std::string kAllNames =
    "cc\nclick\ndebug_repaint\ndeletebank\nexport\nget\nget1\nget2\nget_preset\nget_preset1\nget_preset2\nhelp\n"
    "import\nis_loading_preset\nlist\nlist_presets\nload\nload1\nload2\nlogs\nmidi\nmouse\nnext\nnote\nnoteplayed\n"
    "perf\nprev\nsave\nsaveas\nsaveto\nset\nset1\nset2\nshow_macro\nsignal\nsmooth_preset_transition";
const std::string kSNames = "save\nsaveas\nsaveto\nset\nset1\nset2\nshow_macro\nsignal\nsmooth_preset_transition";
const std::string kAutocompletionError = "Error: internal autocompletion error.";

// Builds the reply for an unknown name after parsing, so the expected text holds the unescaped
// word: a\"b typed inside the line is reported as a"b.
std::string NotFound(const std::string& name)
{
    return "Error: command '" + name + "' not found. Type 'help' for a list of commands.";
}

// The expected help lives in a data file, so a change to any command's help text has to be made
// there as well.
std::string GoldenHelp()
{
    return testsupport::ReadFile(std::string(KESTROLYN_TEST_DATA_DIR) + "/remote/help.txt");
}

struct ConsoleFixture : consoletest::ProductConsoleFixture
{
    // Asks on the socket from a thread of its own while this (the message) thread runs its loop.
    std::optional<std::string> AskOverSocket(const std::string& line)
    {
        // The client blocks until it has its reply, so it gets its own thread. The line is
        // captured by value, which keeps the thread independent of the caller's string.
        auto answer = std::async(std::launch::async, [this, line] {
            ipctest::Client client(runtime.SocketPath(kConsoleName));
            return client.Ask(line, kConsoleName);
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The console runs commands on the message thread, which is this one. Waiting without a
        // pause for the loop would leave both sides stuck, so a zero-length check of the answer
        // alternates with 5 ms of message loop.
        while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        // The loop ends on an answer or on the deadline, so the state is asked once more to tell
        // them apart. An answer that arrives right at the deadline still counts.
        if (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            ADD_FAILURE() << "no answer to \"" << line << "\" within 20 s";
            // The client gives up on its own; its thread is joined here.
            answer.wait();
            return std::nullopt;
        }
        return answer.get();
    }

    // Runs the message loop until the console's server listens, for at most the bound.
    void WaitUntilListening(RemoteController& console)
    {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(ipctest::kAnswerBoundMilliseconds);
        // A new server may not listen at once, so its state is polled while the message loop keeps
        // running. The assertion below then separates success from running out of time.
        while (!console.GetServer().IsAcceptingConnections() && std::chrono::steady_clock::now() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        ASSERT_TRUE(console.GetServer().IsAcceptingConnections());
    }
};

} // namespace

TEST_F(ConsoleFixture, HelpListsEveryCommandAsTheGoldenText)
{
    const std::string golden = GoldenHelp();
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Console().ExecuteCommand("help"), golden);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Together with the checks on the end, it fixes the shape of the data file itself, which the
    // comparison above could not do if both were wrong in the same way.
    EXPECT_EQ(golden.rfind("Available commands: (type 'help <command>' for more info)\n    cc channel", 0), 0u);
    EXPECT_NE(golden.back(), '\n');
    EXPECT_TRUE(golden.ends_with(
        "\n    smooth_preset_transition on|off:\n        Enabled or disables smooth preset transitions."));
}

TEST_F(ConsoleFixture, LinesAreParsedDispatchedAndCompletedAsTheTableSays)
{
    const std::string help = GoldenHelp();
    struct Row
    {
        std::string line;
        std::string reply;
    };
    // Two spaces in a row make an empty word, so in "help  cc" the name cc is word 2 and the whole
    // help is printed. The number after --complete picks the word to complete: 0 is the command's
    // name, 1 its first argument. Text that is no number, a negative value or one too far past the
    // typed words gives the autocompletion error: "help --complete 2" is accepted with an empty
    // reply, "set --complete 3" is not.
    const std::vector<Row> rows = {
        {"set a\\q", "Error: can't parse command: unknown escape sequence"},
        {"set a\\", "Error: can't parse command: cannot end with escape"},
        {"", "Error: empty command"},
        {"   ", NotFound("")}, // four empty words
        {"HELP", NotFound("HELP")},
        {"help nosuch", NotFound("nosuch")},
        {"  help  ", help},
        {"help  cc", help}, // an empty word 1
        {"help \"\"", help},
        {"help \"no such\"", NotFound("no such")},
        {"help a\\\"b", NotFound("a\"b")},
        {"help a\\nb", NotFound("a\nb")},
        {"help \"un closed", NotFound("un closed")},
        {"help cc",
         "cc channel number value [number value ...] :\n    send one or more MIDI CCs on a channel.\n"
         "    channel: 0..15, number: 0..127, value: 0..127\n"
         "    This command accepts as many pairs number/value as you want.\n"
         "    Ex: cc 0 64 127 // activate Sustain\n"
         "    Ex: cc 0 74 64 71 0 // sets cc 74 to 64 and cc 71 to 0.\n"
         "    Ex: cc 1 74 64 71 0 // same thing on channel 1\n"},
        {"help logs", "logs category level :\n    Update the current log level for a given category.\n"
                      "Check log.conf for the list of categories and levels."},
        {"se --complete 0", "set\nset1\nset2"},
        {"--complete 0", kAllNames},
        {"S --complete 0", kSNames},
        {"help --complete 1", kAllNames},
        {"help s --complete 1", kSNames},
        {"help --complete 2", ""},
        {"nosuch x --complete 1", ""},
        {"midi --complete 1", ""},
        {"set --complete", kAutocompletionError},
        {"set --complete x", kAutocompletionError},
        {"set --complete -1", kAutocompletionError},
        {"set --complete 3", kAutocompletionError},
        {"set --complete 99999999999", kAutocompletionError},
        {"se --complete 0 --complete", "set\nset1\nset2"}, // a later --complete is an ordinary word
    };
    // One console serves every row, so a line that fails to parse must not affect the next one.
    RemoteController& console = Console();
    for (const Row& row : rows)
    {
        SCOPED_TRACE("line: [" + row.line + "]");
        EXPECT_EQ(console.ExecuteCommand(row.line), row.reply);
    }
    // The macro checks only the exception's type. The second call catches it to compare the
    // message, and needs no check for a missing throw because this line already covers that.
    EXPECT_THROW(console.GetCommand("nosuch"), std::out_of_range);
    try
    {
        console.GetCommand("nosuch");
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "Command nosuch not found.");
    }
}

// A console may be built on a null controller. Running a command is then refused, yet completing a
// command's name still works because it needs only the names.
TEST(ConsoleWithoutController, RepliesItsErrorsAndStillCompletesCommandNames)
{
    ipctest::RuntimeFolder runtime;
    RemoteController console(nullptr, kConsoleName);
    EXPECT_EQ(console.ExecuteCommand("help"), "Error: no access to controller.");
    EXPECT_EQ(console.ExecuteCommand("se --complete 0"), "set\nset1\nset2");
    // Completing an argument gives an empty reply here, although the same line lists all the names
    // when there is a controller.
    EXPECT_EQ(console.ExecuteCommand("help --complete 1"), "");
    // With true as the last argument, a prefix that matches nothing returns all candidates, in the
    // order given and not sorted.
    EXPECT_EQ(RemoteController::CompleteFromList("zz", {"b", "a"}, true), "b\na");
    // Matching ignores case, so "A" keeps ab, a and Abc and drops B, again in the order given.
    EXPECT_EQ(RemoteController::CompleteFromList("A", {"ab", "a", "B", "Abc"}, false), "ab\na\nAbc");
}

TEST_F(ConsoleFixture, TheConsoleOpensItsSocketOnlyWhenAStandaloneApplicationAsks)
{
    const std::string path = runtime.SocketPath(kConsoleName);
    struct stat info{};
    // A nonzero result means that nothing exists at the path. lstat looks at the entry itself and
    // would not follow a link placed there.
    EXPECT_NE(::lstat(path.c_str(), &info), 0) << "a controller in a host opens no socket";
    EXPECT_EQ(product.controller->GetRemoteController(), nullptr);

    product.controller->OnStandaloneHostMessage(2, nullptr, 0);
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    // The mask keeps just the permission bits. 0600 lets the owner read and write the socket and
    // gives nothing to group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(AskOverSocket("help"), GoldenHelp());

    // A second request makes its console while the first still exists, then
    // destroys the first; the successor takes over the socket.
    RemoteController* first = product.controller->GetRemoteController();
    product.controller->OnStandaloneHostMessage(2, nullptr, 0);
    RemoteController* second = product.controller->GetRemoteController();
    ASSERT_NE(second, nullptr);
    // The first console is destroyed by now, so only its address may be used. The addresses must
    // differ because both consoles existed at the same time.
    EXPECT_NE(second, first);
    // The successor has to be listening before a client connects, otherwise the next question
    // could reach a socket that nobody serves.
    WaitUntilListening(*second);
    EXPECT_EQ(AskOverSocket("help"), GoldenHelp());
    EXPECT_EQ(AskOverSocket("help nosuch"), NotFound("nosuch"));
}

// Covers two consoles with the same name: the one made here belongs to the caller, and destroying
// it must leave the controller's own console reachable.
TEST_F(ConsoleFixture, AConsoleMadeIsHandedBackAndTheControllersOwnKeepsServing)
{
    RemoteController& own = Console();
    std::unique_ptr<RemoteController> made = product.controller->CreateRemoteController();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made.get(), &own);
    // Making a console only returns it; the controller's own pointer stays as it was.
    EXPECT_EQ(product.controller->GetRemoteController(), &own);
    made.reset();
    EXPECT_EQ(AskOverSocket("help"), GoldenHelp());
}

// Reproduces a shutdown in the middle of a request. The server thread waits for the message thread
// while that thread is busy destroying the console, so the destruction itself must end the wait.
TEST_F(ConsoleFixture, RemoteControllerThreadedDestroyedWhileAClientWaitsForTheMessageThread)
{
    RemoteController& console = Console();
    ipctest::Client client(runtime.SocketPath(kConsoleName));
    // Request sends the line without waiting for a reply. Waiting here would block the thread that
    // has to carry the command out.
    ASSERT_TRUE(client.Request("help"));
    // The server thread now waits for this thread, which does not run its loop.
    while (console.GetWaitingRequestCount() == 0)
        std::this_thread::yield();
    {
        // The mutex guards the controller's pointer to its console, so other threads that take it
        // see either the console or null, never a pointer being reset.
        std::lock_guard lock(product.controller->mRemoteControllerMutex);
        product.controller->mRemoteController.reset();
    }
    EXPECT_TRUE(client.IsClosedByServer()) << "the request is dropped unanswered";
    // The posted request runs now and must not touch the destroyed console.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

TEST_F(ConsoleFixture, RemoteControllerThreadedParamNamesEmptiedByTheLoaderWhileInUse)
{
    RemoteController& console = Console();
    // The complete answer is taken before the other thread starts. Requiring "Cutoff" in it makes
    // sure the later comparisons are not between two empty lists.
    const std::string expected = console.ExecuteCommand("set Cut --complete 1");
    ASSERT_NE(expected.find("Cutoff"), std::string::npos);
    // The path a preset load takes on the loader's thread when it replaces slot 0's processor.
    std::atomic<bool> stop{false};
    // Clears the names in a tight loop so that clearing overlaps with as many completions as
    // possible.
    std::thread loader([&] {
        while (!stop.load())
            product.controller->ForgetConsoleParamNames(0);
    });
    int answered = 0;
    // Matching replies are counted and checked once at the end, so a failure gives the number of
    // broken completions instead of up to 200 messages.
    for (int i = 0; i < 200; ++i)
        answered += console.ExecuteCommand("set Cut --complete 1") == expected ? 1 : 0;
    // The thread uses locals of this test by reference and must be joined before they go.
    // Destroying a running std::thread would also end the process, so nothing between its start
    // and the join may leave the test early.
    stop = true;
    loader.join();
    EXPECT_EQ(answered, 200) << "a completion saw a half-emptied set";
}

namespace {
// Stands in for a client connection and keeps the replies in memory, so HandleMessage can be
// called directly without a socket.
struct RecordingSession : Vellmar::IPC::IMessageServer::Session
{
    bool Reply(const std::string& text) override
    {
        replies.push_back(text);
        return true;
    }
    bool CanSend() override { return true; }
    std::string GetSource() override { return "tool"; }
    int64_t GetId() override { return 1; }
    std::vector<std::string> replies;
};
} // namespace

// A request the message thread cannot be asked to run is answered at once,
// rather than waited on until the console stops.
TEST_F(ConsoleFixture, RemoteControllerThreadedARequestThatCannotBePostedIsAnsweredAtOnce)
{
    RemoteController& console = Console();
    int posts = 0;
    // Replaces the posting step with one that refuses. The function passed in is never run, so a
    // reply can come only from the refusal path.
    console.postToMessageThread = [&posts](std::function<void()>) {
        ++posts;
        return false;
    };
    auto session = std::make_shared<RecordingSession>();
    // The handler runs on its own thread because a wrong version would block for good; here that
    // becomes a timeout of five seconds.
    auto handled = std::async(std::launch::async, [&] { console.HandleMessage(session, "help", true); });
    const bool returned = handled.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // Destroying the console frees a handler that is still waiting. Without this, fetching the
    // result below would hang the whole test run.
    if (!returned) {
        // The wait ends only with the console.
        std::lock_guard lock(product.controller->mRemoteControllerMutex);
        product.controller->mRemoteController.reset();
    }
    handled.get();
    // This has to stop the test on failure: the console has been destroyed in that case, and the
    // last check would read it through a dangling reference.
    ASSERT_TRUE(returned) << "the server thread waited for a call never posted";
    EXPECT_EQ(posts, 1);
    // Exactly one reply is expected, so answering twice would fail just as silence would.
    EXPECT_EQ(session->replies, std::vector<std::string>{RemoteController::kNotPostedError});
    // The refused request must also leave the waiting count, which otherwise would report a
    // request that nobody will finish.
    EXPECT_EQ(console.GetWaitingRequestCount(), 0);
}

// A preset load forgetting the completion names drops no note the engine reports.
TEST_F(ConsoleFixture, RemoteControllerThreadedNoNoteIsDroppedWhileTheLoaderForgetsNames)
{
    RemoteController& console = Console();
    std::atomic<bool> forgetting{false};
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        while (!stop.load()) {
            product.controller->ForgetConsoleParamNames(0);
            // Set after the first pass, so the notes are marked only once the other thread is
            // known to be clearing names.
            forgetting = true;
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Without the deadline, a thread that never got going would hang the test here; now the check
    // below reports it.
    while (!forgetting.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(forgetting.load()) << "the loader never ran";
    int dropped = 0;
    // Twenty rounds over 128 notes give 2560 checks. Even rounds mark each note on and odd rounds
    // off, so from the second round on every call changes a state, and a lost one shows up in the
    // read right after it. No round runs if the other thread never started.
    for (int round = 0; round < 20 && forgetting.load(); ++round)
        for (int note = 0; note < 128; ++note) {
            const bool sounding = round % 2 == 0;
            product.controller->MarkConsoleNoteSounding(note, sounding);
            dropped += console.IsNoteSounding(note) == sounding ? 0 : 1;
        }
    // The thread is stopped and joined before the result is checked, since it refers to both flags
    // on this test's stack.
    stop = true;
    loader.join();
    EXPECT_EQ(dropped, 0);
}

TEST_F(ConsoleFixture, TheNotesTheEngineReportsAreMarkedSounding)
{
    RemoteController& console = Console();
    // Supplies the identifier of note 0. The notes follow it one by one, so adding 60 addresses
    // note 60.
    const std::optional<uint32_t> firstNote = product.controller->GetParameterRegistry()->GetWellKnownParamId(0, 0);
    ASSERT_TRUE(firstNote);
    // The first argument of PerformEdit tells where the edit comes from. Only edits with this
    // value are expected to mark notes; the last part of the test sends 2 and expects no mark.
    constexpr int32_t kEngine = 3;
    ASSERT_TRUE(product.controller->PerformEdit(kEngine, *firstNote + 60, ::ParamValue(0.8f)));
    // A different value from the one before, to show that 0.5 counts as sounding as well as 0.8;
    // the edit to 0 below is what ends a note.
    ASSERT_TRUE(product.controller->PerformEdit(kEngine, *firstNote + 64, ::ParamValue(0.5f)));
    EXPECT_TRUE(console.IsNoteSounding(60));
    EXPECT_TRUE(console.IsNoteSounding(64));
    // Note 62 lies between the two edited notes and must stay silent, which would catch a wrong
    // offset or a whole range being marked.
    EXPECT_FALSE(console.IsNoteSounding(62));
    ASSERT_TRUE(product.controller->PerformEdit(kEngine, *firstNote + 60, ::ParamValue(0.0f)));
    EXPECT_FALSE(console.IsNoteSounding(60));
    // A key the editor presses is not a note the engine plays.
    ASSERT_TRUE(product.controller->PerformEdit(2, *firstNote + 62, ::ParamValue(1.0f)));
    EXPECT_FALSE(console.IsNoteSounding(62));
}
