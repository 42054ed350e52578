#pragma once

#include <string>

namespace Vellmar::WrapperLib {

class BaseController;

// The text command console of an instance, served on the local socket named
// after the product ("<name>.control"). Created with its name; the socket is
// opened by the console's own subsystem, so until then no peer can connect.
class RemoteController
{
public:
    RemoteController(BaseController& controller, const std::string& pipeName);
    ~RemoteController();

    const std::string& GetPipeName() const { return pipeName; }
    bool IsListening() const { return false; }

private:
    BaseController& controller;
    std::string pipeName;
};

} // namespace Vellmar::WrapperLib
