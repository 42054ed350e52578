/*
 * Owns one message server, made from a name or handed in, and ends it on destruction.
 */
#include "wrapperlib/src/ipc/IPCServer.h"

#include "wrapperlib/src/ipc/SocketServer.h"

namespace Vellmar::IPC {

IPCServer::IPCServer(const std::string& serverName)
    : IMessageServer(serverName), server(std::make_unique<SocketServer>(serverName))
{
}

IPCServer::IPCServer(std::unique_ptr<IMessageServer> implementation)
    : IMessageServer(implementation->name), server(std::move(implementation))
{
}

IPCServer::~IPCServer()
{
    // The server thread calls virtual methods, so it must end while the implementation is still a
    // whole object.
    server->Stop();
    server.reset();
}

} // namespace Vellmar::IPC
