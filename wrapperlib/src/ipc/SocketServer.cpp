/*
 * Runs a message server on one thread, which Start launches with std::async and Stop joins. Each
 * pass of Run retries a missing listening socket, flushes queued notifications, delivers posted
 * messages, then polls and serves the sockets. A datagram goes from Receive through ParseHeader to
 * the handler, whose Reply only fills a buffer that ServeSessions then writes. Other threads reach
 * the server through two queues with a lock each, through atomics, and through the sessions lock,
 * which is held while handlers of socket messages run.
 */
#include "wrapperlib/src/ipc/SocketServer.h"

#include "basictools/log/CLog.h"
#include "basictools/timing/ThreadName.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <sstream>

namespace Vellmar::IPC {

namespace {
constexpr std::string_view kIpcLogCategory = "ipc";

// A path that fills sun_path completely is refused, because one byte must stay zero as the
// terminator. With the 108 bytes of Linux, 107 characters is the longest path that fits.
bool FillSocketAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}
} // namespace

// One connected client, serviced on the server thread only.
class SocketSession : public IMessageServer::Session, public std::enable_shared_from_this<SocketSession>
{
public:
    // A session starts in Reading and stays there until its first reply has been written, which
    // makes it Idle. Requests are read in both states, but notifications leave only in Idle.
    // Writing means that sendBuffer holds a frame the socket has not taken yet.
    enum class State { Reading = 1, Writing = 2, Idle = 3, Closed = 4 };

    SocketSession(uint64_t sessionId, std::string serverName, int connected, IMessageServer::MessageHandler messageHandler)
        : id(sessionId), name(std::move(serverName)), handler(std::move(messageHandler)), socket(connected)
    {
    }
    ~SocketSession() override { Close(); }

    // May be called repeatedly: the descriptor is set to -1, so a later call, or the destructor,
    // cannot close a number the system has since given to something else.
    void Close()
    {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
        state = State::Closed;
    }

    // One whole datagram: a truncated one (longer than the buffer) or the end
    // of the stream closes the session without reaching the handler.
    void Receive(std::vector<char>& buffer)
    {
        iovec part{buffer.data(), buffer.size()};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        const ssize_t received = ::recvmsg(socket, &header, MSG_DONTWAIT);
        // Nothing to read after all; the session stays open and the next poll reports it again.
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (received <= 0 || (header.msg_flags & MSG_TRUNC) != 0)
        {
            if (received > 0)
                CLog::Log(kIpcLogCategory, 3, "Message over ", buffer.size(), " bytes, session ", id, " closed");
            Close();
            return;
        }
        OnMessageComplete(std::string(buffer.data(), static_cast<size_t>(received)));
    }

    // Writes the framed reply or notification; stays Writing while the socket has no room.
    void Write()
    {
        // A SOCK_SEQPACKET send takes the whole frame or nothing, so no partly sent remainder has
        // to be tracked. MSG_NOSIGNAL turns a vanished peer into an error here instead of a
        // SIGPIPE for the process.
        const ssize_t sent = ::send(socket, sendBuffer.data(), sendBuffer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (sent != static_cast<ssize_t>(sendBuffer.size()))
        {
            Close();
            return;
        }
        sendBuffer.clear();
        state = State::Idle;
    }

    bool Notify(const std::string& text)
    {
        // A session that has not answered its first request, or still has a frame to write,
        // refuses, so a notification cannot overwrite sendBuffer. FlushSends checks the same state
        // before it calls.
        if (state != State::Idle)
            return false;
        sendBuffer = kSourceKey + ":" + name + "\n" + kNotificationKey + ":" + text;
        state = State::Writing;
        Write();
        return true;
    }

    // Server thread: from the handler, or after it returned.
    bool Reply(const std::string& text) override
    {
        // The flag allows one reply for each request. True means that the reply was buffered, not
        // that it was sent: ServeSessions writes it after the handler, or a later pass does when
        // the handler has already returned.
        if (!replyExpected || state == State::Closed)
            return false;
        replyExpected = false;
        sendBuffer = kSourceKey + ":" + name + "\n" + kMessageKey + ":" + text;
        state = State::Writing;
        return true;
    }
    bool CanSend() override { return true; }
    std::string GetSource() override { return source; }
    int64_t GetId() override { return static_cast<int64_t>(id); }

    State GetState() const { return state; }
    int GetSocket() const { return socket; }

private:
    void OnMessageComplete(const std::string& message)
    {
        std::istringstream stream(message);
        // Needed for the call only: a message with the "notif:" key reaches the handler like a
        // "message:" one.
        bool isNotification = false;
        // The source and the reply flag are overwritten by each message, so GetSource and Reply
        // refer to the latest request of the session.
        if (!ParseHeader(stream, source, replyExpected, isNotification))
        {
            Close();
            return;
        }
        // shared_from_this needs a session owned by a shared_ptr, which is how AcceptPending
        // creates it. The handler may keep that pointer beyond the call.
        if (handler)
            handler(shared_from_this(), ReadBody(stream), replyExpected);
    }

    const uint64_t id;
    const std::string name;
    const IMessageServer::MessageHandler handler;
    int socket;
    State state = State::Reading;
    std::string source;
    bool replyExpected = false;
    std::string sendBuffer;
};

std::string SocketFolder(const char* runtimeDir, const std::string& tmpRoot)
{
    // A folder given by the environment is returned as it is, neither created nor checked.
    if (runtimeDir != nullptr && *runtimeDir != '\0')
        return runtimeDir;
    const std::string folder = tmpRoot + "/vellmar-" + std::to_string(::geteuid());
    // An existing folder is no failure here; the checks below decide whether it can be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info{};
    // lstat does not follow a symbolic link, so a link planted under this name fails the S_ISDIR
    // test. The mask finds any right of group or others: 0700 & 077 is 0, while 0755 & 077 is 055
    // and is refused.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 077) != 0)
    {
        CLog::Log(kIpcLogCategory, 4, "Socket folder ", folder, " is not private to this user");
        return {};
    }
    return folder;
}

std::string SocketPath(const std::string& serverName)
{
    const std::string folder = SocketFolder(std::getenv("XDG_RUNTIME_DIR"));
    // An empty folder must give an empty path, not "/name" in the root folder; Run and Listen take
    // empty as "nowhere to listen".
    return folder.empty() ? std::string() : folder + "/" + serverName;
}

SocketServer::SocketServer(const std::string& serverName) : IMessageServer(serverName), receiveBuffer(kMaxMessageBytes)
{
    sessions.reserve(5);
}

SocketServer::~SocketServer()
{
    // Joins the thread before the members it uses are destroyed. A subclass that overrides PeerUid
    // is already gone by now, so its owner has to call Stop first, as IPCServer does.
    Stop();
}

void SocketServer::SetThreadName(const std::string& newName)
{
    if (!IsRunning())
        threadName = newName;
}

bool SocketServer::Start(MessageHandler messageHandler)
{
    // The handler passed to a running server is ignored; the first one stays in use.
    if (IsRunning())
        return true;
    {
        // Run empties the list when it ends normally; this covers a thread that was left by an
        // exception.
        std::lock_guard lock(sessionsMutex);
        sessions.clear();
    }
    started = false;
    stopRequested = false;
    handler = std::move(messageHandler);
    // Ids begin at 1 after each start, so an id identifies a session only within one run.
    sessionCounter = 0;
    task = std::async(std::launch::async, [this] { Run(); });
    running = true;
    // A server thread that ended before it started (an exception) fails the start.
    while (!started && task.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    {
    }
    return started;
}

bool SocketServer::IsRunning()
{
    return running;
}

bool SocketServer::Stop()
{
    // Nothing wakes the poll, so the thread may notice this up to kPollMilliseconds later.
    stopRequested = true;
    if (task.valid())
    {
        try
        {
            // Waits for Run to return and rethrows what it threw, which is dropped here. A handler
            // must not call Stop: it runs on the very thread this waits for.
            task.get();
        }
        catch (...)
        {
        }
    }
    running = false;
    // The exchange makes a second Stop, such as the one from the destructor, answer false.
    return started.exchange(false);
}

void SocketServer::Send(std::shared_ptr<Session> session, const std::string& text)
{
    if (!IsRunning() || !session)
        return;
    std::lock_guard lock(outgoingMutex);
    // The queue keeps a weak pointer, so a waiting notification does not keep a departed session
    // alive.
    outgoing.emplace_back(session, text);
    ++pendingSends;
}

bool SocketServer::HasPendingSends()
{
    // A notification stops counting once it was handed to its session or dropped, so zero does not
    // mean that the client has received it.
    return pendingSends > 0;
}

bool SocketServer::IsAcceptingConnections()
{
    std::lock_guard lock(sessionsMutex);
    return listenSocket >= 0;
}

unsigned SocketServer::GetConnectedCount()
{
    std::lock_guard lock(sessionsMutex);
    unsigned count = 0;
    // Closed sessions can stay in the list until ServeSessions erases them, so they are left out
    // of the count.
    for (const auto& session : sessions)
        count += session->GetState() != SocketSession::State::Closed ? 1 : 0;
    return count;
}

void SocketServer::PostMessage(const std::string& source, const std::string& text)
{
    if (!IsRunning())
        return;
    std::lock_guard lock(postedMutex);
    posted.emplace_back(source, text);
}

std::string SocketServer::GetListeningPath()
{
    std::lock_guard lock(sessionsMutex);
    return listenSocket >= 0 ? listeningPath : std::string();
}

std::optional<uid_t> SocketServer::PeerUid(int socket) const
{
    // The kernel fills these in from the time of the connection; the peer cannot supply them in a
    // message.
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof(credentials))
        return std::nullopt;
    return credentials.uid;
}

void SocketServer::Run()
{
    if (!threadName.empty())
        Vellmar::SetThreadName(threadName);
    // The folder is chosen once: its checks log, and a refused folder stays refused.
    const std::string path = SocketPath(name);
    {
        std::lock_guard lock(sessionsMutex);
        Listen(path, true);
    }
    // Releases Start. It is set after the first attempt to listen, so a client may connect as soon
    // as Start returns, and it is set even when that attempt failed.
    started = true;

    std::vector<pollfd> polled;
    while (!stopRequested)
    {
        // A socket taken by another live server (or not made) is tried again on every
        // pass, so this server listens once that one quits; only the first failure logs.
        if (listenSocket < 0 && !path.empty())
        {
            std::lock_guard lock(sessionsMutex);
            Listen(path, false);
        }
        // Runs before the poll list is built, because a notification that finds no room turns its
        // session to Writing, and that decides which event is polled.
        FlushSends();
        DeliverPosted();

        // Only this thread changes the sessions and the listening socket.
        polled.clear();
        if (listenSocket >= 0)
            polled.push_back({listenSocket, POLLIN, 0});
        for (const auto& session : sessions)
        {
            // While a frame waits for room, further requests are left in the kernel's buffer.
            const bool writing = session->GetState() == SocketSession::State::Writing;
            // A session that FlushSends has just closed has socket -1, which poll skips. It still
            // gets its entry, so that positions here match those in the sessions list.
            polled.push_back({session->GetSocket(), static_cast<short>(writing ? POLLOUT : POLLIN), 0});
        }
        const int ready = ::poll(polled.data(), polled.size(), kPollMilliseconds);
        // A timeout or an interrupted poll just starts the next pass, which is also how queued
        // work gets its turn on a quiet server.
        if (ready <= 0)
            continue;
        ServeSessions(polled);
    }

    // Takes the sessions lock itself, so it must come before the lock below. Notifications for
    // Idle sessions still leave; posted messages get no such last round.
    FlushSends();
    std::lock_guard lock(sessionsMutex);
    // A handler may still hold a session: its socket closes now all the same.
    for (const auto& session : sessions)
        session->Close();
    sessions.clear();
    StopListening();
}

void SocketServer::ServeSessions(const std::vector<pollfd>& polled)
{
    std::lock_guard lock(sessionsMutex);
    size_t first = 0;
    if (listenSocket >= 0)
    {
        if ((polled[0].revents & POLLIN) != 0)
            AcceptPending();
        first = 1;
    }
    // Sessions accepted just now come after the polled ones.
    for (size_t i = first; i < polled.size(); ++i)
    {
        // Entry i of the poll list belongs to session i - first: with a listening socket,
        // polled[1] is sessions[0]. The pointer is copied because the handler gets the session and
        // may keep it.
        const std::shared_ptr<SocketSession> session = sessions[i - first];
        const short events = polled[i].revents;
        if (events == 0)
            continue;
        if (session->GetState() == SocketSession::State::Writing)
        {
            if ((events & POLLOUT) != 0)
                session->Write();
            else
                session->Close();
        }
        else if ((events & POLLIN) != 0)
            session->Receive(receiveBuffer);
        else
            session->Close();
        // A reply given by the handler leaves at once when the socket has room.
        if (session->GetState() == SocketSession::State::Writing)
            session->Write();
    }
    // Erased only after the loop, since removing a session earlier would shift the positions that
    // the loop relies on.
    std::erase_if(sessions, [](const auto& session) { return session->GetState() == SocketSession::State::Closed; });
}

void SocketServer::AcceptPending()
{
    // Takes every waiting connection in one pass; the listening socket does not block, so an empty
    // queue ends the loop with an error from accept4.
    for (;;)
    {
        const int connected = ::accept4(listenSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connected < 0)
            return;
        // Nothing is read from a peer of another user.
        const std::optional<uid_t> peer = PeerUid(connected);
        if (!peer || *peer != ::geteuid())
        {
            CLog::Log(kIpcLogCategory, 3, "Refused a peer of another user on ", listeningPath);
            ::close(connected);
            continue;
        }
        // The client has already connected by then, so it sees the refusal as a connection that is
        // closed at once.
        if (sessions.size() >= kMaxSessions)
        {
            ::close(connected);
            continue;
        }
        sessions.push_back(std::make_shared<SocketSession>(++sessionCounter, name, connected, handler));
    }
}

bool SocketServer::Listen(const std::string& path, bool report)
{
    sockaddr_un address{};
    if (!FillSocketAddress(path, address))
    {
        if (report)
            CLog::Log(kIpcLogCategory, 4, "No socket path for ", name, " (", path, ")");
        return false;
    }
    const int socket = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // The file is created owner-only; the chmod below covers a system that ignores this.
    ::fchmod(socket, 0600);
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    bool bound = ::bind(socket, generic, sizeof(address)) == 0;
    if (!bound && errno == EADDRINUSE)
    {
        // A socket file whose server is gone refuses connections: take it over.
        // Another live server (of another process) is left alone.
        // The probe never blocks: a server whose queue is full counts as not taken over.
        const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const bool live = probe >= 0 && ::connect(probe, generic, sizeof(address)) == 0;
        // errno still comes from the failed connect, or from the failed socket call, which does
        // not report ECONNREFUSED. A full queue gives EAGAIN and so counts as not refused.
        const bool refused = !live && errno == ECONNREFUSED;
        if (probe >= 0)
            ::close(probe);
        struct stat info{};
        // Being refused does not prove that the path is a socket: Linux refuses a connection to an
        // ordinary file as well, and that must not be deleted.
        if (refused && ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
        {
            ::unlink(path.c_str());
            bound = ::bind(socket, generic, sizeof(address)) == 0;
        }
        else
        {
            if (report)
                CLog::Log(kIpcLogCategory, 3, live ? "Another server listens on " : "Cannot take over ", path);
            ::close(socket);
            return false;
        }
    }
    if (!bound || ::chmod(path.c_str(), 0600) != 0 || ::listen(socket, 16) != 0)
    {
        if (report)
            CLog::Log(kIpcLogCategory, 4, "Cannot listen on ", path, ": ", std::strerror(errno));
        ::close(socket);
        return false;
    }
    // Device and inode together identify the file just bound, for the comparison in StopListening.
    struct stat info{};
    ::lstat(path.c_str(), &info);
    // Set only on full success, so a descriptor of 0 or more implies that the path and the file's
    // identity are valid too.
    listenSocket = socket;
    listeningPath = path;
    listeningDevice = info.st_dev;
    listeningInode = info.st_ino;
    return true;
}

void SocketServer::StopListening()
{
    if (listenSocket < 0)
        return;
    ::close(listenSocket);
    listenSocket = -1;
    // The file is removed only while it is still the one this server bound.
    struct stat info{};
    if (::lstat(listeningPath.c_str(), &info) == 0 && info.st_dev == listeningDevice && info.st_ino == listeningInode)
        ::unlink(listeningPath.c_str());
}

void SocketServer::FlushSends()
{
    // Taken out of the queue first: the sessions lock is never taken inside the
    // outgoing lock (handlers run under the sessions lock and may Send).
    std::list<std::pair<std::weak_ptr<Session>, std::string>> batch;
    {
        // Held just for the swap, so other threads can go on queueing while the batch is worked
        // through.
        std::lock_guard lock(outgoingMutex);
        batch.swap(outgoing);
    }
    if (batch.empty())
        return;
    size_t done = 0;
    {
        std::lock_guard lock(sessionsMutex);
        for (auto entry = batch.begin(); entry != batch.end();)
        {
            // Gives null for a session that no longer exists and for a DummySession; both are
            // dropped below.
            const auto session = std::dynamic_pointer_cast<SocketSession>(entry->first.lock());
            // The search in the list matters for a session that a handler kept from before a
            // restart: the object lives on, but this run does not serve it.
            const bool present = session && session->CanSend()
                && std::find(sessions.begin(), sessions.end(), session) != sessions.end()
                && session->GetState() != SocketSession::State::Closed;
            // Stays queued until the session has answered or finished writing. Later entries for
            // other sessions are not held up by it.
            if (present && session->GetState() != SocketSession::State::Idle)
            {
                ++entry;
                continue;
            }
            if (present)
                session->Notify(entry->second);
            entry = batch.erase(entry);
            ++done;
        }
    }
    std::lock_guard lock(outgoingMutex);
    // Put back in front of what was queued meanwhile, so each session gets its notifications in
    // the order they were sent.
    outgoing.splice(outgoing.begin(), batch);
    pendingSends -= done;
}

void SocketServer::DeliverPosted()
{
    // Held while the handlers run, so a PostMessage from another thread waits for the whole batch.
    // The sessions lock is not held here, unlike for messages from a socket.
    std::lock_guard lock(postedMutex);
    for (const auto& [source, text] : posted)
        if (handler)
            handler(std::make_shared<DummySession>(source), text, false);
    posted.clear();
}

} // namespace Vellmar::IPC
