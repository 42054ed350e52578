#pragma once

#include "wrapperlib/src/ipc/IMessageServer.h"

#include <sys/types.h>

#include <atomic>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <optional>

#include <poll.h>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::IPC {

class SocketSession;

// The folder of the servers' sockets: $XDG_RUNTIME_DIR when set (not
// empty), else "<tmpRoot>/vellmar-<uid>", created mode 0700. A fallback folder
// that is not ours, not a folder or open to others is refused (empty result).
std::string SocketFolder(const char* runtimeDir, const std::string& tmpRoot = "/tmp");
// The socket of a server name inside SocketFolder; empty when there is none.
std::string SocketPath(const std::string& serverName);

// The server on a local SOCK_SEQPACKET socket at SocketPath(name), mode 0600,
// answering only peers of this user. One thread polls the listening socket and
// every session; one datagram is one whole message (at most kMaxMessageBytes).
// A socket it could not bind (another live server holds it) is tried again on
// every pass of that thread, so it listens once the other server quits.
class SocketServer : public IMessageServer
{
public:
    static constexpr size_t kMaxSessions = 64;
    static constexpr size_t kMaxMessageBytes = 64 * 1024;
    static constexpr int kPollMilliseconds = 50;

    explicit SocketServer(const std::string& serverName);
    ~SocketServer() override;

    void SetThreadName(const std::string& threadName) override;
    bool Start(MessageHandler handler) override;
    bool IsRunning() override;
    bool Stop() override;
    void Send(std::shared_ptr<Session> session, const std::string& text) override;
    bool HasPendingSends() override;
    // True while the socket listens.
    bool IsAcceptingConnections() override;
    unsigned GetConnectedCount() override;
    void PostMessage(const std::string& source, const std::string& text) override;

    // The socket file this server listens on; empty when it does not listen.
    std::string GetListeningPath();

protected:
    // The user of the peer of a connected socket (SO_PEERCRED); empty when
    // unknown. A seam for tests of the refusal of other users.
    virtual std::optional<uid_t> PeerUid(int socket) const;

private:
    void Run();
    // Binds and listens on the path (SocketPath(name)); a failure is logged only when asked
    // to report. Server thread, under the sessions lock.
    bool Listen(const std::string& path, bool report);
    void StopListening();
    void AcceptPending();
    void FlushSends();
    void DeliverPosted();
    void ServeSessions(const std::vector<pollfd>& polled);

    std::string threadName;
    MessageHandler handler;

    // Server thread; read under the lock by the queries.
    std::vector<std::shared_ptr<SocketSession>> sessions;
    std::mutex sessionsMutex;
    int listenSocket = -1;
    std::string listeningPath;
    dev_t listeningDevice = 0;
    ino_t listeningInode = 0;

    std::list<std::pair<std::weak_ptr<Session>, std::string>> outgoing;
    std::mutex outgoingMutex;

    std::deque<std::pair<std::string, std::string>> posted;
    std::mutex postedMutex;

    std::atomic<size_t> pendingSends{0};
    std::atomic<bool> stopRequested{false};
    // Mirrors task.valid() for the queries of other threads.
    std::atomic<bool> running{false};
    std::future<void> task;
    std::atomic<bool> started{false};
    uint64_t sessionCounter = 0;
    // One receive buffer for every session: reads happen on the server thread only.
    std::vector<char> receiveBuffer;
};

} // namespace Vellmar::IPC
