// The message server over the real local socket: framing, limits, the
// owner-only socket file and the take-over of a stale one.

#include "wrapperlib/src/ipc/IPCServer.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"
#include "wrapperlib/src/ipc/SocketServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

using namespace Vellmar::IPC;
using ipctest::Client;

namespace {

// Becomes the name of the socket file and the source in each reply; the space and the dot must
// survive both.
const std::string kServerName = "Kestrolyn One.control";

// Records what reaches the handler and answers "echo:<body>".
struct Recorder
{
    // The handler writes on the server thread while the tests read from their own.
    std::mutex mutex;
    std::vector<std::string> bodies;
    std::vector<std::string> sources;
    // Holding the pointers keeps the session objects alive after their clients have left; entry i
    // of the three lists belongs to the same message.
    std::vector<std::shared_ptr<IMessageServer::Session>> sessions;

    IMessageServer::MessageHandler Handler()
    {
        // Captures this recorder by address, so it has to outlive the server. The tests declare
        // the server later, or keep the recorder in the fixture, so the server is destroyed first.
        return [this](std::shared_ptr<IMessageServer::Session> session, const std::string& body, bool reply) {
            {
                // Released before the reply, so the message is already recorded when the client
                // sees its answer.
                std::lock_guard lock(mutex);
                bodies.push_back(body);
                sources.push_back(session->GetSource());
                sessions.push_back(session);
            }
            if (reply)
                session->Reply("echo:" + body);
        };
    }
    std::vector<std::string> Bodies()
    {
        std::lock_guard lock(mutex);
        return bodies;
    }
};

// Polls the condition until it holds, at most for the answer bound.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ipctest::kAnswerBoundMilliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // A short sleep leaves the processor to the server thread, which may need a poll interval
        // to get to the change.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The members are built in this order: the runtime folder sets XDG_RUNTIME_DIR before a test
// starts a server, whose thread reads it, and path is computed from that folder.
struct ServerFixture : ::testing::Test
{
    ipctest::RuntimeFolder runtime;
    Recorder recorder;
    std::string path = runtime.SocketPath(kServerName);

    std::string Reply(const std::string& body) { return "source:" + kServerName + "\nmessage:" + body; }
};

// Answers every peer as another user's.
class ForeignPeerServer : public SocketServer
{
public:
    using SocketServer::SocketServer;

protected:
    // Differs from the user of the test process, so the refusal can be tested without a second
    // account.
    std::optional<uid_t> PeerUid(int) const override { return ::geteuid() + 1; }
};

// Makes a socket file at the path without a SocketServer, standing in for another process. The
// caller closes the descriptor, which leaves the file in place; -1 means that binding or listening
// failed.
int BoundSocket(const std::string& path, bool listening)
{
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || (listening && ::listen(fd, 4) != 0))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TEST(MessageHeader, ParsesTheSourceTheReplyLineAndTheBody)
{
    struct Row
    {
        std::string message;
        bool valid;
        std::string source;
        bool reply;
        std::string body;
    };
    // In the row with "\n\nhelp" the body is read as two empty lines and "help", and the empty
    // ones vanish because nothing precedes them. In "a\n\nb" the empty line comes after "a" and is
    // kept.
    const std::vector<Row> rows = {
        {"source:tool\nreply:1\nmessage:help", true, "tool", true, "help"},
        {"source:tool\nreply:0\nmessage:help", true, "tool", false, "help"},
        {"source:tool\nmessage:help", true, "tool", false, "help"},
        {"source?tool\nmessage:help", true, "tool", false, "help"}, // the separator is not examined
        {"source:tool\nnotif:hello", true, "tool", false, "hello"},
        {"source:tool\nmessage:\n\nhelp", true, "tool", false, "help"},
        {"source:tool\nmessage:help\n", true, "tool", false, "help"},
        {"source:tool\nmessage:a\n\nb", true, "tool", false, "a\n\nb"},
        {"source", false, "", false, ""},
        {"source:tool\nreply:yes\nmessage:help", false, "", false, ""},
        {"source:tool\nbody:help", false, "", false, ""},
        {"origin:tool\nmessage:help", false, "", false, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.message);
        std::istringstream stream(row.message);
        std::string source;
        bool reply = false;
        bool notification = false;
        ASSERT_EQ(ParseHeader(stream, source, reply, notification), row.valid);
        // The outputs of a rejected header are not compared: for "reply:yes" the source has
        // already been set to "tool" when the value is refused.
        if (!row.valid)
            continue;
        EXPECT_EQ(source, row.source);
        EXPECT_EQ(reply, row.reply);
        EXPECT_EQ(ReadBody(stream), row.body);
    }
}

TEST_F(ServerFixture, AnswersARequestWithOneFramedReply)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    // Connects without waiting, since Start returns after the first attempt to listen.
    Client client(path);
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(client.SendRaw("source:tool\nreply:1\nmessage:help"));
    EXPECT_EQ(client.Receive(), Reply("echo:help"));
    // The handler records before it replies, so the list is complete once the answer has arrived.
    ASSERT_EQ(recorder.sources.size(), 1u);
    EXPECT_EQ(recorder.sources[0], "tool");
}

TEST_F(ServerFixture, RequestsWithoutAReplyLeaveTheSessionOpen)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    Client client(path);
    // "reply:0" and a missing reply line mean the same. In both cases the session stays in Reading
    // and the server keeps polling it for the next request.
    ASSERT_TRUE(client.Request("first", "reply:0\n"));
    ASSERT_TRUE(client.Request("second", ""));
    ASSERT_TRUE(client.Request("third"));
    // The first datagram back answers the third request: the others had none.
    EXPECT_EQ(client.Receive(), Reply("echo:third"));
    EXPECT_EQ(recorder.Bodies(), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(ServerFixture, AMalformedHeaderClosesTheSessionWithoutRunningAnything)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    // Three ways to fail: a reply value that is neither 1 nor 0, a first line under seven
    // characters, and an unknown key. Each needs a client of its own, because the server closes
    // the session.
    for (const std::string message : {"source:tool\nreply:yes\nmessage:help", "source", "source:tool\nbody:help"})
    {
        SCOPED_TRACE(message);
        Client client(path);
        ASSERT_TRUE(client.SendRaw(message));
        EXPECT_TRUE(client.IsClosedByServer());
    }
    // The closing is seen after the message was handled, so a handler call would have been
    // recorded by now.
    EXPECT_TRUE(recorder.Bodies().empty());
    // The failures end their own sessions; the server itself goes on serving.
    Client after(path);
    EXPECT_EQ(after.Ask("help", kServerName), "echo:help");
}

TEST_F(ServerFixture, BodiesReachTheHandlerWholeAndOnceUpToTheLimit)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    Client client(path);
    EXPECT_EQ(client.Ask("\n\nhelp", kServerName), "echo:help");

    const std::string long1500(1500, 'x');
    EXPECT_EQ(client.Ask(long1500, kServerName), "echo:" + long1500);

    // A datagram of exactly the limit is one message.
    const std::string header = "source:tool\nreply:1\nmessage:";
    // The header takes 12 + 8 + 8 = 28 bytes, which leaves 65536 - 28 = 65508 for the body.
    const std::string atLimit(SocketServer::kMaxMessageBytes - header.size(), 'y');
    ASSERT_TRUE(client.SendRaw(header + atLimit));
    // The limit applies to what the server receives. This answer is longer than 65536 bytes, since
    // the server's name and "echo:" are added, and it still arrives whole in the client's larger
    // buffer.
    EXPECT_EQ(client.Receive(), Reply("echo:" + atLimit));
    EXPECT_EQ(recorder.Bodies(), (std::vector<std::string>{"help", long1500, atLimit}));
}

TEST_F(ServerFixture, AMessageOverTheLimitClosesTheSessionWithoutReachingTheHandler)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    Client client(path);
    const std::string header = "source:tool\nreply:1\nmessage:";
    // One byte more than the buffer holds, 65537 in all, so the kernel marks the datagram as
    // truncated and the session is closed.
    ASSERT_TRUE(client.SendRaw(header + std::string(SocketServer::kMaxMessageBytes + 1 - header.size(), 'z')));
    EXPECT_TRUE(client.IsClosedByServer());
    EXPECT_TRUE(recorder.Bodies().empty());
}

TEST_F(ServerFixture, ServesSixtyFourClientsAndClosesTheNextAtOnce)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    std::vector<std::unique_ptr<Client>> clients;
    for (size_t i = 0; i < SocketServer::kMaxSessions; ++i)
    {
        clients.push_back(std::make_unique<Client>(path));
        // Waiting for each answer proves that the client holds a slot before the next one
        // connects, so the count below is exact.
        ASSERT_EQ(clients.back()->Ask("n" + std::to_string(i), kServerName), "echo:n" + std::to_string(i));
    }
    EXPECT_EQ(server.GetConnectedCount(), SocketServer::kMaxSessions);
    // The connect itself succeeds, because the kernel queues it before the server accepts. The
    // refusal therefore shows as a closed connection and not in IsConnected.
    Client extra(path);
    EXPECT_TRUE(extra.IsClosedByServer());

    // A slot freed by a client that leaves serves the next one, once a later pass
    // of the server has seen the departure.
    clients.front().reset();
    // The server learns of the departure by reading the end of the stream, so the count falls a
    // little after the client is gone.
    ASSERT_TRUE(WaitFor([&] { return server.GetConnectedCount() < SocketServer::kMaxSessions; }))
        << "the departure is never seen";
    Client candidate(path);
    EXPECT_EQ(candidate.Ask("again", kServerName), "echo:again");
}

TEST_F(ServerFixture, TheSocketIsOwnerOnlyInTheRuntimeFolderAndRemovedOnStop)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    // GetListeningPath is not part of the common interface. The cast holds because a server built
    // from a name is always a SocketServer.
    auto& implementation = static_cast<SocketServer&>(server.GetImplementation());
    EXPECT_EQ(implementation.GetListeningPath(), path);
    EXPECT_TRUE(server.IsAcceptingConnections());
    struct stat info{};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Stop waits for the server thread, which removes the file before it ends, so the next line
    // needs no waiting.
    EXPECT_TRUE(server.Stop());
    EXPECT_NE(::lstat(path.c_str(), &info), 0);
    EXPECT_FALSE(server.IsRunning());

    // Started again, it serves again.
    ASSERT_TRUE(server.Start(recorder.Handler()));
    Client client(path);
    EXPECT_EQ(client.Ask("help", kServerName), "echo:help");
}

TEST(SocketFolderChoice, UsesTheRuntimeFolderElseAPrivateFolderUnderTmp)
{
    testsupport::TempFolder tmpRoot;
    // The given folder does not have to exist: the function returns it without touching the disk.
    EXPECT_EQ(SocketFolder("/run/user/1234", tmpRoot.path), "/run/user/1234");

    const std::string expected = tmpRoot / ("vellmar-" + std::to_string(::geteuid()));
    // The first round creates the folder, the second finds it and must accept it; null and an
    // empty string both count as not set.
    for (const char* runtimeDir : {static_cast<const char*>(nullptr), ""})
    {
        EXPECT_EQ(SocketFolder(runtimeDir, tmpRoot.path), expected);
        struct stat info{};
        ASSERT_EQ(::lstat(expected.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }

    // A folder others may enter is not used.
    ASSERT_EQ(::chmod(expected.c_str(), 0755), 0);
    // 0755 gives group and others the rights 055, and one such bit is enough for an empty result.
    EXPECT_EQ(SocketFolder(nullptr, tmpRoot.path), "");
}

TEST_F(ServerFixture, APeerOfAnotherUserIsClosedBeforeAnythingIsRead)
{
    // Uses the constructor that takes an implementation, so the overridden PeerUid is in effect
    // behind the usual wrapper.
    IPCServer server(std::make_unique<ForeignPeerServer>(kServerName));
    ASSERT_TRUE(server.Start(recorder.Handler()));
    Client client(path);
    // The send itself may already find the connection closed.
    (void)client.Request("help");
    EXPECT_TRUE(client.IsClosedByServer());
    EXPECT_TRUE(recorder.Bodies().empty());
    // A refused peer is closed before a session is made for it, so it was never counted.
    EXPECT_EQ(server.GetConnectedCount(), 0u);
}

TEST_F(ServerFixture, ASocketFileLeftByADeadServerIsTakenOver)
{
    // Listens first and is then closed, like a server that ended without removing its file.
    const int dead = BoundSocket(path, true);
    ASSERT_GE(dead, 0);
    ::close(dead); // the file stays, nobody listens

    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    // True right after Start: the probe, the removal and the second bind all happen within the
    // first attempt to listen.
    EXPECT_TRUE(server.IsAcceptingConnections());
    Client client(path);
    EXPECT_EQ(client.Ask("help", kServerName), "echo:help");
}

TEST_F(ServerFixture, AnotherLiveServerIsLeftAlone)
{
    // Nothing accepts on this socket, so repeated probes may fill its queue. A probe then fails
    // for another reason than a refusal, and the file is left alone just the same.
    const int live = BoundSocket(path, true);
    ASSERT_GE(live, 0);
    struct stat before{};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    {
        IPCServer server(kServerName);
        // Start reports that the thread is running, not that the socket listens, so it succeeds
        // here.
        EXPECT_TRUE(server.Start(recorder.Handler()));
        EXPECT_FALSE(server.IsAcceptingConnections());
    }
    struct stat after{};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0) << "the other server's socket file stays";
    // The same inode shows that the file was not removed and made anew. The server has been
    // destroyed by now, so its clean-up is covered as well.
    EXPECT_EQ(after.st_ino, before.st_ino);
    ::close(live);
    ::unlink(path.c_str());
}

TEST_F(ServerFixture, ThreadedASecondServerListensOnceTheFirstOneCloses)
{
    // A recorder for each server shows at the end which of them handled which message.
    Recorder second;
    SocketServer first(kServerName);
    SocketServer next(kServerName);
    ASSERT_TRUE(first.Start(recorder.Handler()));
    ASSERT_TRUE(next.Start(second.Handler()));
    EXPECT_TRUE(first.IsAcceptingConnections());
    EXPECT_FALSE(next.IsAcceptingConnections()) << "the first server's socket is left alone";
    {
        Client client(path);
        EXPECT_EQ(client.Ask("one", kServerName), "echo:one");
    }

    EXPECT_TRUE(first.Stop());
    // Stopping the first server removes its file, and the second binds the free path on one of its
    // next passes, so this takes about a poll interval.
    ASSERT_TRUE(WaitFor([&] { return next.IsAcceptingConnections(); })) << "the second server never listens";
    EXPECT_EQ(next.GetListeningPath(), path);
    Client client(path);
    EXPECT_EQ(client.Ask("two", kServerName), "echo:two");
    EXPECT_EQ(second.Bodies(), std::vector<std::string>{"two"});
    EXPECT_EQ(recorder.Bodies(), std::vector<std::string>{"one"});
}

TEST_F(ServerFixture, NotificationsWaitForAReplyAndPostedMessagesReachTheHandler)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    Client client(path);
    ASSERT_TRUE(client.Request("hello", "reply:0\n"));
    // The first answer makes the session Idle. With "hello" alone it would stay in Reading and the
    // notification below would wait in the queue.
    ASSERT_TRUE(client.Request("sync"));
    ASSERT_EQ(client.Receive(), Reply("echo:sync"));
    ASSERT_EQ(recorder.Bodies().size(), 2u);

    // Both requests came over one connection, so sessions[0] is also the session that answered
    // "sync".
    server.Send(recorder.sessions[0], "ping");
    EXPECT_EQ(client.Receive(), "source:" + kServerName + "\nnotif:ping");

    // Posted messages are delivered on the pass after the one that answers the
    // first request, before the second is read.
    server.PostMessage("inside", "posted");
    EXPECT_EQ(client.Ask("after", kServerName), "echo:after");
    EXPECT_EQ(client.Ask("again", kServerName), "echo:again");
    // The server is still running, so the lists are read under the recorder's lock.
    std::lock_guard lock(recorder.mutex);
    const auto posted = std::find(recorder.bodies.begin(), recorder.bodies.end(), "posted");
    ASSERT_NE(posted, recorder.bodies.end());
    const size_t index = static_cast<size_t>(posted - recorder.bodies.begin());
    EXPECT_EQ(recorder.sources[index], "inside");
    // The id and the refused reply show that the handler got a DummySession, although the recorder
    // itself treats posted messages like any other.
    EXPECT_EQ(recorder.sessions[index]->GetId(), -1);
    EXPECT_FALSE(recorder.sessions[index]->Reply("x"));
}

TEST_F(ServerFixture, SocketServerThreadedClientsAreServedOneAtATime)
{
    IPCServer server(kServerName);
    ASSERT_TRUE(server.Start(recorder.Handler()));
    constexpr int kClients = 6;
    constexpr int kRequests = 20;
    std::vector<std::thread> threads;
    // Counted across the threads and checked after the joins, so that no thread has to stop at a
    // failed assertion.
    std::atomic<int> answered{0};
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            Client client(path);
            for (int r = 0; r < kRequests; ++r)
            {
                // Unique for each request, such as "3:7" for the eighth request of client 3, so an
                // answer sent to the wrong client would not match. Ask skips the "tick"
                // notifications that arrive in between.
                const std::string body = std::to_string(c) + ":" + std::to_string(r);
                if (client.Ask(body, kServerName) == "echo:" + body)
                    answered.fetch_add(1);
            }
        });
    // Queries and notifications from a thread of their own meanwhile.
    for (int i = 0; i < 50; ++i)
    {
        (void)server.GetConnectedCount();
        (void)server.HasPendingSends();
        // Stays null until the first message has been recorded; Send ignores a null session.
        std::shared_ptr<IMessageServer::Session> first;
        {
            std::lock_guard lock(recorder.mutex);
            if (!recorder.sessions.empty())
                first = recorder.sessions.front();
        }
        // Sent from outside the server thread. Once that client has left, its ticks are dropped,
        // although the recorder still holds the session.
        server.Send(first, "tick");
    }
    for (auto& thread : threads)
        thread.join();
    // 6 clients with 20 requests each make 120 answers; a lost or mixed-up one lowers the count.
    EXPECT_EQ(answered.load(), kClients * kRequests);
}
