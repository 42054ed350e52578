#include "wrapperlib/src/Hardware/OutputHWManager.h"

namespace Vellmar::WrapperLib {

OutputHWManager::OutputHWManager(BaseController& controller) : controller(controller)
{
    (void)this->controller;
}

OutputHWManager::~OutputHWManager() = default;

void OutputHWManager::RefreshBrowserDisplay(bool /*force*/) {}

void OutputHWManager::SendSoftConnect(bool /*connected*/) {}

void OutputHWManager::UpdatePresetDisplay(bool /*force*/) {}

bool OutputHWManager::SendCommand(const std::string& /*command*/, bool /*immediately*/)
{
    if (!IsDeviceConnected())
        return false;
    ++sentCommands;
    return true;
}

} // namespace Vellmar::WrapperLib
