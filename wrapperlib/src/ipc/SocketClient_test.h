#pragma once

// A client of the local socket server for tests: whole datagrams in and out,
// each test in a private XDG_RUNTIME_DIR.

#include "basictools/testing/TestSupport.h"
#include "wrapperlib/src/ipc/SocketServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace ipctest {

// Time the tests give the server before a missing answer fails them; bounds a
// hang, never measured.
constexpr int kAnswerBoundMilliseconds = 10000;

class Client
{
public:
    explicit Client(const std::string& path)
    {
        socket = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~Client()
    {
        if (socket >= 0)
            ::close(socket);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool IsConnected() const { return connected; }

    bool SendRaw(const std::string& datagram)
    {
        return ::send(socket, datagram.data(), datagram.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(datagram.size());
    }
    // A request of the console's framing.
    bool Request(const std::string& body, const std::string& replyLine = "reply:1\n")
    {
        return SendRaw("source:tool\n" + replyLine + "message:" + body);
    }

    // The next datagram; nullopt when the server closed the connection (or
    // nothing came within the bound).
    std::optional<std::string> Receive()
    {
        pollfd polled{socket, POLLIN, 0};
        if (::poll(&polled, 1, kAnswerBoundMilliseconds) != 1)
            return std::nullopt;
        std::string buffer(256 * 1024, '\0');
        const ssize_t received = ::recv(socket, buffer.data(), buffer.size(), 0);
        if (received <= 0)
            return std::nullopt;
        buffer.resize(static_cast<size_t>(received));
        return buffer;
    }
    // True when the server closed the connection (end of stream, nothing
    // before it; a reset when it closed with the request unread).
    bool IsClosedByServer()
    {
        pollfd polled{socket, POLLIN, 0};
        if (::poll(&polled, 1, kAnswerBoundMilliseconds) != 1)
            return false;
        char byte = 0;
        const ssize_t received = ::recv(socket, &byte, 1, MSG_DONTWAIT);
        return received == 0 || (received < 0 && errno == ECONNRESET);
    }

    // The body of the reply of the named server (notifications before it
    // skipped), or "<unexpected:...>".
    std::optional<std::string> Ask(const std::string& body, const std::string& serverName)
    {
        if (!Request(body))
            return std::nullopt;
        const std::string notification = "source:" + serverName + "\nnotif:";
        std::optional<std::string> reply = Receive();
        while (reply && reply->compare(0, notification.size(), notification) == 0)
            reply = Receive();
        const std::string prefix = "source:" + serverName + "\nmessage:";
        if (!reply || reply->compare(0, prefix.size(), prefix) != 0)
            return reply ? std::optional<std::string>("<unexpected:" + *reply + ">") : std::nullopt;
        return reply->substr(prefix.size());
    }

private:
    int socket = -1;
    bool connected = false;
};

// A private runtime folder for the sockets of one test.
struct RuntimeFolder
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment runtimeDir{"XDG_RUNTIME_DIR", folder.path};

    std::string SocketPath(const std::string& serverName) const { return folder / serverName; }
};

} // namespace ipctest
