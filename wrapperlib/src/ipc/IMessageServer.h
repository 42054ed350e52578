#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace Vellmar::IPC {

// Framing of every message: "source:<name>\n", optionally "reply:1\n" or
// "reply:0\n", then "message:" (or "notif:") and the body to the end of the
// message. Replies and notifications carry the server's name as source.
inline const std::string kSourceKey = "source";
inline const std::string kMessageKey = "message";
inline const std::string kReplyKey = "reply";
inline const std::string kReplyExpected = "1";
inline const std::string kReplyNotExpected = "0";
inline const std::string kNotificationKey = "notif";

// A server of short text messages to local clients. Every received message is
// handed to one handler on the server's own thread, with the session through
// which the handler replies.
class IMessageServer
{
public:
    // One peer of the server.
    class Session
    {
    public:
        virtual ~Session() = default;
        // Sends the reply the current request asked for; false when none is
        // expected (or already sent).
        virtual bool Reply(const std::string& text) = 0;
        virtual bool CanSend() = 0;
        virtual std::string GetSource() = 0;
        virtual int64_t GetId() = 0;
    };

    // The peer of a message posted from inside the process: it cannot be
    // answered.
    class DummySession : public Session
    {
    public:
        explicit DummySession(std::string sourceName) : source(std::move(sourceName)) {}
        bool Reply(const std::string&) override { return false; }
        bool CanSend() override { return false; }
        std::string GetSource() override { return source; }
        int64_t GetId() override { return -1; }

    private:
        std::string source;
    };

    // Session, message body, whether the sender expects a reply.
    using MessageHandler = std::function<void(std::shared_ptr<Session>, const std::string&, bool)>;

    explicit IMessageServer(std::string serverName) : name(std::move(serverName)) {}
    virtual ~IMessageServer() = default;

    // Name of the server thread; ignored while running.
    virtual void SetThreadName(const std::string&) {}
    // Starts serving (true also when already running).
    virtual bool Start(MessageHandler handler) = 0;
    virtual bool IsRunning() = 0;
    // Stops serving and waits for the server thread; answers whether it had started.
    virtual bool Stop() = 0;
    // Queues a notification; any thread, also from a handler.
    virtual void Send(std::shared_ptr<Session> session, const std::string& text) = 0;
    virtual bool HasPendingSends() = 0;
    // These two take the sessions lock, which handlers run under: never from a
    // handler or from code a handler waits for.
    virtual bool IsAcceptingConnections() = 0;
    virtual unsigned GetConnectedCount() = 0;
    // Queues a message for the handler (with a DummySession); never from the
    // handler of a posted message.
    virtual void PostMessage(const std::string& source, const std::string& text) = 0;

    const std::string name;
};

// Reads the header lines of a received message, leaving the stream at the
// body. False on a malformed header.
bool ParseHeader(std::istream& stream, std::string& source, bool& replyExpected, bool& isNotification);
// The rest of the stream as the body: lines joined with "\n", leading empty
// lines and a final line break dropped.
std::string ReadBody(std::istream& stream);

} // namespace Vellmar::IPC
