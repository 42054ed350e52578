#include "wrapperlib/src/Remote/RemoteController.h"

namespace Vellmar::WrapperLib {

RemoteController::RemoteController(BaseController& controller, const std::string& pipeName)
    : controller(controller), pipeName(pipeName)
{
    (void)this->controller;
}

RemoteController::~RemoteController() = default;

} // namespace Vellmar::WrapperLib
