#pragma once

// Deleters of the controllers the tests make: a controller is reference counted
// and goes with its last release.
#include "wrapperlib/src/VST3/BaseController.h"

namespace ControllerTesting {

// Releases a controller that was never initialised, or whose test terminated it.
struct Releaser
{
    void operator()(Vellmar::WrapperLib::BaseController* controller) const { controller->release(); }
};

// Terminates, then releases, an initialised controller.
struct Terminator
{
    void operator()(Vellmar::WrapperLib::BaseController* controller) const
    {
        controller->terminate();
        controller->release();
    }
};

} // namespace ControllerTesting
