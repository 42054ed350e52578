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

void OutputHWManager::RefreshPartDisplay()
{
    ++partDisplayRefreshes;
    if (IsDeviceConnected())
        SendCommand("parts", false);
}

bool OutputHWManager::SendCommand(const std::string& /*command*/, bool /*immediately*/)
{
    if (!IsDeviceConnected())
        return false;
    ++sentCommands;
    return true;
}

} // namespace Vellmar::WrapperLib
