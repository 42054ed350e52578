#pragma once

#include "wrapperlib/src/ipc/IMessageServer.h"

#include <memory>

namespace Vellmar::IPC {

// The server a client of the library holds: forwards to the platform's
// implementation (the local socket server), which it stops and deletes on
// destruction.
class IPCServer : public IMessageServer
{
public:
    explicit IPCServer(const std::string& serverName);
    // For tests: serves through the given implementation.
    explicit IPCServer(std::unique_ptr<IMessageServer> implementation);
    ~IPCServer() override;

    void SetThreadName(const std::string& threadName) override { server->SetThreadName(threadName); }
    bool Start(MessageHandler handler) override { return server->Start(std::move(handler)); }
    bool IsRunning() override { return server->IsRunning(); }
    bool Stop() override { return server->Stop(); }
    void Send(std::shared_ptr<Session> session, const std::string& text) override { server->Send(std::move(session), text); }
    bool HasPendingSends() override { return server->HasPendingSends(); }
    bool IsAcceptingConnections() override { return server->IsAcceptingConnections(); }
    unsigned GetConnectedCount() override { return server->GetConnectedCount(); }
    void PostMessage(const std::string& source, const std::string& text) override { server->PostMessage(source, text); }

    IMessageServer& GetImplementation() { return *server; }

private:
    std::unique_ptr<IMessageServer> server;
};

} // namespace Vellmar::IPC
